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

TEST(Windows1252, AByteOutsideAsciiIsFoundAtEveryPlaceOfALongRun) {
    // ASCII is taken sixteen or eight bytes at a time: each of these at each place of a run of
    // 40, before, inside and after those blocks.
    for (const std::string special : {"\xE9", "\x80", "\xFF", "\xE9\xE9"}) {
        for (size_t at = 0; at <= 40; ++at) {
            std::string bytes(40, 'a');
            bytes.insert(at, special);
            EXPECT_EQ(toWindows1252(fromWindows1252(bytes)), bytes) << at;
        }
    }
    EXPECT_EQ(toWindows1252(std::string(20, 'a') + "漢" + std::string(20, 'b')),
              std::string(20, 'a') + "?" + std::string(20, 'b'));
}

}  // namespace
}  // namespace quarlex
