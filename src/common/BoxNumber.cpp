/*
 * Converts typed text to a double or float in two stages: normalise checks the grammar and builds
 * a cleaned copy, then parse gives that copy to std::from_chars, which ignores the locale. The
 * parseBox functions hand back the status with the value. The box functions go through
 * parseOrThrow, which returns the value when the status is ok and otherwise throws an Error with
 * the box label and the text as typed.
 */
#include "common/BoxNumber.h"

#include <charconv>
#include <system_error>

#include "common/Error.h"
#include "common/Translate.h"

namespace quarlex {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the grammar and returns the text in the form from_chars reads ("." as separator, no
// "+" sign, no blanks); nullopt when the text is not a number.
std::optional<std::string> normalise(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    std::string out;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') out.push_back('-');
        ++i;
    }
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) out.push_back(text[i++]), ++digits;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        ++i;
        std::string fraction;
        while (i < text.size() && isDigit(text[i])) fraction.push_back(text[i++]), ++digits;
        // With no digit before the separator a zero is added, so ",5" becomes "0.5" and "-.5"
        // becomes "-0.5". A lone "." also gets its zero, but digits is still 0 and the check below
        // refuses it.
        if (out.empty() || out == "-") out.push_back('0');
        // The separator is written only with digits after it: "5." comes out as "5".
        if (!fraction.empty()) out += "." + fraction;
    }
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        out.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            if (text[i] == '-') out.push_back('-');
            ++i;
        }
        size_t expDigits = 0;
        while (i < text.size() && isDigit(text[i])) out.push_back(text[i++]), ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    // Whatever the grammar did not use up makes the text invalid: "1 000" stops at the inner
    // blank, "1,234.5" at the second separator.
    if (i != text.size()) return std::nullopt;
    return out;
}

template <typename T>
BoxNumber<T> parse(std::string_view text) {
    BoxNumber<T> result;
    const std::optional<std::string> plain = normalise(text);
    // The result starts as notANumber with a zero value, so an early return needs no further
    // setting.
    if (!plain) return result;
    T value{};
    const auto [ptr, ec] = std::from_chars(plain->data(), plain->data() + plain->size(), value);
    // The limits are those of T: "1e39" is out of range as a float but fine as a double. The value
    // stays zero in this case.
    if (ec == std::errc::result_out_of_range) {
        result.status = BoxNumberStatus::outOfRange;
    } else if (ec == std::errc() && ptr == plain->data() + plain->size()) {
        result.status = BoxNumberStatus::ok;
        result.value = value;
    }
    return result;
}

template <typename T>
T parseOrThrow(std::string_view text, std::string_view boxLabel) {
    const BoxNumber<T> n = parse<T>(text);
    // The box is named as the window shows it, in the interface's language.
    const std::string box = translate("Boxes", std::string(boxLabel).c_str());
    switch (n.status) {
        case BoxNumberStatus::ok:
            return n.value;
        case BoxNumberStatus::outOfRange:
            throw Error(fill(translate("Boxes", "« %1 » est hors des limites d'un nombre : %2"),
                             {box, text}));
        case BoxNumberStatus::notANumber:
            break;
    }
    throw Error(fill(translate("Boxes", "« %1 » n'est pas un nombre : %2"), {box, text}));
}

}  // namespace

BoxNumber<double> parseBoxDouble(std::string_view text) { return parse<double>(text); }
BoxNumber<float> parseBoxFloat(std::string_view text) { return parse<float>(text); }

double boxDouble(std::string_view text, std::string_view boxLabel) {
    return parseOrThrow<double>(text, boxLabel);
}
float boxFloat(std::string_view text, std::string_view boxLabel) {
    return parseOrThrow<float>(text, boxLabel);
}

}  // namespace quarlex
