// The form of a PSDL file, as its first four bytes say: "PSD0" for the Midtown form, "PSD1" for
// the Midnight form.
#pragma once

#include <cstdint>

namespace quarlex {

enum class PsdlForm { midtown, midnight, unknown };

inline constexpr uint32_t kMidtownMagic = 0x30445350;   // "PSD0" read as a little-endian word
inline constexpr uint32_t kMidnightMagic = 0x31445350;  // "PSD1"

inline PsdlForm formOfMagic(uint32_t headerWord1) {
    if (headerWord1 == kMidtownMagic) return PsdlForm::midtown;
    if (headerWord1 == kMidnightMagic) return PsdlForm::midnight;
    return PsdlForm::unknown;
}

}  // namespace quarlex
