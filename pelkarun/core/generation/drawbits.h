#pragma once
// The draw file as number sets, built once each time the file is read: for every number the set
// of records that hold it (one bit per record), so that a statistic over a date window is a few
// hundred word operations instead of a walk with a count per number and record. Records with a
// number twice (only a damaged file has them) are listed, so that counts stay those of a plain
// walk.
#include "pelkarun/core/draws/drawrecord.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pelkarun {

class DrawBits {
public:
    explicit DrawBits(const QVector<TZiehung> &records);

    int records() const { return m_count; }
    int words() const { return m_words; }

    // The records whose date d passes (start <= d or start < d) and d <= end, as bits.
    void windowBits(double start, double end, bool startInclusive,
                    std::vector<std::uint64_t> &out) const;

    // Records holding main number n (1..50), euro byte v in place k (0: euro 1, 1: euro 2).
    const std::uint64_t *main(int n) const
    {
        // data() + offset: an empty file has no words, and indexing an empty vector is undefined.
        return m_main.data() + std::size_t(n) * std::size_t(m_words);
    }
    const std::uint64_t *euro(int k, int v) const
    {
        return v < m_euroValues
                   ? m_euro.data()
                         + (std::size_t(k) * std::size_t(m_euroValues) + std::size_t(v))
                               * std::size_t(m_words)
                   : nullptr;
    }

    std::uint64_t mainMask(int record) const { return m_masks[std::size_t(record)]; }
    // The sum of the five main numbers, -1 when one of them lies outside 1..50.
    int sum(int record) const { return m_sums[std::size_t(record)]; }
    const std::array<std::uint8_t, 5> &mainBytes(int record) const
    {
        return m_mainBytes[std::size_t(record)];
    }
    // Records with a valid main number twice or more.
    const std::vector<int> &repeats() const { return m_repeats; }
    bool repeated(int record) const { return m_repeated[std::size_t(record)] != 0; }

private:
    int m_count = 0;
    int m_words = 0;
    int m_euroValues = 0;
    bool m_sorted = true; // dates ascending, none NaN: a window is one range of records
    std::vector<double> m_dates;
    std::vector<std::uint64_t> m_main;  // 51 sets
    std::vector<std::uint64_t> m_euro;  // 2 x m_euroValues sets
    std::vector<std::uint64_t> m_masks; // per record: its valid main numbers as bits 1..50
    std::vector<std::int16_t> m_sums;
    std::vector<std::array<std::uint8_t, 5>> m_mainBytes;
    std::vector<int> m_repeats;
    std::vector<std::uint8_t> m_repeated;
};

} // namespace pelkarun
