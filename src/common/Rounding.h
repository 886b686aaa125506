// Rounding of floats to 32-bit integers, to the nearest with ties to even.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace quarlex {

// 12.5 gives 12, 13.5 gives 14, -0.5 gives 0; NaN gives 0; values beyond int32 saturate.
inline int32_t roundHalfEvenToInt32(double value) {
    if (std::isnan(value)) return 0;
    const double r = std::nearbyint(value);  // default rounding mode: to nearest, ties to even
    if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

// The same rounding into 64 bits, for values such as a typed texture number; NaN gives 0.
inline int64_t roundHalfEvenToInt64(double value) {
    if (std::isnan(value)) return 0;
    const double r = std::nearbyint(value);
    if (r >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (r <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

}  // namespace quarlex
