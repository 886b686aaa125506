// The check's rules, one small fixture each: the clean city with one fault, and the exact
// finding it must give (room, offset, severity, code and message).
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>

#include "check/CheckPass.h"
#include "check/CheckText.h"
#include "common/Error.h"
#include "common/Progress.h"
#include "support/CheckCity.h"

namespace quarlex {
namespace {

using test::attribute;
using test::CheckCity;
using test::countedAttribute;
using test::joined;
using test::textureAttribute;

struct Checked {
    std::vector<std::string> head, findings, tail;
    CheckTotals totals;
};

// The text form, split into its two head lines, the finding lines and the two summary lines.
Checked check(const std::string& bytes, bool midnight = false) {
    MemoryByteSource source(bytes, "ville.psdl");
    StringSink sink;
    CheckTextWriter text(sink, TextEncoding::utf8Lf);
    CheckOptions options;
    options.midnightForm = midnight;
    Checked c;
    c.totals = checkPsdl(source, source, options, text);
    std::istringstream in(sink.bytes);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    EXPECT_GE(lines.size(), 4u);
    if (lines.size() < 4) return c;
    c.head.assign(lines.begin(), lines.begin() + 2);
    c.findings.assign(lines.begin() + 2, lines.end() - 2);
    c.tail.assign(lines.end() - 2, lines.end());
    return c;
}

TEST(CheckPass, TheCleanCityGivesNoFinding) {
    const Checked c = check(CheckCity().bytes());
    EXPECT_EQ(c.head, (std::vector<std::string>{
                          "Vérification de « ville.psdl »",
                          "Vérifié en forme Midtown, signature « PSD0 », 2 polygones"}));
    EXPECT_EQ(c.findings, std::vector<std::string>{});
    EXPECT_EQ(c.tail, (std::vector<std::string>{
                          "Vérification : aucun problème.",
                          "plantage : 0, hors ville : 0, erreur : 0, avertissement : 0"}));
    EXPECT_FALSE(c.totals.failed());
}

struct RuleCase {
    const char* rule;
    std::function<void(CheckCity&)> fault;
    std::vector<std::string> findings;
    size_t cutAt = 0;  // the file ends there (0: whole; size_t(-1): no byte at all)
};

// Room 1's points, words and room 2's, as the fixtures change them.
std::vector<std::pair<int16_t, int16_t>>& points(CheckCity& c, int room) {
    return c.rooms[room - 1].points;
}
std::vector<int16_t>& words(CheckCity& c, int room) { return c.rooms[room - 1].attributeWords; }

// clang-format off
const RuleCase kRules[] = {
    {"truncated, an empty file", [](CheckCity&) {},
     {"fichier, octet 0 : erreur (truncated) : le fichier s'arrête à l'octet 0 : mot d'en-tête 1 attendu"}, size_t(-1)},
    {"truncated", [](CheckCity&) {},
     {"polygone 2, octet 224 : erreur (truncated) : le fichier s'arrête à l'octet 224 : point 2 du polygone 2 attendu"}, 226},
    {"vertex-range", [](CheckCity& c) { points(c, 1)[1].first = 11; },
     {"polygone 1, octet 186 : erreur (vertex-range) : point 2 : index de vertex 11, le fichier a 11 vertex"}},
    {"neighbour-range", [](CheckCity& c) { points(c, 1)[0].second = 3; },
     {"polygone 1, octet 184 : erreur (neighbour-range) : point 1 : voisin 3, le fichier a 2 polygones"}},
    {"few-vertices", [](CheckCity& c) { points(c, 2) = {{1, 0}, {4, 0}, {4, 0}, {1, 1}}; },
     {"polygone 2, octet 212 : erreur (few-vertices) : périmètre de 2 vertex distincts, il en faut au moins 3"}},
    {"neighbour-back", [](CheckCity& c) { points(c, 2)[3].second = 2; },
     {"polygone 1, octet 188 : avertissement (neighbour-back) : point 2 : le voisin 2 n'a aucun bord vers le polygone 1"}},
    // Out to vertex 6 and back along the same line.
    {"spike", [](CheckCity& c) { points(c, 1) = {{0, 0}, {1, 0}, {6, 0}, {1, 2}, {2, 0}, {3, 0}}; },
     {"polygone 1, octet 190 : hors ville (spike) : pointe au point 3, vertex 7 (15,00 ; 1,00 ; 0,00) : les vertex 2 "
      "(10,00 ; 1,00 ; 0,00) et vertex 2 (10,00 ; 1,00 ; 0,00) repartent du même côté, par un bord sans voisin"}},
    // A ring: the outer square, a bridge in to the inner square 7-8-9-10 and the same bridge back.
    {"slit", [](CheckCity& c) {
         points(c, 1) = {{0, 0}, {1, 2}, {2, 0}, {3, 0}, {0, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {7, 0}};
     },
     {"polygone 1, octet 200 : hors ville (slit) : fente au point 5 : bord sans voisin du vertex 1 (0,00 ; 1,00 ; "
      "0,00) au vertex 8 (3,00 ; 1,00 ; 3,00), le polygone est des deux côtés du bord",
      "polygone 1, octet 220 : hors ville (slit) : fente au point 10 : bord sans voisin du vertex 8 (3,00 ; 1,00 ; "
      "3,00) au vertex 1 (0,00 ; 1,00 ; 0,00), le polygone est des deux côtés du bord"}},
    {"unknown-type", [](CheckCity& c) { words(c, 2)[2] = 104; },
     {"polygone 2, octet 240 : erreur (unknown-type) : mot 3 : attribut de type 13 (valeur 104), de taille inconnue : "
      "la suite du polygone n'est pas décodée"}},
    {"body-overrun", [](CheckCity& c) { words(c, 1).pop_back(); },
     {"polygone 1, octet 202 : erreur (body-overrun) : mot 3 : attribut de type 6 (éventail de triangles) de 4 mots, "
      "il n'en reste que 3"}},
    {"after-last", [](CheckCity& c) { words(c, 1).push_back(0); },
     {"polygone 1, octet 212 : avertissement (after-last) : 1 mot après l'attribut marqué dernier, à partir du mot 8 : "
      "le jeu ne les lit pas"}},
    {"no-last", [](CheckCity& c) { words(c, 1)[2] = test::attributeId(6, 2); },
     {"polygone 1, octet 202 : avertissement (no-last) : aucun attribut ne porte le bit de fin (le dernier, de type 6, "
      "est au mot 3)"}},
    {"no-last without words", [](CheckCity& c) { words(c, 1).clear(); },
     {"polygone 1, octet 178 : avertissement (no-last) : aucun mot d'attribut, donc aucun attribut ne porte le bit de fin"}},
    {"fixed-subtype", [](CheckCity& c) { words(c, 2)[2] = test::attributeId(11, 5, true); },
     {"polygone 2, octet 240 : erreur (fixed-subtype) : mot 3 : attribut de type 11 (façade) de sous-type 5 au lieu de 6"}},
    {"crosswalk-size", [](CheckCity& c) { words(c, 1) = joined({textureAttribute(0), countedAttribute(4, 3, {0, 1, 2}, true)}); },
     {"polygone 1, octet 202 : erreur (crosswalk-size) : mot 3 : passage piéton de 3 vertex au lieu de 4"}},
    {"crosswalk-size, a count word", [](CheckCity& c) { words(c, 1) = joined({textureAttribute(0), countedAttribute(4, 9, {0, 1, 2, 3, 0, 1, 2, 3, 0}, true)}); },
     {"polygone 1, octet 202 : erreur (crosswalk-size) : mot 3 : passage piéton de 9 vertex au lieu de 4"}},
    {"crosswalk of 4 vertices", [](CheckCity& c) { words(c, 1) = joined({textureAttribute(0), countedAttribute(4, 4, {0, 1, 2, 3}, true)}); }, {}},
    {"vertex-ref", [](CheckCity& c) { words(c, 1)[4] = 11; },
     {"polygone 1, octet 206 : erreur (vertex-ref) : mot 5 (attribut de type 6 au mot 3) : index de vertex 11, le "
      "fichier a 11 vertex"}},
    {"height-ref", [](CheckCity& c) { words(c, 2)[4] = 2; },
     {"polygone 2, octet 244 : erreur (height-ref) : mot 5 (attribut de type 11 au mot 3) : index de Vertex2 2, le "
      "fichier a 2 Vertex2"}},
    {"texture-ref", [](CheckCity& c) { words(c, 2)[1] = 3; },
     {"polygone 2, octet 238 : erreur (texture-ref) : mot 2 : texture d'index 2, le fichier a 2 noms de texture"}},
    {"texture-limit", [](CheckCity& c) { c.textures.resize(512, "T"); },
     {"fichier, octet 156 : plantage (texture-limit) : 512 noms de texture : le jeu d'origine en accepte 511 au plus"}},
    {"vertex-limit", [](CheckCity& c) { c.vertices.resize(65537, {0, 1, 0}); },
     {"fichier, octet 8 : erreur (vertex-limit) : 65537 vertex : les index du périmètre, sur 16 bits, n'en désignent "
      "que 65536"}},
    {"trailer-short", [](CheckCity&) {},
     {"fichier, octet 330 : erreur (trailer-short) : le fichier s'arrête à l'octet 330, avant la fin des chemins "
      "d'objets : vertex d'arrivée 2 du chemin d'objets 1 attendu"}, 331},
    {"trailer-extra", [](CheckCity& c) { c.after = "Updated by QuarlexGenerated by Quarlexxyz"; },
     {"fichier, octet 379 : avertissement (trailer-extra) : 3 octets après les chemins d'objets, qui ne sont pas des "
      "signatures Quarlex"}},
    {"trailer-extra, a signature cut short", [](CheckCity& c) { c.after = "Updated by Quar"; },
     {"fichier, octet 341 : avertissement (trailer-extra) : 15 octets après les chemins d'objets, qui ne sont pas des "
      "signatures Quarlex"}},
    {"path-room", [](CheckCity& c) { c.trailer.paths[0].rooms[0] = 3; },
     {"fichier, octet 337 : erreur (path-room) : chemin d'objets 1, entrée 1 : polygone 3, hors de 1 à 2"}},
    // Room 2 is listed as -2; index 255 is also past the two names.
    {"prop-texture", [](CheckCity& c) { words(c, 2)[0] = textureAttribute(255)[0], words(c, 2)[1] = textureAttribute(255)[1]; },
     {"polygone 2, octet 238 : erreur (texture-ref) : mot 2 : texture d'index 255, le fichier a 2 noms de texture",
      "polygone 2, octet 238 : plantage (prop-texture) : mot 2 : texture d'index 255 (sous-type 1) dans un polygone "
      "d'un chemin d'objets : le placement des objets lit mal ce mot et le jeu quitte (« Invalid command »)"}},
    {"bounds", [](CheckCity& c) { c.trailer.bounds[3] = 19.98f; },
     {"fichier, octet 260 : avertissement (bounds) : 2 vertex hors des bornes enregistrées (de plus de 0,01)"}},
    {"bounds within 0.01", [](CheckCity& c) { c.trailer.bounds[3] = 19.995f; }, {}},
    // The vertices past those an index can name are read again for the bounds.
    {"bounds, a vertex past 65536", [](CheckCity& c) { c.vertices.resize(70000, {0, 1, 0}); c.vertices.back() = {0, 1, 10.5f}; },
     {"fichier, octet 8 : erreur (vertex-limit) : 70000 vertex : les index du périmètre, sur 16 bits, n'en désignent "
      "que 65536",
      "fichier, octet 840128 : avertissement (bounds) : 1 vertex hors des bornes enregistrées (de plus de 0,01)"}},
};
// clang-format on

TEST(CheckPass, EachRuleGivesItsExactFinding) {
    for (const RuleCase& r : kRules) {
        CheckCity city;
        r.fault(city);
        std::string bytes = city.bytes();
        if (r.cutAt != 0) bytes.resize(r.cutAt == size_t(-1) ? 0 : r.cutAt);
        EXPECT_EQ(check(bytes).findings, r.findings) << r.rule;
    }
}

// Codes and offsets of the findings, without their messages.
std::vector<std::string> codes(const Checked& c) {
    std::vector<std::string> list;
    for (const std::string& f : c.findings) list.push_back(f.substr(0, f.find(") :") + 1));
    return list;
}

TEST(CheckPass, FindingsComeInFileOrderAndEachFaultCounts) {
    CheckCity city;
    points(city, 1)[1].first = 11;                // vertex-range, room 1 point 2
    points(city, 1)[2].first = 12;                // vertex-range, room 1 point 3
    words(city, 1)[4] = 11;                       // vertex-ref, room 1 word 5
    city.trailer.paths[0].rooms[1] = 0;           // path-room, after every room
    const Checked c = check(city.bytes(), true);  // form: the box says Midnight
    EXPECT_EQ(codes(c), (std::vector<std::string>{
                            "fichier, octet 0 : avertissement (form)",
                            "polygone 1, octet 186 : erreur (vertex-range)",
                            "polygone 1, octet 190 : erreur (vertex-range)",
                            "polygone 1, octet 206 : erreur (vertex-ref)",
                            "fichier, octet 339 : erreur (path-room)",
                        }));
    EXPECT_EQ(c.tail[0], "Vérification : 5 problèmes.");
    EXPECT_TRUE(c.totals.failed());
}

// The rules that are told out of the order of the records they read: a room's few-vertices and
// no-last at its head, a spike between the neighbour fields of the points around it, an overrun
// and a missing last bit at the head of an attribute whose body words have findings of their own.
TEST(CheckPass, FindingsThatRulesMakeLateStillComeInOffsetOrder) {
    CheckCity city;
    points(city, 1) = {{0, 0}, {1, 3}, {6, 0}, {1, 2}, {2, 3}, {3, 0}};
    words(city, 1) = joined({textureAttribute(0), {test::attributeId(6, 2), 11, 1, 12}});
    points(city, 2) = {{1, 0}, {4, 0}, {4, 0}, {1, 1}};
    words(city, 2).clear();
    EXPECT_EQ(codes(check(city.bytes())), (std::vector<std::string>{
                                              "polygone 1, octet 188 : erreur (neighbour-range)",
                                              "polygone 1, octet 190 : hors ville (spike)",
                                              "polygone 1, octet 200 : erreur (neighbour-range)",
                                              "polygone 1, octet 210 : erreur (body-overrun)",
                                              "polygone 1, octet 210 : avertissement (no-last)",
                                              "polygone 1, octet 212 : erreur (vertex-ref)",
                                              "polygone 1, octet 216 : erreur (vertex-ref)",
                                              "polygone 2, octet 218 : erreur (few-vertices)",
                                              "polygone 2, octet 222 : avertissement (no-last)",
                                          }));
}

// The slit test runs on every edge of every room, however many corners it has: the slit fixture
// with its first edge cut into 9,000 more corners.
TEST(CheckPass, ASlitIsFoundInARoomOfManyCorners) {
    CheckCity city;
    std::vector<std::pair<int16_t, int16_t>> ring = {{0, 0}};
    for (int k = 1; k <= 9000; ++k) {
        ring.push_back({int16_t(city.vertices.size()), 0});
        city.vertices.push_back({10.0f * float(k) / 9001, 1, 0});
    }
    for (const int16_t v : {1, 2, 3, 0, 7, 8, 9, 10, 7}) ring.push_back({v, v == 1 ? 2 : 0});
    points(city, 1) = ring;
    EXPECT_EQ(check(city.bytes()).findings,
              (std::vector<std::string>{
                  "polygone 1, octet 144200 : hors ville (slit) : fente au point 9005 : bord sans "
                  "voisin du vertex 1 (0,00 ; 1,00 ; 0,00) au vertex 8 (3,00 ; 1,00 ; 3,00), le "
                  "polygone est des deux côtés du bord",
                  "polygone 1, octet 144220 : hors ville (slit) : fente au point 9010 : bord sans "
                  "voisin du vertex 8 (3,00 ; 1,00 ; 3,00) au vertex 1 (0,00 ; 1,00 ; 0,00), le "
                  "polygone est des deux côtés du bord"}));
}

// The form is the magic's, whatever the box says, and the box's other form is a warning; a file
// of neither magic is refused before anything is written.
TEST(CheckPass, TheFileIsCheckedInTheFormOfItsMagic) {
    CheckCity night;
    night.magic = 0x31445350;
    night.midnight = true;
    night.after = "";
    const Checked asMidtown = check(night.bytes(), false);
    EXPECT_EQ(asMidtown.head[1], "Vérifié en forme Midnight, signature « PSD1 », 2 polygones");
    EXPECT_EQ(asMidtown.findings[0],
              "fichier, octet 0 : avertissement (form) : signature « PSD1 » : vérifié en forme "
              "Midnight, la case « Midnight PSDL » n'est pas cochée");
    EXPECT_EQ(asMidtown.findings.size(), 2u);  // and the Midnight bytes not read
    EXPECT_FALSE(asMidtown.totals.failed());

    const Checked asMidnight = check(CheckCity().bytes(), true);
    EXPECT_EQ(asMidnight.head[1], "Vérifié en forme Midtown, signature « PSD0 », 2 polygones");
    EXPECT_EQ(asMidnight.findings,
              std::vector<std::string>{"fichier, octet 0 : avertissement (form) : signature « "
                                       "PSD0 » : vérifié en forme Midtown, la case « Midnight "
                                       "PSDL » est cochée"});

    for (const std::string& text :
         {std::string("root:x:0:0:root:/root:/bin/bash\n"), std::string("root:x:0")}) {
        MemoryByteSource source(text, "/etc/passwd");
        StringSink sink;
        CheckTextWriter writer(sink, TextEncoding::utf8Lf);
        try {
            checkPsdl(source, source, CheckOptions{}, writer);
            ADD_FAILURE() << "not refused: " << text;
        } catch (const Error& e) {
            EXPECT_STREQ(
                e.what(),
                "« passwd » n'est pas un fichier PSDL : il commence par « root », « PSD0 » "
                "ou « PSD1 » attendu.");
        }
        EXPECT_EQ(sink.bytes, "");
    }
}

// The whole text of a check, in either encoding, with the rooms on workers or on the caller.
std::string checkedText(const std::string& bytes, TextEncoding encoding, PassThreads threads,
                        CheckTotals* totals, size_t bufferSize = CheckOptions().bufferSize) {
    MemoryByteSource source(bytes, "ville.psdl");
    StringSink sink;
    CheckTextWriter text(sink, encoding);
    CheckOptions options;
    options.threads = threads;
    options.bufferSize = bufferSize;
    *totals = checkPsdl(source, source, options, text);
    return sink.bytes;
}

TEST(CheckPass, RoomsReadInPlaceFindWhatRoomsReadFieldByFieldFind) {
    // Rooms of random points and words (ids of every type, subtype and last bit, counts and
    // bodies that run past the room, words after the last attribute, indices in and out of
    // range), some in the prop path: read from a buffer that holds them all, and from one so
    // small that nearly every room is read field by field.
    std::mt19937 random(19);
    const auto below = [&](int n) { return int(random() % unsigned(n)); };
    test::CheckCity city;
    const int rooms = 3000;
    city.rooms.clear();
    for (int r = 0; r < rooms; ++r) {
        test::BuiltPolygon room;
        for (int k = below(7); k > 0; --k) {
            const auto neighbour = int16_t(below(4) == 0 ? 1 + below(rooms + 3) : 0);
            room.points.push_back({int16_t(below(13)), neighbour});
        }
        for (int k = below(16); k > 0; --k) {
            const int kind = below(10);
            room.attributeWords.push_back(
                int16_t(kind < 4   ? (below(16) << 3 | below(8) | (below(4) == 0 ? 0x80 : 0))
                        : kind < 9 ? below(14)
                                   : below(65536)));
        }
        city.rooms.push_back(room);
    }
    city.trailer.flags.assign(rooms + 1, 0);
    city.trailer.propRules.assign(rooms + 1, 0);
    city.trailer.paths[0].rooms.clear();
    for (int16_t r = 1; r < 800; r += 2) city.trailer.paths[0].rooms.push_back(r % 3 ? r : -r);
    const std::string bytes = city.bytes();
    CheckTotals inPlaceTotals, fieldTotals;
    const std::string inPlace =
        checkedText(bytes, TextEncoding::utf8Lf, PassThreads::callingThread, &inPlaceTotals);
    const std::string byField =
        checkedText(bytes, TextEncoding::utf8Lf, PassThreads::callingThread, &fieldTotals, 16);
    for (const char* code :
         {"(unknown-type)", "(body-overrun)", "(after-last)", "(no-last)", "(fixed-subtype)",
          "(crosswalk-size)", "(vertex-ref)", "(height-ref)", "(texture-ref)", "(prop-texture)"}) {
        EXPECT_NE(inPlace.find(code), std::string::npos) << code;
    }
    EXPECT_EQ(byField, inPlace);
    EXPECT_EQ(fieldTotals.bySeverity, inPlaceTotals.bySeverity);
}

TEST(CheckPass, TheCallingThreadAloneFindsWhatTheWorkersFind) {
    // More than the reader's 1 MiB of rooms, most with findings (some rooms straddle a refill),
    // and a file that ends inside the last room.
    test::PsdlBuilder b;
    for (int i = 0; i < 40; ++i) b.vertex(float(i), 0, float(i * i % 13));
    b.vertex2(1).texture("route");
    const int rooms = 30000;
    for (int r = 0; r < rooms; ++r) {
        const auto v = int16_t(r % 30);
        const auto back = int16_t(r % 11 == 0 ? 0 : (r + 2) % rooms + 1);
        std::vector<int16_t> words;
        for (int k = 0; k < r % 17; ++k) words.push_back(int16_t(k % 3 == 0 ? 0x0085 : k));
        b.polygon(test::BuiltPolygon{
            {{v, back}, {int16_t(v + 1), 0}, {int16_t(v + 7), 0}, {int16_t(r % 50), 0}},
            words,
            {},
            {}});
    }
    const std::string whole = b.bytes();
    // Cut inside the last room, and whole (the rooms all read, the trailer missing).
    for (const size_t cut : {size_t(3), size_t(0)}) {
        const std::string bytes = whole.substr(0, whole.size() - cut);
        for (const TextEncoding encoding : {TextEncoding::utf8Lf, TextEncoding::windows1252CrLf}) {
            CheckTotals workersTotals, callerTotals;
            const std::string workers =
                checkedText(bytes, encoding, PassThreads::spreadAlways, &workersTotals);
            const std::string caller =
                checkedText(bytes, encoding, PassThreads::callingThread, &callerTotals);
            EXPECT_GT(workersTotals.total(), rooms);
            EXPECT_NE(workers.find(cut ? "(truncated)" : "(trailer-short)"), std::string::npos);
            EXPECT_EQ(caller, workers);
            EXPECT_EQ(callerTotals.bySeverity, workersTotals.bySeverity);
        }
    }
}

// Takes the findings as the check hands them out, keeping the largest batch.
class Batches final : public CheckSink {
  public:
    void start(const CheckHead&) override {}
    void findings(const FindingBlock& block) override {
        largest = std::max(largest, block.findings().size());
    }
    void finish(const CheckTotals&) override {}
    size_t largest = 0;
};

TEST(CheckPass, ARoomDenseWithFindingsGoesOutInBatches) {
    // A room inside one read of the file and one larger than a read (its fan followed by words
    // after the last attribute), each a triangle fan whose every vertex is out of range.
    CheckCity city;
    const auto fan = [](int n) {
        std::vector<int16_t> w = {test::attributeId(6, 0, true), int16_t(n)};
        w.resize(size_t(n) + 4, 11);
        return w;
    };
    words(city, 1) = fan(30000);
    words(city, 2) = fan(65535);
    words(city, 2).resize(600000, 11);
    const std::string bytes = city.bytes();
    std::string texts[2];
    for (const PassThreads threads : {PassThreads::spreadAlways, PassThreads::callingThread}) {
        MemoryByteSource source(bytes, "ville.psdl");
        StringSink sink;
        CheckTextWriter text(sink, TextEncoding::utf8Lf);
        Batches batches;
        CheckOutputs outputs(text);
        outputs.findings = &batches;
        CheckOptions options;
        options.threads = threads;
        const CheckTotals totals = checkPsdl(source, source, options, outputs);
        EXPECT_GT(totals.total(), 90000);
        EXPECT_LE(batches.largest, kCheckFindingsHeld);
        texts[threads == PassThreads::callingThread] = sink.bytes;
    }
    EXPECT_EQ(texts[0], texts[1]);
}

// A source that counts what it hears of the work, and may stop the check at the n-th time.
class WorkCounted final : public ByteSource {
  public:
    WorkCounted(ByteSource& source, int cancelAt) : source_(source), cancelAt_(cancelAt) {}
    size_t readSome(char* buf, size_t n) override { return source_.readSome(buf, n); }
    size_t readAt(uint64_t offset, char* buf, size_t n) override {
        return source_.readAt(offset, buf, n);
    }
    bool rewind() override { return source_.rewind(); }
    const std::string& name() const override { return source_.name(); }
    void workBehind(uint64_t) override {
        if (++told == cancelAt_) throw CommandCancelled();
    }
    int told = 0;

  private:
    ByteSource& source_;
    int cancelAt_;
};

// A room of 30,000 findings is read at once and checked long after: its source hears of the
// work between the batches (each output's, on the calling thread), so that a progress bar moves
// and a cancel is taken there; a cancel stops the check as a failure does.
TEST(CheckPass, TheWorkOfADenseRoomIsToldToItsSourceAndACancelStopsIt) {
    CheckCity city;
    std::vector<int16_t> fan = {test::attributeId(6, 0, true), int16_t(30000)};
    fan.resize(30004, 11);
    words(city, 1) = fan;
    const std::string bytes = city.bytes();
    for (const PassThreads threads : {PassThreads::callingThread, PassThreads::spreadAlways}) {
        SCOPED_TRACE(static_cast<int>(threads));
        for (const int cancelAt : {0, 3}) {
            MemoryByteSource memory(bytes, "ville.psdl");
            WorkCounted source(memory, cancelAt);
            StringSink sink;
            CheckTextWriter text(sink, TextEncoding::utf8Lf);
            CheckOptions options;
            options.threads = threads;
            std::string failure;
            try {
                checkPsdl(memory, source, options, text);
            } catch (const Error& e) {
                failure = e.what();
            }
            EXPECT_EQ(failure, cancelAt ? "Commande annulée." : "");
            if (cancelAt == 0 && threads == PassThreads::callingThread) {
                EXPECT_GE(source.told, 2 * 30000 / static_cast<int>(kCheckFindingsHeld));
            }
        }
    }
}

TEST(CheckPass, MidnightTrailerIsNamedAsUnparsedBytes) {
    CheckCity city;
    city.magic = 0x31445350;
    city.midnight = true;
    city.after = "";
    const Checked c = check(city.bytes(), true);
    // The flags and prop rules (3 + 3 bytes) are read; the 81 bytes after them are not.
    EXPECT_EQ(c.head[1], "Vérifié en forme Midnight, signature « PSD1 », 2 polygones");
    EXPECT_EQ(c.findings, std::vector<std::string>{
                              "octets non lus, octet 262 : 81 octets de la forme Midnight dont la "
                              "disposition n'est pas connue"});
    EXPECT_EQ(c.tail[0], "Vérification : aucun problème.");
}

TEST(CheckPass, SummaryCountsTheFindingsThatQuitTheGame) {
    const auto summary = [](int64_t crashes, int64_t others) {
        CheckTotals t;
        t.bySeverity[static_cast<size_t>(Severity::plantage)] = crashes;
        t.bySeverity[static_cast<size_t>(Severity::erreur)] = others;
        return checkSummaryText(t);
    };
    EXPECT_EQ(summary(0, 0), "Vérification : aucun problème.");
    EXPECT_EQ(summary(0, 1), "Vérification : 1 problème.");
    EXPECT_EQ(summary(1, 2), "Vérification : 3 problèmes, dont 1 qui fait quitter le jeu.");
    EXPECT_EQ(summary(2, 1), "Vérification : 3 problèmes, dont 2 qui font quitter le jeu.");
    EXPECT_EQ(summary(1, 0), "Vérification : 1 problème, qui fait quitter le jeu.");
    EXPECT_EQ(summary(2, 0), "Vérification : 2 problèmes, qui font tous quitter le jeu.");
}

}  // namespace
}  // namespace quarlex
