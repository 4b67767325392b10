#include "pelkarun/core/generation/statistics.h"

#include "pelkarun/core/generation/drawbits.h"
#include "platform/filechanges.h"
#include "platform/regional.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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

struct FileEntry {
    FileStamp stamp;
    std::shared_ptr<const QVector<TZiehung>> records;
    std::shared_ptr<const DrawBits> bits;
    quint64 sourceId = 0;
    QByteArray folder;
    QByteArray name;
    // Open while the file's folder reports its changes: until one comes it need not be looked
    // at, and written in place it is read again without opening it. Without it the file's
    // changes are not all reported, and its stamp tells them.
    std::shared_ptr<OpenDrawFile> file;
    bool writtenInPlace = false;
    // Its name now leads to another file: opened anew, its number sets kept until then for
    // the records the new file shares with it.
    bool replaced = false;
};

struct Cache {
    std::mutex mutex;
    std::map<QString, FileEntry> files;
    platform::FileChanges changes;

    // Entries whose file was reported changed must read it again, and open it again where its
    // name may now lead to another file.
    void takeChanges()
    {
        bool everything = false;
        const std::vector<platform::FileChanges::Change> changed = changes.take(everything);
        if (changed.empty() && !everything)
            return;
        for (auto &file : files) {
            FileEntry &entry = file.second;
            const bool watched = entry.file != nullptr;
            bool replaced = watched && everything;
            for (const auto &c : changed) {
                if (!watched || c.folder != entry.folder
                    || !(c.name.isEmpty() || c.name == entry.name))
                    continue;
                replaced = replaced || c.replaced;
                entry.writtenInPlace = true;
            }
            if (replaced) {
                entry.file.reset();
                entry.replaced = true;
            }
        }
    }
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

// The smallest and largest bar, and how the value axis is set for the kind (pairs with a number
// sets its own limits).
void finishBars(StatisticsResult &r)
{
    finishMinMax(r);
    switch (r.kind) {
    case Statistic::RunsOfFour:
    case Statistic::CrossSums:
        // automatic scaling of bars that start at 0: 0 to the largest bar
        r.limitsFixed = false;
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
    long long crossSumTotal = 0;
    int crossSumDraws = 0;
    // PairsWith
    double overallMax = 0, overallMin = 0;
    int maxX = 0, maxY = 0, minX = 0, minY = 0;
    int chosenMaxPartner = 0, chosenMinPartner = 0;
    long long chosenTotal = 0;
};

using PairMatrix = std::array<std::array<int, kMaxNumber + 1>, kMaxNumber + 1>;

// The limits of pairs with a number: the chosen number's extremes set the axis above a floor of 1.
void finishPairsWithLimits(double overallMax, double overallMin, double chosenMax, double chosenMin,
                           StatisticsResult &r, TitleData &td)
{
    td.overallMax = overallMax;
    td.overallMin = overallMin;
    r.chosenMaximum = chosenMax;
    r.chosenMinimum = chosenMin;
    r.maximum = chosenMax;
    r.minimum = chosenMin;
    r.limitsFixed = true;
    r.axisFloor = 1;
}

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
    finishPairsWithLimits(overallMax, overallMin, chosenMax, chosenMin, r, td);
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
        finishBars(r);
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
        finishBars(r);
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
        finishBars(r);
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
        finishBars(r);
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
        finishBars(r);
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

// Room for the bars from..to, filled in place: appending one by one costs more than the
// counting. (Plain loops fill them: a lambda called through a template would lose the
// population-count instruction of the caller's clone.)
StatisticBar *barsFor(StatisticsResult &r, int from, int to)
{
    r.bars.resize(std::max(0, to - from + 1));
    return r.bars.data();
}

// The pairs-with bars, limits and title data from pair counts by cell (see DrawBits): the same
// as finishPairsWith over the full matrix. Walking the cells x <= y in order of x, then y, meets
// each value where the matrix walk (rows y, then columns x) first meets it, at (x = y', y = x').
void finishPairsWithCells(const int *cells, int chosen, StatisticsResult &r, TitleData &td)
{
    int overallMin = 999999, overallMax = 0;
    long long offDiagonal = 0, diagonal = 0;
    for (int a = 1; a <= kMaxNumber; ++a) {
        const int *row = cells + DrawBits::pairCell(a, a) - a;
        const int d = row[a];
        diagonal += d;
        if (d > overallMax) {
            overallMax = d;
            td.maxX = a;
            td.maxY = a;
        }
        // the row's extremes without positions; a row that beats them is walked again
        int rowMin = overallMin, rowMax = overallMax;
        long long rowSum = 0;
        for (int b = a + 1; b <= kMaxNumber; ++b) {
            const int v = row[b];
            rowSum += v;
            rowMin = std::min(rowMin, v);
            rowMax = std::max(rowMax, v);
        }
        offDiagonal += rowSum;
        if (rowMin < overallMin) {
            int b = a + 1;
            while (row[b] != rowMin)
                ++b;
            overallMin = rowMin;
            td.minX = b;
            td.minY = a;
        }
        if (rowMax > overallMax) {
            int b = a + 1;
            while (row[b] != rowMax)
                ++b;
            overallMax = rowMax;
            td.maxX = b;
            td.maxY = a;
        }
    }
    r.total = 2 * offDiagonal + diagonal;
    int chosenMin = 999999, chosenMax = 0;
    StatisticBar *bar = barsFor(r, 1, kMaxNumber);
    for (int x = 1; x <= kMaxNumber; ++x) {
        const int v = cells[DrawBits::pairCell(std::min(x, chosen), std::max(x, chosen))];
        td.chosenTotal += v;
        if (v < chosenMin && x != chosen) {
            chosenMin = v;
            td.chosenMinPartner = x;
        }
        if (v > chosenMax) {
            chosenMax = v;
            td.chosenMaxPartner = x;
        }
        *bar++ = StatisticBar{x, double(v), BarColour::Blue};
    }
    finishPairsWithLimits(overallMax, overallMin, chosenMax, chosenMin, r, td);
}

PELKARUN_POPCOUNT_CLONES
StatisticsResult computeFromBits(Statistic kind, const DrawBits &db, const DateWindow &dw,
                                 const StatisticsOptions &o, TitleData &td)
{
    StatisticsResult r;
    r.kind = kind;
    const Window w = windowFor(kind, dw);
    const int euroMax = clampEuroMax(o.sternenzahlMax);
    // kept per thread: the statistics are asked for on every attempt of a generator run
    thread_local DrawBits::Window span;
    db.windowBits(w.start, w.end, w.startInclusive, span);
    const std::vector<std::uint64_t> &window = span.bits;
    const std::size_t words = window.size();
    for (std::uint64_t bits : window)
        r.draws += std::popcount(bits);
    const auto inWindow = [&](int record) {
        return (window[std::size_t(record / 64)] >> (record % 64)) & 1;
    };
    const auto forEachRecord = [&](auto &&f) {
        for (std::size_t k = 0; k < words; ++k)
            for (std::uint64_t bits = window[k]; bits; bits &= bits - 1)
                f(int(k * 64) + std::countr_zero(bits));
    };
    // how many records of a set lie in the window
    const auto countIn = [&](const std::uint64_t *set) {
        int c = 0;
        for (std::size_t k = 0; k < words; ++k)
            c += std::popcount(set[k] & window[k]);
        return c;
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
    // cross sums of the window: counts by sum, their total and how many
    const auto crossSumsOfWindow = [&](int *count, long long &total, int &draws) {
        if (span.consecutive) {
            if (span.first < span.last)
                db.addSums(span.first, span.last, count, total, draws);
            return;
        }
        forEachRecord([&](int record) {
            const int sum = db.sum(record);
            if (sum < 0)
                return;
            if (count)
                ++count[sum];
            total += sum;
            ++draws;
        });
    };

    switch (kind) {
    case Statistic::Distribution: {
        std::array<int, kMaxNumber + 1> count{};
        for (int n = 1; n <= kMaxNumber; ++n)
            count[n] = countIn(db.main(n));
        for (std::size_t k = 0; k < db.repeats().size(); ++k) {
            if (!inWindow(db.repeats()[k]))
                continue;
            // the sets count a number once per record; a damaged record may hold it twice
            std::uint64_t seen = 0;
            for (std::uint8_t b : db.repeatBytes(k)) {
                if (b >= 1 && b <= kMaxNumber && (seen >> b & 1))
                    ++count[b];
                seen |= std::uint64_t(b >= 1 && b <= kMaxNumber) << (b & 63);
            }
        }
        crossSumsOfWindow(nullptr, td.crossSumTotal, td.crossSumDraws); // total and count only
        StatisticBar *bar = barsFor(r, 1, kMaxNumber);
        for (int n = 1; n <= kMaxNumber; ++n)
            *bar++ = StatisticBar{n, double(count[n]), primeColour(n)};
        finishBars(r);
        break;
    }
    case Statistic::Pairs:
    case Statistic::RunsOfThree:
    case Statistic::RunsOfFour: {
        const int len = kind == Statistic::Pairs ? 2 : kind == Statistic::RunsOfThree ? 3 : 4;
        const int starts = kind == Statistic::Pairs ? 49 : 48;
        const int points = kind == Statistic::Pairs ? 49 : kind == Statistic::RunsOfThree ? 48 : 50;
        // word by word: the sets' words of one stretch of records side by side
        std::array<int, kMaxNumber + 1> count{};
        for (std::size_t k = 0; k < words; ++k) {
            if (!window[k])
                continue;
            std::array<std::uint64_t, kMaxNumber + 4> in; // set in full below: no zeroing first
            in[0] = in[kMaxNumber + 1] = in[kMaxNumber + 2] = in[kMaxNumber + 3] = 0;
            for (int n = 1; n <= kMaxNumber; ++n)
                in[std::size_t(n)] = db.main(n)[k] & window[k];
            for (int i = 1; i <= starts; ++i) {
                // the tests of len are the same for the whole loop: the compiler splits it
                std::uint64_t bits = in[std::size_t(i)] & in[std::size_t(i + 1)];
                if (len >= 3)
                    bits &= in[std::size_t(i + 2)];
                if (len == 4)
                    bits &= in[std::size_t(i + 3)];
                count[std::size_t(i)] += std::popcount(bits);
            }
        }
        StatisticBar *bar = barsFor(r, 1, points);
        for (int i = 1; i <= points; ++i) {
            const int c = i <= starts ? count[std::size_t(i)] : 0;
            r.total += c;
            *bar++ = StatisticBar{i, double(c), BarColour::Series};
        }
        finishBars(r);
        break;
    }
    case Statistic::CrossSums: {
        std::array<int, DrawBits::kSumSlots> count{};
        crossSumsOfWindow(count.data(), td.crossSumTotal, td.crossSumDraws);
        int lo = 0, hi = -1;
        if (td.crossSumDraws > 0) {
            lo = 0;
            while (count[std::size_t(lo)] == 0)
                ++lo;
            hi = DrawBits::kSumSlots - 1;
            while (count[std::size_t(hi)] == 0)
                --hi;
        }
        StatisticBar *bar = barsFor(r, lo, hi);
        for (int v = lo; v <= hi; ++v)
            *bar++ = StatisticBar{v, double(count[std::size_t(v)]), BarColour::Series};
        finishBars(r);
        break;
    }
    case Statistic::Overdue: {
        StatisticBar *bar = barsFor(r, 1, kMaxNumber);
        for (int n = 1; n <= kMaxNumber; ++n) {
            const int last = lastIn(db.main(n), nullptr);
            const int age = last < 0 ? r.draws + 1 : windowAfter(last) + 1;
            *bar++ = StatisticBar{n, double(age), primeColour(n)};
        }
        finishBars(r);
        break;
    }
    case Statistic::EuroFrequency:
    case Statistic::EuroOverdue: {
        const bool overdue = kind == Statistic::EuroOverdue;
        StatisticBar *bar = barsFor(r, 1, euroMax);
        for (int e = 1; e <= euroMax; ++e) {
            const std::uint64_t *first = db.euro(0, e);
            const std::uint64_t *second = db.euro(1, e);
            int v = 0;
            if (overdue) {
                const int last = lastIn(first, second);
                v = last < 0 ? r.draws : windowAfter(last) + 1;
            } else {
                v = (first ? countIn(first) : 0) + (second ? countIn(second) : 0);
            }
            *bar++ = StatisticBar{e, double(v), BarColour::Series};
        }
        finishBars(r);
        break;
    }
    case Statistic::PairsWith: {
        std::array<int, DrawBits::kPairCells> cells{};
        if (span.consecutive && span.first < span.last) {
            if (!db.addPairs(span.first, span.last, cells.data()))
                db.addRangePairs(span.first, span.last, cells.data());
        } else {
            forEachRecord([&](int record) { db.addRecordPairs(record, cells.data()); });
        }
        finishPairsWithCells(cells.data(), std::clamp(o.chosenNumber, 1, kMaxNumber), r, td);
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

// The chosen number of PairsWith as it takes part in the computation.
int chosenOf(const StatisticsOptions &o) { return std::clamp(o.chosenNumber, 1, kMaxNumber); }

// The title of every kind but PairsWith: message texts and the result's figures.
QString messageTitle(const StatisticsResult &r, const StatisticsOptions &o)
{
    const QString blanks4(4, QLatin1Char(' '));
    const QString blanks5(5, QLatin1Char(' '));
    const QString blanks8(8, QLatin1Char(' '));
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
        // one pass into a buffer: the title is rebuilt on every call
        char text[512]; // 14 numbers of at most 20 digits and the words
        char *at = text;
        char *const end = text + sizeof text;
        const auto put = [&](const char *piece) {
            const std::size_t n = std::strlen(piece);
            if (n <= std::size_t(end - at)) {
                std::memcpy(at, piece, n);
                at += n;
            }
        };
        const auto number = [&](double v) {
            const auto done = std::to_chars(at, end, static_cast<long long>(v));
            if (done.ec == std::errc())
                at = done.ptr;
        };
        const int c = chosenOf(o);
        put("Max (");
        number(td.maxX);
        put(",");
        number(td.maxY);
        put("): ");
        number(td.overallMax);
        put("   Min (");
        number(td.minX);
        put(",");
        number(td.minY);
        put("): ");
        number(td.overallMin);
        put("   Paare gesamt:");
        number(double(r.total));
        put("  Max (");
        number(c);
        put(",");
        number(td.chosenMaxPartner);
        put("): ");
        number(r.chosenMaximum);
        put("  Min (");
        number(c);
        put(",");
        number(td.chosenMinPartner);
        put("): ");
        number(r.chosenMinimum);
        put("  Paare mit ");
        number(c);
        put(": ");
        number(double(td.chosenTotal));
        r.title = QString::fromLatin1(text, at - text);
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
    return r.titleSet ? messageTitle(r, o) : r.title;
}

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

DrawSource::DrawSource(const QString &path) : m_path(path), m_encodedPath(QFile::encodeName(path))
{
}

DrawSource DrawSource::fromRecords(const QVector<TZiehung> &records)
{
    DrawSource s;
    s.m_fixed = std::make_shared<const QVector<TZiehung>>(records);
    s.m_fixedBits = std::make_shared<const DrawBits>(records);
    s.m_fixedId = g_nextSourceId.fetch_add(1);
    return s;
}

namespace {

// The records as read, their number sets, and a new source id, as every read makes.
void setRecords(FileEntry &entry, QVector<TZiehung> &&read, const DrawBits *earlier)
{
    auto records = std::make_shared<const QVector<TZiehung>>(std::move(read));
    entry.bits = std::make_shared<const DrawBits>(*records, earlier);
    entry.records = std::move(records);
    entry.sourceId = g_nextSourceId.fetch_add(1);
}

// The records of a draw file and their number sets; an entry without records when unreadable.
// Caller holds the mutex.
FileEntry entryLocked(const QString &path, const QByteArray &encodedPath, QString *errorText)
{
    Cache &c = cache();
    c.takeChanges();
    auto it = c.files.find(path);
    std::shared_ptr<const DrawBits> earlier;
    if (it != c.files.end() && it->second.file) {
        FileEntry &entry = it->second;
        if (!entry.writtenInPlace)
            return entry;
        entry.writtenInPlace = false;
        DrawFileContents read = entry.file->readAgain();
        if (read.ok) {
            setRecords(entry, std::move(read.records), entry.bits.get());
            return entry;
        }
        it->second.replaced = true; // opened anew below
    }
    if (it != c.files.end() && it->second.replaced) {
        earlier = std::move(it->second.bits);
        c.files.erase(it);
        it = c.files.end();
    }
    const bool unwatchable = it != c.files.end(); // kept, yet not open
    if (it != c.files.end()) {
        const FileStamp now = fileStampOf(encodedPath);
        if (now.exists && it->second.stamp == now)
            return it->second;
        c.files.erase(it);
    }

    // Watched before it is read, so that any change from then on is reported.
    std::shared_ptr<OpenDrawFile> file;
    DrawFileContents read;
    if (!unwatchable && c.changes.watch(encodedPath)) {
        file = std::make_shared<OpenDrawFile>();
        read = file->open(path, encodedPath);
        if (!file->isOpen())
            file.reset(); // a link, or unreadable: its changes are not all told
    } else {
        read = readDrawFile(path);
    }
    if (!read.ok) {
        if (errorText)
            *errorText = read.error;
        return {};
    }
    const qsizetype slash = encodedPath.lastIndexOf('/');
    FileEntry entry;
    entry.stamp = read.stamp;
    setRecords(entry, std::move(read.records), earlier.get());
    entry.folder = slash == 0 ? QByteArray("/") : encodedPath.left(slash);
    entry.name = encodedPath.mid(slash + 1);
    entry.file = std::move(file);
    // A file written while it was read is not kept: the next call reads it again.
    if (read.unchangedWhileRead) {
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
    return entryLocked(m_path, m_encodedPath, errorText).records;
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
        bits = entryLocked(src.path(), src.encodedPath(), &error).bits;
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
    finishBars(r);
    buildTitle(r, TitleData{}, o);
    return r;
}

void clearStatisticsCache()
{
    std::lock_guard<std::mutex> lock(cache().mutex);
    cache().files.clear();
}

} // namespace pelkarun
