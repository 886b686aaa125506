/*
 * Checks how a language is picked from environment variables and from short codes, and how message
 * texts are filled and translated. The environment cases go through a lookup callback over a map,
 * so nothing has to be set in the real environment. The translation test installs a translator
 * that stays in force for later calls to translate until nullptr is installed, so its steps depend
 * on their order.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/Language.h"
#include "common/Translate.h"

namespace quarlex {
namespace {

TEST(Language, EnvironmentChoosesFrenchForFrenchAndCLocalesEnglishForAnyOther) {
    struct Case {
        std::map<std::string, std::string> env;
        Language expected;
    };
    const Language fr = Language::french, en = Language::english;
    // clang-format off
    const Case cases[] = {
        {{}, fr},
        {{{"LANG", "fr_FR.UTF-8"}}, fr}, {{{"LANG", "fr_CA"}}, fr}, {{{"LANG", "fr"}}, fr},
        {{{"LANG", "C"}}, fr}, {{{"LANG", "C.UTF-8"}}, fr}, {{{"LANG", "POSIX"}}, fr},
        {{{"LANG", "en_US.UTF-8"}}, en}, {{{"LANG", "de_DE.UTF-8"}}, en}, {{{"LANG", "ja_JP"}}, en},
        // LC_ALL, then LC_MESSAGES, then LANG; an empty one is not set.
        {{{"LC_ALL", "en_GB.UTF-8"}, {"LANG", "fr_FR.UTF-8"}}, en},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "fr_BE"}, {"LANG", "en_US"}}, fr},
        {{{"LC_MESSAGES", "C"}, {"LANG", "en_US"}}, fr},
        // LANGUAGE's first French or English entry, unless the locale is C.
        {{{"LANGUAGE", "en:fr"}, {"LANG", "fr_FR.UTF-8"}}, en},
        {{{"LANGUAGE", "de:fr_FR"}, {"LANG", "de_DE.UTF-8"}}, fr},
        {{{"LANGUAGE", "de:it"}, {"LANG", "fr_FR.UTF-8"}}, fr},
        {{{"LANGUAGE", "en"}, {"LANG", "C.UTF-8"}}, fr},
        {{{"LANGUAGE", "fr"}}, fr},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A name missing from the map gives nullptr, while LC_ALL set to "" gives an empty text,
        // so both forms of an unset variable are tried. The pointer belongs to c.env, which
        // outlives the call.
        const Language got = languageOfEnvironment([&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        std::string shown;
        for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
        EXPECT_EQ(got, c.expected) << shown;
    }
}

TEST(Language, CodesReadAndWritten) {
    EXPECT_EQ(languageNamed("fr"), Language::french);
    EXPECT_EQ(languageNamed("en"), Language::english);
    // Codes are matched with their case, and an unknown one gives nullopt rather than a default
    // language.
    EXPECT_EQ(languageNamed("EN"), std::nullopt);
    EXPECT_EQ(languageNamed(""), std::nullopt);
    EXPECT_STREQ(languageCode(Language::english), "en");
    EXPECT_STREQ(languageCode(Language::french), "fr");
}

TEST(Translate, FillPutsEachValueInItsPlaceOnce) {
    EXPECT_EQ(fill("Fichier %1 généré.", {"a.txt"}), "Fichier a.txt généré.");
    EXPECT_EQ(fill("%2 puis %1", {"un", "deux"}), "deux puis un");
    // A value is not read again: a name holding "%2" stays as it is.
    EXPECT_EQ(fill("%1 : %2", {"x%2", "y"}), "x%2 : y");
    // A lone % and a number with no value behind it are copied as they are: one value is given, so
    // %3 stays.
    EXPECT_EQ(fill("100 % et %3", {"a"}), "100 % et %3");
}

// Returning false, with shown untouched, declines the text, and translate falls back on the
// French. Any other text gets a prefix, which proves that the translator was used.
bool shout(const char*, const char* text, const char*, int, std::string& shown) {
    if (std::string(text) == "non") return false;
    shown = std::string("EN:") + text;
    return true;
}

TEST(Translate, TheInstalledTranslatorSpeaksAndFrenchStaysWithout) {
    EXPECT_EQ(translate("C", "%n problème", nullptr, 0), "0 problème");
    installTranslator(shout);
    EXPECT_EQ(translate("C", "oui"), "EN:oui");
    EXPECT_EQ(translate("C", "non"), "non");
    EXPECT_EQ(translate("C", "%n : %n", nullptr, 12), "EN:12 : 12");
    // The translator is shared state: left installed, it would also change the texts seen by later
    // tests in the same process.
    installTranslator(nullptr);
    EXPECT_EQ(translate("C", "oui"), "oui");
}

}  // namespace
}  // namespace quarlex
