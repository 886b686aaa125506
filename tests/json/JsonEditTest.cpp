// The JSON form as a person edits it: its text for a small city, the edits of a script giving
// the exact bytes expected with every count derived, and the refusals with the JSON path.
#include <gtest/gtest.h>

#include "json/JsonSupport.h"
#include "support/CommandSupport.h"
#include "support/PsdlBuilder.h"

namespace quarlex::test {
namespace {

// A small city whose default members encode to the bytes that kCityJson describes. Tests change a
// copy's members to build the bytes they expect, so a change to a default here must be made in
// kCityJson too.
struct City {
    std::vector<std::array<float, 3>> vertices = {{1, 2, 3}, {4, 5.5f, 6}, {-7, 0.1f, 9}};
    std::vector<std::string> textures = {"ROAD", "WALL"};
    std::vector<BuiltPolygon> rooms = {
        {{{0, 2}, {1, 0}, {2, 0}},
         joined({textureAttribute(0), countedAttribute(6, 1, {0, 1, 2}, true)}),
         {},
         {}},
        {{{2, 0}, {1, 1}, {0, 0}}, textureAttribute(1, true), {}, {}}};
    // flags and propRules hold one entry more than there are rooms. Entry 0 becomes "room0" in the
    // JSON and entry i belongs to the i-th room, so 8 and 3 land on rooms[0]. The ten bounds are
    // minimum, maximum and centre, three floats each, then the radius.
    MidtownTrailer trailer = [] {
        MidtownTrailer t;
        t.flags = {0, 8, 0};
        t.propRules = {0, 3, 0};
        t.bounds = {1, 2, 3, 7, 8, 9, 4, 5, 6, 5.5f};
        PropPath p;
        p.rooms = {1, -2};
        t.paths = {p};
        return t;
    }();

    // Feeds the builder from the current members, so an added or removed element shows in the
    // bytes without a count being set here. The single height, 10, is fixed in this method and is
    // no member; a test cannot vary it through City.
    std::string bytes() const {
        PsdlBuilder b;
        for (const auto& v : vertices) b.vertex(v[0], v[1], v[2]);
        b.vertex2(10);
        for (const std::string& t : textures) b.texture(t);
        for (const BuiltPolygon& r : rooms) b.polygon(r);
        return b.trailing(trailer.bytes()).bytes();
    }
};

const std::string kCityJson = R"({
"format": "quarlex-psdl",
"version": 1,
"form": "midtown",
"headerWord2": 2,
"vertices": [
[1, 2, 3],
[4, 5.5, 6],
[-7, 0.1, 9]
],
"heights": [
10
],
"textures": [
"ROAD",
"WALL"
],
"polygonSectionWord": 0,
"rooms": [
{"perimeter": [[0, 2], [1, 0], [2, 0]], "attributes": [{"type": "texture", "texture": 1}, {"type": "triangleFan", "vertices": [0, 1, 2]}], "flags": 8, "propRule": 3},
{"perimeter": [[2, 0], [1, 1], [0, 0]], "attributes": [{"type": "texture", "texture": 2}], "flags": 0, "propRule": 0}
],
"room0": {"flags": 0, "propRule": 0},
"bounds": {"min": [1, 2, 3], "max": [7, 8, 9], "centre": [4, 5, 6], "radius": 5.5},
"propPaths": [
{"flags": 0, "forward": [1.5], "backward": [1.5], "word": 0, "start": [0, 0, 0, 0], "end": [0, 0, 0, 0], "rooms": [1, -2]}
]
}
)";

// Changes the first occurrence only, so a piece that appears twice must be given with enough
// context to pick the right one. A piece that is not found fails the test but lets it go on with
// the text unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(JsonForm, ACityIsOneFieldOrOneElementPerLine) { EXPECT_EQ(toJson(City().bytes()), kCityJson); }

// Each entry pairs an edited text with the same change made on a City. The JSON edits touch lists
// and values and no count, so equal bytes show that the counts were worked out from the lists.
TEST(JsonEdit, EachEditGivesTheExactBytesWithItsCountsDerived) {
    // Must stay the exact text of the second room's line in kCityJson, or the two edits that
    // search for it find nothing.
    const std::string room2 =
        R"({"perimeter": [[2, 0], [1, 1], [0, 0]], "attributes": [{"type": "texture", "texture": 2}], "flags": 0, "propRule": 0})";
    struct Edit {
        const char* what;
        std::string json;
        std::function<void(City&)> expected;
    };
    const Edit edits[] = {
        {"a vertex moved", replaced(kCityJson, "[4, 5.5, 6]", "[4.25, -5.5, 1e3]"),
         [](City& c) {
             // The text gives 1e3, so number forms that tojson does not write here are read too.
             c.vertices[1] = {4.25f, -5.5f, 1000};
         }},
        {"a vertex added", replaced(kCityJson, "[-7, 0.1, 9]\n", "[-7, 0.1, 9],\n[0, 0, 0]\n"),
         [](City& c) {
             c.vertices.push_back({0, 0, 0});
         }},
        {"a texture renamed", replaced(kCityJson, "\"WALL\"", "\"MUR_BRIQUE\""),
         [](City& c) { c.textures[1] = "MUR_BRIQUE"; }},
        {"a texture with an accent", replaced(kCityJson, "\"WALL\"", "\"café\\u0000\""),
         [](City& c) { c.textures[1] = std::string("caf\xe9\0", 5); }},
        {"a room added",
         replaced(kCityJson, room2 + "\n",
                  room2 + ",\n" + replaced(room2, "\"flags\": 0", "\"flags\": 4") + "\n"),
         [](City& c) {
             // The new line copies the second room with flags 4. The trailer lists have to grow
             // with the rooms, or their entries would no longer match them one to one.
             c.rooms.push_back(c.rooms[1]);
             c.trailer.flags.push_back(4);
             c.trailer.propRules.push_back(0);
         }},
        {"a room removed", replaced(kCityJson, ",\n" + room2, ""),
         [](City& c) {
             c.rooms.pop_back();
             c.trailer.flags.pop_back();
             c.trailer.propRules.pop_back();
         }},
        {"an attribute appended",
         replaced(kCityJson, R"("texture": 2}])",
                  R"("texture": 2}, {"type": "roof", "height": 0, "vertices": [0, 1, 2]}])"),
         [](City& c) {
             // The JSON never says which attribute is last: the mark moves from the texture, now
             // built without true, to the appended roof. The roof's words are its height 0
             // followed by vertices 0, 1 and 2.
             c.rooms[1].attributeWords =
                 joined({textureAttribute(1), countedAttribute(12, 2, {0, 0, 1, 2}, true)});
         }},
        {"a room's texture set", replaced(kCityJson, R"("texture": 2})", R"("texture": 600})"),
         [](City& c) {
             // With no "subtype" field the subtype is 0 and the whole number goes in the data
             // word. 600 is not split into 2 * 256 + 88.
             c.rooms[1].attributeWords = {attributeId(10, 0, true), 600};
         }},
        {"the bounds recomputed",
         replaced(kCityJson,
                  R"({"min": [1, 2, 3], "max": [7, 8, 9], "centre": [4, 5, 6], "radius": 5.5})",
                  R"("recompute")"),
         [](City& c) {
             // Taken from the three vertices: x runs from -7 to 4, y from 0.1 to 5.5, z from 3 to
             // 9. The centre is halfway, (-1.5, 2.8, 6), and the radius is the square root of 5.5²
             // + 2.7² + 3², about 6.822. The height 10 plays no part.
             c.trailer.bounds = {-7, 0.1f, 3, 4, 5.5f, 9, -1.5f, 2.8f, 6, 6.82202291f};
         }},
        {"a vertex removed, its references left as they are",
         replaced(kCityJson, ",\n[-7, 0.1, 9]", ""), [](City& c) { c.vertices.pop_back(); }},
    };
    // Each edit starts from a fresh City, so changes do not add up from one entry to the next. An
    // exception is caught and reported with the entry's name, and the remaining entries still run.
    for (const Edit& e : edits) {
        City city;
        e.expected(city);
        try {
            EXPECT_EQ(fromJson(e.json), city.bytes()) << e.what;
        } catch (const std::exception& x) {
            ADD_FAILURE() << e.what << ": " << x.what();
        }
    }
}

TEST(JsonEdit, KeptEncodingsStayAndAreRefusedWhenTheyNoLongerFit) {
    // A texture number written with a subtype keeps it; an edit past its range is refused.
    City city;
    // The JSON number is one more than the index given here: 299 becomes 300, stored as 1 * 256 +
    // 44.
    city.rooms[1].attributeWords = textureAttribute(299, true);  // subtype 1, data 44
    const std::string json = toJson(city.bytes());
    EXPECT_NE(json.find(R"({"type": "texture", "subtype": 1, "texture": 300})"), std::string::npos);
    // 356 is 1 * 256 + 100, so with subtype 1 kept only the data word changes, from 44 to 100.
    city.rooms[1].attributeWords = {attributeId(10, 1, true), 100};
    EXPECT_EQ(fromJson(replaced(json, "\"texture\": 300", "\"texture\": 356")), city.bytes());
    // Subtype 1 contributes 256 and the data word adds 0 to 65535, hence the range 256 to 65791.
    // 100 would need subtype 0, and the reader refuses it instead of dropping the subtype the text
    // asks for.
    EXPECT_EQ(errorOf([&] { fromJson(replaced(json, "\"texture\": 300", "\"texture\": 100")); }),
              "« ville.json » : rooms[1] (polygone 2) .attributes[0].texture : 100 ne tient pas "
              "avec le sous-type 1 gardé (de 256 à 65791)");
    // A count word where the subtype could hold the count stays a count word.
    city.rooms[0].attributeWords = {attributeId(6, 0, true), 1, 0, 1, 2};
    // "countWord" is what carries this choice through the JSON. Without it the same three vertices
    // would come back with the count in the subtype, and the bytes would differ.
    const std::string counted = toJson(city.bytes());
    EXPECT_NE(counted.find(R"({"type": "triangleFan", "countWord": true, "vertices": [0, 1, 2]})"),
              std::string::npos);
    // A fan of four vertices stores 2 where three stored 1. The count follows the edited list but
    // stays in its own word, with subtype 0.
    city.rooms[0].attributeWords = {attributeId(6, 0, true), 2, 0, 1, 2, 1};
    EXPECT_EQ(fromJson(replaced(counted, "[0, 1, 2]}", "[0, 1, 2, 1]}")), city.bytes());
}

TEST(JsonRefusal, EachRefusalNamesWhereAndWhat) {
    struct Refusal {
        // Built with replaced from kCityJson, except for the empty text and the one with an "x"
        // added at the end.
        std::string json;
        const char* message;
    };
    // clang-format off
    const Refusal refusals[] = {
        {replaced(kCityJson, "[4, 5.5, 6],", "[4, 5.5, 6]"),
         "JSON invalide (« ville.json ») : ligne 9, colonne 1 : « , » ou « ] » attendu"},
        {"", "JSON invalide (« ville.json ») : ligne 1, colonne 1 : texte vide"},
        {kCityJson + "x", "JSON invalide (« ville.json ») : ligne 29, colonne 1 : du texte suit la fin du JSON"},
        {replaced(kCityJson, "\"texture\": 2}", "\"texture\": 70000}"),
         "« ville.json » : rooms[1] (polygone 2) .attributes[0].texture : 70000 ne tient pas dans un mot de 16 bits"},
        {replaced(kCityJson, "[[2, 0], [1, 1]", "[[2, 0], [1, 65536]"),
         "« ville.json » : rooms[1] (polygone 2) .perimeter[1][1] : 65536 ne tient pas dans un mot de 16 bits"},
        {replaced(kCityJson, "[[2, 0], [1, 1]", "[[2, 0], [1, 1.5]"),
         "« ville.json » : rooms[1] (polygone 2) .perimeter[1][1] : nombre entier attendu"},
        {replaced(kCityJson, "[[2, 0], [1, 1]", "[[2, 0], [1]"),
         "« ville.json » : rooms[1] (polygone 2) .perimeter[1] : [vertex, voisin] : deux nombres attendu"},
        {replaced(kCityJson, "[4, 5.5, 6]", "[4, \"5.5\", 6]"),
         "« ville.json » : vertices[1][1] : nombre ou 8 chiffres hexadécimaux des bits du float attendu"},
        {replaced(kCityJson, "[4, 5.5, 6]", "[4, 1e39, 6]"),
         "« ville.json » : vertices[1][1] : 1e39 ne tient pas dans un float de 32 bits"},
        {replaced(kCityJson, "\"version\": 1", "\"version\": 2"),
         "« ville.json » : version : 2 ne tient pas dans les versions connues (1)"},
        {replaced(kCityJson, "\"format\": \"quarlex-psdl\",\n", ""),
         "« ville.json » : champ « format » absent (« quarlex-psdl » attendu)"},
        {replaced(kCityJson, "\"flags\": 8, ", "\"colour\": 8, "),
         "« ville.json » : rooms[0] (polygone 1) : champ inconnu « colour »"},
        {replaced(kCityJson, "\"flags\": 8, ", ""),
         "« ville.json » : rooms[0] (polygone 1) : « flags » et « propRule » attendus (la ville a « room0 »)"},
        {replaced(kCityJson, "\"type\": \"triangleFan\"", "\"type\": \"fan\""),
         "« ville.json » : rooms[0] (polygone 1) .attributes[1].type : type inconnu « fan » (road, sidewalk, walkway, "
         "sliver, crosswalk, roadFan, triangleFan, facadeBound, dividedRoad, tunnel, texture, facade, roof)"},
        {replaced(kCityJson, "\"vertices\": [0, 1, 2]", "\"vertices\": [0]"),
         "« ville.json » : rooms[0] (polygone 1) .attributes[1].vertices : au moins 2 vertex attendus"},
        {replaced(kCityJson, "{\"type\": \"texture\", \"texture\": 1}", "{\"type\": \"texture\", \"last\": true, \"texture\": 1}"),
         "« ville.json » : rooms[0] (polygone 1) .attributes[0] : « last » : true seulement sur le dernier attribut"},
        {replaced(kCityJson, "\"texture\": 2}]", "\"last\": false, \"texture\": 2}], \"undecodedWords\": \"00500001\""),
         "« ville.json » : rooms[1] (polygone 2) .undecodedWords : ces mots se liraient comme des attributs (ou les "
         "attributs donnés n'en finiraient pas) : les attributs décodables vont dans « attributes »"},
        {replaced(kCityJson, "\"perimeter\": [[0, 2]", "\"pointCount\": -1, \"perimeter\": [[0, 2]"),
         "« ville.json » : rooms[0] (polygone 1) .pointCount : -1 gardé pour 3 points : un nombre gardé ne vaut que "
         "pour une liste vide (0 ou moins)"},
        {replaced(kCityJson, "\"WALL\"", "\"WALL\\u20AC\\u0081\""),
         "« ville.json » : textures[1] : le caractère U+0081 n'est pas dans Windows-1252 (un nom en octets s'écrit "
         "{\"hex\": ...})"},
        {replaced(kCityJson, "\"heights\": [\n10\n],\n", ""),
         "« ville.json » : textures : présent alors que « heights » manque (un fichier coupé s'arrête au premier champ "
         "absent)"},
        {replaced(kCityJson, "\"headerWord2\": 2,", "\"vertexCount\": 9,\n\"headerWord2\": 2,"),
         "« ville.json » : vertexCount : plus grand que sa liste, seulement pour la dernière partie d'un fichier coupé"},
        {replaced(kCityJson, "\"rooms\": [1, -2]", "\"rooms\": [1, 40000]"),
         "« ville.json » : propPaths[0].rooms[1] : 40000 ne tient pas dans un entier signé de 16 bits"},
        {replaced(kCityJson, "\"radius\": 5.5", "\"radius\": null"),
         "« ville.json » : bounds.radius : nombre attendu"},
    };
    // clang-format on
    for (const Refusal& r : refusals) EXPECT_EQ(errorOf([&] { fromJson(r.json); }), r.message);
}

}  // namespace
}  // namespace quarlex::test
