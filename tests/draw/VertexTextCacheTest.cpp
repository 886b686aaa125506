#include <gtest/gtest.h>

#include <string>

#include "draw/VertexTextCache.h"

namespace quarlex {
namespace {

// The text of vertex number as put() gives it, made from text by the cache's maker.
std::string put(VertexTextCache& cache, int32_t number, const std::string& text, int* made) {
    char buf[VertexTextCache::kTextMax + 64];
    const char* end = cache.put(buf, number, [&](char* q) {
        ++*made;
        return line::text(q, text);
    });
    return std::string(buf, static_cast<size_t>(end - buf));
}

TEST(VertexTextCache, MakesAVertexTextOnceAndCopiesItAfter) {
    VertexTextCache cache;
    int made = 0;
    EXPECT_EQ(put(cache, 7, "40 4 0, ", &made), "40 4 0, ");
    EXPECT_EQ(put(cache, 7, "ignored", &made), "40 4 0, ");
    EXPECT_EQ(made, 1);
}

TEST(VertexTextCache, NumbersSharingASlotEachGetTheirOwnText) {
    VertexTextCache cache;
    int made = 0;
    // 65536 slots: numbers 3 and 65539 fall in the same one.
    EXPECT_EQ(put(cache, 3, "trois", &made), "trois");
    EXPECT_EQ(put(cache, 65539, "soixante-cinq mille", &made), "soixante-cinq mille");
    EXPECT_EQ(put(cache, 3, "trois", &made), "trois");
    EXPECT_EQ(made, 3);
}

TEST(VertexTextCache, ATextLongerThanASlotIsMadeEachTime) {
    VertexTextCache cache;
    int made = 0;
    const std::string longText = "-2147483648 -2147483648 -2147483648, ";    // 37 bytes fit
    const std::string longer = "-2147483648 -2147483648 -2147483648 -21, ";  // 41 bytes do not
    EXPECT_EQ(put(cache, 1, longText, &made), longText);
    EXPECT_EQ(put(cache, 1, longText, &made), longText);
    EXPECT_EQ(put(cache, 2, longer, &made), longer);
    EXPECT_EQ(put(cache, 2, longer, &made), longer);
    EXPECT_EQ(made, 1 + 2);
}

}  // namespace
}  // namespace quarlex
