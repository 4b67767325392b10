#pragma once
// The database rules ask, once per attempt, whether any draw of a window shares X or more numbers
// with a tip. Counting the 5 x 5 equal pairs draw by draw dominated a run; this index holds, for
// each number, the set of window draws that contain it as bits (64 draws a word), and counts a
// tip's hits for 64 draws at once with a bit-sliced adder. The answer equals the plain count of
// rules::hits for every input: draws with a repeated number, and tips the index cannot express,
// are counted the plain way.
#include <array>
#include <cstdint>
#include <vector>

namespace pelkarun {

using DrawNumbers = std::array<int, 8>;

class DrawHitIndex {
public:
    DrawHitIndex() = default;
    explicit DrawHitIndex(const std::vector<DrawNumbers> &draws);

    // True when some draw has at least x hits on the tip (five main numbers, euro 1, euro 2);
    // euro hits count only when withEuro is set.
    bool anyDrawWithHits(const std::array<int, 7> &tip, int x, bool withEuro) const;

    int size() const { return m_count; }

private:
    static constexpr int kMainValues = 64; // bit positions of a main number; only 1..50 occur
    static constexpr int kEuroValues = 64; // euro values the index holds; larger ones never match

    bool plainAnyDrawWithHits(const std::array<int, 7> &tip, int x, bool withEuro) const;

    int m_count = 0;                      // draws of the window
    int m_words = 0;                      // words per bit set
    std::vector<std::uint64_t> m_main;    // kMainValues bit sets over the regular draws
    std::vector<std::uint64_t> m_euro;    // kEuroValues bit sets: euro 1 or euro 2 equals the value
    std::uint64_t m_lastWordMask = 0;     // the lanes of the last word that hold a draw
    std::vector<DrawNumbers> m_irregular; // draws with a main number twice: counted plainly
    std::vector<DrawNumbers> m_all;       // every draw, for tips the bit sets cannot express
};

} // namespace pelkarun
