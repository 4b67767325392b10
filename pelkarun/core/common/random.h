#pragma once
// The process-wide random generator: s = s * 134775813 + 1 (mod 2^32); a choice among n
// takes one step and returns the high 32 bits of s * n. Only its documented consumers step it.
#include <cstdint>

namespace pelkarun {

class Random {
public:
    static void setSeed(std::int32_t seed) { s_state = static_cast<std::uint32_t>(seed); }
    static std::int32_t seed() { return static_cast<std::int32_t>(s_state); }
    static std::uint32_t state() { return s_state; }
    // One step, then a value in 0..n-1 (n >= 1; n < 1 behaves as 1).
    static std::uint32_t choose(std::uint32_t n)
    {
        s_state = s_state * 134775813u + 1u;
        if (n < 1)
            n = 1;
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(s_state) * n) >> 32);
    }
    // Seeds from the low 32 bits of the steady clock in nanoseconds.
    static void seedFromClock();

private:
    static inline std::uint32_t s_state = 0;
};

} // namespace pelkarun
