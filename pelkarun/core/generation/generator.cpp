/*
 * Generates up to twelve tip rows, each of five main numbers 1..50 and two euro numbers. buildPool
 * must run first: it fills a weighted pool of main numbers from the statistics the parameters
 * select, then removes excluded entries. Each later step() call makes one attempt: it draws five
 * distinct pool entries, chooses euro numbers and tests the tip with checkRules. A passing tip, or
 * exhausted attempts, writes the row and moves on, and every written row joins the overlap table
 * that later tips are tested against. makeStatisticsProvider turns computeStatistic results into
 * the bars the run reads.
 */
#include "pelkarun/core/generation/generator.h"

#include "pelkarun/core/common/random.h"
#include "platform/regional.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace pelkarun {

namespace {

// Half to even; values a faulty statistic could give (NaN, huge) end up in int range.
int roundToInt(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::nearbyint(v);
    // Clamping keeps the int conversion defined: +infinity gives INT_MAX and -infinity gives
    // INT_MIN.
    if (r >= double(INT_MAX))
        return INT_MAX;
    if (r <= double(INT_MIN))
        return INT_MIN;
    return int(r);
}

double barAt(const StatisticBars &s, int index)
{
    // An index past the bars reads as 0, so a statistic with fewer bars than numbers gives zeros
    // for the rest.
    return index >= 0 && std::size_t(index) < s.bars.size() ? s.bars[std::size_t(index)] : 0.0;
}

// An edit's number as the run reads it; anything the edit guard would empty reads as 0.
int editValue(const QString &text, int max)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && v >= 1 && v <= max ? v : 0;
}

DrawNumbers numbersOf(const TZiehung &z)
{
    DrawNumbers d{};
    // All eight bytes are copied; hits compares the tip's euro numbers with places 6 and 7.
    for (int i = 0; i < 8; ++i)
        d[std::size_t(i)] = z.Ziehungszahlen[std::size_t(i)];
    return d;
}

// Only the five main numbers are sorted; euro places 5 and 6 keep their order.
void sortMain(std::array<int, 7> &t) { std::sort(t.begin(), t.begin() + 5); }

} // namespace

StatisticsProvider makeStatisticsProvider(DrawSource source)
{
    // The source is captured by value. Of the parameters, only the two dates and SternenzahlMax
    // reach the computation.
    return [source](StatisticKind kind, const GeneratorParams &p) {
        Statistic s = Statistic::Distribution;
        switch (kind) {
        case StatisticKind::Pairs: s = Statistic::Pairs; break;
        case StatisticKind::Runs3: s = Statistic::RunsOfThree; break;
        case StatisticKind::Runs4: s = Statistic::RunsOfFour; break;
        case StatisticKind::Frequency: s = Statistic::Distribution; break;
        case StatisticKind::Overdue: s = Statistic::Overdue; break;
        case StatisticKind::EuroFrequency: s = Statistic::EuroFrequency; break;
        case StatisticKind::EuroOverdue: s = Statistic::EuroOverdue; break;
        }
        StatisticsOptions o;
        o.sternenzahlMax = p.SternenzahlMax;
        const StatisticsResult r = computeStatistic(s, source, DateWindow{p.DateTimePicker2, p.DateTimePicker1}, o);
        StatisticBars out;
        out.bars.reserve(std::size_t(r.count()));
        for (const StatisticBar &b : r.bars)
            out.bars.push_back(b.y);
        out.min = r.minimum;
        out.max = r.maximum;
        out.ok = !r.fileError;
        out.error = r.errorText;
        return out;
    };
}

std::array<DrawNumbers, 3> lastThreeDraws(const QVector<TZiehung> &draws, const QDate &endDate)
{
    std::array<DrawNumbers, 3> out{};
    if (draws.isEmpty())
        return out;
    const double end = platform::dateToDayNumber(endDate);
    // Starts at the first record in file order dated on or after the end date, else at the last
    // record, and takes it and the two before it: days 10, 20, 30 with end day 25 give 30, 20, 10.
    // With fewer than three records the first one repeats; no records leave zeros.
    qsizetype idx = draws.size() - 1;
    for (qsizetype i = 0; i < draws.size(); ++i) {
        if (draws[i].Ziehungsdatum >= end) {
            idx = i;
            break;
        }
    }
    for (int k = 0; k < 3; ++k) {
        out[std::size_t(k)] = numbersOf(draws[idx]);
        if (idx > 0)
            --idx;
    }
    return out;
}

// ---------------------------------------------------------------- pool

bool NumberPool::append(int number)
{
    // Numbers outside 1..50 are refused, and so is any number once full() holds; callers may
    // append freely.
    if (number < 1 || number > 50 || full())
        return false;
    m_entries.push_back(std::uint8_t(number));
    return true;
}

void NumberPool::appendWeighted(int number, int weight)
{
    // A weight of 0 still adds one entry; a negative weight adds none, since the loop does not
    // run.
    if (weight == 0)
        weight = 1;
    for (int i = 0; i < weight; ++i)
        if (!append(number))
            break;
}

int NumberPool::count(int number) const
{
    return int(std::count(m_entries.begin(), m_entries.end(), std::uint8_t(number < 0 || number > 255 ? 0 : number)));
}

void NumberPool::compact(const std::vector<bool> &remove)
{
    std::size_t out = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (i >= remove.size() || !remove[i])
            m_entries[out++] = m_entries[i];
    m_entries.resize(out);
}

std::optional<int> NumberPool::rebuildFromChoice(const std::array<bool, 50> &checked,
                                                 const std::array<QString, 50> &weights)
{
    // Every checked weight is parsed before the pool is touched. The first checked number with an
    // unreadable weight is returned, and the pool stays as it was.
    std::array<int, 50> w{};
    for (int n = 1; n <= 50; ++n) {
        if (!checked[std::size_t(n - 1)])
            continue;
        bool ok = false;
        w[std::size_t(n - 1)] = weights[std::size_t(n - 1)].trimmed().toInt(&ok);
        if (!ok)
            return n;
    }
    clear();
    for (int n = 1; n <= 50; ++n)
        if (checked[std::size_t(n - 1)])
            appendWeighted(n, w[std::size_t(n - 1)]);
    return std::nullopt;
}

// ---------------------------------------------------------------- rules

namespace rules {

int overlap(const std::array<int, 5> &tip, const std::array<int, 5> &row)
{
    int c = 0;
    for (int a : tip)
        for (int b : row)
            if (a == b)
                ++c;
    return c;
}

// Passes when there are no rows. With CheckBox27, any row sharing more than UpDown3 or fewer than
// UpDown9 numbers fails the tip. CheckBox3 fails it only when every row shares more than UpDown3,
// and CheckBox24 only when every row shares fewer than UpDown9. With UpDown3 2, UpDown9 1 and
// overlaps 0 and 3, CheckBox27 fails while the other two pass.
bool overlapPasses(const std::array<int, 5> &tip, const std::vector<std::array<int, 5>> &rows,
                   const GeneratorParams &p)
{
    if (rows.empty())
        return true;
    bool marked = false;
    int mn = INT_MAX;
    int mx = INT_MIN;
    for (const auto &row : rows) {
        const int c = overlap(tip, row);
        if (p.CheckBox27 && (c > p.UpDown3 || c < p.UpDown9))
            marked = true;
        mn = std::min(mn, c);
        mx = std::max(mx, c);
    }
    if (mn > p.UpDown3 && p.CheckBox3)
        return false;
    if (mx < p.UpDown9 && p.CheckBox24)
        return false;
    return !marked;
}

// Expects the main numbers sorted ascending. With CheckBox8 the tip needs at least one consecutive
// pair, as in 4, 5, 17, 30, 44.
bool pairPasses(const std::array<int, 5> &z, const GeneratorParams &p)
{
    if (!p.CheckBox8)
        return true;
    for (int i = 0; i < 4; ++i)
        if (z[std::size_t(i)] + 1 == z[std::size_t(i + 1)])
            return true;
    return false;
}

// With CheckBox18, a run of three consecutive numbers fails the tip, and so do a consecutive
// fourth and fifth number, as in 3, 9, 20, 41, 42.
bool noRunsPasses(const std::array<int, 5> &z, const GeneratorParams &p)
{
    if (!p.CheckBox18)
        return true;
    for (int i = 0; i < 3; ++i)
        if (z[std::size_t(i)] + 1 == z[std::size_t(i + 1)] && z[std::size_t(i)] + 2 == z[std::size_t(i + 2)])
            return false;
    return z[3] + 1 != z[4];
}

bool sumPasses(int sum, const GeneratorParams &p) { return p.UpDown1 <= sum && sum <= p.UpDown2; }

// Each tip main number scores once for every equal byte among the draw's first five. Each tip euro
// number scores once if it matches either draw euro number: tip euros 3, 7 against draw euros 7, 3
// score 2.
int hits(const std::array<int, 7> &tip, const DrawNumbers &draw, bool withEuro)
{
    int g = 0;
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 5; ++k)
            if (tip[std::size_t(k)] == draw[std::size_t(i)])
                ++g;
    if (withEuro) {
        if (tip[5] == draw[6] || tip[5] == draw[7])
            ++g;
        if (tip[6] == draw[6] || tip[6] == draw[7])
            ++g;
    }
    return g;
}

int evenCount(const std::array<int, 7> &tip)
{
    int n = 0;
    for (int i = 0; i < 5; ++i)
        if (tip[std::size_t(i)] % 2 == 0)
            ++n;
    return n;
}

int oddCount(const std::array<int, 7> &tip) { return 5 - evenCount(tip); }

bool isPrime(int n)
{
    if (n < 2)
        return false;
    for (int d = 2; d * d <= n; ++d)
        if (n % d == 0)
            return false;
    return true;
}

int primeCount(const std::array<int, 7> &tip)
{
    int n = 0;
    for (int i = 0; i < 5; ++i)
        if (isPrime(tip[std::size_t(i)]))
            ++n;
    return n;
}

} // namespace rules

// ---------------------------------------------------------------- run

GeneratorRun::GeneratorRun(GeneratorParams params, QVector<TZiehung> draws, StatisticsProvider statistics,
                           MessageLookup messages)
    : m_p(std::move(params)), m_draws(std::move(draws)), m_statistics(std::move(statistics)),
      m_messages(std::move(messages))
{
    // Attempts per run are UpDown7 thousands; setParams does not change this limit.
    m_laufMax = m_p.UpDown7 * 1000;
    prepareWindows();
}

void GeneratorRun::setParams(const GeneratorParams &p)
{
    m_p = p;
    prepareWindows();
}

void GeneratorRun::status(const QString &text)
{
    m_status = text;
    if (onStatus)
        onStatus(text);
}

bool GeneratorRun::statistic(StatisticKind kind, StatisticBars &out)
{
    if (!m_statistics) {
        m_error = QStringLiteral("no statistics");
        return false;
    }
    out = m_statistics(kind, m_p);
    if (!out.ok) {
        m_error = out.error;
        return false;
    }
    return true;
}

void GeneratorRun::prepareWindows()
{
    // Skipped when the end, start, fortnights and euro maximum are unchanged and the fortnight
    // count is not negative; a change also drops the cached euro statistics.
    if (m_windowEnd == m_p.DateTimePicker1 && m_windowStart == m_p.DateTimePicker2
        && m_recentFortnights == m_p.UpDown18 && m_euroMax == m_p.SternenzahlMax && m_recentFortnights >= 0)
        return;
    m_euroMax = m_p.SternenzahlMax;
    m_windowEnd = m_p.DateTimePicker1;
    m_windowStart = m_p.DateTimePicker2;
    m_recentFortnights = m_p.UpDown18;
    m_euroCached = false;
    const double inf = std::numeric_limits<double>::infinity();
    const double end = m_windowEnd.isValid() ? platform::dateToDayNumber(m_windowEnd) : inf;
    const double start = m_windowStart.isValid() ? platform::dateToDayNumber(m_windowStart) : -inf;
    // With UpDown18 2, the recent window holds the draws after day end - 28 up to the end.
    const double recentStart = end - 14.0 * m_recentFortnights;
    m_statWindow.clear();
    m_recentWindow.clear();
    for (const TZiehung &z : m_draws) {
        const double d = z.Ziehungsdatum;
        // The negated test also drops records with a NaN date.
        if (!(d <= end))
            continue;
        // The start is exclusive, so a draw on the start day stays out of the statistics window.
        if (d > start)
            m_statWindow.push_back(numbersOf(z));
        if (d > recentStart)
            m_recentWindow.push_back(numbersOf(z));
    }
}

// Both euro statistics are fetched together at the first request after the cache was reset. A
// failure sets m_error only if no error is set yet, and the bars are returned either way.
const StatisticBars &GeneratorRun::euroStatistic(StatisticKind kind)
{
    // The euro statistics depend only on the draws and the window, both fixed between
    // parameter changes, so one computation serves every attempt.
    if (!m_euroCached) {
        m_euroAge = m_statistics ? m_statistics(StatisticKind::EuroOverdue, m_p) : StatisticBars{};
        m_euroCount = m_statistics ? m_statistics(StatisticKind::EuroFrequency, m_p) : StatisticBars{};
        m_euroCached = true;
        // A draw file the euro statistics cannot read ends the run instead of choosing from
        // bars that are not there.
        for (const StatisticBars *b : {&m_euroAge, &m_euroCount})
            if (!b->ok && m_error.isEmpty())
                m_error = b->error.isEmpty() ? QStringLiteral("no euro statistics") : b->error;
    }
    return kind == StatisticKind::EuroOverdue ? m_euroAge : m_euroCount;
}

bool GeneratorRun::buildPhases()
{
    // Status line with a band's bounds and the pool size so far; oneBlank puts one space before
    // Max instead of two.
    auto boundsText = [this](int lo, int hi, bool oneBlank) {
        return QStringLiteral("Min: %1%2%3  %4")
            .arg(lo)
            .arg(oneBlank ? QStringLiteral(" Max: ") : QStringLiteral("  Max: "))
            .arg(hi)
            .arg(m_pool.size());
    };

    struct Group {
        bool frequent;
        bool rarest;
        StatisticKind kind;
        int message;
        int size;
    };
    // Bar i of these statistics stands for the group that starts at number i + 1: a pairs bar at
    // index 4 inside the band appends 5 and 6.
    const Group groups[] = {
        {m_p.CheckBox1, m_p.CheckBox11, StatisticKind::Pairs, GeneratorMessage::Pairs, 2},
        {m_p.CheckBox6, m_p.CheckBox12, StatisticKind::Runs3, GeneratorMessage::Runs3, 3},
        {m_p.CheckBox7, m_p.CheckBox13, StatisticKind::Runs4, GeneratorMessage::Runs4, 4},
    };
    for (const Group &g : groups) {
        if (!g.frequent && !g.rarest)
            continue;
        StatisticBars s;
        status(message(g.message));
        if (!statistic(g.kind, s))
            return false;
        const int count = int(s.bars.size());
        auto goThrough = [&](int lo, int hi) {
            for (int i = 0; i <= count - g.size; ++i) {
                const double v = s.bars[std::size_t(i)];
                if (lo < v && v <= hi)
                    for (int k = 1; k <= g.size; ++k)
                        m_pool.append(i + k);
            }
        };
        if (g.frequent) {
            // The frequent band is the top 30 percent of the bar range, lower bound exclusive: min
            // 10 and max 40 give 31 < v <= 40.
            const int lo = roundToInt(s.max - (s.max - s.min) * 0.3);
            const int hi = roundToInt(s.max);
            status(boundsText(lo, hi, false));
            goThrough(lo, hi);
        }
        if (g.rarest) {
            const int lo = 0;
            // The rarest band runs from above 0 to 30 percent of the range over the minimum: min
            // 10 and max 40 give 0 < v <= 19, so a zero bar never counts.
            const int hi = roundToInt(s.min + (s.max - s.min) * 0.3);
            status(boundsText(lo, hi, g.kind == StatisticKind::Runs4));
            goThrough(lo, hi);
        }
    }

    // Bar i is number i + 1. A bar inside lo..hi, both bounds inclusive, adds that number times
    // times.
    auto numberWindow = [&](const StatisticBars &s, int lo, int hi, int times) {
        const int count = int(s.bars.size());
        for (int i = 0; i < count; ++i) {
            const double v = s.bars[std::size_t(i)];
            if (lo <= v && v <= hi)
                for (int k = 0; k < times; ++k)
                    m_pool.append(i + 1);
        }
    };

    if (m_p.CheckBox2 || m_p.CheckBox14) {
        StatisticBars s;
        status(message(GeneratorMessage::Distribution));
        if (!statistic(StatisticKind::Frequency, s))
            return false;
        if (m_p.CheckBox2) {
            // Numbers within UpDown12 percent of the range below the maximum get two entries, and
            // those within half of that get a third: min 20, max 60 and UpDown12 50 give 40..60
            // two entries and 50..60 one more.
            const double p = m_p.UpDown12;
            const int hi = roundToInt(s.max);
            int lo = roundToInt(s.max - p / 100.0 * (s.max - s.min));
            status(boundsText(lo, hi, false));
            numberWindow(s, lo, hi, 2);
            lo = roundToInt(s.max - p / 200.0 * (s.max - s.min));
            status(boundsText(lo, hi, false));
            numberWindow(s, lo, hi, 1);
        }
        if (m_p.CheckBox14) {
            const double p = m_p.UpDown14;
            const int lo = roundToInt(s.min);
            int hi = roundToInt(s.min + p / 100.0 * (s.max - s.min));
            status(boundsText(lo, hi, false));
            numberWindow(s, lo, hi, 2);
            hi = roundToInt(s.min + p / 200.0 * (s.max - s.min));
            status(boundsText(lo, hi, false));
            numberWindow(s, lo, hi, 1);
        }
    }

    if (m_p.CheckBox10) {
        StatisticBars s;
        status(message(GeneratorMessage::Overdue));
        if (!statistic(StatisticKind::Overdue, s))
            return false;
        // Bars from UpDown13 up to the maximum get two entries, and the upper half of that band a
        // third: UpDown13 10 and max 30 add a third entry for 20..30.
        const int x = m_p.UpDown13;
        const int hi = roundToInt(s.max);
        status(boundsText(x, hi, true));
        numberWindow(s, x, hi, 2);
        // hi - x cannot overflow for the spinner's range 5..75 and a bounded hi.
        const long long lo = (long long)x + ((long long)hi - x) / 2;
        status(boundsText(int(lo), hi, false));
        numberWindow(s, int(lo), hi, 1);
    }

    if (m_p.CheckBox19) {
        status(message(GeneratorMessage::Neighbours));
        // Each neighbour of a main number in the latest draw gets four entries; 1 has no lower
        // neighbour and 50 no upper one.
        for (int i = 0; i < 5; ++i) {
            const int z = m_p.lastDraws[0][std::size_t(i)];
            if (z < 1 || z > 50)
                continue; // a damaged draw byte has no neighbours
            if (z > 1)
                for (int k = 0; k < 4; ++k)
                    m_pool.append(z - 1);
            if (z < 50)
                for (int k = 0; k < 4; ++k)
                    m_pool.append(z + 1);
        }
    }

    // Without CheckBox15, every number 1..50 gets one more entry, and 1 gets a second.
    if (!m_p.CheckBox15) {
        for (int n = 1; n <= 50; ++n)
            m_pool.append(n);
        m_pool.append(1);
    }
    return true;
}

void GeneratorRun::applyExclusions()
{
    // Entries are only marked here and dropped in one compact at the end, so indices stay valid
    // while every rule runs.
    const auto &e = m_pool.entries();
    std::vector<bool> remove(e.size(), false);
    auto removeDraw = [&](const DrawNumbers &draw) {
        for (std::size_t i = 0; i < e.size(); ++i)
            for (int k = 0; k < 5; ++k)
                if (e[i] == draw[std::size_t(k)])
                    remove[i] = true;
    };
    // A last-draw rule with limit 0 removes that draw's numbers from the pool; a positive limit is
    // checked per tip in checkRules.
    if (m_p.UpDown4 == 0 && m_p.CheckBox4)
        removeDraw(m_p.lastDraws[0]);
    if (m_p.UpDown5 == 0 && m_p.CheckBox5)
        removeDraw(m_p.lastDraws[1]);
    if (m_p.UpDown11 == 0 && m_p.CheckBox23)
        removeDraw(m_p.lastDraws[2]);
    if (m_p.CheckBox29)
        for (std::size_t i = 0; i < e.size(); ++i)
            if (e[i] < 13)
                remove[i] = true;
    // CheckBox30 removes one entry of each number 1..31, the first one not yet marked, so a number
    // with three entries keeps two.
    if (m_p.CheckBox30)
        for (int n = 1; n <= 31; ++n)
            for (std::size_t i = 0; i < e.size(); ++i)
                if (!remove[i] && e[i] == n) {
                    remove[i] = true;
                    break;
                }
    m_pool.compact(remove);
}

bool GeneratorRun::buildPool()
{
    // Resets the error, the overlap table and the pool, all of which step reads from its first
    // call on.
    m_error.clear();
    // The overlap table starts with the list lines; a line without five whole numbers holds
    // no tip and constrains nothing.
    m_table.clear();
    m_listLines = 0;
    if (m_p.listMode) {
        m_listLines = int(m_p.listLines.size());
        for (QString line : m_p.listLines) {
            // Runs of three tabs collapse to one before the split, so the first five fields hold
            // the numbers.
            line.replace(QStringLiteral("\t\t\t"), QStringLiteral("\t"));
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.size() < 5)
                continue;
            std::array<int, 5> row{};
            bool all = true;
            for (int k = 0; k < 5 && all; ++k)
                row[std::size_t(k)] = fields[k].trimmed().toInt(&all);
            if (all)
                m_table.push_back(row);
        }
    }
    m_pool.clear();
    if (!buildPhases())
        return false;
    applyExclusions();
    return true;
}

QString GeneratorRun::statusText() const
{
    if (m_phase == Phase::Start || m_phase == Phase::Finished || m_statusSum == 0)
        return m_status;
    const int t = m_statusTip;
    QString s = QStringLiteral("%1.%2:  %3 %4  %5  %6  %7")
                    .arg(t)
                    .arg(message(GeneratorMessage::Tip))
                    .arg(m_statusZ[0])
                    .arg(m_statusZ[1])
                    .arg(m_statusZ[2])
                    .arg(m_statusZ[3])
                    .arg(m_statusZ[4]);
    // The padding before QS depends on the tip number; tips 7 and 9 also show the first euro
    // number.
    switch (t) {
    case 2:
    case 4:
        s += QStringLiteral("   QS: ");
        break;
    case 3:
        s += QStringLiteral("    QS: ");
        break;
    case 7:
    case 9:
        s += QStringLiteral("  %1  QS: ").arg(m_statusE1);
        break;
    default:
        s += QStringLiteral("  QS: ");
        break;
    }
    return s + QString::number(m_statusSum);
}

void GeneratorRun::emptyTip()
{
    m_akt.fill(0);
    m_fill = 1;
}

void GeneratorRun::finishRow()
{
    TipRowResult &r = m_rows[std::size_t(m_tip)];
    // When the attempts ran out the row is written as zeros. Every written row joins m_table, so
    // later tips are checked for overlap against it.
    if (m_counter >= m_laufMax)
        m_akt.fill(0);
    sortMain(m_akt);
    r.numbers = m_akt;
    r.kept = false;
    r.sum = m_akt[0] + m_akt[1] + m_akt[2] + m_akt[3] + m_akt[4];
    m_table.push_back({m_akt[0], m_akt[1], m_akt[2], m_akt[3], m_akt[4]});
    m_rowsWritten = m_tip + 1;
    emptyTip();
}

// Walks the rows from the current one: kept rows and rows without a tip are written at once.
// True: the current row needs attempts. False: the run has ended.
bool GeneratorRun::beginRow()
{
    while (m_tip < 12) {
        const TipRowInput &in = m_p.rows[std::size_t(m_tip)];
        // A locked row with a non-empty fifth edit is written from its edits, euro places bounded
        // by SternenzahlMax, with sum 0.
        if (in.locked && !in.texts[4].isEmpty()) {
            TipRowResult &r = m_rows[std::size_t(m_tip)];
            for (int k = 0; k < 7; ++k)
                r.numbers[std::size_t(k)] = editValue(in.texts[std::size_t(k)], k < 5 ? 50 : m_p.SternenzahlMax);
            r.kept = true;
            r.sum = 0;
            m_table.push_back({r.numbers[0], r.numbers[1], r.numbers[2], r.numbers[3], r.numbers[4]});
            m_rowsWritten = m_tip + 1;
            emptyTip();
            ++m_tip;
            continue;
        }
        // The first row always gets attempts; a later row gets them only while attempts remain and
        // its index is below UpDown8. Any other row is written as zeros.
        if (m_tip == 0 || (m_counter < m_laufMax && m_tip < m_p.UpDown8)) {
            m_phase = Phase::AttemptHead;
            return true;
        }
        finishRow();
        ++m_tip;
    }
    m_phase = Phase::Finished;
    return false;
}

int GeneratorRun::keptNumbersFromRow()
{
    const TipRowInput &in = m_p.rows[std::size_t(m_tip)];
    // Only a locked row with a readable first number seeds the tip, and only an empty tip. With
    // edits "5", "12", "" it sets 5 and 12, leaves m_fill at 3 and returns 2.
    if (!in.locked || editValue(in.texts[0], 50) == 0)
        return 0;
    for (int k = 1; k <= 3; ++k) {
        if (m_fill != k)
            break;
        const int v = editValue(in.texts[std::size_t(k - 1)], 50);
        if (v == 0)
            break;
        m_akt[std::size_t(k - 1)] = v;
        m_fill = k + 1;
    }
    return m_fill - 1;
}

bool GeneratorRun::runAttemptTail()
{
    keptNumbersFromRow();
    ++m_counter;
    // At exactly half the attempts, CheckBox8 is cleared in the run's own copy of the parameters
    // for the rest of the run.
    if (double(m_counter) == m_laufMax / 2.0)
        m_p.CheckBox8 = false;
    // From the third tip on, the rules relax at fixed counts before the limit: UpDown6 is set to
    // min(6, UpDown6Max) with 20000 attempts left, and the last-draw limits rise with 10000 and
    // with 5000 left.
    if (m_tip >= 2) {
        if (m_counter == m_laufMax - 20000)
            m_p.UpDown6 = std::min(6, m_p.UpDown6Max);
        if (m_counter == m_laufMax - 10000) {
            m_p.UpDown5 = 2;
            m_p.UpDown4 = 1;
        }
        if (m_counter == m_laufMax - 5000) {
            m_p.UpDown5 = 3;
            m_p.UpDown4 = 2;
        }
    }

    // Too few different numbers left to fill the tip: end as when the attempts run out.
    int distinct = m_poolDistinct;
    std::array<bool, 51> seen{};
    for (int k = 0; k < m_fill - 1; ++k) {
        const int v = m_akt[std::size_t(k)];
        if (v >= 1 && v <= 50 && m_inPool[std::size_t(v)] && !seen[std::size_t(v)]) {
            seen[std::size_t(v)] = true;
            --distinct;
        }
    }
    if (distinct < 6 - m_fill) {
        // Raising the counter to the limit makes step write this row as zeros and ends the
        // attempts for later rows.
        m_counter = std::max(m_counter, m_laufMax);
        emptyTip();
        return true;
    }

    const std::uint32_t n = std::uint32_t(m_pool.size());
    // Entries are drawn by index, so a number's weight is its number of entries. A number already
    // in the tip is drawn again; the check above leaves enough distinct numbers to fill the tip.
    while (m_akt[4] == 0) {
        const int v = m_pool.at(int(Random::choose(n)));
        bool dup = false;
        for (int k = 0; k < m_fill - 1; ++k)
            if (m_akt[std::size_t(k)] == v)
                dup = true;
        if (!dup) {
            m_akt[std::size_t(m_fill - 1)] = v;
            ++m_fill;
        }
    }

    // Euro numbers are chosen only for rows that get attempts, and only while the run is not
    // stopped.
    if (!m_stopped && (m_tip == 0 || m_tip < m_p.UpDown8))
        chooseEuroNumbers(m_akt);

    const int sum = m_akt[0] + m_akt[1] + m_akt[2] + m_akt[3] + m_akt[4];
    sortMain(m_akt);
    m_statusTip = m_tip + 1;
    m_statusZ = {m_akt[0], m_akt[1], m_akt[2], m_akt[3], m_akt[4]};
    m_statusSum = sum;
    m_statusE1 = m_akt[5];

    // A failed tip is emptied; the next attempt starts with keptNumbersFromRow, which puts a
    // locked row's numbers back.
    if (!checkRules(m_akt, sum, m_tip)) {
        emptyTip();
        return false;
    }
    return true;
}

bool GeneratorRun::databasePasses(const std::array<int, 7> &tip, const std::vector<DrawNumbers> &window,
                                  int x) const
{
    if (onHistoryRule)
        onHistoryRule();
    // Fails at the first draw in the window that shares x or more numbers, counting euro numbers
    // with CheckBox31.
    for (const DrawNumbers &d : window)
        if (rules::hits(tip, d, m_p.CheckBox31) >= x)
            return false;
    return true;
}

// Tests a given tip as if at 1-based row tipPosition; prepareWindows first picks up a changed
// window.
bool GeneratorRun::tipPasses(std::array<int, 7> tip, int tipPosition)
{
    const int sum = tip[0] + tip[1] + tip[2] + tip[3] + tip[4];
    sortMain(tip);
    prepareWindows();
    return checkRules(tip, sum, tipPosition - 1);
}

bool GeneratorRun::checkRules(const std::array<int, 7> &tip, int sum, int tipIndex) const
{
    const std::array<int, 5> z{tip[0], tip[1], tip[2], tip[3], tip[4]};
    // The overlap rule applies only from the second row on, against the list lines and every row
    // written so far.
    if (tipIndex >= 1 && !rules::overlapPasses(z, m_table, m_p))
        return false;
    if (!rules::pairPasses(z, m_p))
        return false;
    if (!rules::noRunsPasses(z, m_p))
        return false;
    if (!rules::sumPasses(sum, m_p))
        return false;
    const struct {
        bool on;
        int limit;
        const DrawNumbers &draw;
    } last[] = {
        {m_p.CheckBox4, m_p.UpDown4, m_p.lastDraws[0]},
        {m_p.CheckBox5, m_p.UpDown5, m_p.lastDraws[1]},
        {m_p.CheckBox23, m_p.UpDown11, m_p.lastDraws[2]},
    };
    // Limits of 0 are skipped here, because applyExclusions already removed those numbers from the
    // pool.
    for (const auto &l : last)
        if (l.on && l.limit > 0 && rules::hits(tip, l.draw, m_p.CheckBox31) > l.limit)
            return false;
    if (m_p.CheckBox25 && rules::evenCount(tip) < m_p.UpDown15)
        return false;
    if (m_p.CheckBox26 && rules::oddCount(tip) < m_p.UpDown16)
        return false;
    if (m_p.CheckBox9 && !databasePasses(tip, m_statWindow, m_p.UpDown6))
        return false;
    if (m_p.CheckBox28 && !databasePasses(tip, m_recentWindow, m_p.UpDown17))
        return false;
    if (m_p.CheckBox22 && rules::primeCount(tip) < m_p.UpDown10)
        return false;
    return true;
}

// RadioGroup1 picks the first euro number: 1 takes the last number with the lowest count, 2 the
// number with the largest age, anything else a random one. CheckBox16 rejects a number whose age
// is at most UpDown19. Each try adds to m_counter, and passing m_laufMax returns with the place
// possibly still 0.
void GeneratorRun::chooseEuroNumbers(std::array<int, 7> &akt)
{
    const int smax = std::max(1, m_p.SternenzahlMax);
    akt[5] = 0;
    const StatisticBars &ageStat = euroStatistic(StatisticKind::EuroOverdue);
    if (!m_error.isEmpty())
        return;
    std::vector<int> age(std::size_t(smax) + 1, 0);
    for (int z = 1; z <= smax; ++z)
        age[std::size_t(z)] = roundToInt(barAt(ageStat, z - 1));
    const int largest = roundToInt(ageStat.max);
    int b = 1;
    // b is the last number whose rounded age equals the rounded maximum, or 1 if none does.
    for (int z = 1; z <= smax; ++z)
        if (age[std::size_t(z)] == largest)
            b = z;

    const StatisticBars &countStat = euroStatistic(StatisticKind::EuroFrequency);
    std::vector<int> count(std::size_t(smax) + 1, 0);
    for (int z = 1; z <= smax; ++z)
        count[std::size_t(z)] = roundToInt(barAt(countStat, z - 1));
    auto smallest = [&] {
        int m = count[1];
        for (int z = 2; z <= smax; ++z)
            m = std::min(m, count[std::size_t(z)]);
        return m;
    };
    auto rarest = [&](int m) {
        int r = 1;
        for (int z = 1; z <= smax; ++z)
            if (count[std::size_t(z)] == m)
                r = z;
        return r;
    };
    int m = smallest();

    while (akt[5] == 0) {
        switch (m_p.RadioGroup1) {
        case 1:
            akt[5] = rarest(m);
            break;
        case 2:
            akt[5] = b;
            break;
        default:
            akt[5] = int(Random::choose(std::uint32_t(smax))) + 1;
            break;
        }
        if (m_p.CheckBox16 && m_p.UpDown19 >= age[std::size_t(akt[5])]) {
            // 999999 lifts the rejected number out of smallest(), so rarest picks another.
            count[std::size_t(akt[5])] = 999999;
            akt[5] = 0;
            m = smallest();
        }
        if (++m_counter > m_laufMax)
            return;
    }

    const int e1 = akt[5];
    // The first euro number leaves both counts and ages, so the rarest and overdue picks cannot
    // repeat it.
    count[std::size_t(e1)] = 999999;
    age[std::size_t(e1)] = 0;
    int a = 1;
    int best = 1;
    // a is the first number with the largest age above 1; with no age above 1 it stays 1.
    for (int z = 1; z <= smax; ++z)
        if (age[std::size_t(z)] > best) {
            best = age[std::size_t(z)];
            a = z;
        }
    m = smallest();

    akt[6] = 0;
    while (akt[6] == 0 || akt[6] == e1) {
        switch (m_p.RadioGroup2) {
        case 1:
            akt[6] = rarest(m);
            break;
        case 2:
            akt[6] = a;
            break;
        default:
            akt[6] = int(Random::choose(std::uint32_t(smax))) + 1;
            break;
        }
        if (m_p.CheckBox17 && m_p.UpDown20 >= age[std::size_t(akt[6])]) {
            count[std::size_t(akt[6])] = 999999;
            akt[6] = 0;
            m = smallest();
        }
        if (++m_counter > m_laufMax)
            return;
    }
    if (akt[6] < akt[5])
        std::swap(akt[5], akt[6]);
}

// Returns true when the caller should call again for another attempt, and false once the run has
// ended. Start indexes the pool's distinct numbers, loads the euro statistics and resets the
// counters; AfterEvents runs one attempt and writes the row if the tip passed.
bool GeneratorRun::step()
{
    switch (m_phase) {
    case Phase::Finished:
        return false;
    case Phase::Start: {
        m_inPool.fill(false);
        m_poolDistinct = 0;
        for (std::uint8_t v : m_pool.entries())
            if (!m_inPool[v]) {
                m_inPool[v] = true;
                ++m_poolDistinct;
            }
        status(message(GeneratorMessage::Begin));
        // The euro statistics are fetched before any attempt, so an unreadable draw file ends the
        // run at once.
        euroStatistic(StatisticKind::EuroFrequency);
        if (!m_error.isEmpty()) {
            m_phase = Phase::Finished;
            return false;
        }
        emptyTip();
        m_counter = 0;
        m_tip = 0;
        m_rowsWritten = 0;
        m_statusSum = 0;
        if (!beginRow())
            return false;
        break;
    }
    case Phase::AfterEvents:
        if (const bool passed = runAttemptTail(); !m_error.isEmpty()) {
            m_phase = Phase::Finished;
            return false;
        } else if (passed) {
            finishRow();
            ++m_tip;
            if (!beginRow())
                return false;
        }
        break;
    case Phase::AttemptHead:
        break;
    }
    for (;;) {
        // Once the run is stopped or the attempts are used up, each remaining row is written at
        // once until beginRow ends the run.
        if (m_counter >= m_laufMax || m_stopped) {
            finishRow();
            ++m_tip;
            if (!beginRow())
                return false;
            continue;
        }
        m_phase = Phase::AfterEvents;
        return true;
    }
}

} // namespace pelkarun
