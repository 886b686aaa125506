// The English translation without Qt: translations/quarlex_en.ts, built into the program as its
// text and read the first time English is asked for, serves the texts marked for translate().
#pragma once

#include <string>
#include <string_view>

namespace quarlex {

// The text of translations/quarlex_en.ts (EnglishText.cpp, made by CMake).
std::string_view englishTranslationText();

// A Translator (common/Translate.h) over the embedded translation: the English of a marked text,
// its plural form picked by n (the singular for 1 alone).
bool translateFromEmbeddedEnglish(const char* context, const char* text, const char* disambiguation,
                                  int n, std::string& shown);

}  // namespace quarlex
