// The box-text number parser on any text: it accepts exactly the texts of its grammar (blanks
// around, a sign, digits with a fraction after "." or ",", an exponent), and what it accepts has
// the value that the C library reads from the same text written with a "." and without blanks.
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/BoxNumber.h"
#include "common/Error.h"
#include "fuzz/FuzzSupport.h"

using namespace quarlex;
using quarlex::fuzz::check;

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// The grammar, checked on its own; returns the text for strtod, or "" when it is not a number.
std::string grammar(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    const std::string t = text.substr(b, e - b);
    std::string out;
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) out += t[i++];
    size_t intDigits = 0, fracDigits = 0;
    while (i < t.size() && digit(t[i])) out += t[i++], ++intDigits;
    if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
        out += '.';
        ++i;
        while (i < t.size() && digit(t[i])) out += t[i++], ++fracDigits;
    }
    if (intDigits + fracDigits == 0) return "";
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        out += 'e';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) out += t[i++];
        size_t expDigits = 0;
        while (i < t.size() && digit(t[i])) out += t[i++], ++expDigits;
        if (expDigits == 0) return "";
    }
    return i == t.size() ? out : "";
}

template <typename T>
bool sameValue(T a, T b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (a == 0 && b == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 400) return 0;
    std::setlocale(LC_NUMERIC, "C");
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string plain = grammar(text);
    const BoxNumber<double> d = parseBoxDouble(text);
    const BoxNumber<float> f = parseBoxFloat(text);
    if (plain.empty()) {
        check(d.status == BoxNumberStatus::notANumber,
              "texte hors grammaire lu comme nombre : [" + text + "]");
        check(f.status == BoxNumberStatus::notANumber,
              "texte hors grammaire lu comme float : [" + text + "]");
        try {
            boxDouble(text, "Essai");
            fuzz::fail("boxDouble accepte [" + text + "]");
        } catch (const Error& e) {
            // what() stops at a zero byte of the text.
            const std::string expected = "« Essai » n'est pas un nombre : " + text;
            check(std::string(e.what()) == expected.c_str(),
                  std::string("message inattendu : ") + e.what());
        }
        return 0;
    }
    check(d.status != BoxNumberStatus::notANumber, "nombre refusé : [" + text + "]");
    check(f.status != BoxNumberStatus::notANumber, "nombre refusé (float) : [" + text + "]");
    errno = 0;
    const double cd = std::strtod(plain.c_str(), nullptr);
    const bool dRange = errno == ERANGE;
    errno = 0;
    const float cf = std::strtof(plain.c_str(), nullptr);
    const bool fRange = errno == ERANGE;
    if (d.status == BoxNumberStatus::ok) {
        check(std::isfinite(d.value), "valeur infinie acceptée : [" + text + "]");
        check(sameValue(d.value, cd), "valeur double différente de strtod : [" + text + "]");
        check(boxDouble(text, "Essai") == d.value || std::isnan(d.value), "boxDouble diffère");
    } else {
        check(dRange, "hors limites sans ERANGE : [" + text + "]");
    }
    if (f.status == BoxNumberStatus::ok) {
        check(std::isfinite(f.value), "float infini accepté : [" + text + "]");
        check(sameValue(f.value, cf), "valeur float différente de strtof : [" + text + "]");
    } else {
        check(fRange, "float hors limites sans ERANGE : [" + text + "]");
    }
    return 0;
}
