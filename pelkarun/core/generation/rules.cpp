// The rules a tip must meet.
#include "pelkarun/core/generation/generator.h"
#include "pelkarun/core/generation/generatorsupport.h"

namespace pelkarun {

using generation::sortMain;

namespace rules {

int overlap(const std::array<int, 5> &tip, const std::array<int, 5> &row)
{
    // Counts equal pairs; with distinct numbers on both sides this is the count of shared numbers.
    int c = 0;
    for (int a : tip)
        for (int b : row)
            if (a == b)
                ++c;
    return c;
}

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
        // With overlapAgainstEveryTip, a single row outside overlapMin..overlapMax is enough to
        // fail the tip.
        if (p.overlapAgainstEveryTip && (c > p.overlapMax || c < p.overlapMin))
            marked = true;
        mn = std::min(mn, c);
        mx = std::max(mx, c);
    }
    // The max rule fails only if every row overlaps more than overlapMax, and the min rule only if
    // no row reaches overlapMin. Example: overlaps 1 and 3 with max 2 and min 2 pass both rules.
    if (mn > p.overlapMax && p.overlapMaxOn)
        return false;
    if (mx < p.overlapMin && p.overlapMinOn)
        return false;
    return !marked;
}

bool pairPasses(const std::array<int, 5> &z, const GeneratorParams &p)
{
    // Expects z sorted ascending, as tipPasses provides, so each consecutive pair is a pair of
    // neighbours in the array.
    if (!p.requirePair)
        return true;
    for (int i = 0; i < 4; ++i)
        if (z[std::size_t(i)] + 1 == z[std::size_t(i + 1)])
            return true;
    return false;
}

bool noRunsPasses(const std::array<int, 5> &z, const GeneratorParams &p)
{
    if (!p.forbidRuns)
        return true;
    // Rejects three consecutive numbers in a row, e.g. 12, 13, 14.
    for (int i = 0; i < 3; ++i)
        if (z[std::size_t(i)] + 1 == z[std::size_t(i + 1)]
            && z[std::size_t(i)] + 2 == z[std::size_t(i + 2)])
            return false;
    return z[3] + 1 != z[4];
}

bool sumPasses(int sum, const GeneratorParams &p) { return p.sumMin <= sum && sum <= p.sumMax; }

int hits(const std::array<int, 7> &tip, const DrawNumbers &draw, bool withEuro)
{
    // A number repeated in the tip or the draw counts once per equal pair. Each tip euro number
    // adds at most one hit, whether it equals draw entry 6 or 7. Example: tip 3 7 12 30 44 with
    // euros 2 5, against a draw holding 7 and 12 with euros 5 and 9, gives 3.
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

bool GeneratorRun::databasePasses(const std::array<int, 7> &tip, const DrawHitIndex &window,
                                  int x) const
{
    if (onHistoryRule)
        onHistoryRule();
    // Passes when no draw of the window reaches x hits, so x is the smallest forbidden count.
    return !window.anyDrawWithHits(tip, x, m_p.euroHitsCount);
}

bool GeneratorRun::tipPasses(std::array<int, 7> tip, int tipPosition)
{
    // The sum does not depend on order, and the tip is a copy, so sorting it leaves the caller's
    // array as it was.
    const int sum = tip[0] + tip[1] + tip[2] + tip[3] + tip[4];
    sortMain(tip);
    // Runs before checkRules, which reads m_statWindow and m_recentWindow.
    prepareWindows();
    // tipPosition counts from 1, and the list overlap rule is skipped for index 0.
    return checkRules(tip, sum, tipPosition - 1);
}

bool GeneratorRun::checkRules(const std::array<int, 7> &tip, int sum, int tipIndex) const
{
    const std::array<int, 5> z{tip[0], tip[1], tip[2], tip[3], tip[4]};
    if (tipIndex >= 1 && !rules::overlapPasses(z, m_table, m_p))
        return false;
    // The window searches come near the end, so a tip failing an earlier rule never reaches them.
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
        {m_p.excludeLastDraw, m_p.lastDrawMaxHits, m_p.lastDraws[0]},
        {m_p.excludeSecondLastDraw, m_p.secondLastDrawMaxHits, m_p.lastDraws[1]},
        {m_p.excludeThirdLastDraw, m_p.thirdLastDrawMaxHits, m_p.lastDraws[2]},
    };
    for (const auto &l : last)
        if (l.on && l.limit > 0 && rules::hits(tip, l.draw, m_p.euroHitsCount) > l.limit)
            return false;
    if (m_p.minEvenOn && rules::evenCount(tip) < m_p.minEven)
        return false;
    if (m_p.minOddOn && rules::oddCount(tip) < m_p.minOdd)
        return false;
    if (m_p.historyHitLimitOn && !databasePasses(tip, m_statWindow, m_p.historyHitLimit))
        return false;
    if (m_p.recentHitLimitOn && !databasePasses(tip, m_recentWindow, m_p.recentHitLimit))
        return false;
    if (m_p.minPrimesOn && rules::primeCount(tip) < m_p.minPrimes)
        return false;
    return true;
}

} // namespace pelkarun
