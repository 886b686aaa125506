/*
 * Checks the length, then folds the digits from left to right through kHexDigitValues, giving up
 * at the first character the table rejects.
 */
#include "hex/H2d.h"

#include "common/Error.h"
#include "common/Translate.h"
#include "common/Windows1252.h"

namespace quarlex {

uint64_t h2d(std::string_view digits) {
    // Sixteen digits of four bits fill the 64-bit value; a seventeenth would push the first one
    // out. Leading zeros count too.
    if (digits.size() > 16) {
        throw Error(
            fill(translate("Hex", "Nombre hexadécimal trop long (plus de 16 chiffres) : %1"),
                 {fromWindows1252(digits)}));
    }
    uint64_t value = 0;
    for (const char c : digits) {
        // The cast keeps bytes above 7F from becoming negative indexes where char is signed.
        const uint8_t v = kHexDigitValues[uint8_t(c)];
        if (v == kNotAHexDigit) {
            throw Error(fill(translate("Hex",
                                       "« %1 » n'est pas un nombre hexadécimal (chiffres 0 "
                                       "à 9 et A à F en majuscules)."),
                             {fromWindows1252(digits)}));
        }
        // "1A" gives 1, then 1 * 16 + 10 = 26.
        value = value << 4 | v;
    }
    return value;
}

}  // namespace quarlex
