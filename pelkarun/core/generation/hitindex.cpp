/*
 * Answers whether any draw of a window has at least x hits on a tip, with the same result as
 * rules::hits. The constructor keeps regular draws as one bit set per number, with one bit per
 * draw. Draws with a repeated main number are kept aside. anyDrawWithHits counts those kept-aside
 * draws plainly, then adds the tip's bit sets word by word. Tips the sets cannot express fall back
 * to a scan of every draw.
 */
#include "pelkarun/core/generation/hitindex.h"

#include "pelkarun/core/generation/generator.h"

namespace pelkarun {

namespace {

bool mainNumbersDistinct(const DrawNumbers &d)
{
    for (int i = 0; i < 5; ++i)
        for (int k = i + 1; k < 5; ++k)
            if (d[std::size_t(i)] == d[std::size_t(k)])
                return false;
    return true;
}

} // namespace

DrawHitIndex::DrawHitIndex(const std::vector<DrawNumbers> &draws)
    : m_count(int(draws.size())), m_all(draws)
{
    std::vector<const DrawNumbers *> regular;
    regular.reserve(draws.size());
    // A bit set would count a repeated main number once, but rules::hits counts it once per equal
    // pair, so such a draw is kept for plain counting.
    for (const DrawNumbers &d : draws) {
        if (mainNumbersDistinct(d))
            regular.push_back(&d);
        else
            m_irregular.push_back(d);
    }
    const int n = int(regular.size());
    // Example: 130 regular draws need 3 words, and the last word holds lanes 0 and 1.
    m_words = (n + 63) / 64;
    m_main.assign(std::size_t(kMainValues) * std::size_t(m_words), 0);
    m_euro.assign(std::size_t(kEuroValues) * std::size_t(m_words), 0);
    for (int i = 0; i < n; ++i) {
        const DrawNumbers &d = *regular[std::size_t(i)];
        const std::size_t word = std::size_t(i / 64);
        const std::uint64_t bit = std::uint64_t(1) << (i % 64);
        for (int k = 0; k < 5; ++k) {
            const int v = d[std::size_t(k)];
            if (v >= 0 && v < kMainValues)
                m_main[std::size_t(v) * std::size_t(m_words) + word] |= bit;
        }
        // Entries 6 and 7 are the euro numbers rules::hits compares. Equal euro numbers set one
        // bit, matching rules::hits, which counts a tip euro at most once per draw.
        for (int k = 6; k < 8; ++k) {
            const int v = d[std::size_t(k)];
            if (v >= 0 && v < kEuroValues)
                m_euro[std::size_t(v) * std::size_t(m_words) + word] |= bit;
        }
    }
    m_lastWordMask = n % 64 == 0 ? ~std::uint64_t(0) : (std::uint64_t(1) << (n % 64)) - 1;
}

bool DrawHitIndex::plainAnyDrawWithHits(const std::array<int, 7> &tip, int x, bool withEuro) const
{
    for (const DrawNumbers &d : m_all)
        if (rules::hits(tip, d, withEuro) >= x)
            return true;
    return false;
}

bool DrawHitIndex::anyDrawWithHits(const std::array<int, 7> &tip, int x, bool withEuro) const
{
    if (m_count == 0)
        return false;
    if (x <= 0)
        return true;

    // The bit sets hold main numbers 0..63 and euro numbers 0..63; a tip with a number twice
    // counts it twice on every draw, which the sets cannot say.
    std::uint64_t seen = 0;
    for (int k = 0; k < 5; ++k) {
        const int v = tip[std::size_t(k)];
        if (v < 0 || v >= kMainValues || (seen >> v & 1))
            return plainAnyDrawWithHits(tip, x, withEuro);
        seen |= std::uint64_t(1) << v;
    }
    if (withEuro)
        for (int k = 5; k < 7; ++k)
            if (tip[std::size_t(k)] < 0 || tip[std::size_t(k)] >= kEuroValues)
                return plainAnyDrawWithHits(tip, x, withEuro);

    for (const DrawNumbers &d : m_irregular)
        if (rules::hits(tip, d, withEuro) >= x)
            return true;

    // A tip of distinct numbers has at most 5 (+2) hits on a draw without a repeated number.
    const std::size_t words = std::size_t(m_words);
    if (words == 0 || x > (withEuro ? 7 : 5))
        return false;
    const std::uint64_t *sets[7];
    int inputs = 0;
    // A tip with both euro numbers equal adds the same set twice and so counts two hits, as
    // rules::hits does.
    for (int k = 0; k < 5; ++k)
        sets[inputs++] = &m_main[std::size_t(tip[std::size_t(k)]) * words];
    if (withEuro)
        for (int k = 5; k < 7; ++k)
            sets[inputs++] = &m_euro[std::size_t(tip[std::size_t(k)]) * words];

    for (std::size_t w = 0; w < words; ++w) {
        // A three-bit counter per lane (draw): at most 7 inputs, so it never overflows.
        std::uint64_t c0 = 0, c1 = 0, c2 = 0;
        for (int i = 0; i < inputs; ++i) {
            const std::uint64_t v = sets[i][w];
            // Ripple-carry addition of v into the counter: bit 0, its carry into bit 1, then that
            // carry into bit 2.
            const std::uint64_t carry0 = c0 & v;
            c0 ^= v;
            const std::uint64_t carry1 = c1 & carry0;
            c1 ^= carry0;
            c2 |= carry1;
        }
        std::uint64_t atLeast = 0;
        // Collects the lanes whose counter equals some k from x to 7. Example: a lane with 3 hits
        // has c0 = 1, c1 = 1, c2 = 0 and matches k = 3 whenever x is 3 or less.
        for (int k = x; k <= 7; ++k)
            atLeast |= (k & 4 ? c2 : ~c2) & (k & 2 ? c1 : ~c1) & (k & 1 ? c0 : ~c0);
        if (w + 1 == words)
            atLeast &= m_lastWordMask;
        if (atLeast)
            return true;
    }
    return false;
}

} // namespace pelkarun
