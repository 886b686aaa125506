// The pieces of JSON text that the PSDL writer puts into its output buffer: numbers through the
// project's number formatter, floats as the shortest decimal that reads back to the same 32 bits
// (NaN and the infinities, which JSON has no number for, as a string of their 8 hex digits),
// bytes as a string of hex digits, names as strings of their Windows-1252 characters.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/ByteIo.h"
#include "common/LineFormat.h"
#include "common/LittleEndian.h"
#include "common/Windows1252.h"

namespace quarlex::json {

// Room that float() needs at p.
inline constexpr size_t kFloatMax = 24;

inline char* floatText(char* p, float f) {
    const uint32_t bits = le::floatBits(f);
    if ((bits & 0x7F800000) == 0x7F800000) {
        *p++ = '"';
        p = line::hex(p, bits, 8);
        *p++ = '"';
        return p;
    }
    return std::to_chars(p, p + kFloatMax, f).ptr;
}

inline char* floatArray3(char* p, const char* bytes) {
    *p++ = '[';
    p = floatText(p, le::loadFloat(bytes));
    p = line::text(p, ", ");
    p = floatText(p, le::loadFloat(bytes + 4));
    p = line::text(p, ", ");
    p = floatText(p, le::loadFloat(bytes + 8));
    *p++ = ']';
    return p;
}

// The bytes as a quoted string of upper-case hex digits, written in parts of any length.
inline void hexString(BufferedWriter& out, std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out.put('"');
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t n = std::min<size_t>(bytes.size() - i, 4096);
        char* p = out.reserve(2 * n);
        for (size_t k = 0; k < n; ++k) {
            const auto b = static_cast<unsigned char>(bytes[i + k]);
            *p++ = kDigits[b >> 4];
            *p++ = kDigits[b & 15];
        }
        out.commitReserved(p);
        i += n;
    }
    out.put('"');
}

// Whether every byte is a Windows-1252 character (the five undefined bytes are not).
inline bool allWindows1252(std::string_view bytes) {
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xA0 && windows1252CodePoint(b) == 0) return false;
    }
    return true;
}

// The bytes as a JSON string of their Windows-1252 characters, the controls as \u escapes;
// every byte must be a character (allWindows1252).
inline void windows1252String(BufferedWriter& out, std::string_view bytes) {
    char* p = out.reserve(2 + 6 * bytes.size());
    *p++ = '"';
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20) {
            p = line::text(p, "\\u00");
            p = line::hex(p, b, 2);
        } else if (b == '"' || b == '\\') {
            *p++ = '\\';
            *p++ = c;
        } else if (b < 0x80) {
            *p++ = c;
        } else {
            const char32_t cp = windows1252CodePoint(b);
            if (cp < 0x800) {
                *p++ = static_cast<char>(0xC0 | (cp >> 6));
                *p++ = static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                *p++ = static_cast<char>(0xE0 | (cp >> 12));
                *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                *p++ = static_cast<char>(0x80 | (cp & 0x3F));
            }
        }
    }
    *p++ = '"';
    out.commitReserved(p);
}

}  // namespace quarlex::json
