/*
 * Checks functions that write a number into a raw buffer and return the end of what they wrote.
 * Fixed cases pin down the edges, then a sweep compares the same functions with plain versions
 * built on std::to_string. The output of the line functions goes through made, which turns the
 * buffer and the returned end into a string.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/LineFormat.h"

namespace quarlex {
namespace {

// f gets the start of the buffer and must return one past its last character; the difference is
// the length, so no terminating zero is needed. The longest text expected here is the int64_t
// minimum, 20 characters.
template <typename F>
std::string made(F f) {
    char buf[64];
    return std::string(buf, static_cast<size_t>(f(buf) - buf));
}

TEST(LineFormat, DecimalNumbers) {
    // clang-format off
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"}, {7, "7"}, {-7, "-7"}, {10, "10"}, {99, "99"}, {100, "100"}, {-1000, "-1000"},
        {9999, "9999"}, {10000, "10000"}, {2147483648LL, "2147483648"}, {-2147483648LL, "-2147483648"},
        {std::numeric_limits<int64_t>::max(), "9223372036854775807"},
        {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
    };
    // clang-format on
    for (const auto& [v, text] : cases) {
        EXPECT_EQ(made([&](char* p) { return line::decimal(p, v); }), text) << v;
        EXPECT_EQ(decimalText(v), text) << v;
    }
}

// A number too long for its field loses characters from the left, the sign first: -999 just fits
// in 4, -1000 becomes 1000 and -12345 becomes 2345.
TEST(LineFormat, RightAlignedFieldsKeepTheirLastCharacters) {
    // clang-format off
    const struct { int64_t v; size_t width; const char* text; } cases[] = {
        {3, 4, "   3"}, {-1, 4, "  -1"}, {0, 6, "     0"}, {9999, 4, "9999"}, {12345, 4, "2345"},
        {-999, 4, "-999"}, {-1000, 4, "1000"}, {-12345, 4, "2345"}, {1234567, 6, "234567"},
        {-123456, 6, "123456"}, {-99999, 6, "-99999"}, {1000000, 6, "000000"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(made([&](char* p) { return line::rightAligned(p, c.v, c.width); }), c.text)
            << c.v;
    }
}

TEST(LineFormat, ZeroPaddedNumbersKeepTheirLastSixDigits) {
    EXPECT_EQ(made([](char* p) { return line::zeroPadded(p, 1, 6); }), "000001");
    EXPECT_EQ(made([](char* p) { return line::zeroPadded(p, 999999, 6); }), "999999");
    EXPECT_EQ(made([](char* p) { return line::zeroPadded(p, 1234567, 6); }), "234567");
}

// The rules of the fields said plainly, for the sweep below.
std::string lastDigitsOf(uint64_t u, size_t n) {
    std::string digits = std::to_string(u);
    // Padding first also keeps digits.size() - n from wrapping below zero: 42 with n = 4 becomes
    // 0042.
    if (digits.size() < n) digits.insert(0, n - digits.size(), '0');
    return digits.substr(digits.size() - n);
}
std::string plainRightAligned(int64_t v, size_t width) {
    const std::string s = std::to_string(v);
    if (s.size() <= width) return std::string(width - s.size(), ' ') + s;
    // Negating as uint64_t gives the magnitude even of the int64_t minimum, whose signed negation
    // would overflow.
    const uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    // The text is longer than width here, so the magnitude has at least width digits and no zero
    // is added: -1000 in 4 has u = 1000 and gives 1000.
    return lastDigitsOf(u, std::min(width, std::to_string(u).size()));
}
std::string plainZeroPadded(int64_t v, size_t width) {
    const uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    // The sign comes on top of the width: -20 in 4 gives -0020, five characters.
    std::string text = v < 0 ? "-" : "";
    text += lastDigitsOf(u, width);
    return text;
}

TEST(LineFormat, EveryNumberNearZeroAndAroundEachPowerOfTenFollowsThePlainRules) {
    std::vector<int64_t> values;
    for (int64_t v = -20000; v <= 20000; ++v) values.push_back(v);
    int64_t power = 1;
    // The last power is 10^18, so adding 2 still stays within int64_t, whose maximum is about 9.22
    // * 10^18.
    for (int i = 1; i <= 18; ++i) {
        power *= 10;
        for (int64_t d = -2; d <= 2; ++d) values.insert(values.end(), {power + d, -power + d});
    }
    // The step leaves about 435 values out of the whole int32_t range. v is an int64_t, so the
    // last addition can pass the int32_t maximum without overflow.
    for (int64_t v = std::numeric_limits<int32_t>::min(); v < std::numeric_limits<int32_t>::max();
         v += 9876543) {
        values.push_back(v);
    }
    values.insert(values.end(),
                  {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()});
    for (const int64_t v : values) {
        // ASSERT ends the test at the first mismatch, where EXPECT could report many thousands.
        ASSERT_EQ(made([&](char* p) { return line::decimal(p, v); }), std::to_string(v));
        for (size_t width = 1; width <= 9; ++width) {
            ASSERT_EQ(made([&](char* p) { return line::rightAligned(p, v, width); }),
                      plainRightAligned(v, width))
                << v << " in " << width;
            ASSERT_EQ(made([&](char* p) { return line::zeroPadded(p, v, width); }),
                      plainZeroPadded(v, width))
                << v << " in " << width;
        }
    }
}

// The count carries its state from call to call, so one object serves the whole loop. Going past
// 1000000 covers each growth in length from one digit to seven.
TEST(LineFormat, ACountWritesEachValueFromZeroUp) {
    line::Count count;
    for (int64_t v = 0; v <= 1100000; ++v) {
        ASSERT_EQ(made([&](char* p) { return count.putAndCount(p); }), std::to_string(v));
    }
}

TEST(LineFormat, OffsetsHaveEightUpperCaseDigits) {
    EXPECT_EQ(made([](char* p) { return line::hex8(p, 12); }), "0000000C");
    EXPECT_EQ(made([](char* p) { return line::hex8(p, 0xABCDEF12); }), "ABCDEF12");
    // Eight is a minimum: a value beyond 32 bits keeps its ninth digit instead of losing the
    // first.
    EXPECT_EQ(made([](char* p) { return line::hex8(p, 0x1ABCDEF12); }), "1ABCDEF12");
}

}  // namespace
}  // namespace quarlex
