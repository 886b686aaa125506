/*
 * Chooses French or English from environment variables read through the caller's lookup function.
 * The locale is settled first, because it decides whether the preference list in LANGUAGE counts
 * at all. Only when that list names neither language does the locale itself give the answer.
 */
#include "common/Language.h"

#include <string>

namespace quarlex {

namespace {

// The language part of a locale name: "fr" of "fr_CA.UTF-8@euro".
std::string_view languagePart(std::string_view locale) {
    return locale.substr(0, locale.find_first_of("_.@"));
}

bool isCLocale(std::string_view locale) {
    // Cutting at the dot makes "C.UTF-8" count as C too.
    return locale == "C" || locale == "POSIX" || languagePart(locale) == "C";
}

}  // namespace

Language languageOfEnvironment(const std::function<const char*(const char*)>& getenv) {
    const auto value = [&](const char* name) {
        const char* v = getenv(name);
        return std::string_view(v ? v : "");
    };
    std::string_view locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable set to an empty text is passed over like an unset one.
        if (!value(name).empty()) {
            locale = value(name);
            break;
        }
    }
    // LANGUAGE is a list of preferences that the C locale sets aside, as gettext does.
    if (!locale.empty() && !isCLocale(locale)) {
        std::string_view list = value("LANGUAGE");
        while (!list.empty()) {
            const size_t colon = list.find(':');
            // With "de:en_GB:fr", "de" matches nothing and is dropped, then "en_GB" is cut to "en"
            // and gives English.
            const std::string_view part = languagePart(list.substr(0, colon));
            if (part == "fr") return Language::french;
            if (part == "en") return Language::english;
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        }
    }
    if (locale.empty() || isCLocale(locale) || languagePart(locale) == "fr")
        return Language::french;
    return Language::english;
}

// The match is exact: "FR" or "fr_CA" gives no language.
std::optional<Language> languageNamed(std::string_view code) {
    if (code == "fr") return Language::french;
    if (code == "en") return Language::english;
    return std::nullopt;
}

const char* languageCode(Language language) { return language == Language::english ? "en" : "fr"; }

}  // namespace quarlex
