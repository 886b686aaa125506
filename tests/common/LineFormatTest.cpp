#include "common/LineFormat.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace quarlex {
namespace {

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

TEST(LineFormat, RightAlignedFieldsKeepTheirLastCharacters) {
    // clang-format off
    const struct { int64_t v; size_t width; const char* text; } cases[] = {
        {3, 4, "   3"}, {-1, 4, "  -1"}, {0, 6, "     0"}, {9999, 4, "9999"}, {12345, 4, "2345"},
        {-999, 4, "-999"}, {-1000, 4, "1000"}, {-12345, 4, "2345"}, {1234567, 6, "234567"},
        {-123456, 6, "123456"}, {-99999, 6, "-99999"}, {1000000, 6, "000000"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(made([&](char* p) { return line::rightAligned(p, c.v, c.width); }), c.text) << c.v;
    }
}

TEST(LineFormat, ZeroPaddedNumbersKeepTheirLastSixDigits) {
    EXPECT_EQ(made([](char* p) { return line::zeroPadded(p, 1, 6); }), "000001");
    EXPECT_EQ(made([](char* p) { return line::zeroPadded(p, 999999, 6); }), "999999");
    EXPECT_EQ(made([](char* p) { return line::zeroPadded(p, 1234567, 6); }), "234567");
}

TEST(LineFormat, OffsetsHaveEightUpperCaseDigits) {
    EXPECT_EQ(made([](char* p) { return line::hex8(p, 12); }), "0000000C");
    EXPECT_EQ(made([](char* p) { return line::hex8(p, 0xABCDEF12); }), "ABCDEF12");
    EXPECT_EQ(made([](char* p) { return line::hex8(p, 0x1ABCDEF12); }), "1ABCDEF12");
}

}  // namespace
}  // namespace quarlex
