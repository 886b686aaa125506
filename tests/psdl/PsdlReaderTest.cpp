/*
 * Builds PSDL files in memory, reads them back and checks the values, the byte offsets and the
 * French truncation messages that come out. One small city, in a Midtown and a Midnight form,
 * serves the field checks and the cuts at chosen or successive lengths; other tests write hostile
 * counts over those of the builder. The last part drives PsdlReader section by section instead of
 * through readPsdlFile, to compare polygons copied in runs with the bytes of the file. Offsets in
 * the expectations are sums of record sizes, so a change to the sample city moves them all.
 */
#include <gtest/gtest.h>

#include "common/Error.h"
#include "psdl/PsdlForm.h"
#include "psdl/PsdlReader.h"
#include "support/PsdlBuilder.h"

namespace quarlex {
namespace {

using test::PsdlBuilder;

// The name given to the source is the one the truncation messages quote. The source ends with this
// call, so the PsdlFile must hold its own data for the tests to look at afterwards.
PsdlFile read(const std::string& bytes, bool midnight) {
    MemoryByteSource source(bytes, "ville.psdl");
    return readPsdlFile(source, midnight);
}

// Two vertices, one Vertex2 value, two textures, two polygons and three trailing bytes.
PsdlBuilder smallCity(bool midnight) {
    PsdlBuilder b;
    b.header(midnight ? kMidnightMagic : kMidtownMagic, 0xAABBCCDD)
        .vertex(12.5f, 3.2f, -7.5f)
        .vertex(13.5f, -0.5f, 40.0f)
        .vertex2(8.4f)
        .sectionWord(0xCAFEBABE)
        .polygon({{0, 5}, {1, -1}, {-1, 0}}, {80, 2, 32767})
        .polygon({}, {-1})
        .trailing("xyz");
    // The textures are added after the polygons and the trailing bytes, yet stand before them in
    // the file: the builder places each part in its section, whatever the order of the calls. The
    // second argument of midnightTexture is the extra byte of the entry, which the reader returns
    // as the end of the name, so "ROAD" with 'R' reads as "ROADR".
    if (midnight) {
        b.midnightTexture("ROAD", 'R').midnightTexture("", 'Z');
    } else {
        b.texture("ROAD").texture("");
    }
    return b;
}

// Typed tests take types, not values, so the flag is wrapped in a type for each form.
template <bool Midnight>
struct Form {
    static constexpr bool midnight = Midnight;
};

template <typename F>
class PsdlReaderForms : public ::testing::Test {};
using BothForms = ::testing::Types<Form<false>, Form<true>>;
TYPED_TEST_SUITE(PsdlReaderForms, BothForms);

TYPED_TEST(PsdlReaderForms, ReadsEveryRecordWithItsOffsets) {
    constexpr bool midnight = TypeParam::midnight;
    const PsdlFile f = read(smallCity(midnight).bytes(), midnight);
    EXPECT_EQ(f.headerWord1, midnight ? 0x31445350u : 0x30445350u);
    EXPECT_EQ(f.headerWord2, 0xAABBCCDDu);
    ASSERT_EQ(f.vertexCount, 2);
    ASSERT_EQ(f.vertices.size(), 2u);
    EXPECT_EQ(f.vertices[0].x, 12.5f);
    EXPECT_EQ(f.vertices[0].z, 3.2f);
    EXPECT_EQ(f.vertices[0].y, -7.5f);
    // Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14, while -7.5 gives -8 and
    // -0.5 gives 0. Rounding halves away from zero would give 13 and -1 instead.
    EXPECT_EQ(f.vertices[0].roundedX, 12);
    EXPECT_EQ(f.vertices[0].roundedZ, 3);
    EXPECT_EQ(f.vertices[0].roundedY, -8);
    EXPECT_EQ(f.vertices[1].roundedX, 14);
    EXPECT_EQ(f.vertices[1].roundedZ, 0);
    ASSERT_EQ(f.vertex2Values.size(), 1u);
    EXPECT_EQ(f.vertex2Values[0], 8.4f);
    // The stored count is one more than the entries: 3 for two textures, and likewise 3 for two
    // polygons below.
    EXPECT_EQ(f.storedTextureCount, 3);
    // L = 0 is an empty name in the Midtown form and a one-byte name in the Midnight form.
    const std::vector<std::string> names =
        midnight ? std::vector<std::string>{"ROADR", "Z"} : std::vector<std::string>{"ROAD", ""};
    EXPECT_EQ(f.textureNames, names);
    EXPECT_EQ(f.storedPolygonCount, 3);
    EXPECT_EQ(f.polygonSectionWord, 0xCAFEBABEu);
    ASSERT_EQ(f.polygons.size(), 2u);
    const PsdlPolygon& p1 = f.polygons[0];
    EXPECT_EQ(p1.pointCount, 3);
    ASSERT_EQ(p1.points.size(), 3u);
    // Vertex numbers start at 1 while the file stores indices from 0, which leaves 0 free to mean
    // no vertex.
    EXPECT_EQ(p1.points[0].vertexNumber(), 1);
    EXPECT_EQ(p1.points[0].linkedPolygon, 5);
    EXPECT_EQ(p1.points[1].linkedPolygon, -1);
    EXPECT_EQ(p1.points[2].vertexNumber(), 0);  // 0xFFFF names no vertex
    EXPECT_EQ(p1.attributeWords, (std::vector<int16_t>{80, 2, 32767}));
    // Attribute words are signed 16-bit, so 32767 is the largest; widened first, adding one gives
    // 32768 without wrapping.
    EXPECT_EQ(int32_t{p1.attributeWords[2]} + 1, 32768);
    EXPECT_EQ(f.polygons[1].pointCount, 0);
    EXPECT_EQ(f.trailingBytes, "xyz");

    // A texture entry is its length byte L followed by L bytes in the Midtown form and L + 1 in
    // the Midnight form. That makes 6 bytes here for Midtown and 8 for Midnight.
    const uint64_t names_size = midnight ? 1 + 5 + 1 + 1 : 1 + 4 + 1;
    EXPECT_EQ(f.offsets.firstVertex, 12u);
    EXPECT_EQ(f.offsets.vertex2Count, 36u);
    EXPECT_EQ(f.offsets.storedTextureCount, 44u);
    EXPECT_EQ(f.offsets.storedPolygonCount, 48u + names_size);
    // 56 is 48 plus the polygon count and the section word. Each polygon then takes 8 bytes for
    // its two counts, 4 per point and 2 per attribute word: 26 and 10 here, so the Midtown trailer
    // starts at 56 + 6 + 36 = 98.
    EXPECT_EQ(f.offsets.firstTrailingByte, 56u + names_size + (8 + 12 + 6) + (8 + 2));
}

TEST(PsdlReader, CountsOfZeroOrLessMeanNoEntries) {
    struct Case {
        int32_t vertexCount, vertex2Count, storedTextureCount, storedPolygonCount;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0, 1, 1},
        {-1, -5, 0, 0},
        {-2147483647 - 1, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The raw counts are kept as stored even when they yield no entries. Seven 4-byte words
        // remain, two of header, four counts and the section word, hence the trailer at 28.
        PsdlBuilder b;
        b.vertexCount(c.vertexCount)
            .vertex2Count(c.vertex2Count)
            .storedTextureCount(c.storedTextureCount)
            .storedPolygonCount(c.storedPolygonCount)
            .trailing("tail");
        const PsdlFile f = read(b.bytes(), false);
        EXPECT_EQ(f.vertexCount, c.vertexCount);
        EXPECT_EQ(f.storedTextureCount, c.storedTextureCount);
        EXPECT_EQ(f.storedPolygonCount, c.storedPolygonCount);
        EXPECT_TRUE(f.vertices.empty() && f.vertex2Values.empty() && f.textureNames.empty() &&
                    f.polygons.empty());
        EXPECT_EQ(f.offsets.vertex2Count, 12u);
        EXPECT_EQ(f.trailingBytes, "tail");
        EXPECT_EQ(f.offsets.firstTrailingByte, 28u);
    }
    // Taking one from the lowest int32_t would overflow, so this value has to be handled before
    // the subtraction.
    EXPECT_EQ(storedEntryCount(-2147483647 - 1), 0);
    EXPECT_EQ(storedEntryCount(2147483647), 2147483646);
}

TEST(PsdlReader, PolygonWithNegativeCountsReadsNoPointsOrWords) {
    // The counts set here replace those that the builder would take from the vectors. The record
    // is then its two counts alone, and the reader must find "T" right after them, neither
    // stepping back nor skipping ahead.
    test::BuiltPolygon p;
    p.pointCount = -3;
    p.attributeCount = -1;
    PsdlBuilder b;
    b.polygon(p).trailing("T");
    const PsdlFile f = read(b.bytes(), false);
    ASSERT_EQ(f.polygons.size(), 1u);
    EXPECT_TRUE(f.polygons[0].points.empty());
    EXPECT_EQ(f.trailingBytes, "T");
}

TEST(PsdlReader, FileWithoutTrailingBytesEndsAtItsLength) {
    const std::string bytes = PsdlBuilder().vertex(1, 2, 3).polygon({{0, 0}}, {80}).bytes();
    const PsdlFile f = read(bytes, false);
    EXPECT_TRUE(f.trailingBytes.empty());
    EXPECT_EQ(f.offsets.firstTrailingByte, bytes.size());
}

// Gives an empty string when the read succeeds, so a test that expects a message fails if no error
// came. An exception of another type is not caught and fails the test by itself.
std::string truncationMessage(const std::string& bytes, bool midnight) {
    try {
        read(bytes, midnight);
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

// The offset named is where the missing field starts, not where the file ends: a cut at 30 falls
// inside vertex 2, which starts at 24. For polygon 1, the counts are at 62 and 66, the points at
// 70, 74 and 78 and the words at 82, 84 and 86, so a cut at 76 names point 2 at octet 74.
TEST(PsdlReader, TruncationNamesTheOffsetAndTheFieldExpected) {
    const std::string full = smallCity(false).bytes();
    struct Case {
        size_t cut;
        const char* message;
    };
    // clang-format off
    const Case cases[] = {
        {0,  "octet 0, mot d'en-tête 1 attendu"},
        {6,  "octet 4, mot d'en-tête 2 attendu"},
        {11, "octet 8, nombre de vertex attendu"},
        {30, "octet 24, vertex 2 attendu"},
        {36, "octet 36, nombre de Vertex2 attendu"},
        {43, "octet 40, Vertex2 1 attendu"},
        {48, "octet 48, octet de longueur de la texture 1 attendu"},
        {51, "octet 49, nom de la texture 1 attendu"},
        {53, "octet 53, octet de longueur de la texture 2 attendu"},
        {56, "octet 54, nombre de polygones attendu"},
        {60, "octet 58, mot de la section des polygones attendu"},
        {62, "octet 62, nombre de points du polygone 1 attendu"},
        {66, "octet 66, nombre de mots d'attribut du polygone 1 attendu"},
        {76, "octet 74, point 2 du polygone 1 attendu"},
        {83, "octet 82, mot d'attribut 1 du polygone 1 attendu"},
        {87, "octet 86, mot d'attribut 3 du polygone 1 attendu"},
        {90, "octet 88, nombre de points du polygone 2 attendu"},
        {97, "octet 96, mot d'attribut 1 du polygone 2 attendu"},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(truncationMessage(full.substr(0, c.cut), false),
                  std::string("Fichier PSDL tronqué (« ville.psdl ») : ") + c.message)
            << "cut at " << c.cut;
    }
}

TYPED_TEST(PsdlReaderForms, EveryCutBeforeTheTrailerIsATruncationError) {
    constexpr bool midnight = TypeParam::midnight;
    const std::string full = smallCity(midnight).bytes();
    // The three bytes of "xyz" have no count or structure for this reader, so from here on a cut
    // only shortens trailingBytes, down to empty, and is no error.
    const size_t trailerStart = full.size() - 3;
    for (size_t cut = 0; cut < trailerStart; ++cut) {
        EXPECT_NE(truncationMessage(full.substr(0, cut), midnight).find("Fichier PSDL tronqué"),
                  std::string::npos)
            << "cut at " << cut;
    }
    for (size_t cut = trailerStart; cut <= full.size(); ++cut) {
        EXPECT_EQ(read(full.substr(0, cut), midnight).trailingBytes,
                  full.substr(trailerStart, cut - trailerStart));
    }
}

// The expected failure is the ordinary truncation error at entry 1, which a reader would miss if
// it first failed to get memory for two thousand million entries.
TEST(PsdlReader, HugeCountInATinyFileFailsAtTheFirstMissingEntry) {
    PsdlBuilder b;
    b.vertexCount(2147483647);
    EXPECT_EQ(truncationMessage(b.bytes().substr(0, 12), false),
              "Fichier PSDL tronqué (« ville.psdl ») : octet 12, vertex 1 attendu");
    PsdlBuilder p;
    p.storedPolygonCount(2147483647);
    const std::string bytes = p.bytes();
    EXPECT_NE(truncationMessage(bytes, false).find("nombre de points du polygone 1 attendu"),
              std::string::npos);
}

// Polygons of one size in long runs (taken several at a time), broken by others of another
// size and by negative counts (no records).
struct RunCity {
    std::string bytes;
    uint64_t firstPolygon = 28;   // after the header, the three counts and the section word
    std::vector<uint64_t> sizes;  // of polygon 1, 2, ...
};

RunCity runCity() {
    PsdlBuilder b;
    RunCity city;
    const auto add = [&](test::BuiltPolygon p) {
        // Measured before the polygon is moved into the builder, which may leave the vectors
        // empty. The size follows the points and words present, not the counts set by hand, so the
        // two polygons with negative counts are 8 bytes each.
        city.sizes.push_back(8 + 4 * p.points.size() + 2 * p.attributeWords.size());
        b.polygon(std::move(p));
    };
    // Runs of every length from 1 to 20, of two sizes in turn, so that a polygon of the other
    // size stands at every place of a group of eight.
    for (int length = 1; length <= 20; ++length) {
        for (int i = 0; i < length; ++i) {
            test::BuiltPolygon p;
            p.points = {{1, 0}, {2, 0}, {3, 0}, {4, 0}};
            p.attributeWords = {80, 2};
            // Odd runs have records of 8 + 16 + 4 = 28 bytes, even runs 30. The extra word changes
            // the attribute count as well as the size.
            if (length % 2 == 0) p.attributeWords.push_back(7);
            add(p);
        }
        if (length == 10) {
            add({{}, {}, -4, {}});
            add({{}, {}, {}, -1});
        }
    }
    city.bytes = b.trailing("end").bytes();
    return city;
}

// wholePolygons returns the bytes of consecutive polygons from p and moves p past them; an empty
// result means that the polygon at p must be read alone. Mixing both ways must give the same bytes
// as the file. A stop of count + 1 or 0 names no polygon of the city, so nothing is held back.
TEST(PsdlReader, WholePolygonsTakesRunsByTheCountsUpToTheBufferLastAndStop) {
    const RunCity city = runCity();
    const std::vector<uint64_t>& sizes = city.sizes;
    const auto count = static_cast<int64_t>(sizes.size());
    struct Case {
        size_t buffer;
        int64_t last, stop;
    };
    // clang-format off
    std::vector<Case> cases = {
        {1 << 16, count, count + 1}, {1 << 16, count, 13}, {1 << 16, 30, count + 1},
        {1 << 16, count, 1}, {1 << 16, count, 2}, {1 << 16, 5, 0},
    };
    // clang-format on
    // Every place of the buffer's end, and of a polygon of another size, within a run.
    for (size_t buffer = 24; buffer < 1200; ++buffer) cases.push_back({buffer, count, count + 1});
    for (int64_t stop = 1; stop <= count; ++stop) cases.push_back({1 << 16, count, stop});
    for (const Case& c : cases) {
        MemoryByteSource source(city.bytes, "ville.psdl");
        PsdlReader reader(source, false, c.buffer);
        // The sections must be passed in file order. This city has no vertices, Vertex2 values or
        // textures, so these four calls leave the reader at polygon 1, offset 28.
        reader.readHeader();
        reader.readVertex2Count();
        reader.readStoredTextureCount();
        reader.readPolygonSectionHead();
        std::string copied;
        int64_t p = 1;
        while (p <= c.last) {
            const int64_t before = p;
            const std::string_view run = reader.wholePolygons(&p, c.last, c.stop);
            if (run.empty()) {
                // Also the way past the stop polygon: it may be in no run, so it is read here and
                // p moves on, after which runs can start again.
                reader.readPolygonBytes(p++, copied);
                continue;
            }
            uint64_t expected = 0;
            // Polygon numbers start at 1 and the sizes at index 0. A run from 2 that leaves p at 4
            // covers polygons 2 and 3, 30 + 30 = 60 bytes.
            for (int64_t q = before; q < p; ++q) expected += sizes[size_t(q - 1)];
            EXPECT_EQ(run.size(), expected) << "buffer " << c.buffer << ", from " << before;
            EXPECT_LE(p - 1, c.last);
            EXPECT_FALSE(c.stop >= before && c.stop < p) << "buffer " << c.buffer;
            copied += run;
        }
        // Only the polygons up to last count: with last at 5 that is 28 + 30 + 30 + 28 + 28 = 144
        // bytes. A polygon lost, repeated or copied out of order between the two ways of reading
        // shows here.
        uint64_t total = 0;
        for (int64_t q = 1; q <= c.last; ++q) total += sizes[size_t(q - 1)];
        EXPECT_EQ(copied, city.bytes.substr(city.firstPolygon, total)) << "buffer " << c.buffer;
    }
}

// The first entry takes "AB" and the length byte 2 after it. The letter C, 67, then passes for a
// length and asks for 68 bytes where 9 are left.
TEST(PsdlReader, MidtownFileReadAsMidnightGoesOutOfStep) {
    const std::string bytes = PsdlBuilder().texture("AB").texture("CD").bytes();
    // Read as Midnight, the first entry swallows the next length byte.
    EXPECT_NE(truncationMessage(bytes, true), "");
}

}  // namespace
}  // namespace quarlex
