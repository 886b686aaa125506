/*
 * Formats numbers into small stack buffers, then appends them to the caller's string with the
 * padding or cutting a field needs. The two format functions produce the digits, and the append
 * functions build on them.
 */
#include "common/NumberText.h"

#include <charconv>

namespace quarlex {

size_t formatDecimal(char* buf, int64_t value) {
    // No terminating zero is written, so callers must use the returned length.
    return static_cast<size_t>(std::to_chars(buf, buf + 21, value).ptr - buf);
}

size_t formatHex(char* buf, uint64_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char tmp[16];
    size_t n = 0;
    // The loop runs once even for zero, giving "0". Digits come out lowest first, so 0x1A is
    // gathered as "A1" and reversed below.
    do {
        tmp[n++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    for (size_t i = 0; i < n; ++i) buf[i] = tmp[n - 1 - i];
    return n;
}

void appendDecimal(std::string& out, int64_t value) {
    char buf[24];
    out.append(buf, formatDecimal(buf, value));
}

void appendRightAligned(std::string& out, std::string_view text, size_t width) {
    if (text.size() >= width) {
        // 12345 in a width of 3 becomes "345".
        out.append(text.substr(text.size() - width));
    } else {
        out.append(width - text.size(), ' ');
        out.append(text);
    }
}

void appendRightAligned(std::string& out, int64_t value, size_t width) {
    char buf[24];
    appendRightAligned(out, std::string_view(buf, formatDecimal(buf, value)), width);
}

void appendZeroPadded(std::string& out, int64_t value, size_t width) {
    char buf[24];
    const size_t n = formatDecimal(buf, value);
    if (n >= width) {
        out.append(buf + (n - width), width);
    } else {
        // The zeros go before the sign: -5 in a width of 4 becomes "00-5".
        out.append(width - n, '0');
        out.append(buf, n);
    }
}

void appendHex(std::string& out, uint64_t value) {
    char buf[16];
    out.append(buf, formatHex(buf, value));
}

void appendHexPadded(std::string& out, uint64_t value, size_t minDigits) {
    char buf[16];
    const size_t n = formatHex(buf, value);
    if (n < minDigits) out.append(minDigits - n, '0');
    out.append(buf, n);
}

std::string decimalText(int64_t value) {
    std::string s;
    appendDecimal(s, value);
    return s;
}

}  // namespace quarlex
