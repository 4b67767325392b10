/*
 * Turns draw records into one chart statistic: per-number frequency, consecutive pairs and runs,
 * cross sums, overdue ages, euro frequency and age, the pair matrix for a chosen number, or counts
 * of typed tip numbers. computeStatistic takes records from a DrawSource, either a fixed copy or
 * the draw file read on each call, and compute filters them to the date window, fills the bars by
 * kind and lets finishBars set extremes and axis limits. Figures needed only for titles travel in
 * a TitleData from compute to buildTitle, which formats the title or leaves titleSet false.
 * statisticTraits supplies per-kind flags, among them whether the window's start day counts.
 */
#include "pelkarun/core/generation/statistics.h"

#include "platform/regional.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

namespace pelkarun {

namespace {

// Main numbers run 1..50 and bar arrays are indexed by the number itself, so slot 0 stays unused.
constexpr int kMaxNumber = 50;
constexpr int kEuroTableSize = 256; // any euro limit a byte can name

// Lists every prime from 2 to 50; 1, composites and values outside the range are not prime.
bool isPrime(int n)
{
    switch (n) {
    case 2:
    case 3:
    case 5:
    case 7:
    case 11:
    case 13:
    case 17:
    case 19:
    case 23:
    case 29:
    case 31:
    case 37:
    case 41:
    case 43:
    case 47: return true;
    default: return false;
    }
}

BarColour primeColour(int n) { return isPrime(n) ? BarColour::Red : BarColour::Green; }

bool validMain(int b) { return b >= 1 && b <= kMaxNumber; }

// The draws whose date passes the statistic's window test, in file order.
QVector<TZiehung> drawsInWindow(Statistic kind, const QVector<TZiehung> &records,
                                const DateWindow &w)
{
    // An invalid start or end reads as day 0, so an invalid end keeps only draws dated at or
    // before day 0.
    const double start = w.start.isValid() ? platform::dateToDayNumber(w.start) : 0.0;
    const double end = w.end.isValid() ? platform::dateToDayNumber(w.end) : 0.0;
    // Only Distribution, EuroFrequency and PairsWith count a draw dated on the start day itself.
    const bool startInclusive = statisticTraits(kind).startInclusive;
    QVector<TZiehung> out;
    for (const TZiehung &z : records) {
        const double d = z.Ziehungsdatum;
        // NaN dates of a damaged record fail both tests
        if ((startInclusive ? start <= d : start < d) && d <= end)
            out.append(z);
    }
    return out;
}

// The set of a draw's valid main numbers as bits 1..50.
std::uint64_t mainMask(const TZiehung &z)
{
    std::uint64_t m = 0;
    for (int k = 0; k < 5; ++k)
        if (validMain(z.Ziehungszahlen[k]))
            m |= std::uint64_t(1) << z.Ziehungszahlen[k];
    return m;
}

// The sum of the five main numbers; nullopt when one of them is not a number 1..50.
std::optional<int> crossSumOf(const TZiehung &z)
{
    int s = 0;
    for (int k = 0; k < 5; ++k) {
        if (!validMain(z.Ziehungszahlen[k]))
            return std::nullopt;
        s += z.Ziehungszahlen[k];
    }
    return s;
}

// The smallest and largest bar, and how the value axis is set for the kind (pairs with a number
// sets its own limits).
void finishBars(StatisticsResult &r)
{
    // An empty bar list gives 0 for both extremes.
    r.minimum = r.maximum = r.bars.isEmpty() ? 0.0 : r.bars.first().y;
    for (const StatisticBar &b : r.bars) {
        r.minimum = std::min(r.minimum, b.y);
        r.maximum = std::max(r.maximum, b.y);
    }
    switch (r.kind) {
    case Statistic::RunsOfFour:
    case Statistic::CrossSums:
        // automatic scaling of bars that start at 0: 0 to the largest bar
        r.limitsFixed = false;
        // Lowers the minimum to 0 when every bar lies above it, so the axis starts at 0.
        r.minimum = std::min(0.0, r.minimum);
        break;
    case Statistic::EuroFrequency:
    case Statistic::EuroOverdue:
        r.limitsFixed = true;
        r.axisFloor = -100;
        break;
    default:
        r.limitsFixed = true;
        r.axisFloor = 0;
        break;
    }
}

// Fields kept for the titles, filled by compute and read by buildTitle.
struct TitleData {
    // Total and count of complete draws only, giving the rounded average cross sum.
    long long crossSumTotal = 0;
    int crossSumDraws = 0;
    // PairsWith
    double overallMax = 0, overallMin = 0;
    int maxX = 0, maxY = 0, minX = 0, minY = 0;
    int chosenMaxPartner = 0, chosenMinPartner = 0;
    long long chosenTotal = 0;
};

// Pairs with a number: the whole pair matrix is walked for the title's overall extremes and
// totals, the chosen number's column gives the bars and the axis limits above a floor of 1.
void pairsWith(const QVector<TZiehung> &draws, int chosen, StatisticsResult &r, TitleData &td)
{
    // m[x][y] counts draws holding both x and y; each draw adds both orders, so the matrix is
    // symmetric, and a draw 1 2 3 4 5 adds 1 to 20 entries.
    std::array<std::array<int, kMaxNumber + 1>, kMaxNumber + 1> m{};
    for (const TZiehung &z : draws)
        for (int a = 0; a < 5; ++a)
            for (int b = 0; b < 5; ++b) {
                const int x = z.Ziehungszahlen[a];
                const int y = z.Ziehungszahlen[b];
                if (a != b && validMain(x) && validMain(y))
                    ++m[x][y];
            }
    double overallMin = 999999, overallMax = 0, chosenMin = 999999, chosenMax = 0;
    for (int y = 1; y <= kMaxNumber; ++y) {
        for (int x = 1; x <= kMaxNumber; ++x) {
            const int v = m[x][y];
            // r.total sums the whole matrix, so each unordered pair is counted twice.
            r.total += v;
            // Both minimums leave out the diagonal, both maximums include it; strict comparisons
            // keep the first extreme in walk order, y outer and x inner.
            if (v < overallMin && x != y) {
                overallMin = v;
                td.minX = x;
                td.minY = y;
            }
            if (v > overallMax) {
                overallMax = v;
                td.maxX = x;
                td.maxY = y;
            }
            // Only column y == chosen becomes bars, fifty of them for partners 1..50, the chosen
            // number's own diagonal entry included.
            if (y != chosen)
                continue;
            td.chosenTotal += v;
            if (v < chosenMin && x != y) {
                chosenMin = v;
                td.chosenMinPartner = x;
            }
            if (v > chosenMax) {
                chosenMax = v;
                td.chosenMaxPartner = x;
            }
            r.bars.append({x, double(v), BarColour::Blue});
        }
    }
    td.overallMax = overallMax;
    td.overallMin = overallMin;
    // With no draws every entry is 0: chosenMax stays 0 with partner 0, chosenMin becomes 0 at the
    // first partner other than the chosen number, and the title is not set.
    r.chosenMaximum = r.maximum = chosenMax;
    r.chosenMinimum = r.minimum = chosenMin;
    r.limitsFixed = true;
    r.axisFloor = 1;
}

StatisticsResult compute(Statistic kind, const QVector<TZiehung> &records, const DateWindow &dw,
                         const StatisticsOptions &o, TitleData &td)
{
    StatisticsResult r;
    r.kind = kind;
    const QVector<TZiehung> draws = drawsInWindow(kind, records, dw);
    r.draws = int(draws.size());
    // Clamping keeps euro indices inside the table, which also holds cross sums of at most 5 × 50
    // = 250.
    const int euroMax = std::clamp(o.sternenzahlMax, 0, kEuroTableSize - 1);
    std::array<int, kEuroTableSize> count{}; // by number, euro number or cross sum

    switch (kind) {
    case Statistic::Distribution:
        for (const TZiehung &z : draws) {
            for (int k = 0; k < 5; ++k)
                if (validMain(z.Ziehungszahlen[k]))
                    ++count[z.Ziehungszahlen[k]];
            // Only draws whose five main numbers are all valid add to the average cross sum.
            if (const auto s = crossSumOf(z)) {
                td.crossSumTotal += *s;
                ++td.crossSumDraws;
            }
        }
        for (int n = 1; n <= kMaxNumber; ++n)
            r.bars.append({n, double(count[n]), primeColour(n)});
        break;
    case Statistic::Pairs:
    case Statistic::RunsOfThree:
    case Statistic::RunsOfFour: {
        // a pair or run counts at its first number i when i .. i + len - 1 were all drawn
        const int len = kind == Statistic::Pairs ? 2 : kind == Statistic::RunsOfThree ? 3 : 4;
        // Pairs can start at 1..49 and runs of three at 1..48; runs of four start only at 1..47,
        // so their bars 48 to 50 stay 0.
        const int points = kind == Statistic::Pairs ? 49 : kind == Statistic::RunsOfThree ? 48 : 50;
        const std::uint64_t run = (std::uint64_t(1) << len) - 1;
        for (const TZiehung &z : draws) {
            const std::uint64_t m = mainMask(z);
            for (int i = 1; i + len - 1 <= kMaxNumber; ++i)
                if (((m >> i) & run) == run) {
                    ++count[i];
                    ++r.total;
                }
        }
        for (int i = 1; i <= points; ++i)
            r.bars.append({i, double(count[i]), BarColour::Series});
        break;
    }
    case Statistic::CrossSums: {
        // With no complete draw, lo stays 500 above hi 0 and no bar is added; otherwise bars run
        // from the smallest to the largest sum, zero counts included.
        int lo = 500, hi = 0;
        for (const TZiehung &z : draws) {
            const auto s = crossSumOf(z); // a sum of fewer than five numbers is no cross sum
            if (!s)
                continue;
            ++count[*s];
            lo = std::min(lo, *s);
            hi = std::max(hi, *s);
            td.crossSumTotal += *s;
            ++td.crossSumDraws;
        }
        for (int s = lo; s <= hi; ++s)
            r.bars.append({s, double(count[s]), BarColour::Series});
        break;
    }
    case Statistic::Overdue:
        // ages start at 1: a number not drawn in the window shows the window's draws plus 1
        count.fill(1);
        // Draws are taken in vector order, so the last record counts as the newest: each draw ages
        // all fifty numbers by 1 and resets its own to 1. In a window of 3 draws, a number from
        // the last draw shows 1 and one never drawn shows 4.
        for (const TZiehung &z : draws) {
            for (int n = 1; n <= kMaxNumber; ++n)
                ++count[n];
            for (int k = 0; k < 5; ++k)
                if (validMain(z.Ziehungszahlen[k]))
                    count[z.Ziehungszahlen[k]] = 1;
        }
        for (int n = 1; n <= kMaxNumber; ++n)
            r.bars.append({n, double(count[n]), primeColour(n)});
        break;
    case Statistic::EuroFrequency:
    case Statistic::EuroOverdue:
        // overdue ages start at 0: one not drawn in the window shows the window's draws
        for (const TZiehung &z : draws) {
            // Slots 6 and 7 hold the euro numbers and values outside 1..euroMax are ignored; for
            // EuroOverdue a number in the last draw shows 1.
            if (kind == Statistic::EuroOverdue)
                for (int e = 1; e <= euroMax; ++e)
                    ++count[e];
            for (int k = 6; k < 8; ++k) {
                const int e = z.Ziehungszahlen[k];
                if (e >= 1 && e <= euroMax)
                    count[e] = kind == Statistic::EuroOverdue ? 1 : count[e] + 1;
            }
        }
        for (int e = 1; e <= euroMax; ++e)
            r.bars.append({e, double(count[e]), BarColour::Series});
        break;
    case Statistic::PairsWith:
        // Returns before finishBars because pairsWith sets its own extremes and axis;
        // TipDistribution returns with no bars.
        pairsWith(draws, std::clamp(o.chosenNumber, 1, kMaxNumber), r, td);
        return r;
    case Statistic::TipDistribution: return r;
    }
    finishBars(r);
    return r;
}

QString msg(const StatisticsOptions &o, int index)
{
    // Uses the caller's message lookup when one is set, otherwise the built-in texts.
    return o.message ? o.message(index) : builtInMessage(index);
}

QString num(long long v) { return QString::number(v); }

// The title of every kind but PairsWith: message texts and the result's figures.
QString messageTitle(const StatisticsResult &r, const StatisticsOptions &o)
{
    const QString blanks4(4, QLatin1Char(' '));
    const QString blanks5(5, QLatin1Char(' '));
    const QString blanks8(8, QLatin1Char(' '));
    // Distribution and CrossSums read averageCrossSum, which buildTitle must set first; PairsWith
    // falls through to the stored title.
    switch (r.kind) {
    case Statistic::Distribution:
        return msg(o, Msg::DistributionTitle) + blanks5 + msg(o, Msg::DrawsLabel)
               + num(static_cast<long long>(r.draws)) + blanks4 + msg(o, Msg::CrossSumLabel)
               + num(r.averageCrossSum);
    case Statistic::CrossSums:
        return msg(o, Msg::CrossSumDistributionTitle) + blanks4 + msg(o, Msg::DrawsLabel)
               + num(static_cast<long long>(r.draws)) + blanks5 + msg(o, Msg::CrossSumLabel)
               + num(r.averageCrossSum);
    case Statistic::Pairs:
    case Statistic::RunsOfThree:
    case Statistic::RunsOfFour: {
        const int m = r.kind == Statistic::Pairs         ? Msg::PairsFound
                      : r.kind == Statistic::RunsOfThree ? Msg::RunsOf3Found
                                                         : Msg::RunsOf4Found;
        return msg(o, Msg::DrawsLabel) + num(static_cast<long long>(r.draws)) + blanks8 + msg(o, m)
               + num(r.total);
    }
    case Statistic::Overdue: return msg(o, Msg::OverdueTitle);
    case Statistic::EuroFrequency: return msg(o, Msg::EuroFrequencyTitle);
    case Statistic::EuroOverdue: return msg(o, Msg::EuroOverdueTitle);
    case Statistic::TipDistribution: return msg(o, Msg::TipDistributionTitle);
    case Statistic::PairsWith: break;
    }
    return r.title;
}

void buildTitle(StatisticsResult &r, const TitleData &td, const StatisticsOptions &o)
{
    r.titleSet = true;
    switch (r.kind) {
    case Statistic::Distribution:
    case Statistic::CrossSums: {
        if (td.crossSumDraws == 0) {
            // the average divides by zero: the handler ends before its title
            r.title.clear();
            r.titleSet = false;
            return;
        }
        // nearbyint uses the current rounding mode, half to even by default: a total of 1275 over
        // 10 draws gives 127.5 and so 128, while 1265 gives 126.5 and so 126.
        r.averageCrossSum = static_cast<long long>(
            std::nearbyint(double(td.crossSumTotal) / double(td.crossSumDraws)));
        r.title = messageTitle(r, o);
        return;
    }
    case Statistic::Pairs:
    case Statistic::RunsOfThree:
    case Statistic::RunsOfFour:
    case Statistic::Overdue:
    case Statistic::EuroFrequency:
    case Statistic::EuroOverdue:
    case Statistic::TipDistribution: r.title = messageTitle(r, o); return;
    case Statistic::PairsWith: {
        const QString c = num(std::clamp(o.chosenNumber, 1, kMaxNumber));
        // Built from fixed texts, not the message lookup: the matrix's overall extremes with their
        // positions, its total, then the chosen number's extremes, partners and total.
        r.title = QStringLiteral("Max (") + num(td.maxX) + QLatin1Char(',') + num(td.maxY)
                  + QStringLiteral("): ") + num((long long)td.overallMax)
                  + QStringLiteral("   Min (") + num(td.minX) + QLatin1Char(',') + num(td.minY)
                  + QStringLiteral("): ") + num((long long)td.overallMin)
                  + QStringLiteral("   Paare gesamt:") + num(r.total) + QStringLiteral("  Max (")
                  + c + QLatin1Char(',') + num(td.chosenMaxPartner) + QStringLiteral("): ")
                  + num((long long)r.chosenMaximum) + QStringLiteral("  Min (") + c
                  + QLatin1Char(',') + num(td.chosenMinPartner) + QStringLiteral("): ")
                  + num((long long)r.chosenMinimum) + QStringLiteral("  Paare mit ") + c
                  + QStringLiteral(": ") + num(td.chosenTotal);
        // the axis refuses a maximum below the floor of 1: the handler ends before its title
        r.titleSet = r.chosenMaximum >= 1;
        return;
    }
    }
}

} // namespace

// ---- public ------------------------------------------------------------------------------------

QString statisticTitle(const StatisticsResult &r, const StatisticsOptions &o)
{
    // A set title is rebuilt with the caller's current messages, so a changed lookup shows without
    // recomputing; otherwise the stored title is returned as it is.
    return r.titleSet ? messageTitle(r, o) : r.title;
}

bool StatisticsResult::sameData(const StatisticsResult &o) const
{
    // errorText and averageCrossSum are not part of the comparison.
    return kind == o.kind && fileError == o.fileError && bars == o.bars && minimum == o.minimum
           && maximum == o.maximum && limitsFixed == o.limitsFixed && axisFloor == o.axisFloor
           && title == o.title && titleSet == o.titleSet && draws == o.draws && total == o.total
           && chosenMaximum == o.chosenMaximum && chosenMinimum == o.chosenMinimum;
}

StatisticTraits statisticTraits(Statistic kind)
{
    // Flags not set here keep StatisticTraits' defaults; startInclusive is read by drawsInWindow,
    // and only TipDistribution is marked as not reading the draw file.
    StatisticTraits t;
    switch (kind) {
    case Statistic::Distribution:
        t.startInclusive = true;
        t.setsDfb = true;
        t.animationCode = 1;
        t.setsStatusDate = true;
        break;
    case Statistic::Pairs: t.switchesToChartPage = true; break;
    case Statistic::RunsOfThree:
    case Statistic::RunsOfFour:
        t.setsDfb = true;
        t.switchesToChartPage = true;
        break;
    case Statistic::CrossSums:
        t.setsDfb = true;
        t.animationCode = 2;
        t.setsStatusDate = true;
        break;
    case Statistic::Overdue:
        t.setsDfb = true;
        t.animationCode = 3;
        t.switchesToChartPage = true;
        t.setsStatusDate = true;
        break;
    case Statistic::EuroFrequency: t.startInclusive = true; break;
    case Statistic::EuroOverdue:
        t.animationCode = 5;
        t.switchesToChartPage = true;
        t.setsStatusDate = true;
        break;
    case Statistic::PairsWith:
        t.startInclusive = true;
        t.setsDfb = true;
        t.animationCode = 6;
        t.setsStatusDate = true;
        break;
    case Statistic::TipDistribution:
        t.switchesToChartPage = true;
        t.readsDrawFile = false;
        break;
    }
    return t;
}

// A fixed source returns these records on every read without touching any file.
DrawSource DrawSource::fromRecords(const QVector<TZiehung> &records)
{
    DrawSource s;
    s.m_records = records;
    s.m_fixed = true;
    return s;
}

QVector<TZiehung> DrawSource::records(bool *ok, QString *errorText) const
{
    // ok must point to a bool; errorText may be null and is left untouched for a fixed source.
    if (m_fixed) {
        *ok = true;
        return m_records;
    }
    // A file source reads its path afresh on each call.
    DrawFileContents read = readDrawFile(m_path);
    *ok = read.ok;
    if (errorText)
        *errorText = read.error;
    return std::move(read.records);
}

StatisticsResult computeStatistic(Statistic kind, const QVector<TZiehung> &records,
                                  const DateWindow &w, const StatisticsOptions &o)
{
    TitleData td;
    // TitleData carries title figures from compute to buildTitle; TipDistribution gets no title
    // here, so its titleSet keeps its default.
    StatisticsResult r = compute(kind, records, w, o, td);
    if (kind != Statistic::TipDistribution)
        buildTitle(r, td, o);
    return r;
}

StatisticsResult computeStatistic(Statistic kind, const DrawSource &src, const DateWindow &w,
                                  const StatisticsOptions &o)
{
    // TipDistribution never reads the source and is computed from no draws.
    if (kind == Statistic::TipDistribution)
        return computeStatistic(kind, QVector<TZiehung>{}, w, o);
    bool ok = false;
    QString error;
    const QVector<TZiehung> records = src.records(&ok, &error);
    if (ok)
        return computeStatistic(kind, records, w, o);
    if (kind == Statistic::EuroOverdue) {
        // this handler never checked the file: it draws from an empty history
        StatisticsResult r = computeStatistic(kind, QVector<TZiehung>{}, w, o);
        r.errorText = error;
        return r;
    }
    // Any other kind with an unreadable file gets no bars, fileError set and the read's error
    // text.
    StatisticsResult r;
    r.kind = kind;
    r.fileError = true;
    r.errorText = error;
    return r;
}

// Counts whole-number texts 1..50 until the first text that is no whole number; other integers are
// skipped without stopping, so "3", "51", "3", "x", "7" gives two 3s and no 7.
StatisticsResult tipDistribution(const QStringList &texts, const StatisticsOptions &o)
{
    StatisticsResult r;
    r.kind = Statistic::TipDistribution;
    std::array<int, kMaxNumber + 1> count{};
    for (const QString &t : texts) {
        bool ok = false;
        const int v = t.trimmed().toInt(&ok);
        if (!ok)
            break; // counting stops at the first text that is no whole number
        if (v >= 1 && v <= kMaxNumber)
            ++count[v];
    }
    for (int n = 1; n <= kMaxNumber; ++n)
        r.bars.append({n, double(count[n]), primeColour(n)});
    // The bars get the default axis floor 0 and the message title, built from an empty TitleData.
    finishBars(r);
    buildTitle(r, TitleData{}, o);
    return r;
}

} // namespace pelkarun
