/*
 * Runs a table of floats through readoutText, each once with a point and once with a comma as
 * decimal separator, and compares the exact text.
 */
#include <gtest/gtest.h>

#include "view/CursorReadout.h"

namespace quarlex {
namespace {

// The rows sit on both sides of each switch of form: 9999999 stays plain while 1e7 takes an
// exponent, and 1e-7 stays plain while 1.5e-8 does not. 123456789 has nine digits, so it is
// rounded to 1.234568E+08. Negative zero loses its sign.
TEST(CursorReadout, ShortestTextWithAtMostSevenSignificantDigits) {
    // clang-format off
    const struct { float value; const char* point; const char* comma; } cases[] = {
        {12.5f,         "12.5",          "12,5"},
        {-20.0f,        "-20",           "-20"},
        {0.1f,          "0.1",           "0,1"},
        {1234567.0f,    "1234567",       "1234567"},
        {1e-7f,         "0.0000001",     "0,0000001"},
        {1.5e-8f,       "1.5E-08",       "1,5E-08"},
        {123456789.0f,  "1.234568E+08",  "1,234568E+08"},
        {1e7f,          "1E+07",         "1E+07"},
        {9999999.0f,    "9999999",       "9999999"},
        {1.0f / 3.0f,   "0.3333333",     "0,3333333"},
        {-0.0f,         "0",             "0"},
        {0.0f,          "0",             "0"},
        {100.0f,        "100",           "100"},
        {-1234.5678f,   "-1234.568",     "-1234,568"},
        {30.333334f,    "30.33333",      "30,33333"},
        {-69.666664f,   "-69.66666",     "-69,66666"},
        {3e38f,         "3E+38",         "3E+38"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The point form labels both checks, so a failure names its row.
        EXPECT_EQ(readoutText(c.value, '.'), c.point) << c.point;
        EXPECT_EQ(readoutText(c.value, ','), c.comma) << c.point;
    }
}

}  // namespace
}  // namespace quarlex
