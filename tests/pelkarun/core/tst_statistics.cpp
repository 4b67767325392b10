/*
 * Checks computeStatistic for each Statistic kind against hand-counted expectations, over
 * in-memory records and over a draw file read through DrawSource. A small fixture places draws
 * before, on, inside and after a date window and feeds a data-driven table of bars, limits and
 * German titles. Further cases cover an empty window, a single draw, tip texts, caller-supplied
 * message texts, a file that changes between calls, missing or non-regular files, a real draw
 * history and random bytes. Most file-based checks also recompute the same call on a record vector
 * and require sameData to agree, so the file path and the record path must give identical results.
 */
#include "pelkarun/core/generation/statistics.h"
#include "tests/pelkarun/drawcsv.h"
#include "tests/pelkarun/drawrecords.h"

#include "platform/regional.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include <cmath>
#include <limits>

using namespace pelkarun;
using testsupport::draw;

// Lets Statistic serve as a column type in the QTest data tables below.
Q_DECLARE_METATYPE(pelkarun::Statistic)

namespace {

// Draws around the window 03.01.2020 .. 31.01.2020; the last one inside holds bytes outside
// 1..50 and euro bytes 0, 11 and 12 occur, all of which every statistic must skip.
QVector<TZiehung> fixture()
{
    // Rows are in date order; the first and last lie outside the window, so any statistic that
    // wrongly counted them would show extra bars for 11..15 or a sixth draw.
    return {
        draw(QDate(2019, 12, 27), {1, 2, 3, 4, 5}, 1, 2), // before the window
        draw(QDate(2020, 1, 3), {1, 2, 3, 4, 5}, 1, 2),   // on the window start
        draw(QDate(2020, 1, 10), {2, 3, 4, 47, 48}, 3, 11),
        draw(QDate(2020, 1, 17), {10, 20, 30, 40, 50}, 12, 2),
        draw(QDate(2020, 1, 24), {3, 47, 48, 49, 50}, 1, 5),
        draw(QDate(2020, 1, 31), {6, 0, 51, 200, 9}, 0, 10), // on the window end, damaged
        draw(QDate(2020, 2, 7), {11, 12, 13, 14, 15}, 7, 8), // after the window
    };
}

// Both ends fall on fixture draw dates, so whether each end is counted shows in the results:
// Distribution counts the five draws from the start on, while Pairs and the runs report four.
const DateWindow kWindow{QDate(2020, 1, 3), QDate(2020, 1, 31)};

// "first..last|x:y x:y" with the bars that are not 0.
QString describe(const StatisticsResult &r)
{
    // An empty result has no first or last bar to read the range from.
    if (r.bars.isEmpty())
        return QStringLiteral("none");
    // Zero bars are dropped so an expectation lists only what occurred, while the range prefix
    // still shows the full x span.
    QStringList nonZero;
    for (const StatisticBar &b : r.bars)
        if (b.y != 0)
            nonZero << QStringLiteral("%1:%2").arg(b.x).arg(b.y);
    // Example: bars for x = 1..50 where only x = 47 has y = 1 give "1..50|47:1".
    return QStringLiteral("%1..%2|").arg(r.bars.first().x).arg(r.bars.last().x)
           + nonZero.join(QLatin1Char(' '));
}

// Builds the same "x:y" text as describe for numbers that share one height, e.g. ones({2, 3}, 1)
// gives "2:1 3:1".
QString ones(const QList<int> &xs, int y)
{
    QStringList out;
    for (int x : xs)
        out << QStringLiteral("%1:%2").arg(x).arg(y);
    return out.join(QLatin1Char(' '));
}

} // namespace

// Each private slot is one test case; a slot with a _data twin runs once for each row of that
// table.
class TestStatistics : public QObject {
    Q_OBJECT

private slots:
    void fixtureTable_data();
    void fixtureTable();
    void barsAreContiguousAndColoured();
    void emptyWindow();
    void pairsWithSingleDraw();
    void tipDistribution();
    void messagesFromLanguageFile();
    void readsTheFileOnEveryCall();
    void unreadableFile();
    void notARegularFile_data();
    void notARegularFile();
    void realHistory_data();
    void realHistory();
    void damagedFile();
};

void TestStatistics::fixtureTable_data()
{
    QTest::addColumn<Statistic>("kind");
    // Copied into StatisticsOptions::sternenzahlMax; the two euro-frequency rows show it sets the
    // upper end of the euro x range.
    QTest::addColumn<int>("euroMax");
    // The number PairsWith pairs against; the other kinds get 1 and ignore it.
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("bars");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    // Compared with StatisticsResult::limitsFixed.
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QString>("title");

    // start <= d: the draw on the start counts; the average 466 / 4 = 116.5 rounds to the even 116
    QTest::newRow("distribution")
        << Statistic::Distribution << 10 << 1
        << "1..50|1:1 2:2 3:3 4:2 5:1 6:1 9:1 10:1 20:1 30:1 40:1 47:2 48:2 49:1 50:2" << 0.0 << 3.0
        << true << "Zahlenverteilung     Ziehungen : 5    Quersumme: 116";
    // start < d from here: the draw on the start date is left out
    QTest::newRow("pairs") << Statistic::Pairs << 10 << 1 << "1..49|2:1 3:1 47:2 48:1 49:1" << 0.0
                           << 2.0 << true << "Ziehungen : 4        Paare gefunden :  6";
    // A run is keyed by its lowest number: in the pairs row 2-3 and 3-4 come from one draw and
    // 47-48, 48-49, 49-50 from another, six in all; here 2-3-4, 47-48-49 and 48-49-50 give three
    // runs with an x range ending at 48.
    QTest::newRow("threes") << Statistic::RunsOfThree << 10 << 1 << "1..48|2:1 47:1 48:1" << 0.0
                            << 1.0 << true << "Ziehungen : 4        Dreier gefunden :  3";
    // The one run of four, 47 to 50, gives 47:1; unlike pairs and threes the x range still reaches
    // 50, and the limits are not fixed.
    QTest::newRow("fours") << Statistic::RunsOfFour << 10 << 1 << "1..50|47:1" << 0.0 << 1.0
                           << false << "Ziehungen : 4        Vierer gefunden!1";
    // 104, 150, 197 (the damaged draw has no cross sum); 451 / 3 = 150.33
    QTest::newRow("crosssums") << Statistic::CrossSums << 10 << 1 << "104..197|104:1 150:1 197:1"
                               << 0.0 << 1.0 << false
                               << "Quersummenverteilung    Ziehungen : 4     Quersumme: 150";
    // Scores count back from the last window draw: a number in that draw scores 1 (6, 9), one last
    // seen three draws before it scores 4 (2, 4), and a number never drawn after the start scores
    // draws + 1 = 5, e.g. 1 and 5, whose only window draw is on the excluded start date.
    QTest::newRow("overdue")
        << Statistic::Overdue << 10 << 1
        << "1..50|1:5 2:4 3:2 4:4 5:5 6:1 7:5 8:5 9:1 10:3 11:5 12:5 13:5 14:5 15:5 16:5 17:5 18:5 "
           "19:5 "
           "20:3 21:5 22:5 23:5 24:5 25:5 26:5 27:5 28:5 29:5 30:3 31:5 32:5 33:5 34:5 35:5 36:5 "
           "37:5 38:5 "
           "39:5 40:3 41:5 42:5 43:5 44:5 45:5 46:5 47:2 48:2 49:2 50:2"
        << 1.0 << 5.0 << true
        << QStringLiteral(
               "Welche Zahl ist überfällig, wurde als seit wievielen Ziehungen nicht gezogen?");
    // Counted with the start date included: 1 and 2 twice each, 3, 5 and 10 once; 0, 11 and 12 lie
    // outside 1..10 and are skipped, and with a maximum of 8 the 10 drops out as well.
    QTest::newRow("euro frequency, 10")
        << Statistic::EuroFrequency << 10 << 1 << "1..10|1:2 2:2 3:1 5:1 10:1" << 0.0 << 2.0 << true
        << "Wie oft wurden die einzelnen Eurozahlen gezogen?";
    QTest::newRow("euro frequency, 8")
        << Statistic::EuroFrequency << 8 << 1 << "1..8|1:2 2:2 3:1 5:1" << 0.0 << 2.0 << true
        << "Wie oft wurden die einzelnen Eurozahlen gezogen?";
    // The 10 from the last draw scores 1, 1 and 5 one draw earlier score 2, 2 scores 3; 3, seen
    // only in the first draw after the start, and the numbers never drawn all score 4, the top of
    // the range.
    QTest::newRow("euro overdue") << Statistic::EuroOverdue << 10 << 1
                                  << "1..10|1:2 2:3 3:4 4:4 5:2 6:4 7:4 8:4 9:4 10:1" << 1.0 << 4.0
                                  << true << "Welche Eurozahl wurde am längsten nicht gezogen?";
    // Bars count how often each number shared a window draw with 47: 3 and 48 did so in both draws
    // that hold 47, so 8 partners in all, the figure at the end of the title.
    QTest::newRow("pairs with 47") << Statistic::PairsWith << 10 << 47
                                   << "1..50|2:1 3:2 4:1 48:2 49:1 50:1" << 0.0 << 2.0 << true
                                   << "Max (3,2): 2   Min (6,1): 0   Paare gesamt:82  Max (47,3): "
                                      "2  Min (47,1): 0  Paare mit 47: 8";
}

void TestStatistics::fixtureTable()
{
    QFETCH(Statistic, kind);
    QFETCH(int, euroMax);
    QFETCH(int, chosen);
    // All other options keep their defaults; only the fetched euro maximum and chosen number are
    // set.
    StatisticsOptions o;
    o.sternenzahlMax = euroMax;
    o.chosenNumber = chosen;
    const DrawSource src = DrawSource::fromRecords(fixture());
    const StatisticsResult r = computeStatistic(kind, src, kWindow, o);

    // A record source must never report a file error.
    QVERIFY(!r.fileError);
    QTEST(describe(r), "bars");
    QTEST(r.minimum, "minimum");
    QTEST(r.maximum, "maximum");
    QTEST(r.limitsFixed, "fixed");
    QTEST(r.title, "title");
    // Every row must also mark its title as set, beside matching its text.
    QVERIFY(r.titleSet);
}

void TestStatistics::barsAreContiguousAndColoured()
{
    const DrawSource src = DrawSource::fromRecords(fixture());
    const StatisticsResult dist = computeStatistic(Statistic::Distribution, src, kWindow);
    QCOMPARE(dist.count(), 50);
    for (int i = 0; i < dist.count(); ++i) {
        QCOMPARE(dist.bars[i].x, i + 1);
        // Distribution colours primes red and the rest green; the list holds every prime up to 47,
        // the largest below 50.
        const bool prime =
            QList<int>{2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47}.contains(i + 1);
        QCOMPARE(dist.bars[i].colour, prime ? BarColour::Red : BarColour::Green);
    }
    // value takes a zero-based bar index, not a number: index 2 is the bar for 3, drawn three
    // times in the window.
    QCOMPARE(dist.value(2), 3.0);  // number 3
    // Index 50 is one past the last bar and, like -1, yields 0 instead of reading out of range.
    QCOMPARE(dist.value(50), 0.0); // outside: 0, no crash
    QCOMPARE(dist.value(-1), 0.0);
    // The first bar's colour distinguishes kinds: Series for Pairs, Blue for PairsWith, and
    // Overdue's index 46, the bar for the prime 47, is Red.
    QCOMPARE(computeStatistic(Statistic::Pairs, src, kWindow).bars.first().colour,
             BarColour::Series);
    QCOMPARE(computeStatistic(Statistic::Overdue, src, kWindow).bars[46].colour, BarColour::Red);
    QCOMPARE(computeStatistic(Statistic::PairsWith, src, kWindow).bars.first().colour,
             BarColour::Blue);
    // axisFloor differs by kind: -100 for euro frequency and 1 for pairs with a number.
    QCOMPARE(computeStatistic(Statistic::EuroFrequency, src, kWindow).axisFloor, -100.0);
    QCOMPARE(computeStatistic(Statistic::PairsWith, src, kWindow).axisFloor, 1.0);

    // startInclusive states whether a draw dated on the window start counts, matching the split in
    // the fixture table.
    QVERIFY(statisticTraits(Statistic::Distribution).startInclusive);
    QVERIFY(!statisticTraits(Statistic::Pairs).startInclusive);
    QCOMPARE(statisticTraits(Statistic::EuroOverdue).animationCode, 5);
}

void TestStatistics::emptyWindow()
{
    const DrawSource src = DrawSource::fromRecords(fixture());
    // A window after the last fixture draw, so no draw falls inside.
    const DateWindow none{QDate(2021, 1, 1), QDate(2021, 2, 1)};

    const StatisticsResult dist = computeStatistic(Statistic::Distribution, src, none);
    // Distribution keeps its 50 bars even with no draws, all of height 0.
    QCOMPARE(dist.count(), 50);
    QCOMPARE(dist.minimum, 0.0);
    QCOMPARE(dist.maximum, 0.0);
    QVERIFY(!dist.titleSet); // the average cannot be formed: title left as it was

    const StatisticsResult cross = computeStatistic(Statistic::CrossSums, src, none);
    // CrossSums has no fixed x range, so with no sums there are no bars at all.
    QCOMPARE(cross.count(), 0);
    QVERIFY(!cross.titleSet);

    const StatisticsResult overdue = computeStatistic(Statistic::Overdue, src, none);
    // With zero draws every number scores draws + 1 = 1, the same rule that gives 5 in the fixture
    // table.
    QCOMPARE(overdue.minimum, 1.0);
    QCOMPARE(overdue.maximum, 1.0);
    QVERIFY(overdue.titleSet);

    const StatisticsResult euro = computeStatistic(Statistic::EuroOverdue, src, none);
    // Euro overdue keeps its 10 bars, all at 0.
    QCOMPARE(euro.count(), 10);
    QCOMPARE(euro.maximum, 0.0);

    const StatisticsResult pw = computeStatistic(Statistic::PairsWith, src, none);
    QCOMPARE(pw.count(), 50);
    QVERIFY(!pw.titleSet); // a chosen maximum of 0 is refused by the axis floor of 1

    // Pairs sets its title even for zero draws and zero pairs.
    QCOMPARE(computeStatistic(Statistic::Pairs, src, none).title,
             QStringLiteral("Ziehungen : 0        Paare gefunden :  0"));
}

void TestStatistics::pairsWithSingleDraw()
{
    const DrawSource src = DrawSource::fromRecords(fixture());
    // A window of a single day; the draw on that day is counted here, so number 1 finds partners
    // 2, 3, 4 and 5.
    const DateWindow one{QDate(2020, 1, 3), QDate(2020, 1, 3)};
    StatisticsOptions o;
    o.chosenNumber = 1;
    const StatisticsResult r = computeStatistic(Statistic::PairsWith, src, one, o);
    QCOMPARE(describe(r), QStringLiteral("1..50|") + ones({2, 3, 4, 5}, 1));
    QCOMPARE(r.title, QStringLiteral("Max (2,1): 1   Min (6,1): 0   Paare gesamt:20  Max (1,2): 1  "
                                     "Min (1,6): 0  Paare mit 1: 4"));
    // 20 is 5 × 4, the number of ordered pairs among the draw's five numbers, and the title shows
    // the same total.
    QCOMPARE(r.total, 20);
    QCOMPARE(r.chosenMaximum, 1.0);
    QCOMPARE(r.chosenMinimum, 0.0);
}

void TestStatistics::tipDistribution()
{
    // counting stops at the first text that is no whole number; 77 lies outside and is skipped
    const QStringList texts{"1", "2", "3", "4", "5", "5", "12", "77", "3", "50", "", "9", "10"};
    // Texts before the empty one count: 3 and 5 twice each, 77 skipped as out of range; "9" and
    // "10" after the empty text are never counted.
    const StatisticsResult r = pelkarun::tipDistribution(texts);
    QCOMPARE(describe(r), QStringLiteral("1..50|1:1 2:1 3:2 4:1 5:2 12:1 50:1"));
    QCOMPARE(r.minimum, 0.0);
    QCOMPARE(r.maximum, 2.0);
    QCOMPARE(r.title, QStringLiteral("Zahlenverteilung des Tippes"));
}

void TestStatistics::messagesFromLanguageFile()
{
    // texts of another language, with characters a printf format would read as directives
    StatisticsOptions o;
    // Only indices 7 and 15 get replacement texts, which the expected title shows as the two parts
    // of the Pairs title; any other index gets an empty string.
    o.message = [](int i) {
        return i == 7    ? QStringLiteral("Draws %s%d : ")
               : i == 15 ? QStringLiteral("Pairs % ")
                         : QString();
    };
    const StatisticsResult r =
        computeStatistic(Statistic::Pairs, DrawSource::fromRecords(fixture()), kWindow, o);
    // The % sequences come through literally, each followed by its count, 4 draws and 6 pairs.
    QCOMPARE(r.title, QStringLiteral("Draws %s%d : 4        Pairs % 6"));
    // the texts are the call's own: built-in texts come back afterwards
    QCOMPARE(computeStatistic(Statistic::Pairs, DrawSource::fromRecords(fixture()), kWindow).title,
             QStringLiteral("Ziehungen : 4        Paare gefunden :  6"));
}

void TestStatistics::readsTheFileOnEveryCall()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ZahlenPN.dat"));
    QVector<TZiehung> records = fixture();
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(testsupport::recordsBytes(records));
    }
    // One DrawSource is kept across all the rewrites below; each computeStatistic call must see
    // the file as it is at that moment.
    const DrawSource src(path);
    // Index 0 is the bar for 1, drawn once inside the window.
    QCOMPARE(computeStatistic(Statistic::Distribution, src, kWindow).value(0), 1.0);

    // another window
    const DateWindow wider{QDate(2019, 12, 1), QDate(2020, 2, 28)};
    // The wider window also takes in the draws before and after, so 1 reaches 2 and 11 (index 10)
    // appears from the later draw.
    QCOMPARE(computeStatistic(Statistic::Distribution, src, wider).value(0), 2.0);
    QCOMPARE(computeStatistic(Statistic::Distribution, src, wider).value(10), 1.0);

    // the same size rewritten in place, with a new modification time
    records[1].Ziehungszahlen[0] = 7; // the draw on the start date loses its 1
    {
        // Same size written over the old bytes, so only the content and the modification time
        // change; the time is set 5 seconds ahead so it surely differs from the first write.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.write(testsupport::recordsBytes(records));
        f.close();
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(5),
                              QFileDevice::FileModificationTime));
    }
    // The start-date draw now holds 7 in place of 1, so the bar for 1 falls to 0 and the bar for 7
    // (index 6) rises to 1.
    QCOMPARE(computeStatistic(Statistic::Distribution, src, kWindow).value(0), 0.0);
    QCOMPARE(computeStatistic(Statistic::Distribution, src, kWindow).value(6), 1.0);

    // replaced as the program replaces it (a new file renamed over the old one), same size
    records[1].Ziehungszahlen[0] = 1;
    {
        // QSaveFile writes a temporary file and renames it over the path on commit, giving a new
        // file of the same size.
        QSaveFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(testsupport::recordsBytes(records));
        QVERIFY(f.commit());
    }
    QCOMPARE(computeStatistic(Statistic::Distribution, src, kWindow).value(0), 1.0);

    // a record appended
    records.append(draw(QDate(2020, 1, 30), {1, 11, 21, 31, 41}, 1, 2));
    {
        // Appending adds one whole record, so the file grows by exactly one record.
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        f.write(records.last().toBytes());
    }
    // The appended draw lies inside the window and holds 1, raising that bar to 2 and the draw
    // count to 6.
    QCOMPARE(computeStatistic(Statistic::Distribution, src, kWindow).value(0), 2.0);
    QCOMPARE(computeStatistic(Statistic::Distribution, src, kWindow).draws, 6);
    // The file-backed result must equal the same statistic over the updated vector.
    QVERIFY(computeStatistic(Statistic::Distribution, src, kWindow)
                .sameData(computeStatistic(Statistic::Distribution, records, kWindow)));
}

void TestStatistics::unreadableFile()
{
    QTemporaryDir dir;
    // The path names a file that doesn't exist in a fresh temporary folder.
    const DrawSource src(dir.filePath(QStringLiteral("missing.dat")));
    const StatisticsResult r = computeStatistic(Statistic::Distribution, src, kWindow);
    QVERIFY(r.fileError);
    QVERIFY(!r.errorText.isEmpty());
    QVERIFY(r.bars.isEmpty());
    // the overdue euro numbers alone draw from an empty history
    const StatisticsResult e = computeStatistic(Statistic::EuroOverdue, src, kWindow);
    // EuroOverdue reports no file error even here and returns 10 bars at 0.
    QVERIFY(!e.fileError);
    QCOMPARE(e.count(), 10);
    QCOMPARE(e.maximum, 0.0);
}

void TestStatistics::notARegularFile_data()
{
    QTest::addColumn<bool>("pipe");
    QTest::newRow("a folder") << false;
    QTest::newRow("a named pipe") << true;
}

void TestStatistics::notARegularFile()
{
    // In place of the draw file: answered at once with an error, never waiting for a writer.
    QFETCH(bool, pipe);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZahlenPN.dat"));
    // The fifo has no writer, so a blocking open for reading on it would wait.
    if (pipe)
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ZahlenPN.dat")));
    // Runs on another thread so a hang shows here as a timeout instead of stalling the whole test.
    auto result = std::async(std::launch::async, [path] {
        return computeStatistic(Statistic::Distribution, DrawSource(path), kWindow);
    });
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // let the reader go before failing
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        // After QFAIL returns, the future's destructor still waits for the released thread to end.
        QFAIL("the statistic waited for a writer");
    }
    const StatisticsResult r = result.get();
    QVERIFY(r.fileError);
    QVERIFY(!r.errorText.isEmpty());
    QVERIFY(r.bars.isEmpty());
}

void TestStatistics::realHistory_data()
{
    QTest::addColumn<int>("euroMax");
    QTest::newRow("euro 10") << 10;
    QTest::newRow("euro 8") << 8;
}

void TestStatistics::realHistory()
{
    QFETCH(int, euroMax);
    // The path is set at build time; without the file the test is skipped instead of failing.
    const QString csv = QStringLiteral(TARVELIN_SHARED_DATA "/eurojackpot-draws.csv");
    if (!QFile::exists(csv))
        QSKIP("the real draw history is not available");
    const QVector<TZiehung> records = testdata::drawsFromCsv(csv);
    // Guards against a short or half-read CSV passing for the real history.
    QVERIFY(records.size() > 900);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZahlenPN.dat"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(testsupport::recordsBytes(records));
    }
    const DrawSource src(path);
    const DateWindow all{QDate(2012, 3, 23), QDate(2030, 1, 1)};
    StatisticsOptions o;
    o.sternenzahlMax = euroMax;

    // Indices 6 and 7 hold the two euro numbers; this tally is what EuroFrequency over the whole
    // history must add up to.
    int euroInRange = 0, euroOutside = 0;
    for (const TZiehung &z : records)
        for (int k = 6; k < 8; ++k)
            (z.Ziehungszahlen[k] >= 1 && z.Ziehungszahlen[k] <= euroMax ? euroInRange
                                                                        : euroOutside)++;
    QVERIFY(euroOutside > 0); // the history holds euro numbers 11 and 12

    const QList<Statistic> kinds{
        Statistic::Distribution,  Statistic::Pairs,       Statistic::RunsOfThree,
        Statistic::RunsOfFour,    Statistic::CrossSums,   Statistic::Overdue,
        Statistic::EuroFrequency, Statistic::EuroOverdue, Statistic::PairsWith};
    // windows that start and end on draw dates, inside the history and beyond it
    const QList<DateWindow> windows{{QDate(2016, 5, 6), QDate(2022, 3, 25)},
                                    {QDate(2022, 3, 29), QDate(2022, 4, 1)},
                                    {QDate(2030, 1, 1), QDate(2031, 1, 1)},
                                    {QDate(2020, 1, 1), QDate(2019, 1, 1)}};
    // File and record paths must agree for every kind over all four windows, including one beyond
    // the history and one whose end lies before its start.
    for (const DateWindow &win : windows)
        for (Statistic kind : kinds) {
            o.chosenNumber = 7;
            QVERIFY(computeStatistic(kind, src, win, o)
                        .sameData(computeStatistic(kind, records, win, o)));
        }
    for (Statistic kind : kinds) {
        // Chosen numbers at both ends of 1..50 and in the middle.
        for (int chosen : {1, 25, 50}) {
            o.chosenNumber = chosen;
            const StatisticsResult r = computeStatistic(kind, src, all, o);
            QVERIFY(!r.fileError);
            QVERIFY(r.titleSet);
            QVERIFY(r.sameData(computeStatistic(kind, records, all, o)));
            // Bars must step by 1 on x, with no gaps.
            for (int i = 1; i < r.count(); ++i)
                QCOMPARE(r.bars[i].x, r.bars[i - 1].x + 1);
            for (const StatisticBar &b : r.bars)
                QVERIFY(b.y >= 0 && b.y == std::floor(b.y));
            // PairsWith and CrossSums are left out of the check that minimum and maximum equal the
            // lowest and highest bar.
            if (kind != Statistic::PairsWith && kind != Statistic::CrossSums && r.count() > 0) {
                double lo = r.bars[0].y, hi = r.bars[0].y;
                for (const StatisticBar &b : r.bars) {
                    lo = std::min(lo, b.y);
                    hi = std::max(hi, b.y);
                }
                QCOMPARE(r.minimum, lo);
                QCOMPARE(r.maximum, hi);
            }
        }
    }
    // Over the whole history the heights must sum to the in-range tally, so euro numbers beyond
    // euroMax are skipped, not clipped into the last bar.
    const StatisticsResult euro = computeStatistic(Statistic::EuroFrequency, src, all, o);
    QCOMPARE(euro.count(), euroMax);
    double sum = 0;
    for (const StatisticBar &b : euro.bars)
        sum += b.y;
    QCOMPARE(int(sum), euroInRange);

    const StatisticsResult dist = computeStatistic(Statistic::Distribution, src, all, o);
    double mainSum = 0;
    for (const StatisticBar &b : dist.bars)
        mainSum += b.y;
    // Five main numbers per draw, each counted once.
    QCOMPARE(int(mainSum), 5 * int(records.size()));
    QCOMPARE(dist.draws, int(records.size()));
    // Index 47 is the bar for 48; a run of four from 48 would need 51, so it must stay 0.
    QCOMPARE(computeStatistic(Statistic::RunsOfFour, src, all, o).value(47), 0.0);
}

void TestStatistics::damagedFile()
{
    // any byte values: NaN and huge dates, numbers 0..255, a trailing partial record
    QByteArray bytes;
    // A fixed-seed linear congruential generator, so every run sees the same bytes; each byte is
    // the top 8 bits of the state.
    std::uint32_t s = 12345;
    for (int i = 0; i < 300 * TZiehung::kSize + 17; ++i) {
        s = s * 1103515245u + 12345u;
        bytes += char(s >> 24);
    }
    QVector<TZiehung> records;
    // Only whole records are parsed; the 17 leftover bytes are dropped here and replaced by 0xff
    // bytes when the file is written.
    for (int i = 0; i + TZiehung::kSize <= bytes.size(); i += TZiehung::kSize) {
        TZiehung z = TZiehung::fromBytes(bytes.constData() + i);
        // i is a byte offset, so i % 3 and i % 5 pick records by offset; NaN is assigned after, so
        // it wins where both apply.
        if (i % 3 == 0) // a third of them with plausible dates, so that they fall into the window
            z.Ziehungsdatum = 43000 + i % 900;
        if (i % 5 == 0)
            z.Ziehungsdatum = std::numeric_limits<double>::quiet_NaN();
        // random bytes are rarely five valid numbers: also the usual record, one with a valid
        // number twice and one with a single byte out of range
        const int record = i / TZiehung::kSize;
        // Three records in four get numbers 1 + (record * 7 + k * 11) % 50; record 1, for example,
        // gets 8, 19, 30, 41 and 2.
        if (record % 4 != 0) {
            for (int k = 0; k < 5; ++k)
                z.Ziehungszahlen[std::size_t(k)] = std::uint8_t(1 + (record * 7 + k * 11) % 50);
            const std::size_t place = std::size_t(record % 5);
            // Copies another of the five numbers into one place, making a duplicate; the offset
            // 1..4 never points back at the place itself.
            if (record % 4 == 2)
                z.Ziehungszahlen[place] = z.Ziehungszahlen[(place + 1 + (record / 4) % 4) % 5];
            // Puts a number outside 1..50 into one place.
            if (record % 4 == 3)
                z.Ziehungszahlen[place] = record % 2 ? 0 : 51;
        }
        records.append(z);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZahlenPN.dat"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The trailing bytes form a partial record that reading the file must ignore for sameData
        // to hold against the parsed records.
        f.write(testsupport::recordsBytes(records) + QByteArray(17, char(0xff)));
    }
    const DrawSource src(path);
    const DateWindow window{QDate(2012, 1, 1), QDate(2030, 1, 1)};
    // Walks the enum's integer range from Distribution to PairsWith.
    for (int kind = int(Statistic::Distribution); kind <= int(Statistic::PairsWith); ++kind) {
        // Euro maxima of 8, 10, far above and below zero; the same value also serves as the chosen
        // number.
        for (int euroMax : {8, 10, 300, -4}) {
            StatisticsOptions o;
            o.sternenzahlMax = euroMax;
            o.chosenNumber = euroMax; // also out of range
            const StatisticsResult r = computeStatistic(Statistic(kind), src, window, o);
            QVERIFY(!r.fileError);
            // At least one of the records with plausible dates must be counted despite the noise.
            QVERIFY(r.draws > 0);
            QVERIFY(r.sameData(computeStatistic(Statistic(kind), records, window, o)));
            for (const StatisticBar &b : r.bars)
                QVERIFY(b.y >= 0);
        }
    }
}

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
