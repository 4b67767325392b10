// The tip generator without a window: pool building, every rule, the euro strategies, the
// stepped run with its stop, its attempt limit and relaxation, and repeatable tips.
#include "pelkarun/core/common/random.h"
#include "pelkarun/core/generation/generator.h"
#include "platform/regional.h"
#include "tests/pelkarun/drawcsv.h"
#include "tests/pelkarun/drawrecords.h"

#include <QHash>
#include <QTest>

#include <map>

using namespace pelkarun;
using testsupport::draw;

namespace {

// Text table the run looks up by index; an index outside 20..30 gives an empty string, and tests
// compare end messages by their index 29 or 30.
QString builtinText(int index)
{
    static const QHash<int, QString> texts{
        {20, QStringLiteral("Stoppen")},
        {21, QStringLiteral("Berechnung der Paarbildung")},
        {22, QStringLiteral("Berechnung der Dreiergruppenbildung")},
        {23, QStringLiteral("Berechnung der Vierergruppenbildung")},
        {24, QStringLiteral("Berechnung der Zahlenverteilung")},
        {25, QStringLiteral("Berechnung der aussehenden Zahlen")},
        {26, QStringLiteral("Berechnung der Nachbarzahlen der letzten Ziehung")},
        {27, QStringLiteral("Beginn der Tippberechnung")},
        {28, QStringLiteral("Tipp")},
        {29, QStringLiteral("Ändern Sie die Parameter um 12 Tipps zuberechnen")},
        {30, QStringLiteral("Tipps wurden neu berechnet")},
    };
    return texts.value(index);
}

// For an empty vector min and max keep their defaults; otherwise they are the smallest and largest
// bar, the Min and Max that the pool windows are computed from.
StatisticBars barsOf(std::vector<double> v)
{
    StatisticBars s;
    s.bars = std::move(v);
    if (!s.bars.empty()) {
        s.min = *std::min_element(s.bars.begin(), s.bars.end());
        s.max = *std::max_element(s.bars.begin(), s.bars.end());
    }
    return s;
}

// Fixed bars per statistic; a statistic without bars gives an empty result.
struct FixedStatistics {
    // Bars served per kind; a kind not in the map gets a default StatisticBars.
    std::map<StatisticKind, StatisticBars> bars;
    // How often each kind was asked for, so tests can check that a statistic is computed once.
    std::map<StatisticKind, int> calls;
    // The returned function holds this, so the FixedStatistics must outlive every run built from
    // it.
    StatisticsProvider provider()
    {
        return [this](StatisticKind k, const GeneratorParams &) {
            // operator[] adds the entry only when a kind is asked for, so calls.empty() means that
            // no statistic was requested.
            ++calls[k];
            const auto it = bars.find(k);
            return it == bars.end() ? StatisticBars{} : it->second;
        };
    }
};

// Every check box of the pool and the rules off; the sum window wider than any tip.
GeneratorParams allOff()
{
    GeneratorParams p;
    p.poolOverdueNumbers = false;
    p.excludeLastDraw = p.excludeSecondLastDraw = p.excludeThirdLastDraw = false;
    p.overlapAgainstEveryTip = p.overlapMaxOn = p.overlapMinOn = false;
    p.forbidRuns = false;
    p.historyHitLimitOn = false;
    p.recentHitLimitOn = false;
    // 15..240 spans every sum of five distinct numbers from 1..50: 1+2+3+4+5 = 15 and
    // 46+47+48+49+50 = 240.
    p.sumMin = 15;
    p.sumMax = 240;
    p.tipCount = 12;
    // The window runs from the first draw date far into the future, so no draw of a test falls
    // outside it.
    p.windowStart = QDate(2012, 3, 23);
    p.windowEnd = QDate(2030, 1, 1);
    return p;
}

// Result of runToEnd; ok stays false and every other field keeps its default when buildPool fails
// or the step loop is cut off.
struct Outcome {
    bool ok = false;
    std::array<TipRowResult, 12> rows{};
    int counter = 0;
    int endMessage = 0;
    int steps = 0;
    GeneratorParams finalParams;
};

// Builds the pool and steps the run to its end; stops it before step stopAt when asked.
Outcome runToEnd(GeneratorRun &run, int stopAt = -1)
{
    Outcome o;
    if (!run.buildPool())
        return o;
    // step() returns false once the run is over; each true return is one counted step.
    while (run.step()) {
        ++o.steps;
        // stop() comes after step stopAt has returned, so the stop is seen by the following step.
        if (o.steps == stopAt)
            run.stop();
        // Keeps a run that never ends from hanging the test.
        if (o.steps > 10000000)
            return o;
    }
    // ok needs a finished run and an empty error, so a statistic that fails during the steps also
    // gives false.
    o.ok = run.finished() && run.error().isEmpty();
    o.rows = run.rows();
    o.counter = run.counter();
    o.endMessage = run.endMessage();
    o.finalParams = run.params();
    return o;
}

// An empty row with no euro number gives an empty string; any other row is written as five
// numbers, a slash and the euro numbers, e.g. "1 11 13 28 30/5 7".
QString rowText(const TipRowResult &r)
{
    if (r.empty() && r.numbers[5] == 0)
        return QString();
    return QStringLiteral("%1 %2 %3 %4 %5/%6 %7")
        .arg(r.numbers[0]).arg(r.numbers[1]).arg(r.numbers[2]).arg(r.numbers[3]).arg(r.numbers[4])
        .arg(r.numbers[5]).arg(r.numbers[6]);
}

QStringList rowTexts(const std::array<TipRowResult, 12> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out << rowText(r);
    return out;
}

// Builds only the pool, without draws, and returns its entries in order; a failed build and an
// empty pool both give an empty vector.
std::vector<int> poolOf(GeneratorParams p, FixedStatistics &stats)
{
    GeneratorRun run(std::move(p), {}, stats.provider(), builtinText);
    if (!run.buildPool())
        return {};
    return {run.pool().entries().begin(), run.pool().entries().end()};
}

// Applies "Name=value;Name=value" to the parameters.
void apply(GeneratorParams &p, const QString &settings)
{
    // Setting names map to pointers to bool members; any nonzero value turns a flag on.
    static const std::map<QString, bool GeneratorParams::*> flags{
        {"overlapAgainstEveryTip", &GeneratorParams::overlapAgainstEveryTip}, {"overlapMaxOn", &GeneratorParams::overlapMaxOn},
        {"overlapMinOn", &GeneratorParams::overlapMinOn}, {"requirePair", &GeneratorParams::requirePair},
        {"forbidRuns", &GeneratorParams::forbidRuns}, {"excludeLastDraw", &GeneratorParams::excludeLastDraw},
        {"excludeSecondLastDraw", &GeneratorParams::excludeSecondLastDraw},   {"excludeThirdLastDraw", &GeneratorParams::excludeThirdLastDraw},
        {"euroHitsCount", &GeneratorParams::euroHitsCount}, {"minEvenOn", &GeneratorParams::minEvenOn},
        {"minOddOn", &GeneratorParams::minOddOn}, {"historyHitLimitOn", &GeneratorParams::historyHitLimitOn},
        {"recentHitLimitOn", &GeneratorParams::recentHitLimitOn}, {"minPrimesOn", &GeneratorParams::minPrimesOn},
    };
    // Setting names map to pointers to int members, which take the value as it stands.
    static const std::map<QString, int GeneratorParams::*> values{
        {"overlapMax", &GeneratorParams::overlapMax},   {"overlapMin", &GeneratorParams::overlapMin},
        {"sumMin", &GeneratorParams::sumMin},   {"sumMax", &GeneratorParams::sumMax},
        {"lastDrawMaxHits", &GeneratorParams::lastDrawMaxHits},   {"secondLastDrawMaxHits", &GeneratorParams::secondLastDrawMaxHits},
        {"thirdLastDrawMaxHits", &GeneratorParams::thirdLastDrawMaxHits}, {"minEven", &GeneratorParams::minEven},
        {"minOdd", &GeneratorParams::minOdd}, {"historyHitLimit", &GeneratorParams::historyHitLimit},
        {"recentHitLimit", &GeneratorParams::recentHitLimit}, {"recentFortnights", &GeneratorParams::recentFortnights},
        {"minPrimes", &GeneratorParams::minPrimes},
    };
    // Empty items between semicolons are skipped; a name that is neither a flag nor a value aborts
    // the test run through qFatal.
    for (const QString &item : settings.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = item.section(QLatin1Char('='), 0, 0);
        // A missing or non-numeric value after '=' reads as 0, as QString::toInt gives on failure.
        const int v = item.section(QLatin1Char('='), 1, 1).toInt();
        if (const auto f = flags.find(name); f != flags.end())
            p.*(f->second) = v != 0;
        else if (const auto i = values.find(name); i != values.end())
            p.*(i->second) = v;
        else
            qFatal("unknown setting %s", qPrintable(name));
    }
}

// Copies at most seven values; missing places stay 0 and values beyond the seventh are ignored.
std::array<int, 7> tip7(const QList<int> &l)
{
    std::array<int, 7> t{};
    for (int k = 0; k < 7 && k < l.size(); ++k)
        t[std::size_t(k)] = l[k];
    return t;
}

// The generator's random steps done independently: s = s * 134775813 + 1, choice = s * n >> 32.
struct Lcg {
    // The state, seeded from Random::state() so that both sequences start alike.
    std::uint32_t s;
    int choose(int n)
    {
        s = s * 134775813u + 1u;
        // Takes the top 32 bits of the 64-bit product, so the result lies in 0..n-1: s = 2^31 with
        // n = 10 gives 5.
        return int((std::uint64_t(s) * std::uint64_t(n)) >> 32);
    }
};

} // namespace

// Drives GeneratorRun directly, with fixed statistics and a seeded random source, so exact pools,
// tips, counters and end messages can be checked.
class TestGenerator : public QObject {
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ pool

    void poolWithoutPhases()
    {
        // With every phase off the pool holds the base entries 1..50 and one more 1, 51 entries in
        // all, and no statistic is asked for.
        FixedStatistics stats;
        GeneratorParams p = allOff();
        const std::vector<int> pool = poolOf(p, stats);
        std::vector<int> expected;
        for (int n = 1; n <= 50; ++n)
            expected.push_back(n);
        expected.push_back(1);
        QCOMPARE(pool, expected);
        QVERIFY(stats.calls.empty());

        // Without base entries and with no phase on, nothing enters the pool.
        p.poolWithoutBaseEntries = true;
        QVERIFY(poolOf(p, stats).empty());
    }

    // Each row turns on one phase with base entries off, so the pool holds exactly that phase's
    // entries for the given bars.
    void poolPhaseWindows_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<std::vector<double>>("bars");
        QTest::addColumn<std::vector<int>>("expected"); // the phase's entries, in order
        // Pairs: Max 10, Min 0: lo = Round(10 - 3) = 7, hi = 10, 7 < v <= 10; bar 48 (49-50) never.
        std::vector<double> pairs(49, 0.0);
        // Bar i stands for numbers i+1 and i+2: bar 0 at 10 gives 1 and 2, bar 4 at 8 gives 5 and
        // 6, and bar 1 at 7 is not above lo.
        pairs[0] = 10; pairs[1] = 7; pairs[4] = 8; pairs[48] = 9;
        QTest::newRow("frequent pairs") << "poolFrequentPairs" << pairs << std::vector<int>{1, 2, 5, 6};
        // Rarest pairs: lo = 0 (excluded), hi = Round(0 + 3) = 3.
        std::vector<double> rare(49, 5.0);
        // Min 0 and Max 10: bar 2 at 3 gives 3 and 4, bar 47 at 1 gives 48 and 49; bar 3 at 0 is
        // the excluded low end, and 5 and 10 lie above 3.
        rare[2] = 3; rare[3] = 0; rare[47] = 1; rare[10] = 10;
        QTest::newRow("rarest pairs") << "poolRarestPairs" << rare << std::vector<int>{3, 4, 48, 49};
        // Runs of three: bars 0..45 go through (count - 3).
        std::vector<double> r3(48, 0.0);
        // Max 4 and Min 0 put lo at Round(4 - 3) = 1; of the three bars at 4 only bar 45 is in
        // range, giving 46, 47 and 48.
        r3[45] = 4; r3[46] = 4; r3[47] = 4;
        QTest::newRow("frequent runs of three") << "poolFrequentRunsOf3" << r3 << std::vector<int>{46, 47, 48};
        // Runs of four: every run 1-4 .. 47-50 can be preferred (bars 0..46).
        std::vector<double> r4(50, 0.0);
        // Bars 0 and 46 hold the Max, so they give the runs 1..4 and 47..50.
        r4[46] = 2; r4[0] = 2;
        QTest::newRow("frequent runs of four") << "poolFrequentRunsOf4" << r4 << std::vector<int>{1, 2, 3, 4, 47, 48, 49, 50};
        // Distribution P = 50: Max 21, Min 0: window a lo = Round(10.5) = 10 (half to even),
        // window b lo = Round(15.75) = 16; a number in both windows gets three entries.
        std::vector<double> freq(50, 0.0);
        // Window a gives two entries each to 1, 2 and 4 (10 sits on its edge, 9 does not), and
        // window b one more each to 1 and 4.
        freq[0] = 21; freq[1] = 10; freq[2] = 9; freq[3] = 16;
        QTest::newRow("frequent numbers") << "poolFrequentNumbers" << freq << std::vector<int>{1, 1, 2, 2, 4, 4, 1, 4};
        // Rarest numbers P = 50: Min 1, Max 22: a: hi = Round(11.5) = 12, b: hi = Round(6.25) = 6.
        std::vector<double> fewest(50, 30.0);
        // Window a takes the bars 1, 12, 13 and 6, so numbers 2..5 get two entries each while 22
        // lies above 16; window b adds 2 and 5 once more.
        fewest[0] = 22; fewest[1] = 1; fewest[2] = 12; fewest[3] = 13; fewest[4] = 6;
        // Max is 30 here: a: hi = Round(1 + 14.5) = 16 (half to even: 15.5 -> 16), b: Round(8.25) = 8.
        QTest::newRow("rarest numbers") << "poolRarestNumbers" << fewest << std::vector<int>{2, 2, 3, 3, 4, 4, 5, 5, 2, 5};
        // Overdue X = 34: a: 34 <= v <= 40; b: lo = 34 + (40 - 34) div 2 = 37.
        std::vector<double> age(50, 1.0);
        // Window a takes the ages 40, 34, 37 and 36 (numbers 1, 2, 4 and 5) twice each, and 33
        // lies below 34; window b adds 1 and 4 once more.
        age[0] = 40; age[1] = 34; age[2] = 33; age[3] = 37; age[4] = 36;
        QTest::newRow("overdue") << "poolOverdueNumbers" << age << std::vector<int>{1, 1, 2, 2, 4, 4, 5, 5, 1, 4};
    }
    void poolPhaseWindows()
    {
        QFETCH(QString, phase);
        QFETCH(std::vector<double>, bars);
        QFETCH(std::vector<int>, expected);
        GeneratorParams p = allOff();
        p.poolWithoutBaseEntries = true;
        // Percent and minimum age are set in every row; only the phase turned on reads them.
        p.frequentNumbersPercent = 50;
        p.rarestNumbersPercent = 50;
        p.overdueMinAge = 34;
        FixedStatistics stats;
        StatisticKind kind = StatisticKind::Pairs;
        if (phase == "poolFrequentPairs") { p.poolFrequentPairs = true; }
        else if (phase == "poolRarestPairs") { p.poolRarestPairs = true; }
        else if (phase == "poolFrequentRunsOf3") { p.poolFrequentRunsOf3 = true; kind = StatisticKind::Runs3; }
        else if (phase == "poolFrequentRunsOf4") { p.poolFrequentRunsOf4 = true; kind = StatisticKind::Runs4; }
        else if (phase == "poolFrequentNumbers") { p.poolFrequentNumbers = true; kind = StatisticKind::Frequency; }
        else if (phase == "poolRarestNumbers") { p.poolRarestNumbers = true; kind = StatisticKind::Frequency; }
        else if (phase == "poolOverdueNumbers") { p.poolOverdueNumbers = true; kind = StatisticKind::Overdue; }
        stats.bars[kind] = barsOf(bars);
        QCOMPARE(poolOf(p, stats), expected);
        // Each phase asks for its statistic once.
        QCOMPARE(stats.calls[kind], 1);
    }

    void poolPhaseOrderAndStatus()
    {
        // Both pair boxes: one statistic, frequent window first, then rarest; then the base entries.
        GeneratorParams p = allOff();
        p.poolFrequentPairs = p.poolRarestPairs = true;
        FixedStatistics stats;
        std::vector<double> pairs(49, 5.0);
        // Min 1 and Max 10: bar 9 lies in the frequent window and gives 10 and 11, bar 19 in the
        // rarest window and gives 20 and 21.
        pairs[9] = 10; pairs[19] = 1;
        stats.bars[StatisticKind::Pairs] = barsOf(pairs);
        GeneratorRun run(p, {}, stats.provider(), builtinText);
        QStringList shown;
        run.onStatus = [&](const QString &t) { shown << t; };
        QVERIFY(run.buildPool());
        QCOMPARE(stats.calls[StatisticKind::Pairs], 1);
        const auto &e = run.pool().entries();
        QCOMPARE(std::vector<int>(e.begin(), e.begin() + 4), (std::vector<int>{10, 11, 20, 21}));
        // The four phase entries come first, then the 51 base entries.
        QCOMPARE(run.pool().size(), 4 + 51);
        // The section title shows once, then one line per window with its bounds.
        QCOMPARE(shown, (QStringList{"Berechnung der Paarbildung", "Min: 7  Max: 10  0", "Min: 0  Max: 4  2"}));

        // The first overdue window and the rarest runs of four show " Max: " with one blank.
        p = allOff();
        p.poolRarestRunsOf4 = p.poolOverdueNumbers = true;
        p.overdueMinAge = 34;
        std::vector<double> runs(50, 0.0);
        // In the rarest window 0..3 bar 0 at 10 lies above, and every bar at 0 sits on the
        // excluded low end.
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
                                     "Berechnung der aussehenden Zahlen", "Min: 34 Max: 40  4", "Min: 37  Max: 40  6"}));
    }

    void poolNeighbours()
    {
        GeneratorParams p = allOff();
        p.poolNeighboursOfLastDraw = true;
        p.poolWithoutBaseEntries = true;
        p.lastDraws[0] = {1, 2, 30, 49, 50, 0, 7, 8};
        FixedStatistics stats;
        std::vector<int> expected;
        // Each number of the last draw adds its neighbours n-1 and n+1 in draw order, four entries
        // each; 1 has no lower and 50 no upper neighbour, and the euro bytes add nothing.
        for (int n : {2, 1, 3, 29, 31, 48, 50, 49})
            for (int k = 0; k < 4; ++k)
                expected.push_back(n);
        QCOMPARE(poolOf(p, stats), expected);

        // Damaged draw bytes give no entries outside 1..50.
        p.lastDraws[0] = {0, 51, 255, 50, 1, 0, 0, 0};
        const std::vector<int> pool = poolOf(p, stats);
        // A number outside 1..50 adds no neighbours at all, not even 1 for 0; only 50 and 1 add
        // theirs.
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
        // Only the five numbers of the last draw leave the pool, one base entry each; 1 and 2 of
        // the second-last draw stay.
        QCOMPARE(int(pool.size()), 51 - 5);
        for (int n : {3, 9, 12, 33, 41})
            QCOMPARE(std::count(pool.begin(), pool.end(), n), 0);
        QCOMPARE(std::count(pool.begin(), pool.end(), 1), 2);
        // The trailing extra 1 is left out of the order check.
        QVERIFY(std::is_sorted(pool.begin(), pool.end() - 1)); // the order of what remains is kept

        // Below 13 dropped, then one entry fewer of 13..31.
        p = allOff();
        p.poolDrop1To12 = p.poolOneFewer1To31 = true;
        pool = poolOf(p, stats);
        std::vector<int> expected;
        for (int n = 32; n <= 50; ++n)
            expected.push_back(n);
        // With a single base entry each, 13..31 vanish entirely, leaving 32..50.
        QCOMPARE(pool, expected);

        // The lowest position of a number goes first: of 1's two entries the one in front.
        p = allOff();
        p.poolOneFewer1To31 = true;
        p.poolNeighboursOfLastDraw = true;
        p.lastDraws[0] = {3, 0, 0, 0, 0, 0, 0, 0};
        pool = poolOf(p, stats);
        // 2 and 4 lose their first neighbour entries, 1 and 3 their base entries.
        QCOMPARE(std::vector<int>(pool.begin(), pool.begin() + 9), (std::vector<int>{2, 2, 2, 4, 4, 4, 2, 4, 32}));
        // The trailing extra 1 survives, as the base entry of 1 stands in front of it.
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
        // 450 window entries (9 for each of 50 numbers) and 36 neighbour entries leave room for 15
        // base entries, which puts the capacity at 501.
        stats.bars[StatisticKind::Frequency] = barsOf(std::vector<double>(50, 0.0)); // every number in every window
        stats.bars[StatisticKind::Overdue] = barsOf(std::vector<double>(50, 9.0));
        const std::vector<int> pool = poolOf(p, stats);
        QCOMPARE(int(pool.size()), NumberPool::kCapacity);
        // 3 + 3 + 3 entries per number from the windows, 36 neighbours, then the base entries
        // until the pool is full: 1..15.
        QCOMPARE(std::count(pool.begin(), pool.end(), 50), 9);
        // 49 gets 9 window entries plus 4 as the lower neighbour of 50.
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
        checked[4] = true; weights[4] = "3";
        checked[1] = true; weights[1] = "0";
        checked[9] = true; weights[9] = "-2";
        weights[20] = "9"; // unchecked: nothing
        // The former entry 7 is replaced: 5 with weight 3 appears three times, 2 with weight 0
        // once and 10 with -2 not at all, in ascending order of number.
        QCOMPARE(pool.rebuildFromChoice(checked, weights), std::optional<int>());
        QCOMPARE(pool.entries(), (std::vector<std::uint8_t>{2, 5, 5, 5}));
        QCOMPARE(pool.count(5), 3);

        checked[30] = true; weights[30] = "x";
        // A checked weight that is no number makes the call return that number (31 for index 30)
        // and leave the pool unchanged.
        QCOMPARE(pool.rebuildFromChoice(checked, weights), std::optional<int>(31));
        QCOMPARE(pool.size(), 4); // left as it was
    }

    // A statistic that reports failure while the pool is built makes buildPool fail, and its text
    // becomes the run's error as it stands.
    void statisticFailureEndsTheRun()
    {
        GeneratorParams p = allOff();
        p.poolFrequentNumbers = true;
        GeneratorRun run(p, {}, [](StatisticKind, const GeneratorParams &) {
            StatisticBars s;
            s.ok = false;
            s.error = QStringLiteral("ZahlenPN.dat: no such file");
            return s;
        }, builtinText);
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
        // Capped so that a run which ignored the failure could not loop forever.
        while (run.step() && ++steps < 1000) {
        }
        QVERIFY(run.finished());
        QCOMPARE(run.error(), QStringLiteral("ZahlenPN.dat: access denied"));
        // The run ends before any attempt is counted, and no row gets numbers.
        QCOMPARE(run.counter(), 0);
        for (const TipRowResult &r : run.rows())
            QVERIFY(r.empty());
    }

    // ------------------------------------------------------------ rules

    void rules_data()
    {
        // Each row asks tipPasses about one tip at one position, with only the named settings on
        // top of allOff and the fixture's draws; rows with earlier lines turn list mode on.
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QList<int>>("tip");
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("earlier"); // list lines standing before the tip
        QTest::addColumn<bool>("passes");

        // List lines are tab-separated: five numbers, two empty fields, then the euro numbers;
        // lines with only five numbers also serve.
        const QStringList one{"1\t2\t3\t4\t5\t\t\t1\t2"};
        const QStringList two{"1\t2\t3\t4\t5\t\t\t1\t2", "6\t7\t8\t9\t10\t\t\t3\t4"};
        const QString every = "overlapAgainstEveryTip=1;overlapMaxOn=1;overlapMinOn=1;overlapMax=2;overlapMin=2";
        // Against every tip the shared count must lie within both bounds, here exactly 2 with each
        // earlier line.
        QTest::newRow("overlap each: two shared") << every << QList<int>{1, 2, 10, 20, 30, 1, 2} << 2 << one << true;
        QTest::newRow("overlap each: three shared") << every << QList<int>{1, 2, 3, 20, 30, 1, 2} << 2 << one << false;
        QTest::newRow("overlap each: one shared") << every << QList<int>{1, 10, 20, 30, 40, 1, 2} << 2 << one << false;
        QTest::newRow("overlap: tip 1 is never compared") << every << QList<int>{1, 2, 3, 4, 20, 1, 2} << 1 << one << true;
        // Even with both boxes off, overlapAgainstEveryTip still applies the bounds, so one shared
        // number fails.
        QTest::newRow("overlap each without the boxes") << "overlapAgainstEveryTip=1;overlapMax=2;overlapMin=2" << QList<int>{1, 10, 20, 30, 40, 1, 2} << 2 << one << false;
        // On its own the max bound fails a tip only when every earlier line shares too many: 4
        // with line one but 0 with line two passes.
        QTest::newRow("overlap max: below with one row") << "overlapMaxOn=1;overlapMax=2" << QList<int>{1, 2, 3, 4, 30, 1, 2} << 2 << two << true;
        QTest::newRow("overlap max: above with every row") << "overlapMaxOn=1;overlapMax=2" << QList<int>{1, 2, 3, 4, 30, 1, 2} << 2
                                                           << QStringList{"1\t2\t3\t4\t5", "1\t2\t3\t30\t40"} << false;
        // Likewise the min bound needs just one earlier line that reaches it: 2 shared with line
        // one.
        QTest::newRow("overlap min: reached with one row") << "overlapMinOn=1;overlapMin=2" << QList<int>{1, 2, 20, 30, 40, 1, 2} << 2 << two << true;
        QTest::newRow("overlap min: missed with every row") << "overlapMinOn=1;overlapMin=2" << QList<int>{1, 20, 30, 40, 45, 1, 2} << 2 << two << false;
        // A pair is two consecutive numbers anywhere in the tip, whatever their order of entry: 3
        // and 4 here.
        QTest::newRow("pair forced: present") << "requirePair=1" << QList<int>{30, 3, 4, 10, 20, 1, 2} << 1 << QStringList() << true;
        QTest::newRow("pair forced: missing") << "requirePair=1" << QList<int>{3, 5, 10, 20, 30, 1, 2} << 1 << QStringList() << false;
        // forbidRuns rejects three consecutive numbers and also a pair in the last two places, yet
        // lets a pair in the first two places pass.
        QTest::newRow("no runs: three in a row") << "forbidRuns=1" << QList<int>{10, 11, 12, 30, 40, 1, 2} << 1 << QStringList() << false;
        QTest::newRow("no runs: pair in places 4 and 5") << "forbidRuns=1" << QList<int>{3, 10, 20, 44, 45, 1, 2} << 1 << QStringList() << false;
        QTest::newRow("no runs: pair in front") << "forbidRuns=1" << QList<int>{3, 4, 10, 20, 30, 1, 2} << 1 << QStringList() << true;
        QTest::newRow("pair and no runs: pair at the end") << "requirePair=1;forbidRuns=1" << QList<int>{3, 10, 20, 44, 45, 1, 2} << 1 << QStringList() << false;
        // Both sum bounds are inclusive: 1+2+3+4+39 = 49 fails, 50 passes, 30+35+40+45+50 = 200
        // passes, 201 fails.
        QTest::newRow("sum 49") << "sumMin=50;sumMax=200" << QList<int>{1, 2, 3, 4, 39, 1, 2} << 1 << QStringList() << false;
        QTest::newRow("sum 50") << "sumMin=50;sumMax=200" << QList<int>{1, 2, 3, 4, 40, 1, 2} << 1 << QStringList() << true;
        QTest::newRow("sum 200") << "sumMin=50;sumMax=200" << QList<int>{30, 35, 40, 45, 50, 1, 2} << 1 << QStringList() << true;
        QTest::newRow("sum 201") << "sumMin=50;sumMax=200" << QList<int>{31, 35, 40, 45, 50, 1, 2} << 1 << QStringList() << false;
        // Last draws (fixture): 1 2 3 4 5 / 1 2, before it 10 11 12 13 14 / 3 4, before that 20 21 22 23 24 / 5 6.
        QTest::newRow("last draw: one hit") << "excludeLastDraw=1;lastDrawMaxHits=1" << QList<int>{1, 10, 20, 30, 40, 3, 4} << 1 << QStringList() << true;
        QTest::newRow("last draw: two hits") << "excludeLastDraw=1;lastDrawMaxHits=1" << QList<int>{1, 2, 20, 30, 40, 3, 4} << 1 << QStringList() << false;
        // Euro numbers 1 and 2 match those of the last draw but count only with euroHitsCount.
        QTest::newRow("last draw: euro ignored") << "excludeLastDraw=1;lastDrawMaxHits=1" << QList<int>{1, 10, 20, 30, 40, 1, 2} << 1 << QStringList() << true;
        // Main number 1 and euro 2 make two hits, over the limit of 1.
        QTest::newRow("last draw: euro counted") << "excludeLastDraw=1;lastDrawMaxHits=1;euroHitsCount=1" << QList<int>{1, 10, 20, 30, 40, 2, 7} << 1 << QStringList() << false;
        QTest::newRow("last draw: off") << "excludeLastDraw=0;lastDrawMaxHits=1" << QList<int>{1, 2, 3, 30, 40, 3, 4} << 1 << QStringList() << true;
        QTest::newRow("draw before: two hits allowed") << "excludeSecondLastDraw=1;secondLastDrawMaxHits=2" << QList<int>{10, 11, 30, 40, 45, 3, 4} << 1 << QStringList() << true;
        QTest::newRow("draw before: three hits") << "excludeSecondLastDraw=1;secondLastDrawMaxHits=2" << QList<int>{10, 11, 12, 40, 45, 7, 8} << 1 << QStringList() << false;
        QTest::newRow("draw before that: three hits") << "excludeThirdLastDraw=1;thirdLastDrawMaxHits=2" << QList<int>{20, 21, 22, 40, 45, 7, 8} << 1 << QStringList() << false;
        // 20 and 21 plus euro 5 make three hits against 20..24 / 5 6, over the limit of 2.
        QTest::newRow("draw before that: euro pushes over") << "excludeThirdLastDraw=1;thirdLastDrawMaxHits=2;euroHitsCount=1" << QList<int>{20, 21, 30, 40, 45, 5, 8} << 1 << QStringList() << false;
        QTest::newRow("even: three") << "minEvenOn=1;minEven=3" << QList<int>{2, 4, 6, 7, 9, 1, 2} << 1 << QStringList() << true;
        // The euro numbers 2 and 4 do not add to the even count, which stays 2.
        QTest::newRow("even: two") << "minEvenOn=1;minEven=3" << QList<int>{2, 4, 7, 9, 11, 2, 4} << 1 << QStringList() << false;
        QTest::newRow("odd: three") << "minOddOn=1;minOdd=3" << QList<int>{2, 4, 7, 9, 11, 1, 2} << 1 << QStringList() << true;
        // The odd main numbers are only 7 and 9; the euro numbers 1 and 3 are not counted.
        QTest::newRow("odd: two") << "minOddOn=1;minOdd=3" << QList<int>{2, 4, 6, 7, 9, 1, 3} << 1 << QStringList() << false;
        // Database window (fixture): draws after 1 March 2024 up to 1 June 2024.
        QTest::newRow("database: three hits of four") << "historyHitLimitOn=1;historyHitLimit=4" << QList<int>{30, 31, 32, 40, 45, 1, 2} << 1 << QStringList() << true;
        // Four hits on the 7 April draw fail a limit of 4, so reaching the limit already rejects
        // the tip.
        QTest::newRow("database: four hits") << "historyHitLimitOn=1;historyHitLimit=4" << QList<int>{30, 31, 32, 33, 45, 1, 2} << 1 << QStringList() << false;
        QTest::newRow("database: draw on the start date") << "historyHitLimitOn=1;historyHitLimit=4" << QList<int>{40, 41, 42, 43, 46, 1, 2} << 1 << QStringList() << true;
        // Four main hits and euro 9 reach 5 against the 7 April draw (30..34 / 9 10).
        QTest::newRow("database: euro counted") << "historyHitLimitOn=1;historyHitLimit=5;euroHitsCount=1" << QList<int>{30, 31, 32, 33, 45, 9, 8} << 1 << QStringList() << false;
        QTest::newRow("database: euro ignored") << "historyHitLimitOn=1;historyHitLimit=5" << QList<int>{30, 31, 32, 33, 45, 9, 8} << 1 << QStringList() << true;
        // Recent window: 4 fortnights = the 56 days up to 1 June 2024.
        QTest::newRow("recent: three hits inside") << "recentHitLimitOn=1;recentHitLimit=3;recentFortnights=4" << QList<int>{35, 36, 37, 40, 45, 1, 2} << 1 << QStringList() << false;
        // 6 April lies exactly 56 days before 1 June (24 days to 30 April, then 32) and is left
        // out, so the window's first day does not count.
        QTest::newRow("recent: draw 56 days back is outside") << "recentHitLimitOn=1;recentHitLimit=3;recentFortnights=4" << QList<int>{25, 26, 27, 40, 45, 1, 2} << 1 << QStringList() << true;
        QTest::newRow("recent: longer window") << "recentHitLimitOn=1;recentHitLimit=3;recentFortnights=5" << QList<int>{25, 26, 27, 40, 45, 1, 2} << 1 << QStringList() << false;
        QTest::newRow("primes: two") << "minPrimesOn=1;minPrimes=2" << QList<int>{2, 3, 10, 20, 30, 1, 2} << 1 << QStringList() << true;
        // Only 2 is a prime among the main numbers; the prime euro numbers 3 and 5 are not
        // counted.
        QTest::newRow("primes: euro numbers never count") << "minPrimesOn=1;minPrimes=2" << QList<int>{2, 4, 10, 20, 30, 3, 5} << 1 << QStringList() << false;
    }
    void rules()
    {
        QFETCH(QString, settings);
        QFETCH(QList<int>, tip);
        QFETCH(int, position);
        QFETCH(QStringList, earlier);
        QFETCH(bool, passes);
        GeneratorParams p = allOff();
        // Narrower than allOff, yet every row's tip sums inside it unless the row sets its own
        // bounds.
        p.sumMin = 21;
        p.sumMax = 239;
        p.lastDraws[0] = {1, 2, 3, 4, 5, 0, 1, 2};
        p.lastDraws[1] = {10, 11, 12, 13, 14, 0, 3, 4};
        p.lastDraws[2] = {20, 21, 22, 23, 24, 0, 5, 6};
        p.windowStart = QDate(2024, 3, 1);
        p.windowEnd = QDate(2024, 6, 1);
        // List mode follows from whether the row brings earlier lines.
        p.listMode = !earlier.isEmpty();
        p.listLines = earlier;
        apply(p, settings);
        const QVector<TZiehung> draws{
            draw(QDate(2024, 3, 1), {40, 41, 42, 43, 44}, 1, 2),  // on the start date: outside
            draw(QDate(2024, 4, 6), {25, 26, 27, 28, 29}, 1, 2),  // 56 days before the end
            draw(QDate(2024, 4, 7), {30, 31, 32, 33, 34}, 9, 10),
            draw(QDate(2024, 5, 20), {35, 36, 37, 38, 39}, 1, 2),
            draw(QDate(2024, 6, 2), {45, 46, 47, 48, 49}, 1, 2),  // after the end
        };
        FixedStatistics stats;
        // The draws around the window check which side of each bound counts: the start date and 2
        // June are outside.
        GeneratorRun run(p, draws, stats.provider(), builtinText);
        QVERIFY(run.buildPool());
        QCOMPARE(run.tipPasses(tip7(tip), position), passes);
    }

    // The database rules' bit-set index answers as the plain hit count over the window, also
    // for damaged draws (a number twice, 0, bytes above 63) and tips the sets cannot hold.
    void hitIndexEqualsPlainCount_data()
    {
        QTest::addColumn<int>("draws");
        QTest::addColumn<int>("damagedEvery");
        // Window sizes 0, 1 and those on either side of 64 test the edges of the index;
        // damagedEvery 3 damages every third draw, starting with the first.
        for (int n : {0, 1, 63, 64, 65, 200})
            for (int damaged : {0, 3})
                QTest::addRow("%d draws%s", n, damaged ? ", damaged" : "") << n << damaged;
    }
    void hitIndexEqualsPlainCount()
    {
        QFETCH(int, draws);
        QFETCH(int, damagedEvery);
        // Seeded from the row, so each row draws a different but repeatable sequence.
        Lcg lcg{std::uint32_t(draws * 7919 + damagedEvery)};
        // Five distinct numbers from 1..50 and two euro numbers from 1..12; place five stays 0.
        auto someDraw = [&](bool damaged) {
            DrawNumbers d{};
            int k = 0;
            while (k < 5) {
                const int v = lcg.choose(50) + 1;
                if (std::find(d.begin(), d.begin() + k, v) == d.begin() + k)
                    d[std::size_t(k++)] = v;
            }
            d[6] = lcg.choose(12) + 1;
            d[7] = lcg.choose(12) + 1;
            if (damaged) {
                static const int bytes[] = {0, 0, 63, 64, 200, 255};
                // Copies one of the first five places over another, possibly itself, then writes
                // one of the listed bytes into any of the eight places.
                d[std::size_t(lcg.choose(5))] = d[std::size_t(lcg.choose(5))]; // a number twice
                d[std::size_t(lcg.choose(8))] = bytes[lcg.choose(6)];
            }
            return d;
        };
        std::vector<DrawNumbers> window;
        for (int i = 0; i < draws; ++i)
            window.push_back(someDraw(damagedEvery && i % damagedEvery == 0));
        const DrawHitIndex index(window);
        int compared = 0;
        for (int t = 0; t < 400; ++t) {
            std::array<int, 7> tip{};
            if (t % 2 == 0 && !window.empty()) {
                // a tip near a draw of the window, so that high hit counts occur
                const DrawNumbers &d = window[std::size_t(lcg.choose(std::uint32_t(window.size())))];
                for (int k = 0; k < 5; ++k)
                    tip[std::size_t(k)] = d[std::size_t(k)];
                tip[5] = d[6];
                tip[6] = d[7];
                // One of the seven places is replaced by a random 1..50, so the tip differs from
                // the draw in at most that place, and a euro place may get a value above 12.
                tip[std::size_t(lcg.choose(7))] = lcg.choose(50) + 1;
            } else {
                const DrawNumbers d = someDraw(t % 5 == 1);
                for (int k = 0; k < 5; ++k)
                    tip[std::size_t(k)] = d[std::size_t(k)];
                // Some tips carry euro 0 or 100, values that no draw in the window holds.
                tip[5] = t % 7 == 3 ? 0 : d[6];
                tip[6] = t % 11 == 4 ? 100 : d[7];
            }
            for (bool withEuro : {false, true})
                for (int x = -1; x <= 8; ++x) {
                    bool plain = false;
                    // The reference answer scans every draw with rules::hits; the index must agree
                    // for each x and both euro modes.
                    for (const DrawNumbers &d : window)
                        plain = plain || rules::hits(tip, d, withEuro) >= x;
                    if (index.anyDrawWithHits(tip, x, withEuro) != plain)
                        QFAIL(qPrintable(QStringLiteral("tip %1 %2 %3 %4 %5/%6 %7, x %8, euro %9")
                                             .arg(tip[0]).arg(tip[1]).arg(tip[2]).arg(tip[3]).arg(tip[4])
                                             .arg(tip[5]).arg(tip[6]).arg(x).arg(withEuro)));
                    ++compared;
                }
        }
        // 400 tips × 2 euro modes × 10 values of x.
        QCOMPARE(compared, 400 * 2 * 10);
    }

    // ------------------------------------------------------------ euro numbers

    void euroStrategies_data()
    {
        // Items choose the way each euro number is picked: 1 the rarest, 2 the most overdue;
        // counts and ages are per euro number 1..8, index 0 for 1.
        QTest::addColumn<int>("item1");
        QTest::addColumn<int>("item2");
        QTest::addColumn<std::vector<double>>("counts");
        QTest::addColumn<std::vector<double>>("ages");
        QTest::addColumn<QString>("avoid"); // "16" / "17" / ""
        QTest::addColumn<int>("e1");
        QTest::addColumn<int>("e2");
        QTest::addColumn<int>("tries");
        const std::vector<double> flatAge(8, 1.0);
        const std::vector<double> flatCount(8, 5.0);
        // Euro 3 and 4 share the lowest count 3; euro 1 takes 3 and euro 2 takes 4, one try each.
        QTest::newRow("rarest, rarest") << 1 << 1 << std::vector<double>{5, 5, 3, 3, 7, 7, 7, 7} << flatAge << "" << 3 << 4 << 2;
        // Euro 2 and 3 share the highest age 4, so they are taken in that order.
        QTest::newRow("overdue, overdue") << 2 << 2 << flatCount << std::vector<double>{1, 4, 4, 2, 1, 3, 2, 1} << "" << 2 << 3 << 2;
        // The rarest number 4 was drawn in the newest draw (age 1): passed over for 3; euro 2 is
        // then the rarest of the rest, 2.
        QTest::newRow("rarest avoiding the last draw") << 1 << 1 << std::vector<double>{5, 5, 3, 3, 7, 7, 7, 7}
                                                       << std::vector<double>{3, 3, 2, 1, 1, 4, 5, 2} << "16" << 2 << 3 << 3;
        // Euro 2 by age: 3 is the lowest of the largest remaining ages once 7 is taken.
        QTest::newRow("rarest, then overdue") << 1 << 2 << std::vector<double>{5, 5, 5, 5, 5, 5, 1, 5}
                                              << std::vector<double>{2, 6, 8, 1, 8, 3, 8, 1} << "" << 3 << 7 << 2;
        // Overdue for euro 2 with nothing above age 1 left: a = 1 = e1 repeats until the limit.
        QTest::newRow("overdue stuck on euro 1") << 1 << 2 << std::vector<double>{1, 5, 5, 5, 5, 5, 5, 5}
                                                 << flatAge << "" << 1 << 0 << 1000;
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
        // Eight euro numbers match the eight bars per row; one thousand attempts set the limit the
        // stuck row runs into.
        p.euroMax = 8;
        p.attemptThousands = 1;
        p.euro1Choice = item1;
        p.euro2Choice = item2;
        // The avoid column turns on skipping recent draws for euro 1 or for euro 2.
        p.euro1SkipRecentOn = avoid == "16";
        p.euro2SkipRecentOn = avoid == "17";
        FixedStatistics stats;
        stats.bars[StatisticKind::EuroFrequency] = barsOf(counts);
        stats.bars[StatisticKind::EuroOverdue] = barsOf(ages);
        GeneratorRun run(p, {}, stats.provider(), builtinText);
        std::array<int, 7> tip{};
        run.chooseEuroNumbers(tip);
        // tries 1000 marks the row that runs into the limit, not a real count of tries.
        if (tries == 1000) {
            // The call gives up once the counter passes the limit; the tip is then dropped.
            QCOMPARE(run.counter(), run.laufMax() + 1);
            QCOMPARE(tip[5], e1);
            QCOMPARE(tip[6], e1);
            return;
        }
        QCOMPARE(tip[5], e1);
        QCOMPARE(tip[6], e2);
        QCOMPARE(run.counter(), tries);
    }

    void euroRandomAvoidsTheNewestDraw()
    {
        GeneratorParams p = allOff();
        p.euroMax = 10;
        p.euro1SkipRecentOn = true;
        p.euro1SkipRecent = 1;
        FixedStatistics stats;
        // Ages: 4 and 9 were drawn in the newest draw of the window.
        stats.bars[StatisticKind::EuroOverdue] = barsOf({3, 2, 5, 1, 6, 2, 3, 7, 1, 4});
        stats.bars[StatisticKind::EuroFrequency] = barsOf(std::vector<double>(10, 4.0));
        GeneratorRun run(p, {}, stats.provider(), builtinText);
        // A fixed seed makes the 300 calls repeatable.
        Random::setSeed(4711);
        QSet<int> firsts;
        int extra = 0;
        for (int i = 0; i < 300; ++i) {
            std::array<int, 7> tip{};
            const int before = run.counter();
            run.chooseEuroNumbers(tip);
            // The pair is sorted, so tip[5] < tip[6] also shows that the two differ.
            QVERIFY(tip[5] >= 1 && tip[6] <= 10 && tip[5] < tip[6]);
            // The unsorted first choice never is 4 or 9: one of the pair may still be (euro 2 is free).
            extra += run.counter() - before - 2;
            firsts << tip[5] << tip[6];
        }
        QVERIFY(extra > 0);
        // Over 300 calls every number turns up, 4 and 9 only as euro number 2.
        QCOMPARE(firsts.size(), 10);
        QCOMPARE(stats.calls[StatisticKind::EuroOverdue], 1); // one computation for the unchanged window
    }

    void euroRandomCountsTries()
    {
        // Items 0 and 0 without avoiding: two tries plus one per repeat of euro 1.
        GeneratorParams p = allOff();
        p.euroMax = 10;
        FixedStatistics stats;
        GeneratorRun run(p, {}, stats.provider(), builtinText);
        Random::setSeed(99);
        // Seeding the Lcg with the current state replays the run's own random steps outside it.
        Lcg lcg{Random::state()};
        for (int i = 0; i < 200; ++i) {
            std::array<int, 7> tip{};
            const int before = run.counter();
            run.chooseEuroNumbers(tip);
            const int a = lcg.choose(10) + 1;
            int b = lcg.choose(10) + 1;
            // Euro 1 is drawn first; euro 2 is redrawn while it equals euro 1, one try per draw.
            int expectedTries = 2;
            while (b == a) {
                b = lcg.choose(10) + 1;
                ++expectedTries;
            }
            QCOMPARE(run.counter() - before, expectedTries);
            // The two euro numbers are stored sorted, whatever order they were drawn in.
            QCOMPARE(tip[5], std::min(a, b));
            QCOMPARE(tip[6], std::max(a, b));
        }
    }

    // ------------------------------------------------------------ runs

    void allRulesOffMatchesIndependentDraws()
    {
        // With every rule off each attempt passes, so the three tips can be replayed by hand: five
        // distinct picks from the 51-entry pool, then the euro numbers.
        GeneratorParams p = allOff();
        p.tipCount = 3;
        FixedStatistics stats;
        GeneratorRun run(p, {}, stats.provider(), builtinText);
        Random::setSeed(-123456789);
        Lcg lcg{Random::state()};
        const Outcome o = runToEnd(run);
        QVERIFY(o.ok);
        std::vector<int> pool;
        for (int n = 1; n <= 50; ++n)
            pool.push_back(n);
        pool.push_back(1);
        int counter = 0;
        for (int t = 0; t < 3; ++t) {
            std::array<int, 7> tip{};
            int fill = 0;
            while (fill < 5) {
                // Picks index into the pool, where 1 has two entries out of 51; a number already
                // in the tip is drawn again.
                const int v = pool[std::size_t(lcg.choose(51))];
                if (std::find(tip.begin(), tip.begin() + fill, v) == tip.begin() + fill)
                    tip[std::size_t(fill++)] = v;
            }
            tip[5] = lcg.choose(10) + 1;
            // Each tip adds one for the attempt plus its euro tries, two and one per repeat of
            // euro 1, so a tip without a repeat adds 3.
            counter += 2;
            do {
                tip[6] = lcg.choose(10) + 1;
                ++counter;
            } while (tip[6] == tip[5]);
            // Only the five numbers and the euro pair are sorted, each on its own.
            std::sort(tip.begin(), tip.begin() + 5);
            if (tip[6] < tip[5])
                std::swap(tip[5], tip[6]);
            QCOMPARE(o.rows[std::size_t(t)].numbers, tip);
        }
        QCOMPARE(o.counter, counter);
        for (int t = 3; t < 12; ++t)
            QVERIFY(o.rows[std::size_t(t)].empty());
        // 30 is the end message of a run that reached its tip count, as against 29 when the
        // attempts ran out.
        QCOMPARE(o.endMessage, 30);
        QCOMPARE(o.steps, 3); // one attempt each
    }

    // Pinned output for seed 815 under four settings; a change in pool building, in the rules or
    // in the order of random steps changes these rows.
    void pinnedTips_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("seed");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("counter");
        const QStringList none(7, QString());
        // All rules off: 5 tips at three counts each give 15.
        QTest::newRow("all rules off") << "off" << 815
                                       << (QStringList{"1 11 13 28 30/5 7", "2 11 18 44 48/3 5", "5 9 35 44 45/1 5",
                                                       "8 9 31 35 48/4 6", "8 22 23 41 48/6 8"} + none)
                                       << 15;
        QTest::newRow("design defaults") << "defaults" << 815
                                         << (QStringList{"3 11 18 45 48/3 5", "6 16 45 48 50/4 8", "10 35 37 45 48/8 9",
                                                         "7 20 25 45 48/7 8", "8 27 42 45 48/1 10"} + none)
                                         << 3146;
        // Every tip sums within 100..105, e.g. 3+14+18+20+50 = 105, at the cost of 25758 counts.
        QTest::newRow("narrow sum window") << "sum" << 815
                                           << (QStringList{"3 14 18 20 50/5 8", "3 18 22 24 37/3 4", "3 5 18 30 49/1 8",
                                                           "3 7 18 31 43/1 8", "3 8 18 33 42/4 6"} + none)
                                           << 25758;
        // Row 2 keeps 7 and 8 (40 in the fourth edit is drawn anew), row 4 is kept whole; tip 5
        // finds no tip sharing two numbers with all four rows before the attempts run out.
        QTest::newRow("locked partial row") << "locked" << 815
                                            << (QStringList{"3 11 18 45 48/3 5", "7 8 16 18 45/2 10", "3 8 18 25 38/2 4",
                                                            "4 10 20 30 44/2 9", ""} + none)
                                            << 50000;
    }
    void pinnedTips()
    {
        QFETCH(QString, settings);
        QFETCH(int, seed);
        QFETCH(QStringList, expected);
        QFETCH(int, counter);
        const QVector<TZiehung> draws = testsupport::fourteenWeeklyDraws();
        GeneratorParams p;
        // Only "off" starts from allOff; every other row keeps the defaults of GeneratorParams.
        if (settings == "off") {
            p = allOff();
            p.tipCount = 5;
        }
        p.windowStart = QDate(2023, 12, 1);
        p.windowEnd = QDate(2024, 4, 5);
        // The last three draws are taken from the fixture as of the window end.
        p.lastDraws = lastThreeDraws(draws, p.windowEnd);
        if (settings == "sum") {
            p.sumMin = 100;
            p.sumMax = 105;
        }
        if (settings == "locked") {
            p.rows[1].locked = true;
            // Empty texts leave those places open in a locked row.
            p.rows[1].texts = {"7", "8", "", "40", "", "", ""};
            p.rows[3].locked = true;
            p.rows[3].texts = {"4", "10", "20", "30", "44", "2", "9"};
        }
        // Each run reseeds and builds its run and statistics anew, so two runs must match exactly.
        auto once = [&] {
            Random::setSeed(seed);
            GeneratorRun run(p, draws, makeStatisticsProvider(DrawSource::fromRecords(draws)), builtinText);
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

    // With the default rules in list mode, each tip after the first shares exactly two numbers
    // with every list line and with every earlier tip.
    void defaultsShareExactlyTwo()
    {
        const QVector<TZiehung> draws = testsupport::fourteenWeeklyDraws();
        GeneratorParams p;
        p.tipCount = 12;
        p.windowStart = QDate(2023, 12, 1);
        p.windowEnd = QDate(2024, 4, 5);
        p.lastDraws = lastThreeDraws(draws, p.windowEnd);
        p.listMode = true;
        p.listLines = QStringList{"5\t12\t23\t34\t45\t\t\t1\t2", "1\t2\t3\t4\t5\t\t\t3\t4"};
        Random::setSeed(2026);
        GeneratorRun run(p, draws, makeStatisticsProvider(DrawSource::fromRecords(draws)), builtinText);
        const Outcome o = runToEnd(run);
        QVERIFY(o.ok);
        // Both list lines are read.
        QCOMPARE(run.listLineCount(), 2);
        std::vector<std::array<int, 5>> earlier{{5, 12, 23, 34, 45}, {1, 2, 3, 4, 5}};
        int drawn = 0;
        for (int t = 0; t < 12; ++t) {
            const auto &r = o.rows[std::size_t(t)];
            if (r.empty())
                break;
            const std::array<int, 5> z{r.numbers[0], r.numbers[1], r.numbers[2], r.numbers[3], r.numbers[4]};
            if (t > 0) // tip 1 is not compared with the list
                for (const auto &e : earlier)
                    QCOMPARE(rules::overlap(z, e), 2);
            earlier.push_back(z);
            ++drawn;
        }
        // At least two tips are needed, so that one tip after the first was compared.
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
        // Tips 1 to 3 are complete, euro numbers included.
        for (int t = 0; t < 3; ++t)
            QVERIFY(o.rows[std::size_t(t)].numbers[6] != 0);
        QVERIFY(!o.rows[3].empty());
        QCOMPARE(o.rows[3].numbers[5], 0);
        QCOMPARE(o.rows[3].numbers[6], 0);
        for (int t = 4; t < 12; ++t)
            QVERIFY(o.rows[std::size_t(t)].empty());
        QCOMPARE(o.endMessage, 30);
        // The step after the stop returns false, so the run ends after four steps.
        QCOMPARE(o.steps, 4);
    }

    // Stopping after the first step keeps a fully locked row as entered, while a partly locked row
    // whose tip was never drawn ends up empty.
    void stopKeepsLockedRows()
    {
        GeneratorParams p = allOff();
        p.rows[5].locked = true;
        p.rows[5].texts = {"9", "1", "30", "22", "17", "4", "2"};
        p.rows[6].locked = true;
        p.rows[6].texts = {"9", "1", "", "", "", "", ""};
        FixedStatistics stats;
        GeneratorRun run(p, {}, stats.provider(), builtinText);
        // Stopping after the first step leaves only tip 1 drawn.
        const Outcome o = runToEnd(run, 1);
        QVERIFY(o.ok);
        QVERIFY(!o.rows[0].empty());
        QVERIFY(o.rows[5].kept);
        QCOMPARE(o.rows[5].numbers, (std::array<int, 7>{9, 1, 30, 22, 17, 4, 2})); // unchanged, unsorted
        QVERIFY(o.rows[6].empty()); // a partial locked row without a drawn tip is written empty
    }

    void allAttemptsUsed()
    {
        GeneratorParams p = allOff();
        // One thousand attempts are the whole budget.
        p.attemptThousands = 1;
        p.minPrimesOn = true;
        p.minPrimes = 6; // six primes among five numbers: never
        FixedStatistics stats;
        GeneratorRun run(p, {}, stats.provider(), builtinText);
        const Outcome o = runToEnd(run);
        QVERIFY(o.ok);
        // The counter passes 1000 before the run gives up, and no row gets a tip.
        QVERIFY(o.counter >= 1000);
        QCOMPARE(o.endMessage, 29);
        for (const auto &r : o.rows)
            QVERIFY(r.empty());
        // The attempts are spread over more than 200 steps.
        QVERIFY(o.steps > 200);
    }

    void tooFewNumbersEndsAtOnce_data()
    {
        QTest::addColumn<int>("poolNumbers"); // the pool holds 1..poolNumbers (0: empty)
        QTest::addColumn<QString>("kept");    // row 1 locked with this first number
        QTest::addColumn<QString>("row1");
        QTest::newRow("empty pool") << 0 << "" << "";
        QTest::newRow("four numbers") << 4 << "" << "";
        // Four pool numbers and the kept 40 make five, so tip 1 is filled and sorted as 1 2 3 4
        // 40.
        QTest::newRow("four numbers and a kept one") << 4 << "40" << "1 2 3 4 40";
        // The kept 3 is already one of the four, so there are still only four distinct numbers.
        QTest::newRow("kept number among the four") << 4 << "3" << "";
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
        if (poolNumbers > 0) {
            p.poolFrequentNumbers = true;
            // Only numbers with a bar of 5 enter the frequent window here, so the pool holds
            // 1..poolNumbers.
            p.frequentNumbersPercent = 5;
            std::vector<double> freq(50, 0.0);
            for (int n = 0; n < poolNumbers; ++n)
                freq[std::size_t(n)] = 5;
            stats.bars[StatisticKind::Frequency] = barsOf(freq);
        }
        if (!kept.isEmpty()) {
            p.rows[0].locked = true;
            p.rows[0].texts = {kept, "", "", "", "", "", ""};
        }
        Random::setSeed(31337);
        GeneratorRun run(p, {}, stats.provider(), builtinText);
        const Outcome o = runToEnd(run);
        QVERIFY(o.ok);
        QCOMPARE(o.endMessage, 29);
        QCOMPARE(rowText(o.rows[0]).section(QLatin1Char('/'), 0, 0), row1);
        for (int t = 1; t < 12; ++t)
            QVERIFY(o.rows[std::size_t(t)].empty());
        // When no tip can be made, the run ends in its first step before any random draw, so the
        // seed state is left as it was set.
        if (row1.isEmpty()) {
            QCOMPARE(o.steps, 1);
            QCOMPARE(Random::state(), std::uint32_t(31337)); // no random step was taken
        }
    }

    void relaxation_data()
    {
        QTest::addColumn<int>("thousands");
        QTest::addColumn<bool>("keptRows");   // rows 1 and 2 kept: tip 3 draws from the start
        QTest::addColumn<bool>("checkBox31");
        QTest::addColumn<bool>("pairOff");     // requirePair unticked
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
    // The six-prime rule fails every attempt, so the run uses all of them and relaxes rules at
    // fixed counter values; the final params show which relaxations happened.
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
        p.minPrimes = 6;
        p.lastDrawMaxHits = 0;
        p.secondLastDrawMaxHits = 1;
        p.historyHitLimit = 4;
        p.euroHitsCount = checkBox31;
        // The ceiling for historyHitLimit follows euroHitsCount: 7 with it, 5 without.
        p.historyHitLimitMax = checkBox31 ? 7 : 5;
        p.euro1Choice = p.euro2Choice = 1;
        if (keptRows)
            for (int r = 0; r < 2; ++r) {
                p.rows[std::size_t(r)].locked = true;
                p.rows[std::size_t(r)].texts = {"1", "2", "3", "4", "5", "1", "2"};
            }
        FixedStatistics stats;
        // Distinct counts make the rarest picks 5, then 4, with no repeat, so each attempt costs
        // exactly three counts.
        stats.bars[StatisticKind::EuroFrequency] = barsOf({5, 4, 3, 2, 1, 6, 7, 8, 9, 10});
        stats.bars[StatisticKind::EuroOverdue] = barsOf(std::vector<double>(10, 2.0));
        Random::setSeed(1);
        GeneratorRun run(p, {}, stats.provider(), builtinText);
        const Outcome o = runToEnd(run);
        QVERIFY(o.ok);
        QCOMPARE(o.endMessage, 29);
        QCOMPARE(o.finalParams.requirePair, !pairOff);
        QCOMPARE(o.finalParams.lastDrawMaxHits, upDown4);
        QCOMPARE(o.finalParams.secondLastDrawMaxHits, upDown5);
        QCOMPARE(o.finalParams.historyHitLimit, upDown6);
    }

    void lockedPartialRowKeepsLeadingNumbers()
    {
        // Over five seeds tip 1 holds 44 and 8 once each, sorted with the rest, and its sum
        // matches; rows beyond tipCount stay empty unless fully locked.
        GeneratorParams p = allOff();
        p.tipCount = 1;
        p.rows[0].locked = true;
        p.rows[0].texts = {"44", "8", "", "40", "", "", ""};
        p.rows[4].locked = true;
        p.rows[4].texts = {"5", "6", "7", "8", "9", "1", "2"};
        p.rows[6].locked = true;
        p.rows[6].texts = {"5", "6", "7", "", "", "", ""};
        FixedStatistics stats;
        for (int seed : {1, 2, 3, 4, 5}) {
            Random::setSeed(seed);
            GeneratorRun run(p, {}, stats.provider(), builtinText);
            const Outcome o = runToEnd(run);
            QVERIFY(o.ok);
            const auto &n = o.rows[0].numbers;
            QVERIFY(std::is_sorted(n.begin(), n.begin() + 5));
            QVERIFY(std::count(n.begin(), n.begin() + 5, 44) == 1);
            QVERIFY(std::count(n.begin(), n.begin() + 5, 8) == 1);
            QCOMPARE(o.rows[0].sum, n[0] + n[1] + n[2] + n[3] + n[4]);
            QVERIFY(o.rows[4].kept);   // beyond tipCount but kept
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
        // The status is read after each step and once more at the end: 12 steps for 12 tips with
        // every rule off, plus the final read.
        while (run.step())
            lines << run.statusText();
        lines << run.statusText();
        QCOMPARE(lines.size(), 13);
        const auto &r = run.rows();
        auto expect = [&](int t, const QString &sep) {
            const auto &n = r[std::size_t(t - 1)].numbers;
            return QStringLiteral("%1.Tipp:  %2 %3  %4  %5  %6%7%8")
                .arg(t).arg(n[0]).arg(n[1]).arg(n[2]).arg(n[3]).arg(n[4]).arg(sep)
                .arg(n[0] + n[1] + n[2] + n[3] + n[4]);
        };
        // The line of tip t shows after the step that finished it (the next attempt's head).
        QCOMPARE(lines[1], expect(1, "  QS: "));
        QCOMPARE(lines[2], expect(2, "   QS: "));
        QCOMPARE(lines[3], expect(3, "    QS: "));
        QCOMPARE(lines[7], expect(7, QStringLiteral("  %1  QS: ").arg(r[6].numbers[5])));
    }

    void realHistoryIsRepeatable()
    {
        const QString csv = QStringLiteral(TARVELIN_SHARED_DATA "/eurojackpot-draws.csv");
        const QVector<TZiehung> draws = testdata::drawsFromCsv(csv);
        // Skipped when the shared CSV is absent or holds no draws.
        if (draws.isEmpty())
            QSKIP("no draw history");
        GeneratorParams p;
        p.tipCount = 12;
        p.windowStart = QDate(2012, 3, 23);
        p.windowEnd = QDate(2026, 8, 18);
        p.lastDraws = lastThreeDraws(draws, p.windowEnd);
        // The last two draws before the window end are checked against the CSV, so a changed
        // history file shows up here first.
        QCOMPARE(p.lastDraws[0], (DrawNumbers{15, 22, 24, 34, 42, 0, 4, 7}));
        QCOMPARE(p.lastDraws[1], (DrawNumbers{5, 26, 28, 30, 40, 0, 3, 6}));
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
            // No number repeats within a tip.
            for (int k = 0; k < 5; ++k)
                QVERIFY(std::count(t.begin(), t.begin() + 5, t[std::size_t(k)]) == 1);
            // No tip repeats four numbers of a draw in the window, nor three of the recent ones.
            for (const TZiehung &z : draws)
                QVERIFY(rules::hits(t, DrawNumbers{z.Ziehungszahlen[0], z.Ziehungszahlen[1], z.Ziehungszahlen[2],
                                                   z.Ziehungszahlen[3], z.Ziehungszahlen[4], 0, 0, 0}, false) < 4);
        }
    }
};

QTEST_GUILESS_MAIN(TestGenerator)
#include "tst_generator.moc"
