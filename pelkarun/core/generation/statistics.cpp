#include "pelkarun/core/generation/statistics.h"

#include "pelkarun/core/generation/drawbits.h"
#include "platform/regional.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>

namespace pelkarun {

namespace {

constexpr int kMaxNumber = 50;
constexpr int kEuroTableSize = 256; // any euro limit a byte can name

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

int clampEuroMax(int s) { return std::clamp(s, 0, kEuroTableSize - 1); }

// ---- the draw file cache ---------------------------------------------------------------------

struct FileIdentity {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t ctimeNs = 0;
    bool operator==(const FileIdentity &o) const = default;
};

FileIdentity identityOf(const struct stat &st);

FileIdentity identityOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return FileIdentity{};
    return identityOf(st);
}

struct FileEntry {
    FileIdentity identity;
    std::shared_ptr<const QVector<TZiehung>> records;
    std::shared_ptr<const DrawBits> bits;
    quint64 sourceId = 0;
};

struct Cache {
    std::mutex mutex;
    std::map<QString, FileEntry> files;
};

Cache &cache()
{
    static Cache c;
    return c;
}

std::atomic<quint64> g_nextSourceId{1};

constexpr std::size_t kMaxCachedFiles = 16;

// ---- the statistics over records --------------------------------------------------------------

struct Window {
    double start;
    double end;
    bool startInclusive;
    bool contains(double d) const
    {
        // NaN dates of a damaged record fail both tests
        return (startInclusive ? start <= d : start < d) && d <= end;
    }
};

Window windowFor(Statistic kind, const DateWindow &w)
{
    const double start = w.start.isValid() ? platform::dateToDayNumber(w.start) : 0.0;
    const double end = w.end.isValid() ? platform::dateToDayNumber(w.end) : 0.0;
    return Window{start, end, statisticTraits(kind).startInclusive};
}

bool validMain(int b) { return b >= 1 && b <= kMaxNumber; }

// The set of a draw's valid main numbers as bits 1..50.
std::uint64_t mainMask(const TZiehung &z)
{
    std::uint64_t m = 0;
    for (int k = 0; k < 5; ++k) {
        const int b = z.Ziehungszahlen[k];
        if (validMain(b))
            m |= std::uint64_t(1) << b;
    }
    return m;
}

void finishMinMax(StatisticsResult &r)
{
    if (r.bars.isEmpty()) {
        r.minimum = r.maximum = 0.0;
        return;
    }
    double lo = r.bars.first().y;
    double hi = lo;
    for (const StatisticBar &b : r.bars) {
        lo = std::min(lo, b.y);
        hi = std::max(hi, b.y);
    }
    r.minimum = lo;
    r.maximum = hi;
}

// Fields kept for the titles, filled by compute and read by buildTitle.
struct TitleData {
    long long crossSumTotal = 0;
    int crossSumDraws = 0;
    // PairsWith
    double overallMax = 0, overallMin = 0;
    int maxX = 0, maxY = 0, minX = 0, minY = 0;
    int chosenMaxPartner = 0, chosenMinPartner = 0;
    long long chosenTotal = 0;
};

using PairMatrix = std::array<std::array<int, kMaxNumber + 1>, kMaxNumber + 1>;

// The pairs-with bars, limits and title data from the full pair matrix.
void finishPairsWith(const PairMatrix &m, int chosen, StatisticsResult &r, TitleData &td)
{
    double overallMin = 999999, overallMax = 0, chosenMin = 999999, chosenMax = 0;
    for (int y = 1; y <= kMaxNumber; ++y) {
        for (int x = 1; x <= kMaxNumber; ++x) {
            const int v = m[x][y];
            r.total += v;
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
            if (y == chosen) {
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
    }
    td.overallMax = overallMax;
    td.overallMin = overallMin;
    r.chosenMaximum = chosenMax;
    r.chosenMinimum = chosenMin;
    r.maximum = chosenMax;
    r.minimum = chosenMin;
    r.limitsFixed = true;
    r.axisFloor = 1;
}

StatisticsResult computeCore(Statistic kind, const QVector<TZiehung> &records, const DateWindow &dw,
                             const StatisticsOptions &o, TitleData &td)
{
    StatisticsResult r;
    r.kind = kind;
    const Window w = windowFor(kind, dw);
    const int euroMax = clampEuroMax(o.sternenzahlMax);

    switch (kind) {
    case Statistic::Distribution: {
        std::array<int, kMaxNumber + 1> count{};
        for (const TZiehung &z : records) {
            if (!w.contains(z.Ziehungsdatum))
                continue;
            ++r.draws;
            int sum = 0;
            bool complete = true;
            for (int k = 0; k < 5; ++k) {
                const int b = z.Ziehungszahlen[k];
                if (validMain(b)) {
                    ++count[b];
                    sum += b;
                } else {
                    complete = false;
                }
            }
            if (complete) {
                td.crossSumTotal += sum;
                ++td.crossSumDraws;
            }
        }
        r.bars.reserve(kMaxNumber);
        for (int n = 1; n <= kMaxNumber; ++n)
            r.bars.append({n, double(count[n]), primeColour(n)});
        finishMinMax(r);
        r.limitsFixed = true;
        r.axisFloor = 0;
        break;
    }
    case Statistic::Pairs:
    case Statistic::RunsOfThree:
    case Statistic::RunsOfFour: {
        const int len = kind == Statistic::Pairs ? 2 : kind == Statistic::RunsOfThree ? 3 : 4;
        const int starts = kind == Statistic::Pairs ? 49 : 48;
        const int points = kind == Statistic::Pairs ? 49 : kind == Statistic::RunsOfThree ? 48 : 50;
        std::array<int, kMaxNumber + 1> count{};
        const std::uint64_t run = (std::uint64_t(1) << len) - 1;
        for (const TZiehung &z : records) {
            if (!w.contains(z.Ziehungsdatum))
                continue;
            ++r.draws;
            const std::uint64_t m = mainMask(z);
            for (int i = 1; i <= starts && i + len - 1 <= kMaxNumber; ++i) {
                if (((m >> i) & run) == run) {
                    ++count[i];
                    ++r.total;
                }
            }
        }
        r.bars.reserve(points);
        for (int i = 1; i <= points; ++i)
            r.bars.append({i, double(count[i]), BarColour::Series});
        finishMinMax(r);
        if (kind == Statistic::RunsOfFour) {
            // automatic scaling of bars that start at 0: 0 to the largest bar
            r.limitsFixed = false;
            r.minimum = std::min(0.0, r.minimum);
        } else {
            r.limitsFixed = true;
            r.axisFloor = 0;
        }
        break;
    }
    case Statistic::CrossSums: {
        std::array<int, 280> count{};
        int lo = 500, hi = 0;
        for (const TZiehung &z : records) {
            if (!w.contains(z.Ziehungsdatum))
                continue;
            ++r.draws;
            int s = 0;
            bool complete = true;
            for (int k = 0; k < 5; ++k) {
                const int b = z.Ziehungszahlen[k];
                if (validMain(b))
                    s += b;
                else
                    complete = false;
            }
            if (!complete)
                continue; // a sum of fewer than five numbers is no cross sum
            ++count[s];
            lo = std::min(lo, s);
            hi = std::max(hi, s);
            td.crossSumTotal += s;
            ++td.crossSumDraws;
        }
        for (int s = lo; s <= hi; ++s)
            r.bars.append({s, double(count[s]), BarColour::Series});
        finishMinMax(r);
        r.limitsFixed = false;
        r.minimum = std::min(0.0, r.minimum);
        break;
    }
    case Statistic::Overdue: {
        std::array<int, kMaxNumber + 1> age;
        age.fill(1);
        for (const TZiehung &z : records) {
            if (!w.contains(z.Ziehungsdatum))
                continue;
            ++r.draws;
            for (int &a : age)
                ++a;
            for (int k = 0; k < 5; ++k) {
                const int b = z.Ziehungszahlen[k];
                if (validMain(b))
                    age[b] = 1;
            }
        }
        r.bars.reserve(kMaxNumber);
        for (int n = 1; n <= kMaxNumber; ++n)
            r.bars.append({n, double(age[n]), primeColour(n)});
        finishMinMax(r);
        r.limitsFixed = true;
        r.axisFloor = 0;
        break;
    }
    case Statistic::EuroFrequency:
    case Statistic::EuroOverdue: {
        const bool overdue = kind == Statistic::EuroOverdue;
        std::array<int, kEuroTableSize> v{};
        for (const TZiehung &z : records) {
            if (!w.contains(z.Ziehungsdatum))
                continue;
            ++r.draws;
            if (overdue) {
                for (int e = 1; e <= euroMax; ++e)
                    ++v[e];
            }
            for (int k = 6; k < 8; ++k) {
                const int b = z.Ziehungszahlen[k];
                if (b < 1 || b > euroMax)
                    continue;
                if (overdue)
                    v[b] = 1;
                else
                    ++v[b];
            }
        }
        for (int e = 1; e <= euroMax; ++e)
            r.bars.append({e, double(v[e]), BarColour::Series});
        finishMinMax(r);
        r.limitsFixed = true;
        r.axisFloor = -100;
        break;
    }
    case Statistic::PairsWith: {
        const int chosen = std::clamp(o.chosenNumber, 1, kMaxNumber);
        PairMatrix m{};
        for (const TZiehung &z : records) {
            if (!w.contains(z.Ziehungsdatum))
                continue;
            ++r.draws;
            for (int a = 0; a < 5; ++a) {
                const int x = z.Ziehungszahlen[a];
                if (!validMain(x))
                    continue;
                for (int b = 0; b < 5; ++b) {
                    const int y = z.Ziehungszahlen[b];
                    if (a != b && validMain(y))
                        ++m[x][y];
                }
            }
        }
        finishPairsWith(m, chosen, r, td);
        break;
    }
    case Statistic::TipDistribution: break;
    }
    return r;
}

// The same statistics from the number sets of the draw file: counts are population counts of
// a number's set within the window's set. Equal to computeCore for every file (the tests
// compare them); where the CPU has a population-count instruction it is used.
#if defined(__x86_64__) && defined(__GNUC__)
#define PELKARUN_POPCOUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define PELKARUN_POPCOUNT_CLONES
#endif

PELKARUN_POPCOUNT_CLONES
StatisticsResult computeFromBits(Statistic kind, const DrawBits &db, const DateWindow &dw,
                                 const StatisticsOptions &o, TitleData &td)
{
    StatisticsResult r;
    r.kind = kind;
    const Window w = windowFor(kind, dw);
    const int euroMax = clampEuroMax(o.sternenzahlMax);
    std::vector<std::uint64_t> window;
    db.windowBits(w.start, w.end, w.startInclusive, window);
    const std::size_t words = window.size();
    for (std::uint64_t bits : window)
        r.draws += std::popcount(bits);
    const auto inWindow = [&](int record) {
        return (window[std::size_t(record / 64)] >> (record % 64)) & 1;
    };
    // window records after the given one
    const auto windowAfter = [&](int record) {
        const std::size_t word = std::size_t(record / 64);
        int n = std::popcount(window[word] & (~std::uint64_t(1) << (record % 64)));
        for (std::size_t k = word + 1; k < words; ++k)
            n += std::popcount(window[k]);
        return n;
    };
    // the last window record in a set, -1 when none
    const auto lastIn = [&](const std::uint64_t *a, const std::uint64_t *b) {
        for (std::size_t k = words; k-- > 0;) {
            const std::uint64_t bits = ((a ? a[k] : 0) | (b ? b[k] : 0)) & window[k];
            if (bits)
                return int(k * 64) + 63 - std::countl_zero(bits);
        }
        return -1;
    };

    switch (kind) {
    case Statistic::Distribution: {
        std::array<int, kMaxNumber + 1> count{};
        for (int n = 1; n <= kMaxNumber; ++n) {
            const std::uint64_t *set = db.main(n);
            int c = 0;
            for (std::size_t k = 0; k < words; ++k)
                c += std::popcount(set[k] & window[k]);
            count[n] = c;
        }
        for (int rec : db.repeats()) {
            if (!inWindow(rec))
                continue;
            // the sets count a number once per record; a damaged record may hold it twice
            std::uint64_t seen = 0;
            for (std::uint8_t b : db.mainBytes(rec)) {
                if (b >= 1 && b <= kMaxNumber && (seen >> b & 1))
                    ++count[b];
                seen |= std::uint64_t(b >= 1 && b <= kMaxNumber) << (b & 63);
            }
        }
        for (std::size_t k = 0; k < words; ++k)
            for (std::uint64_t bits = window[k]; bits; bits &= bits - 1) {
                const int sum = db.sum(int(k * 64) + std::countr_zero(bits));
                if (sum >= 0) {
                    td.crossSumTotal += sum;
                    ++td.crossSumDraws;
                }
            }
        r.bars.reserve(kMaxNumber);
        for (int n = 1; n <= kMaxNumber; ++n)
            r.bars.append({n, double(count[n]), primeColour(n)});
        finishMinMax(r);
        r.limitsFixed = true;
        r.axisFloor = 0;
        break;
    }
    case Statistic::Pairs:
    case Statistic::RunsOfThree:
    case Statistic::RunsOfFour: {
        const int len = kind == Statistic::Pairs ? 2 : kind == Statistic::RunsOfThree ? 3 : 4;
        const int starts = kind == Statistic::Pairs ? 49 : 48;
        const int points = kind == Statistic::Pairs ? 49 : kind == Statistic::RunsOfThree ? 48 : 50;
        r.bars.reserve(points);
        for (int i = 1; i <= points; ++i) {
            int c = 0;
            if (i <= starts && i + len - 1 <= kMaxNumber) {
                for (std::size_t k = 0; k < words; ++k) {
                    std::uint64_t bits = window[k];
                    for (int j = 0; j < len; ++j)
                        bits &= db.main(i + j)[k];
                    c += std::popcount(bits);
                }
            }
            r.total += c;
            r.bars.append({i, double(c), BarColour::Series});
        }
        finishMinMax(r);
        if (kind == Statistic::RunsOfFour) {
            r.limitsFixed = false;
            r.minimum = std::min(0.0, r.minimum);
        } else {
            r.limitsFixed = true;
            r.axisFloor = 0;
        }
        break;
    }
    case Statistic::CrossSums: {
        std::array<int, 280> count{};
        int lo = 500, hi = 0;
        for (std::size_t k = 0; k < words; ++k)
            for (std::uint64_t bits = window[k]; bits; bits &= bits - 1) {
                const int sum = db.sum(int(k * 64) + std::countr_zero(bits));
                if (sum < 0)
                    continue;
                ++count[std::size_t(sum)];
                lo = std::min(lo, sum);
                hi = std::max(hi, sum);
                td.crossSumTotal += sum;
                ++td.crossSumDraws;
            }
        for (int v = lo; v <= hi; ++v)
            r.bars.append({v, double(count[std::size_t(v)]), BarColour::Series});
        finishMinMax(r);
        r.limitsFixed = false;
        r.minimum = std::min(0.0, r.minimum);
        break;
    }
    case Statistic::Overdue: {
        r.bars.reserve(kMaxNumber);
        for (int n = 1; n <= kMaxNumber; ++n) {
            const int last = lastIn(db.main(n), nullptr);
            const int age = last < 0 ? r.draws + 1 : windowAfter(last) + 1;
            r.bars.append({n, double(age), primeColour(n)});
        }
        finishMinMax(r);
        r.limitsFixed = true;
        r.axisFloor = 0;
        break;
    }
    case Statistic::EuroFrequency:
    case Statistic::EuroOverdue: {
        const bool overdue = kind == Statistic::EuroOverdue;
        for (int e = 1; e <= euroMax; ++e) {
            const std::uint64_t *first = db.euro(0, e);
            const std::uint64_t *second = db.euro(1, e);
            int v = 0;
            if (overdue) {
                const int last = lastIn(first, second);
                v = last < 0 ? r.draws : windowAfter(last) + 1;
            } else {
                for (std::size_t k = 0; k < words; ++k)
                    v += std::popcount((first ? first[k] : 0) & window[k])
                         + std::popcount((second ? second[k] : 0) & window[k]);
            }
            r.bars.append({e, double(v), BarColour::Series});
        }
        finishMinMax(r);
        r.limitsFixed = true;
        r.axisFloor = -100;
        break;
    }
    case Statistic::PairsWith: {
        // each unordered pair of places once; the matrix is symmetric (a number held twice by
        // a damaged record counts twice on the diagonal, as the ordered count does)
        PairMatrix m{};
        for (std::size_t k = 0; k < words; ++k)
            for (std::uint64_t bits = window[k]; bits; bits &= bits - 1) {
                const int record = int(k * 64) + std::countr_zero(bits);
                if (!db.repeated(record)) {
                    const std::uint64_t mask = db.mainMask(record);
                    for (std::uint64_t a = mask; a; a &= a - 1) {
                        auto &row = m[std::size_t(std::countr_zero(a))];
                        for (std::uint64_t b = a & (a - 1); b; b &= b - 1)
                            ++row[std::size_t(std::countr_zero(b))];
                    }
                    continue;
                }
                const auto &bytes = db.mainBytes(record);
                int valid[5];
                int n = 0;
                for (std::uint8_t b : bytes)
                    if (validMain(b))
                        valid[n++] = b;
                for (int a = 0; a < n; ++a)
                    for (int b = a + 1; b < n; ++b) {
                        const int x = valid[a], y = valid[b];
                        if (x == y)
                            m[x][x] += 2;
                        else
                            ++m[std::min(x, y)][std::max(x, y)];
                    }
            }
        for (int x = 1; x <= kMaxNumber; ++x)
            for (int y = x + 1; y <= kMaxNumber; ++y)
                m[y][x] = m[x][y];
        finishPairsWith(m, std::clamp(o.chosenNumber, 1, kMaxNumber), r, td);
        break;
    }
    case Statistic::TipDistribution: break;
    }
    return r;
}

QString msg(const StatisticsOptions &o, int index)
{
    return o.message ? o.message(index) : builtInMessage(index);
}

QString num(long long v) { return QString::number(v); }
QString num(double v) { return QString::number(static_cast<long long>(v)); }

// The chosen number of PairsWith as it takes part in the computation.
int chosenOf(const StatisticsOptions &o) { return std::clamp(o.chosenNumber, 1, kMaxNumber); }

void buildTitle(StatisticsResult &r, const TitleData &td, const StatisticsOptions &o)
{
    const QString blanks4(4, QLatin1Char(' '));
    const QString blanks5(5, QLatin1Char(' '));
    const QString blanks8(8, QLatin1Char(' '));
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
        const long long average = static_cast<long long>(
            std::nearbyint(double(td.crossSumTotal) / double(td.crossSumDraws)));
        if (r.kind == Statistic::Distribution)
            r.title = msg(o, Msg::DistributionTitle) + blanks5 + msg(o, Msg::DrawsLabel)
                      + num(static_cast<long long>(r.draws)) + blanks4 + msg(o, Msg::CrossSumLabel)
                      + num(average);
        else
            r.title = msg(o, Msg::CrossSumDistributionTitle) + blanks4 + msg(o, Msg::DrawsLabel)
                      + num(static_cast<long long>(r.draws)) + blanks5 + msg(o, Msg::CrossSumLabel)
                      + num(average);
        return;
    }
    case Statistic::Pairs:
    case Statistic::RunsOfThree:
    case Statistic::RunsOfFour: {
        const int m = r.kind == Statistic::Pairs         ? Msg::PairsFound
                      : r.kind == Statistic::RunsOfThree ? Msg::RunsOf3Found
                                                         : Msg::RunsOf4Found;
        r.title = msg(o, Msg::DrawsLabel) + num(static_cast<long long>(r.draws)) + blanks8
                  + msg(o, m) + num(r.total);
        return;
    }
    case Statistic::Overdue: r.title = msg(o, Msg::OverdueTitle); return;
    case Statistic::EuroFrequency: r.title = msg(o, Msg::EuroFrequencyTitle); return;
    case Statistic::EuroOverdue: r.title = msg(o, Msg::EuroOverdueTitle); return;
    case Statistic::TipDistribution: r.title = msg(o, Msg::TipDistributionTitle); return;
    case Statistic::PairsWith: {
        const QString c = num(static_cast<long long>(chosenOf(o)));
        r.title =
            QStringLiteral("Max (") + num(static_cast<long long>(td.maxX)) + QLatin1Char(',')
            + num(static_cast<long long>(td.maxY)) + QStringLiteral("): ") + num(td.overallMax)
            + QStringLiteral("   Min (") + num(static_cast<long long>(td.minX)) + QLatin1Char(',')
            + num(static_cast<long long>(td.minY)) + QStringLiteral("): ") + num(td.overallMin)
            + QStringLiteral("   Paare gesamt:") + num(r.total) + QStringLiteral("  Max (") + c
            + QLatin1Char(',') + num(static_cast<long long>(td.chosenMaxPartner))
            + QStringLiteral("): ") + num(r.chosenMaximum) + QStringLiteral("  Min (") + c
            + QLatin1Char(',') + num(static_cast<long long>(td.chosenMinPartner))
            + QStringLiteral("): ") + num(r.chosenMinimum) + QStringLiteral("  Paare mit ") + c
            + QStringLiteral(": ") + num(td.chosenTotal);
        // the axis refuses a maximum below the floor of 1: the handler ends before its title
        r.titleSet = r.chosenMaximum >= 1;
        return;
    }
    }
}

} // namespace

// ---- public ------------------------------------------------------------------------------------

bool StatisticsResult::sameData(const StatisticsResult &o) const
{
    return kind == o.kind && fileError == o.fileError && bars == o.bars && minimum == o.minimum
           && maximum == o.maximum && limitsFixed == o.limitsFixed && axisFloor == o.axisFloor
           && title == o.title && titleSet == o.titleSet && draws == o.draws && total == o.total
           && chosenMaximum == o.chosenMaximum && chosenMinimum == o.chosenMinimum;
}

StatisticTraits statisticTraits(Statistic kind)
{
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

DrawSource::DrawSource(const QString &path) : m_path(path) {}

DrawSource DrawSource::fromRecords(const QVector<TZiehung> &records)
{
    DrawSource s;
    s.m_fixed = std::make_shared<const QVector<TZiehung>>(records);
    s.m_fixedBits = std::make_shared<const DrawBits>(records);
    s.m_fixedId = g_nextSourceId.fetch_add(1);
    return s;
}

namespace {

FileIdentity identityOf(const struct stat &st)
{
    FileIdentity id;
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.ctimeNs = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return id;
}

// The records of a draw file and their number sets; an entry without records when unreadable.
// Caller holds the mutex.
FileEntry entryLocked(const QString &path, QString *errorText)
{
    Cache &c = cache();
    const FileIdentity id = identityOf(path);
    auto it = c.files.find(path);
    if (it != c.files.end() && id.exists && it->second.identity == id)
        return it->second;
    if (it != c.files.end())
        c.files.erase(it);

    DrawFileContents read = readDrawFile(path);
    if (!read.ok) {
        if (errorText)
            *errorText = read.error;
        return {};
    }
    auto records = std::make_shared<QVector<TZiehung>>(std::move(read.records));
    // Re-check after reading: a file replaced meanwhile is not cached under the old identity.
    const FileIdentity after = identityOf(path);
    FileEntry entry{id, records, std::make_shared<const DrawBits>(*records),
                    g_nextSourceId.fetch_add(1)};
    if (after == id && id.exists && qint64(id.size) == read.bytesRead) {
        if (c.files.size() >= kMaxCachedFiles)
            c.files.clear();
        c.files[path] = entry;
    }
    return entry;
}

} // namespace

std::shared_ptr<const QVector<TZiehung>> DrawSource::records(QString *errorText) const
{
    if (m_fixed)
        return m_fixed;
    std::lock_guard<std::mutex> lock(cache().mutex);
    return entryLocked(m_path, errorText).records;
}

StatisticsResult computeStatistic(Statistic kind, const DrawSource &src, const DateWindow &w,
                                  const StatisticsOptions &o)
{
    if (kind == Statistic::TipDistribution) {
        StatisticsResult r;
        r.kind = kind;
        return r;
    }
    std::shared_ptr<const DrawBits> bits;
    QString error;
    if (src.fixedRecords()) {
        bits = src.fixedBits();
    } else {
        std::lock_guard<std::mutex> lock(cache().mutex);
        bits = entryLocked(src.path(), &error).bits;
    }

    if (!bits) {
        if (kind == Statistic::EuroOverdue) {
            // this handler never checked the file: it draws from an empty history
            StatisticsResult r = computeStatisticUncached(kind, {}, w, o);
            r.errorText = error;
            return r;
        }
        StatisticsResult r;
        r.kind = kind;
        r.fileError = true;
        r.errorText = error;
        return r;
    }

    // Nothing but the file's records and number sets is kept between calls: every call
    // computes its statistic anew.
    TitleData td;
    StatisticsResult r = computeFromBits(kind, *bits, w, o, td);
    buildTitle(r, td, o);
    return r;
}

StatisticsResult computeStatisticUncached(Statistic kind, const QVector<TZiehung> &records,
                                          const DateWindow &w, const StatisticsOptions &o)
{
    TitleData td;
    StatisticsResult r = computeCore(kind, records, w, o, td);
    if (kind != Statistic::TipDistribution)
        buildTitle(r, td, o);
    return r;
}

StatisticsResult numberDistribution(const DrawSource &s, const DateWindow &w,
                                    const StatisticsOptions &o)
{
    return computeStatistic(Statistic::Distribution, s, w, o);
}
StatisticsResult neighbourPairs(const DrawSource &s, const DateWindow &w,
                                const StatisticsOptions &o)
{
    return computeStatistic(Statistic::Pairs, s, w, o);
}
StatisticsResult runsOfThree(const DrawSource &s, const DateWindow &w, const StatisticsOptions &o)
{
    return computeStatistic(Statistic::RunsOfThree, s, w, o);
}
StatisticsResult runsOfFour(const DrawSource &s, const DateWindow &w, const StatisticsOptions &o)
{
    return computeStatistic(Statistic::RunsOfFour, s, w, o);
}
StatisticsResult crossSums(const DrawSource &s, const DateWindow &w, const StatisticsOptions &o)
{
    return computeStatistic(Statistic::CrossSums, s, w, o);
}
StatisticsResult overdueNumbers(const DrawSource &s, const DateWindow &w,
                                const StatisticsOptions &o)
{
    return computeStatistic(Statistic::Overdue, s, w, o);
}
StatisticsResult euroFrequency(const DrawSource &s, const DateWindow &w, const StatisticsOptions &o)
{
    return computeStatistic(Statistic::EuroFrequency, s, w, o);
}
StatisticsResult overdueEuroNumbers(const DrawSource &s, const DateWindow &w,
                                    const StatisticsOptions &o)
{
    return computeStatistic(Statistic::EuroOverdue, s, w, o);
}
StatisticsResult pairsWithNumber(const DrawSource &s, const DateWindow &w,
                                 const StatisticsOptions &o)
{
    return computeStatistic(Statistic::PairsWith, s, w, o);
}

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
    finishMinMax(r);
    r.limitsFixed = true;
    r.axisFloor = 0;
    buildTitle(r, TitleData{}, o);
    return r;
}

void clearStatisticsCache()
{
    std::lock_guard<std::mutex> lock(cache().mutex);
    cache().files.clear();
}

} // namespace pelkarun
