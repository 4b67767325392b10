// The weighted pool and how a run fills it from the statistics.
#include "pelkarun/core/generation/generator.h"
#include "pelkarun/core/generation/generatorsupport.h"

namespace pelkarun {

using generation::roundToInt;

bool NumberPool::append(int number)
{
    // Only 1..50 is stored, and nothing once full() reports the pool full; the result tells
    // whether the entry went in.
    if (number < 1 || number > 50 || full())
        return false;
    m_entries.push_back(std::uint8_t(number));
    return true;
}

void NumberPool::appendWeighted(int number, int weight)
{
    // Weight 0 still gives one entry; a negative weight gives none. The loop stops at the first
    // refused append, so a full pool ends it early.
    if (weight == 0)
        weight = 1;
    for (int i = 0; i < weight; ++i)
        if (!append(number))
            break;
}

int NumberPool::count(int number) const
{
    // Values outside 0..255 are looked up as 0, which append never stores, instead of wrapping
    // into another byte.
    return int(std::count(m_entries.begin(), m_entries.end(),
                          std::uint8_t(number < 0 || number > 255 ? 0 : number)));
}

void NumberPool::compact(const std::vector<bool> &remove)
{
    // Keeps the unflagged entries in their order, moving them down in place; entries past the end
    // of remove are kept.
    std::size_t out = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (i >= remove.size() || !remove[i])
            m_entries[out++] = m_entries[i];
    m_entries.resize(out);
}

std::optional<int> NumberPool::rebuildFromChoice(const std::array<bool, 50> &checked,
                                                 const std::array<QString, 50> &weights)
{
    std::array<int, 50> w{};
    // Every checked weight is parsed before the pool is touched, so a bad text returns its number
    // and leaves the pool unchanged. Unchecked numbers are ignored even when their weight is
    // unreadable.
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

bool GeneratorRun::buildPhases()
{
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
    const Group groups[] = {
        {m_p.poolFrequentPairs, m_p.poolRarestPairs, StatisticKind::Pairs, Msg::ComputingPairs, 2},
        {m_p.poolFrequentRunsOf3, m_p.poolRarestRunsOf3, StatisticKind::Runs3,
         Msg::ComputingRunsOf3, 3},
        {m_p.poolFrequentRunsOf4, m_p.poolRarestRunsOf4, StatisticKind::Runs4,
         Msg::ComputingRunsOf4, 4},
    };
    // Each enabled group computes its statistic once, and the frequent and rarest windows both
    // read it; a failed statistic aborts the whole build.
    for (const Group &g : groups) {
        if (!g.frequent && !g.rarest)
            continue;
        StatisticBars s;
        status(message(g.message));
        if (!statistic(g.kind, s))
            return false;
        const int count = int(s.bars.size());
        auto goThrough = [&](int lo, int hi) {
            // Bar i stands for the run i+1 .. i+size, so the last usable bar starts size-1 below
            // the end; the lower bound is exclusive.
            for (int i = 0; i <= count - g.size; ++i) {
                const double v = s.bars[std::size_t(i)];
                if (lo < v && v <= hi)
                    for (int k = 1; k <= g.size; ++k)
                        m_pool.append(i + k);
            }
        };
        if (g.frequent) {
            // Example: min 10 and max 40 give the frequent window (31, 40] and the rarest window
            // (0, 19], so a bar of 0 never adds its numbers.
            const int lo = roundToInt(s.max - (s.max - s.min) * 0.3);
            const int hi = roundToInt(s.max);
            status(boundsText(lo, hi, false));
            goThrough(lo, hi);
        }
        if (g.rarest) {
            const int lo = 0;
            const int hi = roundToInt(s.min + (s.max - s.min) * 0.3);
            status(boundsText(lo, hi, g.kind == StatisticKind::Runs4));
            goThrough(lo, hi);
        }
    }

    // Unlike goThrough, both bounds are inclusive; bar i stands for number i+1, which gets `times`
    // entries.
    auto numberWindow = [&](const StatisticBars &s, int lo, int hi, int times) {
        const int count = int(s.bars.size());
        for (int i = 0; i < count; ++i) {
            const double v = s.bars[std::size_t(i)];
            if (lo <= v && v <= hi)
                for (int k = 0; k < times; ++k)
                    m_pool.append(i + 1);
        }
    };

    if (m_p.poolFrequentNumbers || m_p.poolRarestNumbers) {
        StatisticBars s;
        status(message(Msg::ComputingDistribution));
        if (!statistic(StatisticKind::Frequency, s))
            return false;
        if (m_p.poolFrequentNumbers) {
            // The outer window gives two entries and the inner window, half as wide, one more.
            // Example: p 20, min 10 and max 40 give [34, 40] and then [37, 40], so a number with
            // bar 38 gets three entries.
            const double p = m_p.frequentNumbersPercent;
            const int hi = roundToInt(s.max);
            int lo = roundToInt(s.max - p / 100.0 * (s.max - s.min));
            status(boundsText(lo, hi, false));
            numberWindow(s, lo, hi, 2);
            lo = roundToInt(s.max - p / 200.0 * (s.max - s.min));
            status(boundsText(lo, hi, false));
            numberWindow(s, lo, hi, 1);
        }
        if (m_p.poolRarestNumbers) {
            const double p = m_p.rarestNumbersPercent;
            const int lo = roundToInt(s.min);
            int hi = roundToInt(s.min + p / 100.0 * (s.max - s.min));
            status(boundsText(lo, hi, false));
            numberWindow(s, lo, hi, 2);
            hi = roundToInt(s.min + p / 200.0 * (s.max - s.min));
            status(boundsText(lo, hi, false));
            numberWindow(s, lo, hi, 1);
        }
    }

    if (m_p.poolOverdueNumbers) {
        StatisticBars s;
        status(message(Msg::ComputingOverdue));
        if (!statistic(StatisticKind::Overdue, s))
            return false;
        // Numbers at least x old get two entries, and those from the midpoint up to hi get one
        // more. Example: x 10 and hi 30 give [10, 30] and [20, 30]; if hi is below x, both windows
        // are empty.
        const int x = m_p.overdueMinAge;
        const int hi = roundToInt(s.max);
        status(boundsText(x, hi, true));
        numberWindow(s, x, hi, 2);
        // hi - x cannot overflow for the spinner's range 5..75 and a bounded hi.
        const long long lo = (long long)x + ((long long)hi - x) / 2;
        status(boundsText(int(lo), hi, false));
        numberWindow(s, int(lo), hi, 1);
    }

    if (m_p.poolNeighboursOfLastDraw) {
        status(message(Msg::ComputingNeighbours));
        // Each of the last draw's five main numbers adds four entries of each neighbour inside
        // 1..50, so 1 has no lower neighbour and 50 no upper one.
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

    if (!m_p.poolWithoutBaseEntries) {
        // One entry per number plus a second 1, 51 entries in all.
        for (int n = 1; n <= 50; ++n)
            m_pool.append(n);
        m_pool.append(1);
    }
    return true;
}

void GeneratorRun::applyExclusions()
{
    // Flags are gathered and applied by a single compact at the end, so e stays valid while the
    // rules mark entries.
    const auto &e = m_pool.entries();
    std::vector<bool> remove(e.size(), false);
    auto removeDraw = [&](const DrawNumbers &draw) {
        for (std::size_t i = 0; i < e.size(); ++i)
            for (int k = 0; k < 5; ++k)
                if (e[i] == draw[std::size_t(k)])
                    remove[i] = true;
    };
    // A draw's numbers leave the pool only with a limit of 0; checkRules checks a positive limit
    // on each tip.
    if (m_p.lastDrawMaxHits == 0 && m_p.excludeLastDraw)
        removeDraw(m_p.lastDraws[0]);
    if (m_p.secondLastDrawMaxHits == 0 && m_p.excludeSecondLastDraw)
        removeDraw(m_p.lastDraws[1]);
    if (m_p.thirdLastDrawMaxHits == 0 && m_p.excludeThirdLastDraw)
        removeDraw(m_p.lastDraws[2]);
    if (m_p.poolDrop1To12)
        for (std::size_t i = 0; i < e.size(); ++i)
            if (e[i] < 13)
                remove[i] = true;
    // For each number 1..31 the first entry not yet marked is marked, so the number loses one
    // copy; a number with no unmarked entry loses nothing.
    if (m_p.poolOneFewer1To31)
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
    m_error.clear();
    // The overlap table starts with the list lines; a line without five whole numbers holds
    // no tip and constrains nothing.
    m_table.clear();
    m_listLines = 0;
    if (m_p.listMode) {
        m_listLines = int(m_p.listLines.size());
        for (QString line : m_p.listLines) {
            line.replace(QStringLiteral("\t\t\t"), QStringLiteral("\t"));
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.size() < 5)
                continue;
            std::array<int, 5> row{};
            bool all = true;
            // The loop stops at the first field toInt cannot read, and the row is kept only if all
            // five fields parsed.
            for (int k = 0; k < 5 && all; ++k)
                row[std::size_t(k)] = fields[k].trimmed().toInt(&all);
            if (all)
                m_table.push_back(row);
        }
    }
    // The pool is refilled from empty, and the exclusions run only after every phase, including
    // the base entries.
    m_pool.clear();
    if (!buildPhases())
        return false;
    applyExclusions();
    return true;
}

} // namespace pelkarun
