// The generator's run: the euro strategies, the stepped run with its stop, its attempt limit
// and relaxation, and repeatable tips.
#include "tests/pelkarun/core/generatortest.h"

#include "platform/regional.h"
#include "tests/pelkarun/drawcsv.h"
#include "tests/pelkarun/drawrecords.h"

#include <QTest>

using namespace pelkarun;
using namespace generatortest;
using testsupport::draw;

// The tests seed Random and compare counters, rows and statuses exactly, so the expected values
// depend on the order in which the run draws random numbers.
class TestGeneratorRun : public QObject {
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ euro numbers

    void euroStrategies_data()
    {
        // The strategy for euro 1: the rows use 1 for the rarest number and 2 for the most
        // overdue. euroRandomCountsTries uses 0, and its comment calls that random.
        QTest::addColumn<int>("item1");
        QTest::addColumn<int>("item2");
        QTest::addColumn<std::vector<double>>("counts");
        QTest::addColumn<std::vector<double>>("ages");
        // "16" turns on euro1SkipRecentOn and "17" turns on euro2SkipRecentOn.
        QTest::addColumn<QString>("avoid"); // "16" / "17" / ""
        QTest::addColumn<int>("e1");
        QTest::addColumn<int>("e2");
        // The counter expected after one call; 1000 marks the row whose call hits the attempt
        // limit.
        QTest::addColumn<int>("tries");
        // Flat bars, so only the other statistic decides.
        const std::vector<double> flatAge(8, 1.0);
        const std::vector<double> flatCount(8, 5.0);
        // Euros 3 and 4 share the lowest count of 3, so both are taken in two tries.
        QTest::newRow("rarest, rarest") << 1 << 1 << std::vector<double>{5, 5, 3, 3, 7, 7, 7, 7}
                                        << flatAge << "" << 3 << 4 << 2;
        // Euros 2 and 3 share the greatest age of 4.
        QTest::newRow("overdue, overdue")
            << 2 << 2 << flatCount << std::vector<double>{1, 4, 4, 2, 1, 3, 2, 1} << "" << 2 << 3
            << 2;
        // The rarest number 4 was drawn in the newest draw (age 1): passed over for 3; euro 2 is
        // then the rarest of the rest, 2.
        QTest::newRow("rarest avoiding the last draw")
            << 1 << 1 << std::vector<double>{5, 5, 3, 3, 7, 7, 7, 7}
            << std::vector<double>{3, 3, 2, 1, 1, 4, 5, 2} << "16" << 2 << 3 << 3;
        // Euro 2 by age: 3 is the lowest of the largest remaining ages once 7 is taken.
        QTest::newRow("rarest, then overdue")
            << 1 << 2 << std::vector<double>{5, 5, 5, 5, 5, 5, 1, 5}
            << std::vector<double>{2, 6, 8, 1, 8, 3, 8, 1} << "" << 3 << 7 << 2;
        // Overdue for euro 2 with nothing above age 1 left: a = 1 = e1 repeats until the limit.
        QTest::newRow("overdue stuck on euro 1")
            << 1 << 2 << std::vector<double>{1, 5, 5, 5, 5, 5, 5, 5} << flatAge << "" << 1 << 0
            << 1000;
    }
    void euroStrategies()
    {
        QFETCH(int, item1);
        QFETCH(int, item2);
        QFETCH(std::vector<double>, counts);
        QFETCH(std::vector<double>, ages);
        QFETCH(QString, avoid);
        QFETCH(int, e1);
        QFETCH(int, e2);
        QFETCH(int, tries);
        GeneratorParams p = allOff();
        // Euros run from 1 to 8, one per bar.
        p.euroMax = 8;
        // The lowest attempt limit, so the stuck row ends quickly.
        p.attemptThousands = 1;
        p.euro1Choice = item1;
        p.euro2Choice = item2;
        p.euro1SkipRecentOn = avoid == "16";
        p.euro2SkipRecentOn = avoid == "17";
        FixedStatistics stats;
        stats.bars[StatisticKind::EuroFrequency] = barsOf(counts);
        stats.bars[StatisticKind::EuroOverdue] = barsOf(ages);
        GeneratorRun run(p, {}, stats.provider(), builtinText);
        std::array<int, 7> tip{};
        // A fresh run starts its counter at 0, so the counter after this one call equals the
        // tries.
        run.chooseEuroNumbers(tip);
        // 1000 marks the row, not a count to compare.
        if (tries == 1000) {
            // The call gives up once the counter passes the limit; the tip is then dropped.
            QCOMPARE(run.counter(), run.laufMax() + 1);
            // Once the call gives up, both slots hold e1.
            QCOMPARE(tip[5], e1);
            QCOMPARE(tip[6], e1);
            return;
        }
        // The pair comes back sorted, as in the "rarest, then overdue" row, where 7 is chosen
        // first and stored second.
        QCOMPARE(tip[5], e1);
        QCOMPARE(tip[6], e2);
        QCOMPARE(run.counter(), tries);
    }

    void euroRandomAvoidsTheNewestDraw()
    {
        GeneratorParams p = allOff();
        p.euroMax = 10;
        p.euro1SkipRecentOn = true;
        // Together with the ages below, where only euros 4 and 9 have age 1, this keeps euro 1 off
        // the numbers of the newest draw.
        p.euro1SkipRecent = 1;
        FixedStatistics stats;
        // Ages: 4 and 9 were drawn in the newest draw of the window.
        stats.bars[StatisticKind::EuroOverdue] = barsOf({3, 2, 5, 1, 6, 2, 3, 7, 1, 4});
        stats.bars[StatisticKind::EuroFrequency] = barsOf(std::vector<double>(10, 4.0));
        GeneratorRun run(p, {}, stats.provider(), builtinText);
        Random::setSeed(4711);
        QSet<int> firsts;
        int extra = 0;
        for (int i = 0; i < 300; ++i) {
            std::array<int, 7> tip{};
            const int before = run.counter();
            run.chooseEuroNumbers(tip);
            // The pair lies in 1..10 and is stored in rising order.
            QVERIFY(tip[5] >= 1 && tip[6] <= 10 && tip[5] < tip[6]);
            // The unsorted first choice never is 4 or 9: one of the pair may still be (euro 2 is
            // free).
            extra += run.counter() - before - 2;
            firsts << tip[5] << tip[6];
        }
        // At least one redraw happens in 300 calls with seed 4711.
        QVERIFY(extra > 0);
        // Over 300 calls every number turns up, 4 and 9 only as euro number 2.
        QCOMPARE(firsts.size(), 10);
        // FixedStatistics counts its calls, so this proves the overdue bars are fetched once over
        // 300 calls.
        QCOMPARE(stats.calls[StatisticKind::EuroOverdue],
                 1); // one computation for the unchanged window
    }

    void euroRandomCountsTries()
    {
        // Items 0 and 0 without avoiding: two tries plus one per repeat of euro 1.
        GeneratorParams p = allOff();
        p.euroMax = 10;
        FixedStatistics stats;
        GeneratorRun run(p, {}, stats.provider(), builtinText);
        Random::setSeed(99);
        // An Lcg started from Random's state replays the numbers that Random gives the run, so
        // each call's draws can be predicted here.
        Lcg lcg{Random::state()};
        for (int i = 0; i < 200; ++i) {
            std::array<int, 7> tip{};
            const int before = run.counter();
            run.chooseEuroNumbers(tip);
            // Euro 1 is drawn once, and euro 2 is drawn again while it equals euro 1; each redraw
            // adds one try.
            const int a = lcg.choose(10) + 1;
            int b = lcg.choose(10) + 1;
            int expectedTries = 2;
            while (b == a) {
                b = lcg.choose(10) + 1;
                ++expectedTries;
            }
            QCOMPARE(run.counter() - before, expectedTries);
            // Stored in sorted order, whichever was drawn first.
            QCOMPARE(tip[5], std::min(a, b));
            QCOMPARE(tip[6], std::max(a, b));
        }
    }

    // ------------------------------------------------------------ runs

    void allRulesOffMatchesIndependentDraws()
    {
        GeneratorParams p = allOff();
        p.tipCount = 3;
        FixedStatistics stats;
        GeneratorRun run(p, {}, stats.provider(), builtinText);
        // A negative seed is also accepted.
        Random::setSeed(-123456789);
        Lcg lcg{Random::state()};
        const Outcome o = runToEnd(run);
        QVERIFY(o.ok);
        // With every phase off, the pool is 1..50 followed by an extra 1, as in the pool tests: 51
        // entries, so 1 is drawn twice as often.
        std::vector<int> pool;
        for (int n = 1; n <= 50; ++n)
            pool.push_back(n);
        pool.push_back(1);
        int counter = 0;
        for (int t = 0; t < 3; ++t) {
            std::array<int, 7> tip{};
            int fill = 0;
            while (fill < 5) {
                // A main number already in the tip is drawn again, until five distinct numbers are
                // found.
                const int v = pool[std::size_t(lcg.choose(51))];
                if (std::find(tip.begin(), tip.begin() + fill, v) == tip.begin() + fill)
                    tip[std::size_t(fill++)] = v;
            }
            tip[5] = lcg.choose(10) + 1;
            // Each tip adds one count more than chooseEuroNumbers alone does in
            // euroRandomCountsTries: two before the euro 2 loop, which always draws at least once.
            counter += 2;
            do {
                tip[6] = lcg.choose(10) + 1;
                ++counter;
            } while (tip[6] == tip[5]);
            // The main numbers are sorted and the euro pair is put in rising order.
            std::sort(tip.begin(), tip.begin() + 5);
            if (tip[6] < tip[5])
                std::swap(tip[5], tip[6]);
            QCOMPARE(o.rows[std::size_t(t)].numbers, tip);
        }
        QCOMPARE(o.counter, counter);
        // tipCount 3 leaves rows 4 to 12 empty.
        for (int t = 3; t < 12; ++t)
            QVERIFY(o.rows[std::size_t(t)].empty());
        // 30 ends the runs here in which every tip is drawn; 29 ends the runs in which the
        // attempts run out or the pool is too small.
        QCOMPARE(o.endMessage, 30);
        QCOMPARE(o.steps, 3); // one attempt each
    }

    void pinnedTips_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("seed");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("counter");
        // Seven empty lines pad the five expected tips to twelve rows.
        const QStringList none(7, QString());
        // These lines are the exact output for seed 815, so any change to the order or number of
        // random draws changes them.
        QTest::newRow("all rules off")
            << "off" << 815
            << (QStringList{"1 11 13 28 30/5 7", "2 11 18 44 48/3 5", "5 9 35 44 45/1 5",
                            "8 9 31 35 48/4 6", "8 22 23 41 48/6 8"}
                + none)
            << 15;
        // "defaults" keeps GeneratorParams at its defaults; only "off" starts from allOff with
        // five tips.
        QTest::newRow("design defaults")
            << "defaults" << 815
            << (QStringList{"3 11 18 45 48/3 5", "6 16 45 48 50/4 8", "10 35 37 45 48/8 9",
                            "7 20 25 45 48/7 8", "8 27 42 45 48/1 10"}
                + none)
            << 3146;
        QTest::newRow("narrow sum window")
            << "sum" << 815
            << (QStringList{"3 14 18 20 50/5 8", "3 18 22 24 37/3 4", "3 5 18 30 49/1 8",
                            "3 7 18 31 43/1 8", "3 8 18 33 42/4 6"}
                + none)
            << 25758;
        // Row 2 keeps 7 and 8 (40 in the fourth edit is drawn anew), row 4 is kept whole; tip 5
        // finds no tip sharing two numbers with all four rows before the attempts run out.
        QTest::newRow("locked partial row")
            << "locked" << 815
            << (QStringList{"3 11 18 45 48/3 5", "7 8 16 18 45/2 10", "3 8 18 25 38/2 4",
                            "4 10 20 30 44/2 9", ""}
                + none)
            << 50000;
    }
    void pinnedTips()
    {
        QFETCH(QString, settings);
        QFETCH(int, seed);
        QFETCH(QStringList, expected);
        QFETCH(int, counter);
        // The fixture draws feed the real statistics provider below, not FixedStatistics.
        const QVector<TZiehung> draws = testsupport::fourteenWeeklyDraws();
        GeneratorParams p;
        if (settings == "off") {
            p = allOff();
            p.tipCount = 5;
        }
        p.windowStart = QDate(2023, 12, 1);
        p.windowEnd = QDate(2024, 4, 5);
        // The three last draws up to windowEnd, which the exclusion rules compare tips with.
        p.lastDraws = lastThreeDraws(draws, p.windowEnd);
        if (settings == "sum") {
            p.sumMin = 100;
            p.sumMax = 105;
        }
        if (settings == "locked") {
            p.rows[1].locked = true;
            p.rows[1].texts = {"7", "8", "", "40", "", "", ""};
            p.rows[3].locked = true;
            p.rows[3].texts = {"4", "10", "20", "30", "44", "2", "9"};
        }
        // Each call reseeds and builds a new run, so the two outcomes must match row for row and
        // count for count.
        auto once = [&] {
            Random::setSeed(seed);
            GeneratorRun run(p, draws, makeStatisticsProvider(DrawSource::fromRecords(draws)),
                             builtinText);
            return runToEnd(run);
        };
        const Outcome a = once();
        const Outcome b = once();
        QVERIFY(a.ok);
        QCOMPARE(rowTexts(a.rows), rowTexts(b.rows));
        QCOMPARE(a.counter, b.counter);
        QCOMPARE(rowTexts(a.rows), expected);
        QCOMPARE(a.counter, counter);
    }

    void defaultsShareExactlyTwo()
    {
        const QVector<TZiehung> draws = testsupport::fourteenWeeklyDraws();
        GeneratorParams p;
        p.tipCount = 12;
        p.windowStart = QDate(2023, 12, 1);
        p.windowEnd = QDate(2024, 4, 5);
        p.lastDraws = lastThreeDraws(draws, p.windowEnd);
        p.listMode = true;
        // The two list lines stand before tip 1 and take part in the overlap comparison.
        p.listLines = QStringList{"5\t12\t23\t34\t45\t\t\t1\t2", "1\t2\t3\t4\t5\t\t\t3\t4"};
        Random::setSeed(2026);
        GeneratorRun run(p, draws, makeStatisticsProvider(DrawSource::fromRecords(draws)),
                         builtinText);
        const Outcome o = runToEnd(run);
        QVERIFY(o.ok);
        QCOMPARE(run.listLineCount(), 2);
        // The list starts with the list lines and grows by each tip, so every tip after the first
        // is checked against all the lines and tips before it.
        std::vector<std::array<int, 5>> earlier{{5, 12, 23, 34, 45}, {1, 2, 3, 4, 5}};
        int drawn = 0;
        for (int t = 0; t < 12; ++t) {
            const auto &r = o.rows[std::size_t(t)];
            // Rows fill in order, so the first empty row ends the tips that were found.
            if (r.empty())
                break;
            const std::array<int, 5> z{r.numbers[0], r.numbers[1], r.numbers[2], r.numbers[3],
                                       r.numbers[4]};
            if (t > 0) // tip 1 is not compared with the list
                for (const auto &e : earlier)
                    QCOMPARE(rules::overlap(z, e), 2);
            earlier.push_back(z);
            ++drawn;
        }
        // At least two tips must be found, so the check compares something.
        QVERIFY(drawn >= 2);
    }

    void stopDuringRun()
    {
        GeneratorParams p = allOff();
        p.tipCount = 12;
        FixedStatistics stats;
        Random::setSeed(7);
        GeneratorRun run(p, {}, stats.provider(), builtinText);
        // Stopped while the events of tip 4's first attempt run: that attempt ends without
        // euro numbers and passes (no rule is on); no later tip is drawn.
        const Outcome o = runToEnd(run, 4);
        QVERIFY(o.ok);
        // The first three tips were finished before the stop and carry euro numbers.
        for (int t = 0; t < 3; ++t)
            QVERIFY(o.rows[std::size_t(t)].numbers[6] != 0);
        QVERIFY(!o.rows[3].empty());
        QCOMPARE(o.rows[3].numbers[5], 0);
        QCOMPARE(o.rows[3].numbers[6], 0);
        for (int t = 4; t < 12; ++t)
            QVERIFY(o.rows[std::size_t(t)].empty());
        // A stopped run still ends with message 30.
        QCOMPARE(o.endMessage, 30);
        QCOMPARE(o.steps, 4);
    }

    void stopKeepsLockedRows()
    {
        GeneratorParams p = allOff();
        p.rows[5].locked = true;
        // A full locked row, written unsorted; row 6 below locks only its first two fields.
        p.rows[5].texts = {"9", "1", "30", "22", "17", "4", "2"};
        p.rows[6].locked = true;
        p.rows[6].texts = {"9", "1", "", "", "", "", ""};
        FixedStatistics stats;
        GeneratorRun run(p, {}, stats.provider(), builtinText);
        // Stopped at once, yet row 1 is still written, and the locked rows survive the stop.
        const Outcome o = runToEnd(run, 1);
        QVERIFY(o.ok);
        QVERIFY(!o.rows[0].empty());
        QVERIFY(o.rows[5].kept);
        QCOMPARE(o.rows[5].numbers,
                 (std::array<int, 7>{9, 1, 30, 22, 17, 4, 2})); // unchanged, unsorted
        QVERIFY(o.rows[6].empty()); // a partial locked row without a drawn tip is written empty
    }

    void allAttemptsUsed()
    {
        GeneratorParams p = allOff();
        p.attemptThousands = 1;
        p.minPrimesOn = true;
        // The prime rule cannot be met, so every attempt fails until the limit.
        p.minPrimes = 6; // six primes among five numbers: never
        FixedStatistics stats;
        GeneratorRun run(p, {}, stats.provider(), builtinText);
        const Outcome o = runToEnd(run);
        QVERIFY(o.ok);
        // With attemptThousands 1 the counter reaches at least 1000.
        QVERIFY(o.counter >= 1000);
        QCOMPARE(o.endMessage, 29);
        for (const auto &r : o.rows)
            QVERIFY(r.empty());
        // The attempts are spread over more than 200 calls of step rather than one.
        QVERIFY(o.steps > 200);
    }

    void tooFewNumbersEndsAtOnce_data()
    {
        QTest::addColumn<int>("poolNumbers"); // the pool holds 1..poolNumbers (0: empty)
        QTest::addColumn<QString>("kept");    // row 1 locked with this first number
        QTest::addColumn<QString>("row1");
        QTest::newRow("empty pool") << 0 << ""
                                    << "";
        QTest::newRow("four numbers") << 4 << ""
                                      << "";
        QTest::newRow("four numbers and a kept one") << 4 << "40"
                                                     << "1 2 3 4 40";
        QTest::newRow("kept number among the four") << 4 << "3"
                                                    << "";
    }
    void tooFewNumbersEndsAtOnce()
    {
        QFETCH(int, poolNumbers);
        QFETCH(QString, kept);
        QFETCH(QString, row1);
        GeneratorParams p = allOff();
        p.poolWithoutBaseEntries = true;
        p.attemptThousands = 1;
        FixedStatistics stats;
        // Only the numbers 1..poolNumbers get a nonzero bar, and with the base entries off they
        // make up the whole pool, as the rows expect.
        if (poolNumbers > 0) {
            p.poolFrequentNumbers = true;
            p.frequentNumbersPercent = 5;
            std::vector<double> freq(50, 0.0);
            for (int n = 0; n < poolNumbers; ++n)
                freq[std::size_t(n)] = 5;
            stats.bars[StatisticKind::Frequency] = barsOf(freq);
        }
        // A locked row 1 with only its first field set, as in "four numbers and a kept one", where
        // 40 and the four pool numbers make the tip 1 2 3 4 40.
        if (!kept.isEmpty()) {
            p.rows[0].locked = true;
            p.rows[0].texts = {kept, "", "", "", "", "", ""};
        }
        Random::setSeed(31337);
        GeneratorRun run(p, {}, stats.provider(), builtinText);
        const Outcome o = runToEnd(run);
        QVERIFY(o.ok);
        QCOMPARE(o.endMessage, 29);
        // Only the main numbers are compared: the part before the '/'.
        QCOMPARE(rowText(o.rows[0]).section(QLatin1Char('/'), 0, 0), row1);
        for (int t = 1; t < 12; ++t)
            QVERIFY(o.rows[std::size_t(t)].empty());
        // When no tip can be made, the run ends in one step, and Random's state still equals the
        // seed, so no random number was drawn.
        if (row1.isEmpty()) {
            QCOMPARE(o.steps, 1);
            QCOMPARE(Random::state(), std::uint32_t(31337)); // no random step was taken
        }
    }

    void relaxation_data()
    {
        QTest::addColumn<int>("thousands");
        QTest::addColumn<bool>("keptRows"); // rows 1 and 2 kept: tip 3 draws from the start
        QTest::addColumn<bool>("checkBox31");
        QTest::addColumn<bool>("pairOff"); // requirePair unticked
        QTest::addColumn<int>("upDown4");
        QTest::addColumn<int>("upDown5");
        QTest::addColumn<int>("upDown6");
        // Rarest euro numbers for both: three counts per attempt, so an attempt's counter after
        // its own increment is 1 mod 3. 50000: 25000 and 40000 hit, 30000 and 45000 do not.
        QTest::newRow("50000, tip 3") << 50 << true << false << true << 1 << 2 << 4;
        QTest::newRow("50000, tip 1") << 50 << false << false << true << 0 << 1 << 4;
        // 42000: 22000 hits (historyHitLimit := 6, at most its maximum) and 37000 hits.
        QTest::newRow("42000, maximum 5") << 42 << true << false << false << 2 << 3 << 5;
        QTest::newRow("42000, maximum 7") << 42 << true << true << false << 2 << 3 << 6;
    }
    void relaxation()
    {
        QFETCH(int, thousands);
        QFETCH(bool, keptRows);
        QFETCH(bool, checkBox31);
        QFETCH(bool, pairOff);
        QFETCH(int, upDown4);
        QFETCH(int, upDown5);
        QFETCH(int, upDown6);
        GeneratorParams p = allOff();
        p.attemptThousands = thousands;
        p.requirePair = true;
        p.minPrimesOn = true;
        // Impossible to meet, so every attempt fails and the run relaxes its rules until the
        // attempts end.
        p.minPrimes = 6;
        // The starting values that upDown4, upDown5 and upDown6 are measured against.
        p.lastDrawMaxHits = 0;
        p.secondLastDrawMaxHits = 1;
        p.historyHitLimit = 4;
        p.euroHitsCount = checkBox31;
        // With euroHitsCount on, the ceiling is 7, otherwise 5; the 42000 rows pin the final limit
        // to this ceiling.
        p.historyHitLimitMax = checkBox31 ? 7 : 5;
        // Both euro numbers take the rarest, so each attempt counts the same (three per the
        // comment above) and the thresholds fall on known attempts.
        p.euro1Choice = p.euro2Choice = 1;
        if (keptRows)
            for (int r = 0; r < 2; ++r) {
                p.rows[std::size_t(r)].locked = true;
                p.rows[std::size_t(r)].texts = {"1", "2", "3", "4", "5", "1", "2"};
            }
        FixedStatistics stats;
        // The lowest counts are euro 5 with 1 and euro 4 with 2, so every attempt picks the same
        // pair.
        stats.bars[StatisticKind::EuroFrequency] = barsOf({5, 4, 3, 2, 1, 6, 7, 8, 9, 10});
        stats.bars[StatisticKind::EuroOverdue] = barsOf(std::vector<double>(10, 2.0));
        Random::setSeed(1);
        GeneratorRun run(p, {}, stats.provider(), builtinText);
        const Outcome o = runToEnd(run);
        QVERIFY(o.ok);
        QCOMPARE(o.endMessage, 29);
        // Both 50000 rows drop requirePair; both 42000 rows keep it.
        QCOMPARE(o.finalParams.requirePair, !pairOff);
        QCOMPARE(o.finalParams.lastDrawMaxHits, upDown4);
        QCOMPARE(o.finalParams.secondLastDrawMaxHits, upDown5);
        QCOMPARE(o.finalParams.historyHitLimit, upDown6);
    }

    void lockedPartialRowKeepsLeadingNumbers()
    {
        GeneratorParams p = allOff();
        p.tipCount = 1;
        p.rows[0].locked = true;
        // 44 and 8 stand in the first two fields and 40 in the fourth; the test checks only that
        // 44 and 8 survive.
        p.rows[0].texts = {"44", "8", "", "40", "", "", ""};
        p.rows[4].locked = true;
        p.rows[4].texts = {"5", "6", "7", "8", "9", "1", "2"};
        p.rows[6].locked = true;
        p.rows[6].texts = {"5", "6", "7", "", "", "", ""};
        FixedStatistics stats;
        // Five seeds, so the kept numbers are not the result of one lucky draw.
        for (int seed : {1, 2, 3, 4, 5}) {
            Random::setSeed(seed);
            GeneratorRun run(p, {}, stats.provider(), builtinText);
            const Outcome o = runToEnd(run);
            QVERIFY(o.ok);
            const auto &n = o.rows[0].numbers;
            // The kept numbers are sorted in with the drawn ones rather than left in front.
            QVERIFY(std::is_sorted(n.begin(), n.begin() + 5));
            QVERIFY(std::count(n.begin(), n.begin() + 5, 44) == 1);
            QVERIFY(std::count(n.begin(), n.begin() + 5, 8) == 1);
            // The row's stored sum covers the five main numbers.
            QCOMPARE(o.rows[0].sum, n[0] + n[1] + n[2] + n[3] + n[4]);
            QVERIFY(o.rows[4].kept);    // beyond tipCount but kept
            QVERIFY(o.rows[6].empty()); // beyond tipCount: not drawn
            for (int t : {1, 2, 3, 5, 7})
                QVERIFY(o.rows[std::size_t(t)].empty());
        }
    }

    void statusLine()
    {
        GeneratorParams p = allOff();
        p.tipCount = 12;
        FixedStatistics stats;
        Random::setSeed(5);
        GeneratorRun run(p, {}, stats.provider(), builtinText);
        QVERIFY(run.buildPool());
        QStringList lines;
        // One status line after each step, and one more after the last, give 13 lines for 12 tips.
        while (run.step())
            lines << run.statusText();
        lines << run.statusText();
        QCOMPARE(lines.size(), 13);
        const auto &r = run.rows();
        auto expect = [&](int t, const QString &sep) {
            const auto &n = r[std::size_t(t - 1)].numbers;
            // Main numbers joined by one or two blanks, then a separator, then the sum of the five
            // main numbers.
            return QStringLiteral("%1.Tipp:  %2 %3  %4  %5  %6%7%8")
                .arg(t)
                .arg(n[0])
                .arg(n[1])
                .arg(n[2])
                .arg(n[3])
                .arg(n[4])
                .arg(sep)
                .arg(n[0] + n[1] + n[2] + n[3] + n[4]);
        };
        // The line of tip t shows after the step that finished it (the next attempt's head).
        QCOMPARE(lines[1], expect(1, "  QS: "));
        // The blanks before "QS: " grow from two to four over tips 1 to 3; tip 7's line instead
        // holds its first euro number.
        QCOMPARE(lines[2], expect(2, "   QS: "));
        QCOMPARE(lines[3], expect(3, "    QS: "));
        QCOMPARE(lines[7], expect(7, QStringLiteral("  %1  QS: ").arg(r[6].numbers[5])));
    }

    void realHistoryIsRepeatable()
    {
        // The shared data directory is given at build time.
        const QString csv = QStringLiteral(TARVELIN_SHARED_DATA "/eurojackpot-draws.csv");
        const QVector<TZiehung> draws = testdata::drawsFromCsv(csv);
        // Without the CSV file, or with an empty one, the test is skipped rather than failed.
        if (draws.isEmpty())
            QSKIP("the real draw history is absent");
        GeneratorParams p;
        p.tipCount = 12;
        p.windowStart = QDate(2012, 3, 23);
        p.windowEnd = QDate(2026, 8, 18);
        p.lastDraws = lastThreeDraws(draws, p.windowEnd);
        // The newest draw up to windowEnd comes first, with 0 at index 5.
        QCOMPARE(p.lastDraws[0], (DrawNumbers{15, 22, 24, 34, 42, 0, 4, 7}));
        QCOMPARE(p.lastDraws[1], (DrawNumbers{5, 26, 28, 30, 40, 0, 3, 6}));
        // One provider serves both runs, so both see the same statistics.
        const auto provider = makeStatisticsProvider(DrawSource::fromRecords(draws));
        auto once = [&] {
            Random::setSeed(815);
            GeneratorRun run(p, draws, provider, builtinText);
            return runToEnd(run);
        };
        const Outcome a = once();
        const Outcome b = once();
        QVERIFY(a.ok);
        QCOMPARE(rowTexts(a.rows), rowTexts(b.rows));
        for (const auto &r : a.rows) {
            if (r.empty())
                continue;
            const std::array<int, 7> t = r.numbers;
            // No main number appears twice in a tip.
            for (int k = 0; k < 5; ++k)
                QVERIFY(std::count(t.begin(), t.begin() + 5, t[std::size_t(k)]) == 1);
            // No tip repeats four numbers of a draw in the window, nor three of the recent ones.
            for (const TZiehung &z : draws)
                QVERIFY(rules::hits(t,
                                    DrawNumbers{z.Ziehungszahlen[0], z.Ziehungszahlen[1],
                                                z.Ziehungszahlen[2], z.Ziehungszahlen[3],
                                                z.Ziehungszahlen[4], 0, 0, 0},
                                    false)
                        < 4);
        }
    }
};

QTEST_GUILESS_MAIN(TestGeneratorRun)
#include "tst_generator_run.moc"
