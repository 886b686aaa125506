#include "view/CursorReadout.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quarlex {

namespace {

// The fewest significant digits (1 to 7) whose decimal form reads back as the same float; seven
// when none does. Writes the digits (no point) into digits and returns the decimal exponent of
// the first one.
int shortestDigits(float value, char (&digits)[8], int& count) {
    char buf[32];
    for (int precision = 1; precision <= 7; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value || precision == 7) break;
    }
    // buf is "d.dddddde±XX" (or "de±XX" for one digit).
    count = 0;
    const char* p = buf;
    for (; *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') digits[count++] = *p;
    }
    while (count > 1 && digits[count - 1] == '0') --count;
    digits[count] = '\0';
    return std::atoi(p + 1);
}

}  // namespace

std::string readoutText(float value, char decimalSeparator) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
    if (value == 0) return "0";  // no "-" for a negative zero
    std::string out;
    if (value < 0) out.push_back('-');
    char digits[8];
    int count = 0;
    const int exponent = shortestDigits(std::fabs(value), digits, count);
    // Plain decimals while they need at most seven digits before and seven after the point.
    const int before = exponent + 1;
    const int after = count - before;
    if (before <= 7 && after <= 7) {
        if (before <= 0) {
            out += '0';
            out += decimalSeparator;
            out.append(static_cast<size_t>(-before), '0');
            out += digits;
        } else {
            for (int i = 0; i < before; ++i) out += i < count ? digits[i] : '0';
            if (after > 0) {
                out += decimalSeparator;
                out.append(digits + before, digits + count);
            }
        }
        return out;
    }
    // Otherwise the mantissa and a signed exponent of at least two digits: 1.5E-08, 1E+10.
    out += digits[0];
    if (count > 1) {
        out += decimalSeparator;
        out.append(digits + 1, digits + count);
    }
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += exp;
    return out;
}

}  // namespace quarlex
