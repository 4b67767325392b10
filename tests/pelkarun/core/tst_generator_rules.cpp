// The rules a tip of the generator must meet.
#include "tests/pelkarun/core/generatortest.h"

#include "platform/regional.h"
#include "tests/pelkarun/drawcsv.h"
#include "tests/pelkarun/drawrecords.h"

#include <QTest>
#include <algorithm>
#include <vector>

using namespace pelkarun;
using namespace generatortest;
using testsupport::draw;

// Each row of rules_data sets up one run whose tip is judged by tipPasses;
// hitIndexEqualsPlainCount then checks DrawHitIndex against a brute-force count over random and
// damaged windows.
class TestGeneratorRules : public QObject {
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ rules

    void rules_data()
    {
        // A string of name=value pairs joined by semicolons; rules() hands it to apply() after the
        // fixed values are set, so a row can override any of them, sumMin and sumMax included.
        QTest::addColumn<QString>("settings");
        // Seven numbers: five main numbers, then two euro numbers. The main numbers need not be
        // sorted, as the pair row with 30 in front shows.
        QTest::addColumn<QList<int>>("tip");
        // The tip's number in the run; position 1 is never compared with the list lines, as the
        // fourth overlap row shows.
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("earlier"); // list lines standing before the tip
        QTest::addColumn<bool>("passes");

        // A list line is tab-separated: five main numbers, two empty fields, then two euro
        // numbers. The lines in the "every row" case below omit the euro part.
        const QStringList one{"1\t2\t3\t4\t5\t\t\t1\t2"};
        const QStringList two{"1\t2\t3\t4\t5\t\t\t1\t2", "6\t7\t8\t9\t10\t\t\t3\t4"};
        // With both bounds at 2, each list line must share exactly two main numbers with the tip:
        // the next three rows pass 2 shared and reject 3 and 1.
        const QString every =
            "overlapAgainstEveryTip=1;overlapMaxOn=1;overlapMinOn=1;overlapMax=2;overlapMin=2";
        QTest::newRow("overlap each: two shared")
            << every << QList<int>{1, 2, 10, 20, 30, 1, 2} << 2 << one << true;
        QTest::newRow("overlap each: three shared")
            << every << QList<int>{1, 2, 3, 20, 30, 1, 2} << 2 << one << false;
        QTest::newRow("overlap each: one shared")
            << every << QList<int>{1, 10, 20, 30, 40, 1, 2} << 2 << one << false;
        // Four numbers are shared with the list line, yet tip 1 passes because it is not compared.
        QTest::newRow("overlap: tip 1 is never compared")
            << every << QList<int>{1, 2, 3, 4, 20, 1, 2} << 1 << one << true;
        // The flag that compares against every tip still rejects one shared number when both bound
        // boxes are off.
        QTest::newRow("overlap each without the boxes")
            << "overlapAgainstEveryTip=1;overlapMax=2;overlapMin=2"
            << QList<int>{1, 10, 20, 30, 40, 1, 2} << 2 << one << false;
        // Without the every-tip flag, one line within the maximum is enough: the tip shares four
        // numbers with the first line but none with the second.
        QTest::newRow("overlap max: below with one row")
            << "overlapMaxOn=1;overlapMax=2" << QList<int>{1, 2, 3, 4, 30, 1, 2} << 2 << two
            << true;
        // The tip shares four numbers with both lines (1 2 3 4, then 1 2 3 30), so no line is
        // within the maximum of 2.
        QTest::newRow("overlap max: above with every row")
            << "overlapMaxOn=1;overlapMax=2" << QList<int>{1, 2, 3, 4, 30, 1, 2} << 2
            << QStringList{"1\t2\t3\t4\t5", "1\t2\t3\t30\t40"} << false;
        // The tip shares 1 and 2 with the first line, which reaches the minimum, and nothing with
        // the second line.
        QTest::newRow("overlap min: reached with one row")
            << "overlapMinOn=1;overlapMin=2" << QList<int>{1, 2, 20, 30, 40, 1, 2} << 2 << two
            << true;
        // The tip shares only 1 with the first line and nothing with the second, so no line
        // reaches 2.
        QTest::newRow("overlap min: missed with every row")
            << "overlapMinOn=1;overlapMin=2" << QList<int>{1, 20, 30, 40, 45, 1, 2} << 2 << two
            << false;
        // The neighbours 3 and 4 count as a pair even though 30 is listed first; the next row has
        // 3 and 5 and no pair.
        QTest::newRow("pair forced: present")
            << "requirePair=1" << QList<int>{30, 3, 4, 10, 20, 1, 2} << 1 << QStringList() << true;
        QTest::newRow("pair forced: missing")
            << "requirePair=1" << QList<int>{3, 5, 10, 20, 30, 1, 2} << 1 << QStringList() << false;
        // forbidRuns rejects three in a row, and also a pair in places 4 and 5, yet it lets a pair
        // stand in places 1 and 2.
        QTest::newRow("no runs: three in a row")
            << "forbidRuns=1" << QList<int>{10, 11, 12, 30, 40, 1, 2} << 1 << QStringList()
            << false;
        QTest::newRow("no runs: pair in places 4 and 5")
            << "forbidRuns=1" << QList<int>{3, 10, 20, 44, 45, 1, 2} << 1 << QStringList() << false;
        QTest::newRow("no runs: pair in front")
            << "forbidRuns=1" << QList<int>{3, 4, 10, 20, 30, 1, 2} << 1 << QStringList() << true;
        // requirePair is met by 44 and 45, but forbidRuns still rejects that end pair.
        QTest::newRow("pair and no runs: pair at the end")
            << "requirePair=1;forbidRuns=1" << QList<int>{3, 10, 20, 44, 45, 1, 2} << 1
            << QStringList() << false;
        // Both sum bounds are inclusive and cover only the five main numbers: 1+2+3+4+39 = 49
        // fails, 50 passes, 30+35+40+45+50 = 200 passes and 201 fails.
        QTest::newRow("sum 49") << "sumMin=50;sumMax=200" << QList<int>{1, 2, 3, 4, 39, 1, 2} << 1
                                << QStringList() << false;
        QTest::newRow("sum 50") << "sumMin=50;sumMax=200" << QList<int>{1, 2, 3, 4, 40, 1, 2} << 1
                                << QStringList() << true;
        QTest::newRow("sum 200") << "sumMin=50;sumMax=200" << QList<int>{30, 35, 40, 45, 50, 1, 2}
                                 << 1 << QStringList() << true;
        QTest::newRow("sum 201") << "sumMin=50;sumMax=200" << QList<int>{31, 35, 40, 45, 50, 1, 2}
                                 << 1 << QStringList() << false;
        // Last draws (fixture): 1 2 3 4 5 / 1 2, before it 10 11 12 13 14 / 3 4, before that 20 21
        // 22 23 24 / 5 6.
        QTest::newRow("last draw: one hit")
            << "excludeLastDraw=1;lastDrawMaxHits=1" << QList<int>{1, 10, 20, 30, 40, 3, 4} << 1
            << QStringList() << true;
        // 1 and 2 are two hits against the last draw 1 2 3 4 5, one more than lastDrawMaxHits
        // allows.
        QTest::newRow("last draw: two hits")
            << "excludeLastDraw=1;lastDrawMaxHits=1" << QList<int>{1, 2, 20, 30, 40, 3, 4} << 1
            << QStringList() << false;
        // The tip's euro numbers 1 and 2 match the draw's, but without euroHitsCount only the
        // single main hit counts.
        QTest::newRow("last draw: euro ignored")
            << "excludeLastDraw=1;lastDrawMaxHits=1" << QList<int>{1, 10, 20, 30, 40, 1, 2} << 1
            << QStringList() << true;
        // With euroHitsCount the euro 2 joins the main hit 1, giving two hits, above the limit of
        // 1.
        QTest::newRow("last draw: euro counted")
            << "excludeLastDraw=1;lastDrawMaxHits=1;euroHitsCount=1"
            << QList<int>{1, 10, 20, 30, 40, 2, 7} << 1 << QStringList() << false;
        // With the exclusion off, three hits pass even though the limit of 1 is still set.
        QTest::newRow("last draw: off")
            << "excludeLastDraw=0;lastDrawMaxHits=1" << QList<int>{1, 2, 3, 30, 40, 3, 4} << 1
            << QStringList() << true;
        // Against 10 11 12 13 14 / 3 4, the tip has two main hits; the matching euro numbers 3 and
        // 4 are not counted.
        QTest::newRow("draw before: two hits allowed")
            << "excludeSecondLastDraw=1;secondLastDrawMaxHits=2"
            << QList<int>{10, 11, 30, 40, 45, 3, 4} << 1 << QStringList() << true;
        QTest::newRow("draw before: three hits")
            << "excludeSecondLastDraw=1;secondLastDrawMaxHits=2"
            << QList<int>{10, 11, 12, 40, 45, 7, 8} << 1 << QStringList() << false;
        // The draw before that is 20 21 22 23 24, so three hits exceed 2.
        QTest::newRow("draw before that: three hits")
            << "excludeThirdLastDraw=1;thirdLastDrawMaxHits=2"
            << QList<int>{20, 21, 22, 40, 45, 7, 8} << 1 << QStringList() << false;
        // Two main hits plus the euro 5, which the third-last draw also holds, make three.
        QTest::newRow("draw before that: euro pushes over")
            << "excludeThirdLastDraw=1;thirdLastDrawMaxHits=2;euroHitsCount=1"
            << QList<int>{20, 21, 30, 40, 45, 5, 8} << 1 << QStringList() << false;
        // Parity counts only the main numbers: the row with two even main numbers and the even
        // euro numbers 2 and 4 still fails.
        QTest::newRow("even: three") << "minEvenOn=1;minEven=3" << QList<int>{2, 4, 6, 7, 9, 1, 2}
                                     << 1 << QStringList() << true;
        QTest::newRow("even: two") << "minEvenOn=1;minEven=3" << QList<int>{2, 4, 7, 9, 11, 2, 4}
                                   << 1 << QStringList() << false;
        // Likewise the odd euro numbers 1 and 3 in the next row do not lift two odd main numbers
        // to three.
        QTest::newRow("odd: three") << "minOddOn=1;minOdd=3" << QList<int>{2, 4, 7, 9, 11, 1, 2}
                                    << 1 << QStringList() << true;
        QTest::newRow("odd: two") << "minOddOn=1;minOdd=3" << QList<int>{2, 4, 6, 7, 9, 1, 3} << 1
                                  << QStringList() << false;
        // Database window (fixture): draws after 1 March 2024 up to 1 June 2024.
        QTest::newRow("database: three hits of four")
            << "historyHitLimitOn=1;historyHitLimit=4" << QList<int>{30, 31, 32, 40, 45, 1, 2} << 1
            << QStringList() << true;
        // 30 31 32 33 are four hits on the 7 April draw, which reaches the limit of 4, so the tip
        // fails; three hits stay below it.
        QTest::newRow("database: four hits")
            << "historyHitLimitOn=1;historyHitLimit=4" << QList<int>{30, 31, 32, 33, 45, 1, 2} << 1
            << QStringList() << false;
        // Four hits on the 1 March draw do not count, because the window starts after that date.
        QTest::newRow("database: draw on the start date")
            << "historyHitLimitOn=1;historyHitLimit=4" << QList<int>{40, 41, 42, 43, 46, 1, 2} << 1
            << QStringList() << true;
        // The four main hits plus the euro 9, which the 7 April draw also holds, reach the limit
        // of 5.
        QTest::newRow("database: euro counted")
            << "historyHitLimitOn=1;historyHitLimit=5;euroHitsCount=1"
            << QList<int>{30, 31, 32, 33, 45, 9, 8} << 1 << QStringList() << false;
        // Without euroHitsCount the same tip has four hits, one below 5.
        QTest::newRow("database: euro ignored")
            << "historyHitLimitOn=1;historyHitLimit=5" << QList<int>{30, 31, 32, 33, 45, 9, 8} << 1
            << QStringList() << true;
        // Recent window: 4 fortnights = the 56 days up to 1 June 2024.
        QTest::newRow("recent: three hits inside")
            << "recentHitLimitOn=1;recentHitLimit=3;recentFortnights=4"
            << QList<int>{35, 36, 37, 40, 45, 1, 2} << 1 << QStringList() << false;
        // 6 April lies 56 days before 1 June (24 days of April, 31 of May, 1 of June), so it falls
        // outside a window of four fortnights, and the three hits on it do not count.
        QTest::newRow("recent: draw 56 days back is outside")
            << "recentHitLimitOn=1;recentHitLimit=3;recentFortnights=4"
            << QList<int>{25, 26, 27, 40, 45, 1, 2} << 1 << QStringList() << true;
        // A fifth fortnight brings the 6 April draw into the window, and its three hits then
        // reject the tip.
        QTest::newRow("recent: longer window")
            << "recentHitLimitOn=1;recentHitLimit=3;recentFortnights=5"
            << QList<int>{25, 26, 27, 40, 45, 1, 2} << 1 << QStringList() << false;
        // 2 and 3 are the primes among the main numbers.
        QTest::newRow("primes: two")
            << "minPrimesOn=1;minPrimes=2" << QList<int>{2, 3, 10, 20, 30, 1, 2} << 1
            << QStringList() << true;
        // The euro numbers 3 and 5 are prime but are not counted, which leaves only 2.
        QTest::newRow("primes: euro numbers never count")
            << "minPrimesOn=1;minPrimes=2" << QList<int>{2, 4, 10, 20, 30, 3, 5} << 1
            << QStringList() << false;
    }
    void rules()
    {
        QFETCH(QString, settings);
        QFETCH(QList<int>, tip);
        QFETCH(int, position);
        QFETCH(QStringList, earlier);
        QFETCH(bool, passes);
        GeneratorParams p = allOff();
        // The sum window is wide enough that every tip in the table meets it, unless a row sets
        // its own bounds.
        p.sumMin = 21;
        p.sumMax = 239;
        // DrawNumbers holds the five main numbers, 0 at index 5, then the two euro numbers at
        // indices 6 and 7; these match the three last draws named in the data comment.
        p.lastDraws[0] = {1, 2, 3, 4, 5, 0, 1, 2};
        p.lastDraws[1] = {10, 11, 12, 13, 14, 0, 3, 4};
        p.lastDraws[2] = {20, 21, 22, 23, 24, 0, 5, 6};
        // Together with windowEnd, this sets the window that the database and recent rows refer
        // to.
        p.windowStart = QDate(2024, 3, 1);
        p.windowEnd = QDate(2024, 6, 1);
        // List mode is on only for rows that bring earlier lines, so the overlap rules have
        // nothing to compare with elsewhere.
        p.listMode = !earlier.isEmpty();
        p.listLines = earlier;
        // Applied last, so the row's settings override the defaults above.
        apply(p, settings);
        // Each draw's date places it on a window edge or just inside it. The main numbers of
        // different draws do not overlap, so a tip's hits point to one draw.
        const QVector<TZiehung> draws{
            draw(QDate(2024, 3, 1), {40, 41, 42, 43, 44}, 1, 2), // on the start date: outside
            draw(QDate(2024, 4, 6), {25, 26, 27, 28, 29}, 1, 2), // 56 days before the end
            draw(QDate(2024, 4, 7), {30, 31, 32, 33, 34}, 9, 10),
            draw(QDate(2024, 5, 20), {35, 36, 37, 38, 39}, 1, 2),
            draw(QDate(2024, 6, 2), {45, 46, 47, 48, 49}, 1, 2), // after the end
        };
        FixedStatistics stats;
        GeneratorRun run(p, draws, stats.provider(), builtinText);
        // The pool is built, and must succeed, before tipPasses is asked.
        QVERIFY(run.buildPool());
        // tip7 turns the list of seven numbers into the array form that tipPasses takes.
        QCOMPARE(run.tipPasses(tip7(tip), position), passes);
    }

    // The database rules' bit-set index answers as the plain hit count over the window, also
    // for damaged draws (a number twice, 0, bytes above 63) and tips the sets cannot hold.
    void hitIndexEqualsPlainCount_data()
    {
        // The number of draws in the window; 0 leaves it empty, and 63, 64 and 65 lie on either
        // side of 64.
        QTest::addColumn<int>("draws");
        // 0 means no damage; 3 damages draws 0, 3, 6 and so on.
        QTest::addColumn<int>("damagedEvery");
        for (int n : {0, 1, 63, 64, 65, 200})
            for (int damaged : {0, 3})
                QTest::addRow("%d draws%s", n, damaged ? ", damaged" : "") << n << damaged;
    }
    void hitIndexEqualsPlainCount()
    {
        QFETCH(int, draws);
        QFETCH(int, damagedEvery);
        // The seed comes from the row, so each row repeats yet differs from the others; for
        // example 64 draws damaged every 3 seed 64*7919+3 = 506819.
        Lcg lcg{std::uint32_t(draws * 7919 + damagedEvery)};
        // An intact draw has five distinct main numbers in 1..50, 0 at index 5, and euro numbers
        // in 1..12 at indices 6 and 7.
        auto someDraw = [&](bool damaged) {
            DrawNumbers d{};
            int k = 0;
            while (k < 5) {
                const int v = lcg.choose(50) + 1;
                // A value already among the first k places is drawn again, so the main numbers
                // stay distinct.
                if (std::find(d.begin(), d.begin() + k, v) == d.begin() + k)
                    d[std::size_t(k++)] = v;
            }
            d[6] = lcg.choose(12) + 1;
            d[7] = lcg.choose(12) + 1;
            if (damaged) {
                static const int bytes[] = {0, 0, 63, 64, 200, 255};
                // The two choices may hit the same place, and then nothing changes.
                d[std::size_t(lcg.choose(5))] = d[std::size_t(lcg.choose(5))]; // a number twice
                // Any of the eight places can be overwritten, index 5 and the euro places
                // included, with 0 or a byte of 63 or more.
                d[std::size_t(lcg.choose(8))] = bytes[lcg.choose(6)];
            }
            return d;
        };
        std::vector<DrawNumbers> window;
        for (int i = 0; i < draws; ++i)
            window.push_back(someDraw(damagedEvery && i % damagedEvery == 0));
        // One index is built for the whole window and asked all 8000 questions.
        const DrawHitIndex index(window);
        int compared = 0;
        for (int t = 0; t < 400; ++t) {
            std::array<int, 7> tip{};
            // Even tips copy a window draw and change one of the seven places, so hit counts up to
            // seven occur.
            if (t % 2 == 0 && !window.empty()) {
                // a tip near a draw of the window, so that high hit counts occur
                const DrawNumbers &d = window[std::size_t(lcg.choose(int(window.size())))];
                for (int k = 0; k < 5; ++k)
                    tip[std::size_t(k)] = d[std::size_t(k)];
                tip[5] = d[6];
                tip[6] = d[7];
                tip[std::size_t(lcg.choose(7))] = lcg.choose(50) + 1;
            } else {
                // Odd tips are fresh draws; some are damaged, and some get euro numbers 0 or 100,
                // which lie outside the euro range.
                const DrawNumbers d = someDraw(t % 5 == 1);
                for (int k = 0; k < 5; ++k)
                    tip[std::size_t(k)] = d[std::size_t(k)];
                tip[5] = t % 7 == 3 ? 0 : d[6];
                tip[6] = t % 11 == 4 ? 100 : d[7];
            }
            for (bool withEuro : {false, true})
                for (int x = -1; x <= 8; ++x) {
                    bool plain = false;
                    // The brute-force answer: some draw has at least x hits. An empty window gives
                    // false, even for x = -1.
                    for (const DrawNumbers &d : window)
                        plain = plain || rules::hits(tip, d, withEuro) >= x;
                    if (index.anyDrawWithHits(tip, x, withEuro) != plain)
                        QFAIL(qPrintable(QStringLiteral("tip %1 %2 %3 %4 %5/%6 %7, x %8, euro %9")
                                             .arg(tip[0])
                                             .arg(tip[1])
                                             .arg(tip[2])
                                             .arg(tip[3])
                                             .arg(tip[4])
                                             .arg(tip[5])
                                             .arg(tip[6])
                                             .arg(x)
                                             .arg(withEuro)));
                    ++compared;
                }
        }
        // 400 tips times 2 euro modes times 10 thresholds.
        QCOMPARE(compared, 400 * 2 * 10);
    }
};

QTEST_GUILESS_MAIN(TestGeneratorRules)
#include "tst_generator_rules.moc"
