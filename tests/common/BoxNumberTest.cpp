/*
 * Checks how numbers typed in a box are read: the parse functions report a status beside the
 * value, while boxDouble and boxFloat return the value itself or throw an Error quoting the box's
 * label and the text.
 */
#include <gtest/gtest.h>

#include "common/BoxNumber.h"
#include "common/Error.h"

namespace quarlex {
namespace {

TEST(BoxNumber, ReadsTheDecimalFormsUsersType) {
    struct Case {
        const char* text;
        double value;
    };
    // clang-format off
    const Case cases[] = {
        {"12", 12}, {"  12  ", 12}, {"\t-3", -3}, {"+4", 4}, {"12,5", 12.5}, {"12.5", 12.5},
        {".5", 0.5}, {",5", 0.5}, {"5.", 5}, {"-.25", -0.25}, {"1e3", 1000}, {"2,5E-1", 0.25},
        {"1.5e+2", 150}, {"007", 7}, {"0", 0}, {"-0", 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        const BoxNumber<double> n = parseBoxDouble(c.text);
        ASSERT_EQ(n.status, BoxNumberStatus::ok) << c.text;
        // Exact comparison holds because each value, such as 12.5 or 0.25, is a binary fraction;
        // "-0" passes since -0.0 == 0.0.
        EXPECT_EQ(n.value, c.value) << c.text;
    }
}

TEST(BoxNumber, RefusesTextsThatAreNotNumbers) {
    // One separator at most and no inner space, so "1 000" is refused; "0x10", "inf" and "nan",
    // which strtod would take, are too.
    for (const char* text :
         {"",    " ",   "abc", "$", "$ ", "1 2",  "1.2.3", "1,2,3", "e5",  "1e",
          "1e+", "--1", "+-1", ".", "-",  "0x10", "inf",   "nan",   "12a", "1 000"}) {
        EXPECT_EQ(parseBoxDouble(text).status, BoxNumberStatus::notANumber) << '"' << text << '"';
    }
    EXPECT_EQ(parseBoxDouble("1e400").status, BoxNumberStatus::outOfRange);
    // Well formed, and within a double, but past the largest float, about 3.4e38.
    EXPECT_EQ(parseBoxFloat("1e39").status, BoxNumberStatus::outOfRange);
}

TEST(BoxNumber, FloatIsReadStraightNotThroughADouble) {
    // 1.0000000596046448 lies just above the midpoint between 1 and the next float: read straight
    // into a float it rounds up, while the double's rounding to float would tie back down to 1.
    const BoxNumber<float> f = parseBoxFloat("1.00000005960464477539062500000001");
    ASSERT_EQ(f.status, BoxNumberStatus::ok);
    EXPECT_EQ(f.value, 1.00000011920928955078125f);
    // The excess over 1 + 2^-24 is 1e-32, far below a double's step there (2.2e-16), so the double
    // holds the exact midpoint.
    EXPECT_EQ(static_cast<float>(parseBoxDouble("1.00000005960464477539062500000001").value), 1.0f);
}

TEST(BoxNumber, ErrorNamesTheBoxAndTheText) {
    try {
        boxDouble("abc", "Valeur par ligne");
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "« Valeur par ligne » n'est pas un nombre : abc");
    }
    EXPECT_EQ(boxFloat(" 2,5 ", "* du sol"), 2.5f);
}

}  // namespace
}  // namespace quarlex
