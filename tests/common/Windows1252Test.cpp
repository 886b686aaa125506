#include <gtest/gtest.h>

#include "common/Windows1252.h"

namespace quarlex {
namespace {

TEST(Windows1252, FrenchTextsBecomeSingleBytes) {
    EXPECT_EQ(toWindows1252("Texture n° décimal"),
              "Texture n\xB0 d\xE9"
              "cimal");
    EXPECT_EQ(toWindows1252("« € »"), "\xAB \x80 \xBB");
    EXPECT_EQ(toWindows1252("漢"), "?");    // not in the code page
    EXPECT_EQ(toWindows1252("\xC3"), "?");  // a cut UTF-8 sequence
}

TEST(Windows1252, EveryByteSurvivesTheRoundTrip) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(toWindows1252(fromWindows1252(byte)), byte) << b;
    }
}

}  // namespace
}  // namespace quarlex
