/*
 * Checks functions that append numbers to a std::string as padded fields, decimal or hexadecimal
 * text, and the rounding of a double to int32_t. Appending keeps what the string already holds, so
 * the hexadecimal test gathers several results in one string and compares them once.
 */
#include "common/NumberText.h"

#include <gtest/gtest.h>

#include "common/Rounding.h"

namespace quarlex {
namespace {

TEST(NumberText, FieldsRightAlignAndKeepTheirLastCharacters) {
    struct Case {
        int64_t value;
        size_t width;
        const char* spaces;
        const char* zeros;
    };
    // clang-format off
    const Case cases[] = {
        {0,        4, "   0",   "0000"},
        {7,        6, "     7", "000007"},
        {-20,      4, " -20",   "0-20"},
        {12345,    4, "2345",   "2345"},
        {1234567,  6, "234567", "234567"},
        {-123456,  6, "123456", "123456"},
        {-2147483648LL, 6, "483648", "483648"},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::string s, z;
        appendRightAligned(s, c.value, c.width);
        // The zeros go before the whole text, sign included: -20 in 4 gives 0-20. A text that is
        // too long is cut on the left, so -123456 in 6 loses its minus.
        appendZeroPadded(z, c.value, c.width);
        EXPECT_EQ(s, c.spaces) << c.value;
        EXPECT_EQ(z, c.zeros) << c.value;
    }
    std::string empty;
    appendRightAligned(empty, std::string_view(), 4);
    EXPECT_EQ(empty, "    ");  // a value never set gives only spaces
}

TEST(NumberText, DecimalAndHexadecimalTexts) {
    EXPECT_EQ(decimalText(0), "0");
    // Written as a subtraction because 9223372036854775808 does not fit in a signed 64-bit
    // literal.
    EXPECT_EQ(decimalText(-9223372036854775807LL - 1), "-9223372036854775808");
    std::string h;
    appendHex(h, 0);
    h += ' ';
    appendHex(h, 300);
    h += ' ';
    appendHexPadded(h, 12, 8);
    h += ' ';
    // The width is a minimum: this value needs ten digits and keeps them all.
    appendHexPadded(h, 0x1234567890ULL, 8);
    EXPECT_EQ(h, "0 12C 0000000C 1234567890");
}

// NaN has no nearer limit to be held at, so it has a result of its own, 0.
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
