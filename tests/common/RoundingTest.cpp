/*
 * Checks that roundHalfEvenToInt32 sends ties to the even neighbour, holds results outside int32_t
 * at the nearer limit, infinities included, and turns NaN into 0.
 */
#include <gtest/gtest.h>

#include <limits>

#include "common/Rounding.h"

namespace quarlex {
namespace {

// -7.5 lies between -8 and -7 and gives the even one, -8. 2147483647.5 would round to 2147483648,
// one past the maximum, so it stays at 2147483647.
TEST(Rounding, HalfToEvenIntoInt32WithSaturation) {
    struct Case {
        double in;
        int32_t out;
    };
    // clang-format off
    const Case cases[] = {
        {12.5, 12}, {13.5, 14}, {-7.5, -8}, {-0.5, 0}, {0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2},
        {3.2, 3}, {-3.7, -4}, {2147483647.0, 2147483647}, {3e9, 2147483647}, {-3e9, -2147483647 - 1},
        {2147483647.5, 2147483647}, {-2147483648.5, -2147483647 - 1},
        {std::numeric_limits<double>::infinity(), 2147483647},
        {-std::numeric_limits<double>::infinity(), -2147483647 - 1},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(roundHalfEvenToInt32(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace quarlex
