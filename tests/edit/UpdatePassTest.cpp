// The update pass byte by byte: which fields change, how, and that everything else is copied.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "EditFixtures.h"
#include "edit/UpdatePass.h"
#include "psdl/PsdlBounds.h"
#include "psdl/PsdlReader.h"
#include "support/CheckCity.h"

namespace quarlex {
namespace {

using test::bitsAt;
using test::errorOf;
using test::fromBits;
using test::PsdlBuilder;
using test::runUpdate;

const std::string updated = "Updated by Quarlex";

// Offsets: vertices at 12, 24, 36 (z at +4); Vertex2 values at 52 and 56; textures "ROAD" and
// "" at 64 and 69; polygon 1 at 78 (words from 98), polygon 2 at 106 (its second word at 120),
// polygon 3 at 124; trailing "TAIL" at 134; 138 bytes in all.
PsdlBuilder fixtureBuilder(float z1 = 1.0f, float z2 = 2.5f, float z3 = 7.0f, float v2a = 4.0f,
                           float v2b = fromBits(0x7FC12345), int16_t p2word2 = 2) {
    PsdlBuilder b;
    b.header(0x30445350, 0xAABBCCDD)
        .vertex(fromBits(0x7F800001), z1, -0.0f)  // a signalling NaN and a negative zero
        .vertex(1.5f, z2, 3.5f)
        .vertex(fromBits(0x00000001), z3, 8.0f)  // the smallest subnormal
        .vertex2(v2a)
        .vertex2(v2b)
        .texture("ROAD")
        .texture("")
        .sectionWord(0xDEADBEEF)
        .polygon({{0, 1}, {1, -1}, {2, 0}}, {80, 1, 0, 2})
        .polygon({{0, 0}}, {80, p2word2, 5})
        .polygon({}, {7})
        .trailing("TAIL");
    return b;
}
const std::string fixture = fixtureBuilder().bytes();

TEST(UpdatePass, FixtureHasTheExpectedLayout) {
    ASSERT_EQ(fixture.size(), 138u);
    EXPECT_EQ(bitsAt(fixture, 120) & 0xFFFF, 2u);
    EXPECT_EQ(fixture.substr(134), "TAIL");
}

TEST(UpdatePass, OutputIsTheInputWithOnlyTheChangedFieldsAndTheSignature) {
    const std::string out = runUpdate(fixture, {"7.5", "12", "", "", "1", "2"});
    const std::string expected =
        fixtureBuilder(7.5f, 7.5f, 7.5f, 12.0f, 12.0f, 1).bytes() + updated;
    EXPECT_EQ(out, expected);
    ASSERT_EQ(out.size(), fixture.size() + 18);
    // Every byte that differs lies in a vertex z, a Vertex2 value or the one attribute word.
    const auto allowed = [](size_t i) {
        return (i >= 16 && i < 20) || (i >= 28 && i < 32) || (i >= 40 && i < 44) ||
               (i >= 52 && i < 60) || i == 120 || i == 121;
    };
    for (size_t i = 0; i < fixture.size(); ++i) {
        if (out[i] != fixture[i]) {
            EXPECT_TRUE(allowed(i)) << "byte " << i;
        }
    }
    EXPECT_EQ(out.substr(fixture.size()), updated);
}

TEST(UpdatePass, TextureWithoutPolygonGivesTheInputFollowedByTheSignature) {
    EXPECT_EQ(runUpdate(fixture, {"", "", "", "", "5", ""}), fixture + updated);
}

TEST(UpdatePass, BuildingHeightChangesEveryVertex2ValueAndNoVertex) {
    EXPECT_EQ(runUpdate(fixture, {"", "-3,25", "", "", "", ""}),
              fixtureBuilder(1.0f, 2.5f, 7.0f, -3.25f, -3.25f).bytes() + updated);
}

TEST(UpdatePass, LoneTerrainMinimumLeavesTheGroundHeightOnEveryVertex) {
    EXPECT_EQ(runUpdate(fixture, {"9", "", "100", "", "", ""}),
              fixtureBuilder(9.0f, 9.0f, 9.0f).bytes() + updated);
}

TEST(UpdatePass, SecondAttributeWordTakesTheRoundedTextureNumber) {
    // clang-format off
    const struct { const char* texture; const char* polygon; size_t offset; uint16_t word; } cases[] = {
        {"2.5", "1", 100, 0x0002},  // half to even
        {"1.5", "1", 100, 0x0002},
        {"0,5", "2", 120, 0x0000},  // 0: no texture
        {"1",   "2", 120, 0x0001},
    };
    // clang-format on
    for (const auto& c : cases) {
        const std::string out = runUpdate(fixture, {"", "", "", "", c.texture, c.polygon});
        std::string expected = fixture + updated;
        expected[c.offset] = static_cast<char>(c.word & 0xFF);
        expected[c.offset + 1] = static_cast<char>(c.word >> 8);
        EXPECT_EQ(out, expected) << c.texture << " on " << c.polygon;
    }
}

TEST(UpdatePass, TextureReferenceOfAnotherSubtypeBecomesSubtypeZeroWithItsLastBit) {
    // Subtype 1 would make the index data + 255: the id becomes 80 (0x50), or 0xD0 when last.
    for (const uint16_t id : {uint16_t(0x51), uint16_t(0xD1), uint16_t(0x57), uint16_t(0xD0)}) {
        PsdlBuilder in = fixtureBuilder(), expected = fixtureBuilder();
        in.polygon({{0, 0}}, {int16_t(id), 1, 9});
        expected.polygon({{0, 0}}, {int16_t((id & 0x80) | 0x50), 2, 9});
        EXPECT_EQ(runUpdate(in.bytes(), {"", "", "", "", "2", "4"}), expected.bytes() + updated)
            << id;
    }
}

TEST(UpdatePass, TextureSettingThatTheFileRefusesIsAnError) {
    // The fixture: 3 polygons, 2 texture names; polygon 3 starts with the word 7 (a road).
    PsdlBuilder b = fixtureBuilder();
    b.polygon({{0, 0}}, {});    // 4: no attribute word
    b.polygon({{0, 0}}, {80});  // 5: a texture reference without its data word
    b.polygon({}, {0x150, 1});  // 6: a high byte: no attribute id
    const std::string input = b.bytes();
    const std::string polygonBox = "« Sur le polygone n° » : ";
    const std::string noTexture = ", sa texture ne peut pas être changée.";
    // clang-format off
    const struct { const char* texture; const char* polygon; std::string message; } cases[] = {
        {"1", "0",     polygonBox + "le polygone 0 n'existe pas, le fichier compte 6 polygones."},
        {"1", "7",     polygonBox + "le polygone 7 n'existe pas, le fichier compte 6 polygones."},
        {"1", "-1",    polygonBox + "le polygone -1 n'existe pas, le fichier compte 6 polygones."},
        {"1", "2,5",   polygonBox + "le polygone 2,5 n'existe pas, le fichier compte 6 polygones."},
        {"1", "1e300", polygonBox + "le polygone 1e300 n'existe pas, le fichier compte 6 polygones."},
        {"1", "3",     polygonBox + "le polygone 3 ne commence pas par une référence de texture "
                                    "(premier mot d'attribut : 7)" + noTexture},
        {"1", "4",     polygonBox + "le polygone 4 ne commence pas par une référence de texture "
                                    "(aucun mot d'attribut)" + noTexture},
        {"1", "5",     polygonBox + "le polygone 5 ne commence pas par une référence de texture "
                                    "(premier mot d'attribut : 80, sans mot de données après lui)" + noTexture},
        {"1", "6",     polygonBox + "le polygone 6 ne commence pas par une référence de texture "
                                    "(premier mot d'attribut : 336)" + noTexture},
        {"3", "1",     "« Mettre la Texture n° » : la texture 3 n'existe pas, le fichier compte 2 textures "
                       "(0 : sans texture)."},
        {"-1", "1",    "« Mettre la Texture n° » : la texture -1 n'existe pas, le fichier compte 2 textures "
                       "(0 : sans texture)."},
        {"1", " 9 ",   polygonBox + "le polygone 9 n'existe pas, le fichier compte 6 polygones."},
        {"2,6", "9",   "« Mettre la Texture n° » : la texture 2,6 n'existe pas, le fichier compte 2 textures "
                       "(0 : sans texture)."},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] {
                      runUpdate(input, {"", "", "", "", c.texture, c.polygon});
                  }),
                  c.message)
            << c.texture << " on " << c.polygon;
    }
    // The counts in the singular.
    EXPECT_EQ(errorOf([] {
                  runUpdate(PsdlBuilder().polygon({}, {80, 0}).bytes(), {"", "", "", "", "0", "2"});
              }),
              polygonBox + "le polygone 2 n'existe pas, le fichier compte 1 polygone.");
    EXPECT_EQ(errorOf([] {
                  runUpdate(PsdlBuilder().bytes(), {"", "", "", "", "1", "1"});
              }),
              "« Mettre la Texture n° » : la texture 1 n'existe pas, le fichier compte 0 texture "
              "(0 : sans texture).");
}

std::vector<PsdlVertex> verticesOf(const std::string& bytes) {
    MemoryByteSource source(bytes);
    return readPsdlFile(source, false).vertices;
}

TEST(UpdatePass, TerrainHeightsAreWholeNumbersFromTheFloorOfTheMinimumOverTheWidth) {
    PsdlBuilder b;
    for (int i = 0; i < 2000; ++i) b.vertex(float(i), -1.0f, float(2 * i));
    const std::string input = b.bytes();
    // clang-format off
    // Heights lie in low..high; `seen` of them turn up in 2000 draws (5 needs r = 0 exactly).
    const struct { const char* minimum; const char* maximum; float low, high; size_t seen; } cases[] = {
        {"10",  "20", 10.0f, 29.0f, 20},
        {"0,5", "1",  0.0f,  1.0f,  2},   // below a fractional minimum
        {"7",   "0",  7.0f,  7.0f,  1},   // a maximum of 0 is taken as 0.1
        {"5",   "-3", 2.0f,  5.0f,  3},   // a negative width goes down from the minimum
        {"-4",  "2",  -4.0f, -3.0f, 2},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The ground height is replaced by the terrain height.
        const std::vector<PsdlVertex> vs =
            verticesOf(runUpdate(input, {"1000", "", c.minimum, c.maximum, "", ""}, 7));
        ASSERT_EQ(vs.size(), 2000u);
        std::set<float> seen;
        for (size_t i = 0; i < vs.size(); ++i) {
            ASSERT_EQ(vs[i].x, float(i));
            ASSERT_EQ(vs[i].y, float(2 * i));
            ASSERT_EQ(vs[i].z, std::floor(vs[i].z)) << c.minimum << " " << c.maximum;
            ASSERT_GE(vs[i].z, c.low) << c.minimum << " " << c.maximum;
            ASSERT_LE(vs[i].z, c.high) << c.minimum << " " << c.maximum;
            seen.insert(vs[i].z);
        }
        EXPECT_EQ(seen.size(), c.seen) << c.minimum << " " << c.maximum;
    }
}

TEST(UpdatePass, SameSeedGivesTheSameTerrainAndEachVertexItsOwnDraw) {
    PsdlBuilder b;
    for (int i = 0; i < 50; ++i) b.vertex(0, 0, 0);
    const std::string input = b.bytes();
    const std::string first = runUpdate(input, {"", "", "0", "1000000", "", ""}, 99);
    EXPECT_EQ(runUpdate(input, {"", "", "0", "1000000", "", ""}, 99), first);
    std::set<float> heights;
    for (const PsdlVertex& v : verticesOf(first)) heights.insert(v.z);
    EXPECT_GT(heights.size(), 40u);
}

TEST(UpdatePass, EmptyAndNegativeCountsReadNothing) {
    // Bytes that would make a polygon 1 with two attribute words (80, 1) if they were read as one.
    const std::string polygonLike =
        std::string("\x00\x00\x00\x00\x02\x00\x00\x00\x50\x00\x01\x00", 12);
    // clang-format off
    const struct { const char* what; std::string input; } cases[] = {
        {"vertex counts 0",         PsdlBuilder().bytes()},
        {"vertex counts negative",  PsdlBuilder().vertexCount(-3).vertex2Count(-1).bytes()},
        {"storedTextureCount 0",    PsdlBuilder().storedTextureCount(0).bytes()},
        {"storedTextureCount 1",    PsdlBuilder().storedTextureCount(1).bytes()},
        {"storedTextureCount -5",   PsdlBuilder().storedTextureCount(-5).bytes()},
        {"storedPolygonCount 0",    PsdlBuilder().storedPolygonCount(0).trailing(polygonLike).bytes()},
        {"storedPolygonCount 1",    PsdlBuilder().storedPolygonCount(1).trailing(polygonLike).bytes()},
        {"storedPolygonCount min",  PsdlBuilder().storedPolygonCount(INT32_MIN).trailing(polygonLike).bytes()},
        {"pointCount negative",     PsdlBuilder().polygon({{}, {80}, -2, {}}).bytes()},
        {"attributeCount negative", PsdlBuilder().polygon({{{0, 0}}, {}, {}, -1}).bytes()},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(runUpdate(c.input, {"9", "6", "", "", "", "1"}), c.input + updated) << c.what;
    }
}

TEST(UpdatePass, RecordsSplitAcrossReadBuffersAreCopiedExactly) {
    // Small read buffers split every kind of record; NaN payloads, -0 and subnormals stay as
    // they are, and the terrain draws keep their order.
    PsdlBuilder b = fixtureBuilder();
    for (int i = 0; i < 40; ++i)
        b.vertex(fromBits(0xFFC00000u + uint32_t(i)), float(i), fromBits(0x80000001u));
    b.polygon({{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}}, {80, 11, 12, 13, 14, 15, 16});
    for (int i = 0; i < 30; ++i) b.texture(std::string(size_t(i), char('a' + i % 26)));
    const std::string input = b.bytes();
    for (const UpdateTexts& boxes :
         {UpdateTexts{"", "", "", "", "", ""}, UpdateTexts{"3", "4", "10", "20", "5", "4"},
          UpdateTexts{"3", "", "", "", "5", "2"}}) {
        const std::string whole = runUpdate(input, boxes, 5);
        for (size_t buffer = 16; buffer <= 100; ++buffer) {
            ASSERT_EQ(runUpdate(input, boxes, 5, buffer), whole) << "buffer " << buffer;
        }
    }
    EXPECT_EQ(runUpdate(input, {"", "", "", "", "", ""}, 5, 16), input + updated);
}

TEST(UpdatePass, FileOfManyBuffersIsCopiedWithOnlyTheChangedFields) {
    // About 4 MB: every buffer boundary of reading and writing is crossed many times.
    PsdlBuilder in, expected;
    for (int t = 1; t <= 12; ++t) {
        in.texture("T" + std::to_string(t));
        expected.texture("T" + std::to_string(t));
    }
    for (int i = 0; i < 100000; ++i) {
        in.vertex(float(i), float(i % 7), -float(i));
        expected.vertex(float(i), -2.0f, -float(i));
    }
    for (int p = 1; p <= 150000; ++p) {
        const int16_t v = int16_t(p % 30000);
        in.polygon({{v, 1}, {int16_t(v + 1), -1}, {int16_t(v + 2), 0}},
                   {80, int16_t(p % 9), 0, v, int16_t(p)});
        expected.polygon({{v, 1}, {int16_t(v + 1), -1}, {int16_t(v + 2), 0}},
                         {80, int16_t(p == 77777 ? 12 : p % 9), 0, v, int16_t(p)});
    }
    in.trailing(std::string(70000, 'T'));
    expected.trailing(std::string(70000, 'T'));
    const std::string input = in.bytes();
    ASSERT_GT(input.size(), size_t(4) << 20);
    EXPECT_EQ(runUpdate(input, {"-2", "", "", "", "12", "77777"}), expected.bytes() + updated);
    EXPECT_EQ(runUpdate(input, {"", "", "", "", "5", ""}), input + updated);
}

TEST(UpdatePass, InputShorterThanItsCountsNamesTheOffsetAndField) {
    const std::string prefix = "Fichier PSDL tronqué (« (mémoire) ») : ";
    // clang-format off
    const struct { size_t cut; const char* message; } cases[] = {
        {0,   "octet 0, mot d'en-tête 1 attendu"},
        {5,   "octet 4, mot d'en-tête 2 attendu"},
        {30,  "octet 24, vertex 2 attendu"},
        {50,  "octet 48, nombre de Vertex2 attendu"},
        {58,  "octet 56, Vertex2 2 attendu"},
        {66,  "octet 65, nom de la texture 1 attendu"},
        {69,  "octet 69, octet de longueur de la texture 2 attendu"},
        {76,  "octet 74, mot de la section des polygones attendu"},
        {90,  "octet 90, point 2 du polygone 1 attendu"},
        {100, "octet 100, mot d'attribut 2 du polygone 1 attendu"},
        {121, "octet 120, mot d'attribut 2 du polygone 2 attendu"},
        {127, "octet 124, nombre de points du polygone 3 attendu"},
    };
    // clang-format on
    for (const auto& c : cases) {
        for (size_t buffer : {size_t(16), size_t(1) << 20}) {
            EXPECT_EQ(
                errorOf([&] {
                    runUpdate(fixture.substr(0, c.cut), {"1", "2", "0", "9", "2", "2"}, 1, buffer);
                }),
                prefix + c.message)
                << "cut at " << c.cut << ", buffer " << buffer;
        }
    }
}

TEST(UpdatePass, HugeCountInATinyFileFailsAtTheFirstMissingRecord) {
    EXPECT_EQ(
        errorOf([] {
            runUpdate(PsdlBuilder().vertexCount(2000000000).bytes(), {"1", "", "", "", "", ""});
        }),
        "Fichier PSDL tronqué (« (mémoire) ») : octet 24, vertex 2 attendu");
    EXPECT_EQ(
        errorOf([] {
            runUpdate(PsdlBuilder().storedPolygonCount(INT32_MAX).bytes(),
                      {"1", "", "", "", "", ""});
        }),
        "Fichier PSDL tronqué (« (mémoire) ») : octet 28, nombre de points du polygone 1 attendu");
    PsdlBuilder big;
    big.polygon({{}, {}, 1000000000, 1000000000});
    EXPECT_EQ(errorOf([&] {
                  runUpdate(big.bytes(), {"", "", "", "", "0", "1"});
              }),
              "Fichier PSDL tronqué (« (mémoire) ») : octet 36, point 1 du polygone 1 attendu");
}

UpdateTexts fixingBounds(UpdateTexts boxes) {
    boxes.fixBounds = true;
    return boxes;
}

TEST(UpdatePass, RecalculatedBoundsHoldTheNewHeights) {
    // The check's city, its bounds stale once every vertex is at height 5: the flags and prop
    // rules and the prop path are copied, the bounds replaced.
    test::CheckCity city, expected;
    for (auto& v : expected.vertices) v[1] = 5;
    expected.trailer.bounds = {0, 5, 0, 20, 5, 10, 10, 5, 5, fromBits(0x4132E2AD)};
    expected.after += updated;
    const std::string input = city.bytes();
    const std::string out = runUpdate(input, fixingBounds({"5", "", "", "", "", ""}));
    EXPECT_EQ(out, expected.bytes());
    // Without the check box, the same bytes as ever: the old bounds stay.
    test::CheckCity stale = expected;
    stale.trailer.bounds = city.trailer.bounds;
    EXPECT_EQ(runUpdate(input, {"5", "", "", "", "", ""}), stale.bytes());
    // The box alone recomputes the bounds of the heights as they are.
    test::CheckCity same = city;
    same.trailer.bounds = {0, 1, 0, 20, 1, 10, 10, 1, 5, fromBits(0x4132E2AD)};
    same.after += updated;
    UpdateTexts none;
    none.fixBounds = true;
    EXPECT_EQ(runUpdate(input, none), same.bytes());
}

TEST(UpdatePass, RecalculatedBoundsFollowTheTerrainHeightsDrawn) {
    // The radius is taken from the vertices read again: the generator must draw the same heights.
    test::CheckCity city;
    // More than two blocks of the bounds (4096 vertices each).
    for (int i = 0; i < 9000; ++i) city.vertices.push_back({float(i % 50), 0, float(i / 50)});
    const std::string input = city.bytes();
    for (size_t buffer : {size_t(64), size_t(1) << 20}) {
        const std::string out =
            runUpdate(input, fixingBounds({"", "", "-20", "1000", "", ""}), 99, buffer);
        MemoryByteSource source(out);
        const PsdlFile f = readPsdlFile(source, false);
        std::vector<std::array<float, 3>> vertices;
        for (const PsdlVertex& v : f.vertices) vertices.push_back({v.x, v.z, v.y});
        const auto bounds = boundsBytes(boundsOfVertices(vertices));
        // The trailer: 3 flags, 3 prop rules, then the bounds.
        EXPECT_EQ(f.trailingBytes.substr(6, 40), std::string(bounds.data(), 40)) << buffer;
        EXPECT_EQ(out.size(), input.size() + updated.size());
    }
}

TEST(UpdatePass, RecalculatingTheBoundsOfAFileWithoutThemIsATruncationError) {
    // The flags and prop rules at 254-259, then 5 bytes: the first bound, 1 byte of the second.
    test::CheckCity city;
    city.withTrailer = false;
    city.after = std::string(6, '\0') + "short";
    EXPECT_EQ(errorOf([&] {
                  runUpdate(city.bytes(), fixingBounds({"1", "", "", "", "", ""}));
              }),
              "Fichier PSDL tronqué (« (mémoire) ») : octet 264, borne 2 attendu");
}

}  // namespace
}  // namespace quarlex
