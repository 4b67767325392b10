// A generator run: the statistics it reads, the drawing of the tips step by step, the euro numbers.
#include "pelkarun/core/generation/generator.h"

#include "pelkarun/core/common/random.h"
#include "pelkarun/core/generation/generatorsupport.h"
#include "platform/regional.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace pelkarun {

namespace {

// A negative index or one past the end reads as 0.0, so euro numbers beyond the statistic's bars
// get 0.
double barAt(const StatisticBars &s, int index)
{
    return index >= 0 && std::size_t(index) < s.bars.size() ? s.bars[std::size_t(index)] : 0.0;
}

// An edit's number as the run reads it; anything the edit guard would empty reads as 0.
int editValue(const QString &text, int max)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // Text is trimmed first; " 7 " reads 7, while "51" against max 50 or "x" reads 0.
    return ok && v >= 1 && v <= max ? v : 0;
}

// Copies all eight stored numbers; the statistics read slots 0 to 4 as main numbers and 6 and 7 as
// euro numbers.
DrawNumbers numbersOf(const TZiehung &z)
{
    DrawNumbers d{};
    for (int i = 0; i < 8; ++i)
        d[std::size_t(i)] = z.Ziehungszahlen[std::size_t(i)];
    return d;
}

} // namespace

using generation::roundToInt;
using generation::sortMain;

// The provider keeps its own copy of the source and recomputes on every call, over the parameters'
// date window with euroMax as the euro limit, keeping only bar heights, extremes and error state.
StatisticsProvider makeStatisticsProvider(DrawSource source)
{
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
        o.sternenzahlMax = p.euroMax;
        const StatisticsResult r =
            computeStatistic(s, source, DateWindow{p.windowStart, p.windowEnd}, o);
        StatisticBars out;
        out.bars.reserve(std::size_t(r.count()));
        for (const StatisticBar &b : r.bars)
            out.bars.push_back(b.y);
        out.min = r.minimum;
        out.max = r.maximum;
        // ok follows fileError alone; on a failed read the EuroOverdue result carries the error
        // text without setting fileError.
        out.ok = !r.fileError;
        out.error = r.errorText;
        return out;
    };
}

// Takes the first draw in vector order dated on or after endDate, or else the last draw, then the
// two before it; stepping back stops at index 0, so two draws with none past the end give
// draws[1], draws[0], draws[0].
std::array<DrawNumbers, 3> lastThreeDraws(const QVector<TZiehung> &draws, const QDate &endDate)
{
    std::array<DrawNumbers, 3> out{};
    if (draws.isEmpty())
        return out;
    const double end = platform::dateToDayNumber(endDate);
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

GeneratorRun::GeneratorRun(GeneratorParams params, QVector<TZiehung> draws,
                           StatisticsProvider statistics, MessageLookup messages)
    : m_p(std::move(params)), m_draws(std::move(draws)), m_statistics(std::move(statistics)),
      m_messages(std::move(messages))
{
    // setParams keeps this budget; only the constructor derives it.
    m_laufMax = m_p.attemptThousands * 1000;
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

// On false, m_error holds the reason: no provider, or the provider's error text.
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
    // A negative m_recentFortnights never counts as unchanged, so it forces a rebuild.
    if (m_windowEnd == m_p.windowEnd && m_windowStart == m_p.windowStart
        && m_recentFortnights == m_p.recentFortnights && m_euroMax == m_p.euroMax
        && m_recentFortnights >= 0)
        return;
    m_euroMax = m_p.euroMax;
    m_windowEnd = m_p.windowEnd;
    m_windowStart = m_p.windowStart;
    m_recentFortnights = m_p.recentFortnights;
    // New window inputs drop the cached euro bars and their rounded copies, so the next euro
    // choice recomputes both.
    m_euroCached = false;
    m_euroAgeBase.clear();
    const double inf = std::numeric_limits<double>::infinity();
    // An invalid end or start removes that bound; with an infinite end, recentStart is infinite
    // too and no draw is recent.
    const double end = m_windowEnd.isValid() ? platform::dateToDayNumber(m_windowEnd) : inf;
    const double start = m_windowStart.isValid() ? platform::dateToDayNumber(m_windowStart) : -inf;
    // With 2 fortnights a recent draw lies after end minus 28 days; the statistics window likewise
    // excludes its start day.
    const double recentStart = end - 14.0 * m_recentFortnights;
    std::vector<DrawNumbers> stat, recent;
    for (const TZiehung &z : m_draws) {
        const double d = z.Ziehungsdatum;
        if (!(d <= end))
            continue;
        if (d > start)
            stat.push_back(numbersOf(z));
        if (d > recentStart)
            recent.push_back(numbersOf(z));
    }
    m_statWindow = DrawHitIndex(stat);
    m_recentWindow = DrawHitIndex(recent);
}

const StatisticBars &GeneratorRun::euroStatistic(StatisticKind kind)
{
    // The euro statistics depend only on the draws and the window, both fixed between
    // parameter changes, so one computation serves every attempt.
    if (!m_euroCached) {
        m_euroAge = m_statistics ? m_statistics(StatisticKind::EuroOverdue, m_p) : StatisticBars{};
        m_euroCount =
            m_statistics ? m_statistics(StatisticKind::EuroFrequency, m_p) : StatisticBars{};
        m_euroCached = true;
        // A draw file the euro statistics cannot read ends the run instead of choosing from
        // bars that are not there.
        for (const StatisticBars *b : {&m_euroAge, &m_euroCount})
            if (!b->ok && m_error.isEmpty())
                m_error = b->error.isEmpty() ? QStringLiteral("no euro statistics") : b->error;
    }
    return kind == StatisticKind::EuroOverdue ? m_euroAge : m_euroCount;
}

QString GeneratorRun::statusText() const
{
    // At start, at finish and before the first attempt (m_statusSum 0) the plain status text is
    // shown.
    if (m_phase == Phase::Start || m_phase == Phase::Finished || m_statusSum == 0)
        return m_status;
    const int t = m_statusTip;
    QString s = QStringLiteral("%1.%2:  %3 %4  %5  %6  %7")
                    .arg(t)
                    .arg(message(Msg::Tip))
                    .arg(m_statusZ[0])
                    .arg(m_statusZ[1])
                    .arg(m_statusZ[2])
                    .arg(m_statusZ[3])
                    .arg(m_statusZ[4]);
    // Spacing before "QS:" depends on the tip number, and only tips 7 and 9 add the first euro
    // number: tip 3 with 4 12 19 33 41 ends "41    QS: 109".
    switch (t) {
    case 2:
    case 4: s += QStringLiteral("   QS: "); break;
    case 3: s += QStringLiteral("    QS: "); break;
    case 7:
    case 9: s += QStringLiteral("  %1  QS: ").arg(m_statusE1); break;
    default: s += QStringLiteral("  QS: "); break;
    }
    return s + QString::number(m_statusSum);
}

void GeneratorRun::emptyTip()
{
    m_akt.fill(0);
    // m_fill is one more than the filled main slots; the next number goes to m_akt[m_fill - 1].
    m_fill = 1;
}

void GeneratorRun::finishRow()
{
    TipRowResult &r = m_rows[std::size_t(m_tip)];
    // A spent budget writes the row as zeros, whatever the last attempt left.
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
        // A locked row with its fifth edit filled is kept as typed: slots 0 to 4 read against 50,
        // slots 5 and 6 against euroMax, invalid text as 0, and its sum stays 0.
        if (in.locked && !in.texts[4].isEmpty()) {
            TipRowResult &r = m_rows[std::size_t(m_tip)];
            for (int k = 0; k < 7; ++k)
                r.numbers[std::size_t(k)] =
                    editValue(in.texts[std::size_t(k)], k < 5 ? 50 : m_p.euroMax);
            r.kept = true;
            r.sum = 0;
            m_table.push_back(
                {r.numbers[0], r.numbers[1], r.numbers[2], r.numbers[3], r.numbers[4]});
            m_rowsWritten = m_tip + 1;
            emptyTip();
            ++m_tip;
            continue;
        }
        // Row 0 always gets attempts; later rows only while budget remains and below tipCount. Any
        // other row is closed with an empty tip and so reads as zeros.
        if (m_tip == 0 || (m_counter < m_laufMax && m_tip < m_p.tipCount)) {
            m_phase = Phase::AttemptHead;
            return true;
        }
        finishRow();
        ++m_tip;
    }
    m_phase = Phase::Finished;
    return false;
}

// Fills an empty tip from a locked row's first three edits, stopping at the first invalid one:
// "5", "17", "" gives 5 and 17 and returns 2. With m_fill other than 1 nothing is copied.
int GeneratorRun::keptNumbersFromRow()
{
    const TipRowInput &in = m_p.rows[std::size_t(m_tip)];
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
    // These one-time relaxations edit the run's copy of the parameters until setParams replaces
    // it; a budget of whole thousands makes half of it a whole count.
    if (double(m_counter) == m_laufMax / 2.0)
        m_p.requirePair = false;
    // From the third tip on, with m_laufMax 100000, the limits loosen at 80000, 90000 and 95000.
    if (m_tip >= 2) {
        if (m_counter == m_laufMax - 20000)
            m_p.historyHitLimit = std::min(6, m_p.historyHitLimitMax);
        if (m_counter == m_laufMax - 10000) {
            m_p.secondLastDrawMaxHits = 2;
            m_p.lastDrawMaxHits = 1;
        }
        if (m_counter == m_laufMax - 5000) {
            m_p.secondLastDrawMaxHits = 3;
            m_p.lastDrawMaxHits = 2;
        }
    }

    // Too few different numbers left to fill the tip: end as when the attempts run out.
    int distinct = m_poolDistinct;
    std::array<bool, 51> seen{};
    // Fixed numbers that are in the pool are subtracted once each.
    for (int k = 0; k < m_fill - 1; ++k) {
        const int v = m_akt[std::size_t(k)];
        if (v >= 1 && v <= 50 && m_inPool[std::size_t(v)] && !seen[std::size_t(v)]) {
            seen[std::size_t(v)] = true;
            --distinct;
        }
    }
    // 6 - m_fill is the number of empty main slots: 4 distinct pool values cannot fill an empty
    // tip, which needs 5. The spent budget makes step close the row as zeros.
    if (distinct < 6 - m_fill) {
        m_counter = std::max(m_counter, m_laufMax);
        emptyTip();
        return true;
    }

    const std::uint32_t n = std::uint32_t(m_pool.size());
    while (m_akt[4] == 0) {
        // A value listed several times in the pool has more indices that pick it; a value already
        // in the tip is drawn again.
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

    if (!m_stopped && (m_tip == 0 || m_tip < m_p.tipCount))
        chooseEuroNumbers(m_akt);

    const int sum = m_akt[0] + m_akt[1] + m_akt[2] + m_akt[3] + m_akt[4];
    sortMain(m_akt);
    m_statusTip = m_tip + 1;
    m_statusZ = {m_akt[0], m_akt[1], m_akt[2], m_akt[3], m_akt[4]};
    m_statusSum = sum;
    m_statusE1 = m_akt[5];

    // A failed check empties the tip, fixed numbers included; the next attempt copies them back
    // through keptNumbersFromRow.
    if (!checkRules(m_akt, sum, m_tip)) {
        emptyTip();
        return false;
    }
    return true;
}

void GeneratorRun::chooseEuroNumbers(std::array<int, 7> &akt)
{
    // Euro arrays are indexed 1..smax; a limit below 1 counts as 1.
    const int smax = std::max(1, m_p.euroMax);
    akt[5] = 0;
    euroStatistic(StatisticKind::EuroOverdue);
    // On a read error akt[5] stays 0 and step ends the run.
    if (!m_error.isEmpty())
        return;
    // The rounded bars are the same for every attempt; the working copies are changed below.
    if (int(m_euroAgeBase.size()) != smax + 1) {
        const StatisticBars &ageStat = euroStatistic(StatisticKind::EuroOverdue);
        const StatisticBars &countStat = euroStatistic(StatisticKind::EuroFrequency);
        m_euroAgeBase.assign(std::size_t(smax) + 1, 0);
        m_euroCountBase.assign(std::size_t(smax) + 1, 0);
        for (int z = 1; z <= smax; ++z) {
            m_euroAgeBase[std::size_t(z)] = roundToInt(barAt(ageStat, z - 1));
            m_euroCountBase[std::size_t(z)] = roundToInt(barAt(countStat, z - 1));
        }
        const int largest = roundToInt(ageStat.max);
        // The longest overdue number is the last z whose rounded age equals the rounded maximum,
        // or 1 if none does.
        m_euroLongestOverdue = 1;
        for (int z = 1; z <= smax; ++z)
            if (m_euroAgeBase[std::size_t(z)] == largest)
                m_euroLongestOverdue = z;
    }
    std::vector<int> &age = m_euroAge1;
    std::vector<int> &count = m_euroCount1;
    age = m_euroAgeBase;
    count = m_euroCountBase;
    const int b = m_euroLongestOverdue;

    // With counts 3, 1, 4, 1 for numbers 1..4, smallest gives 1 and rarest(1) gives 4, the last
    // match; rarest falls back to 1.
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
        switch (m_p.euro1Choice) {
        case 1: akt[5] = rarest(m); break;
        case 2: akt[5] = b; break;
        default: akt[5] = int(Random::choose(std::uint32_t(smax))) + 1; break;
        }
        // A number overdue no longer than the skip limit is rejected: its count becomes 999999 so
        // rarest passes over it. Under choice 2 the same number returns each pass, and only the
        // budget ends the loop.
        if (m_p.euro1SkipRecentOn && m_p.euro1SkipRecent >= age[std::size_t(akt[5])]) {
            count[std::size_t(akt[5])] = 999999;
            akt[5] = 0;
            m = smallest();
        }
        // Each pick counts against the attempt budget; once it is exceeded the method returns with
        // this slot possibly 0.
        if (++m_counter > m_laufMax)
            return;
    }

    const int e1 = akt[5];
    // Count 999999 and age 0 keep the first euro number from being the rarest or the most overdue
    // for the second.
    count[std::size_t(e1)] = 999999;
    age[std::size_t(e1)] = 0;
    int a = 1;
    int best = 1;
    // a is the first number with the largest age above 1, otherwise 1.
    for (int z = 1; z <= smax; ++z)
        if (age[std::size_t(z)] > best) {
            best = age[std::size_t(z)];
            a = z;
        }
    m = smallest();

    akt[6] = 0;
    while (akt[6] == 0 || akt[6] == e1) {
        switch (m_p.euro2Choice) {
        case 1: akt[6] = rarest(m); break;
        case 2: akt[6] = a; break;
        default: akt[6] = int(Random::choose(std::uint32_t(smax))) + 1; break;
        }
        if (m_p.euro2SkipRecentOn && m_p.euro2SkipRecent >= age[std::size_t(akt[6])]) {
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

// A true result asks for another call; the Start call prepares the run without an attempt, and
// each AfterEvents call runs one attempt.
bool GeneratorRun::step()
{
    switch (m_phase) {
    case Phase::Finished: return false;
    case Phase::Start: {
        m_inPool.fill(false);
        m_poolDistinct = 0;
        for (std::uint8_t v : m_pool.entries())
            if (!m_inPool[v]) {
                m_inPool[v] = true;
                ++m_poolDistinct;
            }
        status(message(Msg::ComputingTips));
        // Fetching the euro bars first lets an unreadable draw file end the run before any
        // attempt.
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
    case Phase::AttemptHead: break;
    }
    for (;;) {
        // Once the budget is spent or the run is stopped, this loop closes each remaining row
        // until beginRow reports the end; kept rows are still copied from their edits.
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
