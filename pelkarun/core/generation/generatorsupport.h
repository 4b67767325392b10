#pragma once
// Small helpers shared by the generator's pool, rules and run.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace pelkarun::generation {

// Half to even; values a faulty statistic could give (NaN, huge) end up in int range.
inline int roundToInt(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::nearbyint(v);
    if (r >= double(INT_MAX))
        return INT_MAX;
    if (r <= double(INT_MIN))
        return INT_MIN;
    return int(r);
}

// Sorts the five main numbers of a tip; the euro numbers keep their places.
inline void sortMain(std::array<int, 7> &t) { std::sort(t.begin(), t.begin() + 5); }

} // namespace pelkarun::generation
