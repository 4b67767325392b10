// The generator's pool: its phases, exclusions, capacity, the pool from the number choice,
// and statistics that fail.
#include "tests/pelkarun/core/generatortest.h"

#include "platform/regional.h"
#include "tests/pelkarun/drawcsv.h"
#include "tests/pelkarun/drawrecords.h"

#include <QTest>

using namespace pelkarun;
using namespace generatortest;
using testsupport::draw;

class TestGeneratorPool : public QObject {
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ pool

    void poolWithoutPhases()
    {
        FixedStatistics stats;
        GeneratorParams p = allOff();
        const std::vector<int> pool = poolOf(p, stats);
        std::vector<int> expected;
        for (int n = 1; n <= 50; ++n)
            expected.push_back(n);
        expected.push_back(1);
        QCOMPARE(pool, expected);
        QVERIFY(stats.calls.empty());

        p.poolWithoutBaseEntries = true;
        QVERIFY(poolOf(p, stats).empty());
    }

    void poolPhaseWindows_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<std::vector<double>>("bars");
        QTest::addColumn<std::vector<int>>("expected"); // the phase's entries, in order
        // Pairs: Max 10, Min 0: lo = Round(10 - 3) = 7, hi = 10, 7 < v <= 10; bar 48 (49-50) never.
        std::vector<double> pairs(49, 0.0);
        pairs[0] = 10;
        pairs[1] = 7;
        pairs[4] = 8;
        pairs[48] = 9;
        QTest::newRow("frequent pairs")
            << "poolFrequentPairs" << pairs << std::vector<int>{1, 2, 5, 6};
        // Rarest pairs: lo = 0 (excluded), hi = Round(0 + 3) = 3.
        std::vector<double> rare(49, 5.0);
        rare[2] = 3;
        rare[3] = 0;
        rare[47] = 1;
        rare[10] = 10;
        QTest::newRow("rarest pairs")
            << "poolRarestPairs" << rare << std::vector<int>{3, 4, 48, 49};
        // Runs of three: bars 0..45 go through (count - 3).
        std::vector<double> r3(48, 0.0);
        r3[45] = 4;
        r3[46] = 4;
        r3[47] = 4;
        QTest::newRow("frequent runs of three")
            << "poolFrequentRunsOf3" << r3 << std::vector<int>{46, 47, 48};
        // Runs of four: every run 1-4 .. 47-50 can be preferred (bars 0..46).
        std::vector<double> r4(50, 0.0);
        r4[46] = 2;
        r4[0] = 2;
        QTest::newRow("frequent runs of four")
            << "poolFrequentRunsOf4" << r4 << std::vector<int>{1, 2, 3, 4, 47, 48, 49, 50};
        // Distribution P = 50: Max 21, Min 0: window a lo = Round(10.5) = 10 (half to even),
        // window b lo = Round(15.75) = 16; a number in both windows gets three entries.
        std::vector<double> freq(50, 0.0);
        freq[0] = 21;
        freq[1] = 10;
        freq[2] = 9;
        freq[3] = 16;
        QTest::newRow("frequent numbers")
            << "poolFrequentNumbers" << freq << std::vector<int>{1, 1, 2, 2, 4, 4, 1, 4};
        // Rarest numbers P = 50: Min 1, Max 22: a: hi = Round(11.5) = 12, b: hi = Round(6.25) = 6.
        std::vector<double> fewest(50, 30.0);
        fewest[0] = 22;
        fewest[1] = 1;
        fewest[2] = 12;
        fewest[3] = 13;
        fewest[4] = 6;
        // Max is 30 here: a: hi = Round(1 + 14.5) = 16 (half to even: 15.5 -> 16), b: Round(8.25)
        // = 8.
        QTest::newRow("rarest numbers")
            << "poolRarestNumbers" << fewest << std::vector<int>{2, 2, 3, 3, 4, 4, 5, 5, 2, 5};
        // Overdue X = 34: a: 34 <= v <= 40; b: lo = 34 + (40 - 34) div 2 = 37.
        std::vector<double> age(50, 1.0);
        age[0] = 40;
        age[1] = 34;
        age[2] = 33;
        age[3] = 37;
        age[4] = 36;
        QTest::newRow("overdue") << "poolOverdueNumbers" << age
                                 << std::vector<int>{1, 1, 2, 2, 4, 4, 5, 5, 1, 4};
    }
    void poolPhaseWindows()
    {
        QFETCH(QString, phase);
        QFETCH(std::vector<double>, bars);
        QFETCH(std::vector<int>, expected);
        GeneratorParams p = allOff();
        p.poolWithoutBaseEntries = true;
        p.frequentNumbersPercent = 50;
        p.rarestNumbersPercent = 50;
        p.overdueMinAge = 34;
        FixedStatistics stats;
        StatisticKind kind = StatisticKind::Pairs;
        if (phase == "poolFrequentPairs") {
            p.poolFrequentPairs = true;
        } else if (phase == "poolRarestPairs") {
            p.poolRarestPairs = true;
        } else if (phase == "poolFrequentRunsOf3") {
            p.poolFrequentRunsOf3 = true;
            kind = StatisticKind::Runs3;
        } else if (phase == "poolFrequentRunsOf4") {
            p.poolFrequentRunsOf4 = true;
            kind = StatisticKind::Runs4;
        } else if (phase == "poolFrequentNumbers") {
            p.poolFrequentNumbers = true;
            kind = StatisticKind::Frequency;
        } else if (phase == "poolRarestNumbers") {
            p.poolRarestNumbers = true;
            kind = StatisticKind::Frequency;
        } else if (phase == "poolOverdueNumbers") {
            p.poolOverdueNumbers = true;
            kind = StatisticKind::Overdue;
        }
        stats.bars[kind] = barsOf(bars);
        QCOMPARE(poolOf(p, stats), expected);
        QCOMPARE(stats.calls[kind], 1);
    }

    void poolPhaseOrderAndStatus()
    {
        // Both pair boxes: one statistic, frequent window first, then rarest; then the base
        // entries.
        GeneratorParams p = allOff();
        p.poolFrequentPairs = p.poolRarestPairs = true;
        FixedStatistics stats;
        std::vector<double> pairs(49, 5.0);
        pairs[9] = 10;
        pairs[19] = 1;
        stats.bars[StatisticKind::Pairs] = barsOf(pairs);
        GeneratorRun run(p, {}, stats.provider(), builtinText);
        QStringList shown;
        run.onStatus = [&](const QString &t) { shown << t; };
        QVERIFY(run.buildPool());
        QCOMPARE(stats.calls[StatisticKind::Pairs], 1);
        const auto &e = run.pool().entries();
        QCOMPARE(std::vector<int>(e.begin(), e.begin() + 4), (std::vector<int>{10, 11, 20, 21}));
        QCOMPARE(run.pool().size(), 4 + 51);
        QCOMPARE(shown, (QStringList{"Berechnung der Paarbildung", "Min: 7  Max: 10  0",
                                     "Min: 0  Max: 4  2"}));

        // The first overdue window and the rarest runs of four show " Max: " with one blank.
        p = allOff();
        p.poolRarestRunsOf4 = p.poolOverdueNumbers = true;
        p.overdueMinAge = 34;
        std::vector<double> runs(50, 0.0);
        runs[0] = 10;
        runs[5] = 2;
        std::vector<double> age(50, 1.0);
        age[0] = 40;
        stats.bars[StatisticKind::Runs4] = barsOf(runs);
        stats.bars[StatisticKind::Overdue] = barsOf(age);
        GeneratorRun second(p, {}, stats.provider(), builtinText);
        shown.clear();
        second.onStatus = [&](const QString &t) { shown << t; };
        QVERIFY(second.buildPool());
        QCOMPARE(shown, (QStringList{"Berechnung der Vierergruppenbildung", "Min: 0 Max: 3  0",
                                     "Berechnung der aussehenden Zahlen", "Min: 34 Max: 40  4",
                                     "Min: 37  Max: 40  6"}));
    }

    void poolNeighbours()
    {
        GeneratorParams p = allOff();
        p.poolNeighboursOfLastDraw = true;
        p.poolWithoutBaseEntries = true;
        p.lastDraws[0] = {1, 2, 30, 49, 50, 0, 7, 8};
        FixedStatistics stats;
        std::vector<int> expected;
        for (int n : {2, 1, 3, 29, 31, 48, 50, 49})
            for (int k = 0; k < 4; ++k)
                expected.push_back(n);
        QCOMPARE(poolOf(p, stats), expected);

        // Damaged draw bytes give no entries outside 1..50.
        p.lastDraws[0] = {0, 51, 255, 50, 1, 0, 0, 0};
        const std::vector<int> pool = poolOf(p, stats);
        QCOMPARE(pool, (std::vector<int>{49, 49, 49, 49, 2, 2, 2, 2}));
    }

    void poolExclusions()
    {
        GeneratorParams p = allOff();
        p.lastDraws[0] = {3, 9, 12, 33, 41, 0, 5, 7};
        p.lastDraws[1] = {1, 2, 40, 44, 45, 0, 1, 2};
        p.excludeLastDraw = true;
        p.lastDrawMaxHits = 0;
        p.excludeSecondLastDraw = true;
        p.secondLastDrawMaxHits = 1; // above 0: left to the rules
        FixedStatistics stats;
        std::vector<int> pool = poolOf(p, stats);
        QCOMPARE(int(pool.size()), 51 - 5);
        for (int n : {3, 9, 12, 33, 41})
            QCOMPARE(std::count(pool.begin(), pool.end(), n), 0);
        QCOMPARE(std::count(pool.begin(), pool.end(), 1), 2);
        QVERIFY(std::is_sorted(pool.begin(), pool.end() - 1)); // the order of what remains is kept

        // Below 13 dropped, then one entry fewer of 13..31.
        p = allOff();
        p.poolDrop1To12 = p.poolOneFewer1To31 = true;
        pool = poolOf(p, stats);
        std::vector<int> expected;
        for (int n = 32; n <= 50; ++n)
            expected.push_back(n);
        QCOMPARE(pool, expected);

        // The lowest position of a number goes first: of 1's two entries the one in front.
        p = allOff();
        p.poolOneFewer1To31 = true;
        p.poolNeighboursOfLastDraw = true;
        p.lastDraws[0] = {3, 0, 0, 0, 0, 0, 0, 0};
        pool = poolOf(p, stats);
        // 2 and 4 lose their first neighbour entries, 1 and 3 their base entries.
        QCOMPARE(std::vector<int>(pool.begin(), pool.begin() + 9),
                 (std::vector<int>{2, 2, 2, 4, 4, 4, 2, 4, 32}));
        QCOMPARE(pool.back(), 1);
        QCOMPARE(std::count(pool.begin(), pool.end(), 1), 1);
    }

    void poolCapacity()
    {
        GeneratorParams p = allOff();
        p.poolFrequentNumbers = p.poolRarestNumbers = p.poolOverdueNumbers = true;
        p.frequentNumbersPercent = p.rarestNumbersPercent = 75;
        p.overdueMinAge = 5;
        p.poolNeighboursOfLastDraw = true;
        p.lastDraws[0] = {10, 20, 30, 40, 50, 0, 1, 2};
        FixedStatistics stats;
        stats.bars[StatisticKind::Frequency] =
            barsOf(std::vector<double>(50, 0.0)); // every number in every window
        stats.bars[StatisticKind::Overdue] = barsOf(std::vector<double>(50, 9.0));
        const std::vector<int> pool = poolOf(p, stats);
        QCOMPARE(int(pool.size()), NumberPool::kCapacity);
        // 3 + 3 + 3 entries per number from the windows, 36 neighbours, then the base entries
        // until the pool is full: 1..15.
        QCOMPARE(std::count(pool.begin(), pool.end(), 50), 9);
        QCOMPARE(std::count(pool.begin(), pool.end(), 49), 13);
        QCOMPARE(std::count(pool.begin(), pool.end(), 15), 10);
        QCOMPARE(std::count(pool.begin(), pool.end(), 16), 9);
        QCOMPARE(pool.back(), 15);
    }

    void poolFromChoice()
    {
        NumberPool pool;
        pool.append(7);
        std::array<bool, 50> checked{};
        std::array<QString, 50> weights;
        checked[4] = true;
        weights[4] = "3";
        checked[1] = true;
        weights[1] = "0";
        checked[9] = true;
        weights[9] = "-2";
        weights[20] = "9"; // unchecked: nothing
        QCOMPARE(pool.rebuildFromChoice(checked, weights), std::optional<int>());
        QCOMPARE(pool.entries(), (std::vector<std::uint8_t>{2, 5, 5, 5}));
        QCOMPARE(pool.count(5), 3);

        checked[30] = true;
        weights[30] = "x";
        QCOMPARE(pool.rebuildFromChoice(checked, weights), std::optional<int>(31));
        QCOMPARE(pool.size(), 4); // left as it was
    }

    void statisticFailureEndsTheRun()
    {
        GeneratorParams p = allOff();
        p.poolFrequentNumbers = true;
        GeneratorRun run(
            p, {},
            [](StatisticKind, const GeneratorParams &) {
                StatisticBars s;
                s.ok = false;
                s.error = QStringLiteral("ZahlenPN.dat: no such file");
                return s;
            },
            builtinText);
        QVERIFY(!run.buildPool());
        QCOMPARE(run.error(), QStringLiteral("ZahlenPN.dat: no such file"));
    }

    void euroStatisticFailureEndsTheRun()
    {
        // No pool phase reads the draw file, so the euro statistics are the first to meet it.
        GeneratorParams p = allOff();
        FixedStatistics stats;
        StatisticBars broken;
        broken.ok = false;
        broken.error = QStringLiteral("ZahlenPN.dat: access denied");
        stats.bars[StatisticKind::EuroFrequency] = broken;
        GeneratorRun run(p, {}, stats.provider(), builtinText);
        QVERIFY(run.buildPool());
        int steps = 0;
        while (run.step() && ++steps < 1000) {
        }
        QVERIFY(run.finished());
        QCOMPARE(run.error(), QStringLiteral("ZahlenPN.dat: access denied"));
        QCOMPARE(run.counter(), 0);
        for (const TipRowResult &r : run.rows())
            QVERIFY(r.empty());
    }
};

QTEST_GUILESS_MAIN(TestGeneratorPool)
#include "tst_generator_pool.moc"
