#include "pelkarun/core/generation/drawbits.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace pelkarun {

DrawBits::DrawBits(const QVector<TZiehung> &records)
    : m_count(int(records.size())), m_words((int(records.size()) + 63) / 64)
{
    const std::size_t words = std::size_t(m_words);
    const std::size_t count = std::size_t(m_count);
    m_dates.resize(count);
    m_masks.resize(count);
    m_sums.resize(count);
    m_repeated.assign(words, 0);
    m_main.assign(51 * words, 0);
    m_euroBytes.resize(count);
    m_sumTotals.assign(words + 1, 0);
    m_sumDraws.assign(words + 1, 0);

    const TZiehung *z = records.constData();
    double previous = -std::numeric_limits<double>::infinity();
    long long sumTotal = 0;
    int sumDraws = 0;
    for (std::size_t word = 0; word < words; ++word) {
        // the sets of this word are gathered here and stored once
        std::array<std::uint64_t, 51> mainWord{};
        const int first = int(word * 64);
        const int last = std::min(m_count, first + 64);
        std::uint64_t repeatedWord = 0;
        for (int i = first; i < last; ++i) {
            const TZiehung &r = z[i];
            const std::size_t at = std::size_t(i);
            const std::uint64_t bit = std::uint64_t(1) << (i % 64);
            const double date = r.Ziehungsdatum;
            m_dates[at] = date;
            // NaN fails the comparison as well
            m_sorted = m_sorted && date >= previous;
            previous = date;
            // without branches: a byte outside 1..50 goes to slot 0, which is never read
            std::uint64_t mask = 0, twice = 0;
            int valid = 0, sum = 0;
            for (int k = 0; k < 5; ++k) {
                const unsigned b = r.Ziehungszahlen[std::size_t(k)];
                const bool ok = b - 1 < 50;
                const unsigned slot = ok ? b : 0;
                const std::uint64_t flag = std::uint64_t(1) << slot;
                twice |= mask & flag;
                mask |= flag;
                mainWord[slot] |= bit;
                valid += ok;
                sum += int(b);
            }
            mask &= ~std::uint64_t(1);
            twice &= ~std::uint64_t(1);
            const bool repeated = twice != 0;
            m_masks[at] = mask;
            sum = valid == 5 ? sum : -1;
            m_sums[at] = std::int16_t(sum);
            if (sum >= 0) {
                sumTotal += sum;
                ++sumDraws;
            }
            if (repeated) {
                m_repeats.push_back(i);
                m_repeatBytes.push_back({r.Ziehungszahlen[0], r.Ziehungszahlen[1],
                                         r.Ziehungszahlen[2], r.Ziehungszahlen[3],
                                         r.Ziehungszahlen[4]});
                repeatedWord |= bit;
            }
            m_euroBytes[at] = {r.Ziehungszahlen[6], r.Ziehungszahlen[7]};
        }
        m_repeated[word] = repeatedWord;
        for (std::size_t n = 1; n <= 50; ++n)
            m_main[n * words + word] = mainWord[n];
        m_sumTotals[word + 1] = sumTotal;
        m_sumDraws[word + 1] = sumDraws;
    }
}

void DrawBits::windowBits(double start, double end, bool startInclusive, Window &out) const
{
    out.bits.assign(std::size_t(m_words), 0);
    out.consecutive = false;
    out.first = out.last = 0;
    auto passes = [&](double d) { return (startInclusive ? start <= d : start < d) && d <= end; };
    if (m_sorted) {
        // the passing records form one range
        out.consecutive = true;
        if (std::isnan(start) || std::isnan(end))
            return;
        const auto first = m_dates.begin();
        const auto from = startInclusive ? std::lower_bound(first, m_dates.end(), start)
                                         : std::upper_bound(first, m_dates.end(), start);
        const auto to = std::upper_bound(from, m_dates.end(), end);
        const int lo = int(from - first), hi = int(to - first);
        if (lo >= hi)
            return;
        out.first = lo;
        out.last = hi;
        for (int w = lo / 64; w <= (hi - 1) / 64; ++w) {
            std::uint64_t bits = ~std::uint64_t(0);
            if (w == lo / 64)
                bits &= ~std::uint64_t(0) << (lo % 64);
            if (w == (hi - 1) / 64 && hi % 64 != 0)
                bits &= (std::uint64_t(1) << (hi % 64)) - 1;
            out.bits[std::size_t(w)] = bits;
        }
        return;
    }
    for (int i = 0; i < m_count; ++i)
        if (passes(m_dates[std::size_t(i)]))
            out.bits[std::size_t(i / 64)] |= std::uint64_t(1) << (i % 64);
}

const std::vector<std::uint64_t> &DrawBits::euroSets() const
{
    std::call_once(m_euroOnce, [this] {
        const std::size_t words = std::size_t(m_words);
        int top = -1;
        for (const auto &e : m_euroBytes)
            top = std::max(top, int(std::max(e[0], e[1])));
        m_euroValues = top + 1;
        m_euro.assign(2 * std::size_t(m_euroValues) * words, 0);
        std::uint64_t *first = m_euro.data();
        std::uint64_t *second = first + std::size_t(m_euroValues) * words;
        for (int i = 0; i < m_count; ++i) {
            const std::uint64_t bit = std::uint64_t(1) << (i % 64);
            const std::size_t word = std::size_t(i / 64);
            first[std::size_t(m_euroBytes[std::size_t(i)][0]) * words + word] |= bit;
            second[std::size_t(m_euroBytes[std::size_t(i)][1]) * words + word] |= bit;
        }
    });
    return m_euro;
}

const std::vector<int> &DrawBits::sumCounts() const
{
    std::call_once(m_sumCountsOnce, [this] {
        const std::size_t words = std::size_t(m_words);
        m_sumCounts.assign((words + 1) * kSumSlots, 0);
        std::array<int, kSumSlots> running{};
        for (std::size_t word = 0; word < words; ++word) {
            const int last = std::min(m_count, int(word * 64) + 64);
            for (int i = int(word * 64); i < last; ++i)
                if (m_sums[std::size_t(i)] >= 0)
                    ++running[std::size_t(m_sums[std::size_t(i)])];
            std::copy(running.begin(), running.end(),
                      m_sumCounts.begin() + std::ptrdiff_t((word + 1) * kSumSlots));
        }
    });
    return m_sumCounts;
}

void DrawBits::addSums(int first, int last, int *count, long long &total, int &draws) const
{
    // totals before the word boundaries around the range, then the records between
    const int from = first / 64, to = last / 64;
    if (count) {
        const std::vector<int> &counts = sumCounts();
        const int *a = counts.data() + std::size_t(from) * kSumSlots;
        const int *b = counts.data() + std::size_t(to) * kSumSlots;
        for (int s = 0; s < kSumSlots; ++s)
            count[s] += b[s] - a[s];
    }
    total += m_sumTotals[std::size_t(to)] - m_sumTotals[std::size_t(from)];
    draws += m_sumDraws[std::size_t(to)] - m_sumDraws[std::size_t(from)];
    const auto add = [&](int i, int sign) {
        const int s = m_sums[std::size_t(i)];
        if (s < 0)
            return;
        if (count)
            count[s] += sign;
        total += sign * s;
        draws += sign;
    };
    for (int i = from * 64; i < first; ++i)
        add(i, -1);
    for (int i = to * 64; i < last; ++i)
        add(i, 1);
}

void DrawBits::addRecordPairs(int record, int *cells, int sign) const
{
    if (!repeated(record)) {
        const std::uint64_t mask = mainMask(record);
        if (std::popcount(mask) == 5) {
            // the usual record: ten pairs without a loop to mispredict
            int n[5];
            std::uint64_t m = mask;
            for (int &v : n) {
                v = std::countr_zero(m);
                m &= m - 1;
            }
            for (int a = 0; a < 4; ++a) {
                int *row = cells + pairCell(n[a], n[a]) - n[a];
                for (int b = a + 1; b < 5; ++b)
                    row[n[b]] += sign;
            }
            return;
        }
        for (std::uint64_t a = mask; a; a &= a - 1) {
            const int x = std::countr_zero(a);
            int *row = cells + pairCell(x, x) - x;
            for (std::uint64_t b = a & (a - 1); b; b &= b - 1)
                row[std::countr_zero(b)] += sign;
        }
        return;
    }
    const auto k = std::lower_bound(m_repeats.begin(), m_repeats.end(), record);
    int valid[5];
    int n = 0;
    for (std::uint8_t b : m_repeatBytes[std::size_t(k - m_repeats.begin())])
        if (b >= 1 && b <= 50)
            valid[n++] = b;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            const int x = std::min(valid[a], valid[b]), y = std::max(valid[a], valid[b]);
            cells[pairCell(x, y)] += x == y ? 2 * sign : sign;
        }
}

const std::vector<int> &DrawBits::pairTotals() const
{
    std::call_once(m_pairsOnce, [this] {
        const std::size_t words = std::size_t(m_words);
        m_pairTotals.assign((words + 1) * kPairCells, 0);
        std::vector<int> running(kPairCells, 0);
        for (std::size_t word = 0; word < words; ++word) {
            const int last = std::min(m_count, int(word * 64) + 64);
            for (int i = int(word * 64); i < last; ++i)
                addRecordPairs(i, running.data());
            std::copy(running.begin(), running.end(),
                      m_pairTotals.begin() + std::ptrdiff_t((word + 1) * kPairCells));
        }
    });
    return m_pairTotals;
}

bool DrawBits::addPairs(int first, int last, int *cells) const
{
    if (m_pairRequests.fetch_add(1) == 0)
        return false;
    const std::vector<int> &totals = pairTotals();
    const int from = first / 64, to = last / 64;
    const int *__restrict a = totals.data() + std::size_t(from) * kPairCells;
    const int *__restrict b = totals.data() + std::size_t(to) * kPairCells;
    int *__restrict out = cells;
    for (int c = 0; c < kPairCells; ++c)
        out[c] += b[c] - a[c];
    for (int i = from * 64; i < first; ++i)
        addRecordPairs(i, cells, -1);
    for (int i = to * 64; i < last; ++i)
        addRecordPairs(i, cells, 1);
    return true;
}

} // namespace pelkarun
