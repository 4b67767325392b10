#pragma once
// The draw file as number sets, built once each time the file is read: for every number the set
// of records that hold it (one bit per record), so that a statistic over a date window is a few
// hundred word operations instead of a walk with a count per number and record. Records with a
// number twice (only a damaged file has them) are listed, so that counts stay those of a plain
// walk. Counts that a set cannot give (cross sums, pairs of any two numbers) are kept as running
// totals at every 64th record, so that a window of consecutive records costs two lookups and at
// most 126 records at its ends.
#include "pelkarun/core/draws/drawrecord.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace pelkarun {

class DrawBits {
public:
    // earlier: the sets of an earlier read of the same file, whose leading records that are
    // unchanged need not be looked at again.
    explicit DrawBits(const QVector<TZiehung> &records, const DrawBits *earlier = nullptr);

    int records() const { return m_count; }
    int words() const { return m_words; }

    // The records whose date d passes (start <= d or start < d) and d <= end, as bits.
    // When they are the consecutive records first..last-1 (always so for a file in date order),
    // consecutive is true and first/last say which.
    struct Window {
        std::vector<std::uint64_t> bits;
        bool consecutive = false;
        int first = 0;
        int last = 0;
    };
    void windowBits(double start, double end, bool startInclusive, Window &out) const;

    // Records holding main number n (1..50), euro byte v in place k (0: euro 1, 1: euro 2).
    const std::uint64_t *main(int n) const
    {
        // data() + offset: an empty file has no words, and indexing an empty vector is undefined.
        return m_main.data() + std::size_t(n) * std::size_t(m_words);
    }
    const std::uint64_t *euro(int k, int v) const
    {
        const std::vector<std::uint64_t> &sets = euroSets();
        const int values = m_euro.values; // set before the sets were built
        return v < values ? sets.data()
                                + (std::size_t(k) * std::size_t(values) + std::size_t(v))
                                      * std::size_t(m_words)
                          : nullptr;
    }
    std::uint64_t mainMask(int record) const { return m_masks[std::size_t(record)]; }
    // The sum of the five main numbers, -1 when one of them lies outside 1..50.
    int sum(int record) const
    {
        const std::uint8_t *n = m_records[record].Ziehungszahlen.data();
        int sum = 0;
        bool valid = true;
        for (int k = 0; k < 5; ++k) {
            sum += n[k];
            valid = valid && n[k] - 1u < 50u;
        }
        return valid ? sum : -1;
    }
    // Records with a valid main number twice or more, ascending, and their five main bytes.
    const std::vector<int> &repeats() const { return m_repeats; }
    std::span<const std::uint8_t, 5> repeatBytes(std::size_t k) const
    {
        return std::span<const std::uint8_t, 5>(m_records[m_repeats[k]].Ziehungszahlen.data(), 5);
    }
    bool repeated(int record) const
    {
        return (m_repeated[std::size_t(record / 64)] >> (record % 64)) & 1;
    }
    // Whether a record's five main bytes are not five distinct numbers 1..50.
    bool unusual(int record) const
    {
        return (m_unusual[std::size_t(record / 64)] >> (record % 64)) & 1;
    }

    // Cross sums of records first..last-1: how often each sum 0..kSumSlots-1 occurs (added to
    // count unless it is null), their total and how many records have one.
    static constexpr int kSumSlots = 251; // five valid numbers sum to at most 250
    void addSums(int first, int last, int *count, long long &total, int &draws) const;

    // Pairs of main numbers, counted once per pair of places of a record: cell (x, y) with
    // x < y, and the diagonal (x, x) that only a record holding x twice adds to (2 per pair of
    // places). Index of (x, y), 1 <= x <= y <= 50, in a count table of kPairCells.
    static constexpr int kPairCells = 50 * 51 / 2;
    static int pairCell(int x, int y) { return (x - 1) * (102 - x) / 2 + (y - x); }
    // Adds the pairs of records first..last-1 to cells, from the running totals. These are
    // built on the second request for them: a file read for one pairs statistic is walked
    // instead (false: nothing added, walk the records).
    bool addPairs(int first, int last, int *cells) const;
    // Adds the pairs of one record, and of records first..last-1.
    void addRecordPairs(int record, int *cells, int sign = 1) const;
    void addRangePairs(int first, int last, int *cells, int sign = 1) const;

private:
    // How many whole words of records the two reads share.
    static std::size_t sameWords(const DrawBits &earlier, const QVector<TZiehung> &records);
    // The pairs of a record whose main bytes are not five distinct numbers 1..50.
    void addUnusualPairs(int record, int *cells, int sign) const;
    // A table built when first asked for (a file read for one statistic builds what that one
    // needs) and not changed after. Until it is built, an earlier read's table stands in for
    // the blocks of 64 records that both reads share: the euro sets are copied from it, the
    // running counts (kPairCells or kSumSlots of them before every 64th record) read there.
    template <typename T>
    struct Table {
        std::once_flag once;
        std::atomic<bool> built{false};
        std::shared_ptr<const std::vector<T>> own;
        int values = 0; // the euro sets: how many euro bytes each place has sets for
        std::shared_ptr<const std::vector<T>> earlier;
        int earlierValues = 0;
        std::size_t earlierWords = 0; // the earlier read's words
        int earlierBlocks = 0;        // it stands in for records 0 .. 64 * earlierBlocks - 1
        // Set before this read is shared, from a read that shares sameBlocks blocks with it.
        void takeFrom(const Table &other, std::size_t otherWords, int sameBlocks);
        // The table, built by build() on the first call (which sets values where it has them).
        template <typename Build>
        const std::vector<T> &get(Build &&build);
    };
    // The counts before record 64 * from, and the block up to which they reach record last
    // with a short walk: null where only this read's own counts would do.
    static const int *earlierCounts(const Table<int> &c, int from, int last, int &upTo);
    // Built when first asked for: a file read for one statistic builds what that one needs.
    const std::vector<int> &pairTotals() const;
    const std::vector<std::uint64_t> &euroSets() const;
    const std::vector<int> &sumCounts() const;

    double date(int record) const { return m_records[record].Ziehungsdatum; }
    // The first record from first on whose date is not before value (after value when
    // strictly), for records in date order.
    int firstFrom(int first, double value, bool strictly) const;

    // Shares the records' memory: the dates, euro bytes and the numbers of the rare records
    // that the sets do not tell are read from there.
    QVector<TZiehung> m_records;
    int m_count = 0;
    int m_words = 0;
    bool m_sorted = true; // dates ascending, none NaN: a window is one range of records
    std::vector<std::uint64_t> m_main;   // 51 sets
    mutable Table<std::uint64_t> m_euro; // 2 x values sets
    std::vector<std::uint64_t> m_masks;  // per record: its valid main numbers as bits 1..50
    std::vector<int> m_repeats;
    std::vector<std::uint64_t> m_repeated; // the repeats as a set
    std::vector<std::uint64_t> m_unusual;
    // Running totals before record 64 * b, for b = 0..words.
    mutable Table<int> m_sumCounts;     // kSumSlots per b
    std::vector<long long> m_sumTotals; // total of the cross sums
    std::vector<int> m_sumDraws;        // records with a cross sum
    mutable std::atomic<int> m_pairRequests{0};
    mutable Table<int> m_pairTotals; // kPairCells per b
};

} // namespace pelkarun
