#include "pelkarun/core/generation/drawbits.h"

#include <algorithm>
#include <cmath>

namespace pelkarun {

DrawBits::DrawBits(const QVector<TZiehung> &records)
    : m_count(int(records.size())), m_words((int(records.size()) + 63) / 64)
{
    const std::size_t words = std::size_t(m_words);
    m_dates.resize(std::size_t(m_count));
    m_masks.resize(std::size_t(m_count));
    m_sums.resize(std::size_t(m_count));
    m_mainBytes.resize(std::size_t(m_count));
    m_repeated.resize(std::size_t(m_count));
    m_main.assign(51 * words, 0);
    for (const TZiehung &z : records)
        m_euroValues =
            std::max({m_euroValues, int(z.Ziehungszahlen[6]) + 1, int(z.Ziehungszahlen[7]) + 1});
    m_euro.assign(2 * std::size_t(m_euroValues) * words, 0);

    for (int i = 0; i < m_count; ++i) {
        const TZiehung &z = records[i];
        const std::size_t word = std::size_t(i / 64);
        const std::uint64_t bit = std::uint64_t(1) << (i % 64);
        m_dates[std::size_t(i)] = z.Ziehungsdatum;
        if (std::isnan(z.Ziehungsdatum) || (i > 0 && z.Ziehungsdatum < m_dates[std::size_t(i - 1)]))
            m_sorted = false;
        std::uint64_t mask = 0;
        int sum = 0;
        bool repeated = false;
        for (int k = 0; k < 5; ++k) {
            const int b = z.Ziehungszahlen[std::size_t(k)];
            m_mainBytes[std::size_t(i)][std::size_t(k)] = std::uint8_t(b);
            if (b >= 1 && b <= 50) {
                repeated = repeated || (mask >> b & 1);
                mask |= std::uint64_t(1) << b;
                m_main[std::size_t(b) * words + word] |= bit;
                if (sum >= 0)
                    sum += b;
            } else {
                sum = -1;
            }
        }
        m_masks[std::size_t(i)] = mask;
        m_sums[std::size_t(i)] = std::int16_t(sum);
        if (repeated) {
            m_repeats.push_back(i);
            m_repeated[std::size_t(i)] = 1;
        }
        for (int k = 0; k < 2; ++k) {
            const int v = z.Ziehungszahlen[std::size_t(6 + k)];
            m_euro[(std::size_t(k) * std::size_t(m_euroValues) + std::size_t(v)) * words + word] |=
                bit;
        }
    }
}

void DrawBits::windowBits(double start, double end, bool startInclusive,
                          std::vector<std::uint64_t> &out) const
{
    out.assign(std::size_t(m_words), 0);
    auto passes = [&](double d) { return (startInclusive ? start <= d : start < d) && d <= end; };
    if (m_sorted) {
        // the passing records form one range
        const auto first = m_dates.begin();
        const auto from = startInclusive ? std::lower_bound(first, m_dates.end(), start)
                                         : std::upper_bound(first, m_dates.end(), start);
        const auto to = std::upper_bound(from, m_dates.end(), end);
        const int lo = int(from - first), hi = int(to - first);
        if (lo >= hi || std::isnan(start) || std::isnan(end))
            return;
        for (int w = lo / 64; w <= (hi - 1) / 64; ++w) {
            std::uint64_t bits = ~std::uint64_t(0);
            if (w == lo / 64)
                bits &= ~std::uint64_t(0) << (lo % 64);
            if (w == (hi - 1) / 64 && hi % 64 != 0)
                bits &= (std::uint64_t(1) << (hi % 64)) - 1;
            out[std::size_t(w)] = bits;
        }
        return;
    }
    for (int i = 0; i < m_count; ++i)
        if (passes(m_dates[std::size_t(i)]))
            out[std::size_t(i / 64)] |= std::uint64_t(1) << (i % 64);
}

} // namespace pelkarun
