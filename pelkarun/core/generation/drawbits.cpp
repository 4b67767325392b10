/*
 * Turns the draw records into bit sets, one bit per record, for each main number, along with
 * per-record masks, flags for damaged records and cross-sum totals at every 64th record. Leading
 * blocks of 64 records that are unchanged from an earlier read are copied from it. windowBits maps
 * a date range to record bits, using a binary search when the dates ascend. The euro sets, sum
 * counts and pair totals are Tables built on first use under call_once; until then an earlier
 * read's table serves the blocks both reads share. addSums and addPairs take the difference of
 * totals at two block boundaries and walk the records at the ends.
 */
#include "pelkarun/core/generation/drawbits.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace pelkarun {

namespace {

// Bit n for a main number n in 1..50, bit 0 for any other byte: the five bits of a record whose
// numbers are valid and distinct add up to their union, and only then.
constexpr std::array<std::uint64_t, 256> kNumberBit = [] {
    std::array<std::uint64_t, 256> bits{};
    for (int b = 0; b < 256; ++b)
        bits[std::size_t(b)] = b >= 1 && b <= 50 ? std::uint64_t(1) << b : 1;
    return bits;
}();

} // namespace

// Compares raw bytes block by block and stops at the first block of 64 that differs. A partial
// last block never counts: 130 earlier and 200 new records compare at most 2 blocks. An earlier
// read not in date order shares nothing.
std::size_t DrawBits::sameWords(const DrawBits &earlier, const QVector<TZiehung> &records)
{
    if (!earlier.m_sorted)
        return 0;
    const std::size_t whole = std::size_t(std::min(earlier.m_count, int(records.size())) / 64);
    const TZiehung *now = records.constData();
    const TZiehung *before = earlier.m_records.constData();
    constexpr std::size_t kWordBytes = 64 * sizeof(TZiehung);
    std::size_t same = 0;
    while (same < whole && std::memcmp(now + same * 64, before + same * 64, kWordBytes) == 0)
        ++same;
    return same;
}

DrawBits::DrawBits(const QVector<TZiehung> &records, const DrawBits *earlier)
    : m_records(records), m_count(int(records.size())), m_words((int(records.size()) + 63) / 64)
{
    const std::size_t words = std::size_t(m_words);
    const std::size_t count = std::size_t(m_count);
    m_masks.resize(count);
    m_repeated.assign(words, 0);
    m_unusual.assign(words, 0);
    // Row n of m_main starts at word n * words, so a main number indexes its own row.
    m_main.assign(51 * words, 0);
    // One entry more than there are blocks: entry b covers records 0..64*b-1, so entry 0 stays 0.
    m_sumTotals.assign(words + 1, 0);
    m_sumDraws.assign(words + 1, 0);

    // Plain pointers and locals: the byte stores below may alias any member, which would make
    // the compiler reload every member after each of them.
    const TZiehung *z = records.constData();
    std::uint64_t *masks = m_masks.data();
    std::uint64_t *mainSets = m_main.data();
    std::uint64_t *repeatedSets = m_repeated.data();
    std::uint64_t *unusualSets = m_unusual.data();
    long long *sumTotals = m_sumTotals.data();
    int *sumDraws = m_sumDraws.data();

    // Whole words of records equal to those of an earlier read (a file grows at its end, and
    // is rewritten with the same draws) take that read's sets.
    const std::size_t same = earlier ? sameWords(*earlier, records) : 0;
    if (same > 0) {
        const std::size_t earlierWords = std::size_t(earlier->m_words);
        for (std::size_t k = 1; k <= 50; ++k)
            std::copy_n(earlier->m_main.data() + k * earlierWords, same, mainSets + k * words);
        std::copy_n(earlier->m_masks.data(), same * 64, masks);
        std::copy_n(earlier->m_repeated.data(), same, repeatedSets);
        std::copy_n(earlier->m_unusual.data(), same, unusualSets);
        std::copy_n(earlier->m_sumTotals.data(), same + 1, sumTotals);
        std::copy_n(earlier->m_sumDraws.data(), same + 1, sumDraws);
        // m_repeats ascends, so the first index past the shared records ends the copy.
        for (int r : earlier->m_repeats) {
            if (std::size_t(r) >= same * 64)
                break;
            m_repeats.push_back(r);
        }
        // Only records which earlier table stands in for the shared blocks; nothing is built here.
        m_euro.takeFrom(earlier->m_euro, earlierWords, int(same));
        m_sumCounts.takeFrom(earlier->m_sumCounts, earlierWords, int(same));
        m_pairTotals.takeFrom(earlier->m_pairTotals, earlierWords, int(same));
    }

    // an earlier read is taken only where its records are in date order
    double previous =
        same > 0 ? z[same * 64 - 1].Ziehungsdatum : -std::numeric_limits<double>::infinity();
    // The order check resumes from the last shared record's date, so a new record dated before it
    // clears m_sorted.
    bool sorted = true;
    long long sumTotal = sumTotals[same];
    int sumDrawCount = sumDraws[same];
    for (std::size_t word = same; word < words; ++word) {
        const int first = int(word * 64);
        const int last = std::min(m_count, first + 64);
        // the sets of this word are gathered here and stored once
        std::uint64_t mainWord[51] = {};
        std::uint64_t repeatedWord = 0, unusualWord = 0;
        for (int i = first; i < last; ++i) {
            const std::uint8_t *n = z[i].Ziehungszahlen.data();
            const double date = z[i].Ziehungsdatum;
            // NaN fails the comparison as well
            sorted &= date >= previous;
            previous = date;
            const std::uint64_t bit = std::uint64_t(1) << (i - first);
            const std::uint64_t f0 = kNumberBit[n[0]], f1 = kNumberBit[n[1]], f2 = kNumberBit[n[2]],
                                f3 = kNumberBit[n[3]], f4 = kNumberBit[n[4]];
            const std::uint64_t any = f0 | f1 | f2 | f3 | f4;
            int sum = -1;
            std::uint64_t mask = any;
            // Single bits add up to their union only when no two are equal, and bit 0 marks an
            // invalid byte. For 3, 3, 7, 9, 12 the sum holds bit 3 twice and carries, so the
            // record takes the slow path.
            if ((f0 + f1 + f2 + f3 + f4) == any && !(any & 1)) [[likely]] {
                for (int k = 0; k < 5; ++k)
                    mainWord[n[k]] |= bit;
                sum = n[0] + n[1] + n[2] + n[3] + n[4];
            } else {
                // a damaged record: a byte outside 1..50 is left out, a number twice is listed
                std::uint64_t twice = 0;
                mask = 0;
                for (int k = 0; k < 5; ++k) {
                    const unsigned b = n[k];
                    // Unsigned wrap-around turns byte 0 into a huge value, so only 1..50 pass.
                    const bool ok = b - 1 < 50;
                    // An invalid byte gives flag 0, so it never counts as a repeat and never
                    // enters the mask.
                    const std::uint64_t flag = std::uint64_t(ok) << (ok ? b : 0);
                    twice |= mask & flag;
                    mask |= flag;
                    mainWord[ok ? b : 0] |= bit;
                }
                // A repeated valid number still gives a real sum; any invalid byte gives -1, which
                // keeps the record out of the totals.
                sum = this->sum(i);
                repeatedWord |= twice != 0 ? bit : 0;
                unusualWord |= bit;
            }
            masks[i] = mask;
            sumTotal += sum >= 0 ? sum : 0;
            sumDrawCount += sum >= 0;
        }
        for (std::size_t k = 1; k <= 50; ++k)
            mainSets[k * words + word] = mainWord[k];
        repeatedSets[word] = repeatedWord;
        unusualSets[word] = unusualWord;
        // Entry word + 1 closes this block, so two neighbouring entries differ by exactly this
        // block's records.
        sumTotals[word + 1] = sumTotal;
        sumDraws[word + 1] = sumDrawCount;
        // rare: only a damaged file repeats a number within a record
        for (std::uint64_t r = repeatedWord; r; r &= r - 1)
            m_repeats.push_back(first + std::countr_zero(r));
    }
    m_sorted = sorted;
}

// A lower bound, or an upper bound when strictly, over records first..m_count-1. For dates 5, 7,
// 7, 9 and value 7 it returns index 1, or 3 when strictly.
int DrawBits::firstFrom(int first, double value, bool strictly) const
{
    // the records' dates lie 32 bytes apart: searched in place rather than copied out
    int count = m_count - first;
    while (count > 0) {
        const int half = count / 2;
        const double d = date(first + half);
        if (strictly ? d <= value : d < value) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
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
        // A NaN bound leaves the window empty, but consecutive stays true.
        if (std::isnan(start) || std::isnan(end))
            return;
        // lo is the first record passing the start test and hi the first record after end, so
        // exactly lo..hi-1 pass.
        const int lo = firstFrom(0, start, !startInclusive);
        const int hi = firstFrom(lo, end, true);
        if (lo >= hi)
            return;
        out.first = lo;
        out.last = hi;
        // Only the words that lo..hi-1 touches get bits: for lo 70 and hi 130, word 1 keeps bits
        // 6..63 and word 2 keeps bits 0 and 1.
        for (int w = lo / 64; w <= (hi - 1) / 64; ++w) {
            std::uint64_t bits = ~std::uint64_t(0);
            if (w == lo / 64)
                bits &= ~std::uint64_t(0) << (lo % 64);
            // When hi is a multiple of 64 the last word is full, and masking by the remainder
            // would clear it.
            if (w == (hi - 1) / 64 && hi % 64 != 0)
                bits &= (std::uint64_t(1) << (hi % 64)) - 1;
            out.bits[std::size_t(w)] = bits;
        }
        return;
    }
    // With unsorted dates each record is tested, and consecutive stays false even when the hits
    // happen to be adjacent.
    for (int i = 0; i < m_count; ++i)
        if (passes(date(i)))
            out.bits[std::size_t(i / 64)] |= std::uint64_t(1) << (i % 64);
}

template <typename T>
void DrawBits::Table<T>::takeFrom(const Table &other, std::size_t otherWords, int sameBlocks)
{
    // a built table is not touched again: copying the pointer needs no lock
    if (other.built.load(std::memory_order_acquire)) {
        earlier = other.own;
        earlierValues = other.values;
        earlierWords = otherWords;
        earlierBlocks = sameBlocks;
    } else if (other.earlier) {
        earlier = other.earlier;
        earlierValues = other.earlierValues;
        earlierWords = other.earlierWords;
        earlierBlocks = std::min(sameBlocks, other.earlierBlocks);
    }
}

template <typename T>
template <typename Build>
const std::vector<T> &DrawBits::Table<T>::get(Build &&build)
{
    // The release store pairs with the acquire load in takeFrom, which then reads own without a
    // lock.
    std::call_once(once, [&] {
        own = build();
        built.store(true, std::memory_order_release);
    });
    return *own;
}

// Set k * values + v holds the records whose byte Ziehungszahlen[6 + k] equals v. values is one
// past the largest euro byte in the file, so an empty file has no sets.
const std::vector<std::uint64_t> &DrawBits::euroSets() const
{
    return m_euro.get([this] {
        const std::size_t words = std::size_t(m_words);
        const TZiehung *z = m_records.constData();
        int top = -1;
        for (int i = 0; i < m_count; ++i)
            top = std::max(top, int(std::max(z[i].Ziehungszahlen[6], z[i].Ziehungszahlen[7])));
        const int values = top + 1;
        m_euro.values = values;
        auto built =
            std::make_shared<std::vector<std::uint64_t>>(2 * std::size_t(values) * words, 0);
        // the sets of the blocks an earlier read shares, where it has as many
        const std::size_t same = m_euro.earlier && m_euro.earlierValues == values
                                     ? std::size_t(m_euro.earlierBlocks)
                                     : 0;
        for (std::size_t set = 0; same > 0 && set < 2 * std::size_t(values); ++set)
            std::copy_n(m_euro.earlier->data() + set * m_euro.earlierWords, same,
                        built->data() + set * words);
        std::uint64_t *first = built->data();
        std::uint64_t *second = first + std::size_t(values) * words;
        for (int i = int(same * 64); i < m_count; ++i) {
            const std::uint64_t bit = std::uint64_t(1) << (i % 64);
            const std::size_t word = std::size_t(i / 64);
            first[std::size_t(z[i].Ziehungszahlen[6]) * words + word] |= bit;
            second[std::size_t(z[i].Ziehungszahlen[7]) * words + word] |= bit;
        }
        return std::shared_ptr<const std::vector<std::uint64_t>>(std::move(built));
    });
}

// Returns null once this read's own table is built, or when from lies past the earlier blocks.
// With earlierBlocks 3, last 250 gives upTo 3 and a walk of 58 records, so the earlier counts
// serve; last 400 would leave 208 records to walk, so this read builds its own table instead.
const int *DrawBits::earlierCounts(const Table<int> &c, int from, int last, int &upTo)
{
    // set before this read was shared, never changed after: read without a lock
    if (!c.earlier || c.built.load(std::memory_order_acquire) || from > c.earlierBlocks)
        return nullptr;
    upTo = std::min(last / 64, c.earlierBlocks);
    // beyond them the records are walked: worth it for the few a file grows by
    if (last - upTo * 64 > 2 * 64)
        return nullptr;
    return c.earlier->data();
}

// Entry b holds, for each sum, how many records before 64 * b have that sum; entry 0 is all zero.
const std::vector<int> &DrawBits::sumCounts() const
{
    return m_sumCounts.get([this] {
        const std::size_t words = std::size_t(m_words);
        auto built = std::make_shared<std::vector<int>>((words + 1) * kSumSlots, 0);
        std::array<int, kSumSlots> running{};
        for (std::size_t word = 0; word < words; ++word) {
            const int last = std::min(m_count, int(word * 64) + 64);
            for (int i = int(word * 64); i < last; ++i) {
                const int s = sum(i);
                if (s >= 0)
                    ++running[std::size_t(s)];
            }
            std::copy(running.begin(), running.end(),
                      built->begin() + std::ptrdiff_t((word + 1) * kSumSlots));
        }
        return std::shared_ptr<const std::vector<int>>(std::move(built));
    });
}

void DrawBits::addSums(int first, int last, int *count, long long &total, int &draws) const
{
    // totals before the word boundaries around the range, then the records between
    const int from = first / 64, to = last / 64;
    if (count) {
        int upTo = to;
        // earlierCounts may lower upTo below to. Without earlier counts upTo stays equal to to,
        // and the gap walk below is empty.
        const int *counts = earlierCounts(m_sumCounts, from, last, upTo);
        if (!counts)
            counts = sumCounts().data();
        const int *a = counts + std::size_t(from) * kSumSlots;
        const int *b = counts + std::size_t(upTo) * kSumSlots;
        for (int s = 0; s < kSumSlots; ++s)
            count[s] += b[s] - a[s];
        // the records between the earlier read's last block and this range's are counted here
        for (int i = upTo * 64; i < to * 64; ++i)
            if (const int s = sum(i); s >= 0)
                ++count[s];
    }
    // The cross-sum totals are always this read's own and cover every block.
    total += m_sumTotals[std::size_t(to)] - m_sumTotals[std::size_t(from)];
    draws += m_sumDraws[std::size_t(to)] - m_sumDraws[std::size_t(from)];
    const auto add = [&](int i, int sign) {
        const int s = sum(i);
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

namespace {

// The ten pairs of five distinct numbers, without a loop to mispredict.
inline void addFivePairs(std::uint64_t mask, int *cells, int sign)
{
    // The mask must hold exactly five bits. countr_zero yields them in ascending order, so n[a] <
    // n[b] for every pair.
    int n[5];
    for (int &v : n) {
        v = std::countr_zero(mask);
        mask &= mask - 1;
    }
    for (int a = 0; a < 4; ++a) {
        // pairCell(x, y) equals pairCell(x, x) + y - x, so row[y] is the cell of (x, y): for x 1,
        // row[2] is cell 1.
        int *row = cells + DrawBits::pairCell(n[a], n[a]) - n[a];
        for (int b = a + 1; b < 5; ++b)
            row[n[b]] += sign;
    }
}

} // namespace

void DrawBits::addRecordPairs(int record, int *cells, int sign) const
{
    if (!unusual(record)) [[likely]]
        addFivePairs(mainMask(record), cells, sign);
    else
        addUnusualPairs(record, cells, sign);
}

void DrawBits::addUnusualPairs(int record, int *cells, int sign) const
{
    if (!repeated(record)) {
        // Without a repeat, the mask holds the valid numbers, fewer than five, and each is paired
        // with every higher one.
        for (std::uint64_t a = mainMask(record); a; a &= a - 1) {
            const int x = std::countr_zero(a);
            int *row = cells + pairCell(x, x) - x;
            for (std::uint64_t b = a & (a - 1); b; b &= b - 1)
                row[std::countr_zero(b)] += sign;
        }
        return;
    }
    // With a repeat the bytes themselves are paired: 4, 4, 9, 60, 12 adds 2 to (4, 4), 2 each to
    // (4, 9) and (4, 12), and 1 to (9, 12), and drops the byte 60.
    int valid[5];
    int n = 0;
    for (int k = 0; k < 5; ++k) {
        const std::uint8_t b = m_records[record].Ziehungszahlen[std::size_t(k)];
        if (b >= 1 && b <= 50)
            valid[n++] = b;
    }
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            const int x = std::min(valid[a], valid[b]), y = std::max(valid[a], valid[b]);
            cells[pairCell(x, y)] += x == y ? 2 * sign : sign;
        }
}

void DrawBits::addRangePairs(int first, int last, int *cells, int sign) const
{
    for (int i = first; i < last; ++i)
        addRecordPairs(i, cells, sign);
}

// Same layout as sumCounts with kPairCells per entry: a running table gains each block's records
// and is copied after every block.
const std::vector<int> &DrawBits::pairTotals() const
{
    return m_pairTotals.get([this] {
        const std::size_t words = std::size_t(m_words);
        auto built = std::make_shared<std::vector<int>>((words + 1) * kPairCells, 0);
        std::vector<int> running(kPairCells, 0);
        for (std::size_t word = 0; word < words; ++word) {
            addRangePairs(int(word * 64), std::min(m_count, int(word * 64) + 64), running.data());
            std::copy(running.begin(), running.end(),
                      built->begin() + std::ptrdiff_t((word + 1) * kPairCells));
        }
        return std::shared_ptr<const std::vector<int>>(std::move(built));
    });
}

bool DrawBits::addPairs(int first, int last, int *cells) const
{
    const int from = first / 64;
    int to = last / 64;
    const int *totals = earlierCounts(m_pairTotals, from, last, to);
    if (!totals) {
        if (m_pairRequests.fetch_add(1) == 0)
            return false;
        totals = pairTotals().data();
    }
    const int *__restrict a = totals + std::size_t(from) * kPairCells;
    const int *__restrict b = totals + std::size_t(to) * kPairCells;
    int *__restrict out = cells;
    for (int c = 0; c < kPairCells; ++c)
        out[c] += b[c] - a[c];
    // After the block difference, records 64 * from..first-1 are subtracted and to * 64..last-1
    // added, where to is the upTo that earlierCounts gave.
    addRangePairs(from * 64, first, cells, -1);
    addRangePairs(to * 64, last, cells, 1);
    return true;
}

} // namespace pelkarun
