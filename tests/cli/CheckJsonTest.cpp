// The JSON form's strings are written without the JSON library, byte for byte as it writes them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "cli/CheckJson.h"

namespace quarlex {
namespace {

TEST(CheckJson, StringsAreWrittenAsTheJsonLibraryWritesThem) {
    const std::string cases[] = {
        "",
        "point 2 : le voisin 65535 n'a aucun bord vers le polygone 1",
        "signature « PSD1 » : vérifié en forme Midtown",
        "guillemets \" et barre \\ au milieu d'un texte plus long que huit octets",
        "contrôles \x01\x1f\x7f \b\f\n\r\t fin",
        std::string(1, '\0'),
        "quatre octets : \xF0\x9F\x98\x80, trois : \xE2\x82\xAC",
        // Not UTF-8: replaced.
        "seul \xC3 à la fin \xC3",
        "surrogate \xED\xA0\x80 et trop long \xC0\xAF, au-delà \xF4\x90\x80\x80",
        "coupé à la fin \xE2\x82",
    };
    for (const std::string& s : cases) {
        SCOPED_TRACE(s);
        TextBuffer out;
        appendJsonString(out, s);
        EXPECT_EQ(out.view(),
                  nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
}

TEST(CheckJson, ACharacterToEscapeIsFoundAtEveryPlaceOfALongRun) {
    // Plain bytes are taken sixteen or eight at a time: each of these at each place of a run of
    // 40, before, inside and after those blocks.
    for (const std::string special : {"\"", "\\", "\x01", "\x1f", "é", "€", "\xC3", "\xE2\x82"}) {
        for (size_t at = 0; at <= 40; ++at) {
            std::string s(40, 'a');
            s.insert(at, special);
            SCOPED_TRACE(s);
            TextBuffer out;
            appendJsonString(out, s);
            EXPECT_EQ(out.view(), nlohmann::json(s).dump(-1, ' ', false,
                                                         nlohmann::json::error_handler_t::replace));
        }
    }
}

}  // namespace
}  // namespace quarlex
