/*
 * Checks the two hexadecimal digit helpers against fixed values and against each other. d2h turns
 * a number into a pair of digits, h2d turns digits back into a number, and the last test walks 256
 * table entries to hold the lookup table to the same alphabet. The tests share no state.
 */
#include <gtest/gtest.h>

#include "common/Error.h"
#include "hex/D2h.h"
#include "hex/H2d.h"

namespace quarlex {
namespace {

TEST(HexDigits, D2hGivesTheTwoUpperCaseDigitsOfAByte) {
    EXPECT_EQ(d2h(0), "00");
    EXPECT_EQ(d2h(10), "0A");
    EXPECT_EQ(d2h(127), "7F");
    EXPECT_EQ(d2h(255), "FF");
}

TEST(HexDigits, D2hKeepsTheLastTwoDigitsOfLargerValues) {
    // 0x1AB is 427, and just its low byte, 0xAB, shows in the pair; 0x100 has a zero low byte and
    // gives "00".
    EXPECT_EQ(d2h(0x1AB), "AB");
    EXPECT_EQ(d2h(0x100), "00");
}

TEST(HexDigits, H2dReadsDigitsMostSignificantFirst) {
    EXPECT_EQ(h2d(""), 0u);
    EXPECT_EQ(h2d("0A"), 10u);
    EXPECT_EQ(h2d("FF"), 255u);
    EXPECT_EQ(h2d("12C"), 300u);
    EXPECT_EQ(h2d("FFFFFFFFFFFFFFFF"), UINT64_MAX);
}

TEST(HexDigits, H2dRefusesLowerCaseAndOtherCharacters) {
    EXPECT_THROW(h2d("ff"), Error);
    EXPECT_THROW(h2d("1G"), Error);
    EXPECT_THROW(h2d(" 1"), Error);
}

TEST(HexDigits, EveryByteValueComesBackThroughD2hAndH2d) {
    for (int b = 0; b < 256; ++b) {
        const std::string pair = d2h(uint64_t(b));
        ASSERT_EQ(pair.size(), 2u);
        for (const char c : pair)
            EXPECT_NE(std::string("0123456789ABCDEF").find(c), std::string::npos);
        EXPECT_EQ(h2d(pair), uint64_t(b)) << pair;
    }
}

TEST(HexDigits, OnlyUpperCaseDigitsHaveAValueInTheTable) {
    int digits = 0;
    for (int c = 0; c < 256; ++c) {
        // Counting over the whole range catches a stray value that the two spot checks below would
        // miss.
        if (kHexDigitValues[size_t(c)] != kNotAHexDigit) ++digits;
    }
    EXPECT_EQ(digits, 16);
    EXPECT_EQ(kHexDigitValues['a'], kNotAHexDigit);
    EXPECT_EQ(kHexDigitValues['F'], 15);
}

}  // namespace
}  // namespace quarlex
