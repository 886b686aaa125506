// Conversion between the program's UTF-8 texts and the single bytes (Windows-1252) of the text
// files it writes: "é" is the byte E9, "°" the byte B0.
#pragma once

#include <string>
#include <string_view>

namespace quarlex {

// Characters that Windows-1252 cannot hold become "?".
std::string toWindows1252(std::string_view utf8);
// The same written at p, which has room for utf8.size() bytes (never more are written); returns
// the end.
char* putWindows1252(char* p, std::string_view utf8);
std::string fromWindows1252(std::string_view bytes);

// The character of one byte, 0 for the five bytes that Windows-1252 leaves undefined (81, 8D, 8F,
// 90, 9D); and the byte of a character, -1 for a character that Windows-1252 has not (the C1
// controls included).
char32_t windows1252CodePoint(unsigned char byte);
int windows1252Byte(char32_t codePoint);

}  // namespace quarlex
