/*
 * Seeds the shared generator from the steady clock, keeping the low 32 bits of its nanosecond
 * count.
 */
#include "pelkarun/core/common/random.h"

#include <chrono>

namespace pelkarun {

void Random::seedFromClock()
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    s_state = static_cast<std::uint32_t>(static_cast<std::uint64_t>(ns));
}

} // namespace pelkarun
