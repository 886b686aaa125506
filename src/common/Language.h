// The interface languages and the one the system asks for.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace quarlex {

enum class Language { french, english };

// The language of the environment's UI languages: the first of LANGUAGE's list that is French or
// English, else the locale (LC_ALL, LC_MESSAGES, LANG, the first that is set): French for a French
// locale and for C, C.UTF-8 and POSIX (and for none), English for any other. getenv returns
// nullptr for a variable that is not set.
Language languageOfEnvironment(const std::function<const char*(const char*)>& getenv);

// "fr" or "en" as the command line and the settings write them.
std::optional<Language> languageNamed(std::string_view code);
const char* languageCode(Language language);

}  // namespace quarlex
