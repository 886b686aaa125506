/*
 * Runs the `dessine` command on small PSDL cities built in memory and compares everything it
 * leaves behind: the report, the outline text, the VRML file, the draw requests and the window
 * state. `Draw` writes the city to its own folder and `run` passes the command's result through
 * `intoState`, the step that changes the state; the accessors then read the output files back, so
 * they belong after `run`. Polygon scanning cases sit in a table of cities with expected texts,
 * and the later tests cover extents, options, large input and truncated input. Expected texts are
 * compared byte for byte, CRLF and trailing spaces included.
 */
#include <gtest/gtest.h>

#include "commands/Dessine.h"
#include "common/AtomicOutputFile.h"
#include "common/Error.h"
#include "support/CommandSupport.h"
#include "support/PsdlBuilder.h"
#include "support/TempDir.h"

namespace quarlex {
namespace {

using test::BuiltPolygon;
using test::fileExists;
using test::PsdlBuilder;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Records the draw requests in order, as text.
class RecordingMap final : public MapRequests {
  public:
    // One entry per call, such as "outlineTo 100 0 2", so a single vector comparison checks the
    // calls, their arguments and their order together.
    std::vector<std::string> requests;
    void setUpView(int32_t a, int32_t b) override { add("setUpView", {a, b}); }
    void outlineStart(int32_t x, int32_t y, int32_t z) override { add("outlineStart", {x, y, z}); }
    void outlineTo(int32_t x, int32_t y, int32_t z) override { add("outlineTo", {x, y, z}); }
    void colourMark(int32_t x, int32_t y, int32_t z, int64_t top) override {
        add("colourMark", {x, y, z, top});
    }
    void vertexMark(int32_t x, int32_t y, int32_t z, int64_t top) override {
        add("vertexMark", {x, y, z, top});
    }

  private:
    // Takes 64-bit values because the `top` of a mark is an int64_t; the int32_t arguments of the
    // other calls widen without loss, which the braced lists at the call sites need.
    void add(const char* name, std::initializer_list<int64_t> values) {
        std::string s = name;
        for (int64_t v : values) s += " " + std::to_string(v);
        requests.push_back(s);
    }
};

// One run of the command: its folder, paths, options, recorded map and window state. A test may
// change options, state or earlier files between construction and `run`, as the tests with "old
// report" do.
struct Draw {
    TempDir dir;
    CommandPaths paths;
    DrawOptions options;
    RecordingMap map;
    WindowState state;

    // A `sethauteur` of "$" turns the two text reports on, and another value such as "" turns them
    // off. The input is written here, so a test may truncate or alter the bytes before passing
    // them in, but not afterwards.
    explicit Draw(const std::string& bytes, bool setvrml = true, std::string sethauteur = "$") {
        paths.inputPath = dir.file("ville.psdl");
        paths.outputPath = dir.file("ville$.txt");
        paths.polygonTextPath = dir.file("ville_.txt");
        paths.vrmlPath = dir.file("ville2.wrl");
        options.writeVrml = setvrml;
        options.keepReports = sethauteur == "$";
        writeFile(paths.inputPath, bytes);
    }
    void run() {
        // The command gets no window state; its result reaches the state through `intoState`. If
        // `dessine` throws, the argument is never completed and `intoState` does not start, so the
        // state stays as it was.
        EXPECT_EQ(test::intoState(state, dessine(paths, options, map)), "Dessin généré.");
    }
    std::string report() const { return readFile(paths.outputPath); }
    std::string outlines() const { return readFile(paths.polygonTextPath); }
    std::string vrml() const { return readFile(paths.vrmlPath); }
    // The polygon block of the report: every polygon's lines, each polygon after its dash line.
    std::string polygonLines() const {
        // Works on a written report with both markers in it. The block starts after the line break
        // that ends the polygon count line.
        const std::string r = report();
        const size_t head = r.find("Nombre Total de Polygones : ");
        const size_t start = r.find("\r\n", head) + 2;
        // The dash line is part of the search text because dash lines also separate the polygons;
        // the one followed by " max int = 0" is the one that closes the block. It is left out of
        // the result, so an expected block ends with the last line of its last polygon.
        const size_t end =
            r.find("-------------------------------------------------\r\n max int = 0");
        return r.substr(start, end - start);
    }
};

// The longer expected texts below are built from these two strings while the program starts.
// Constants in one source file are initialised from top to bottom, so both must stay above the
// constants that use them.
const std::string kDashes = "-------------------------------------------------\r\n";
const std::string kShort = "------------------------------------------\r\n";

// One polygon that reaches most scanning rules. Its corners are vertices 3 to 6, a square from 0
// to 100; vertices 7 and 8 lie inside it, vertices 1 and 2 outside. The second argument of
// `vertex` is the height, which the report prints as Z.
PsdlBuilder nineVertexExample() {
    PsdlBuilder b;
    b.vertex(300, 1, 300).vertex(400, 1, 400).vertex(0, 2, 0).vertex(100, 2, 0).vertex(100, 3, 100);
    b.vertex(0, 3, 100).vertex(50, 1, 50).vertex(60, 4, 40).vertex(9, 9, 9);
    // The values are used rounded: 8.4 is reported as 8 and raises marks by 8.
    b.vertex2(12.0f).vertex2(8.4f);
    b.texture("ROAD").texture("WALL");
    // Points and words count vertices from 0, the report from 1, so word 6 is vertex 7. Word 80 is
    // the header, 2 the texture, 8 a break (vertex 9 is the last one), 6 the first mark and 0
    // another break. Word 1 then selects the second Vertex2 value, 8, and words 7 and 6 are marks
    // raised by it.
    b.polygon({{2, 5}, {3, -1}, {4, 0}, {5, 0}}, {80, 2, 8, 6, 0, 1, 7, 6});
    b.trailing("abc");
    return b;
}

// The report is in Latin-1, hence \xE9 and \xB0 as single bytes. "sp\xE9" and "cial" are separate
// literals because a hex escape takes in as many hex digits as follow, and the c would become part
// of it. A star marks a word that was taken as a vertex of the polygon.
const std::string kNineVertexPolygon = kDashes +
                                       "Polygone 1\r\n"
                                       "Nombre de points : 4\r\n"
                                       "   1 :    3 :      0      0      2 Polygone li\xE9 : 5\r\n"
                                       "   2 :    4 :    100      0      2 Polygone li\xE9 : -1\r\n"
                                       "   3 :    5 :    100    100      3 Polygone li\xE9 : 0\r\n"
                                       "   4 :    6 :      0    100      3 Polygone li\xE9 : 0\r\n"
                                       "Reste : 8\r\n" +
                                       kShort +
                                       "    1 : Flag_80 : 80\r\n"
                                       "    2 : Texture n\xB0 2 : WALL\r\n" +
                                       kShort +
                                       "    3 : flag sp\xE9"
                                       "cial :    8\r\n"
                                       "*   4 :    7 :     50     50      1\r\n"
                                       "    5 : flag sp\xE9"
                                       "cial :    0\r\n"
                                       "    6 : Vertex 2 :    2 =    8\r\n"
                                       "*   7 :    8 :     60     40      4\r\n"
                                       "*   8 :    7 :     50     50      1\r\n";

// Each point is x, z and minus the height. The four corners close onto the first one, and the
// first mark is written twice with a colon before each. A later mark is written as top, base, top:
// vertex 8 has height 4, plus 8 gives 12, hence -12, -4, -12.
const std::string kNineVertexOutline =
    "0 0 -2 100 0 -2 100 100 -3 0 100 -3 0 0 -2 :50 50 -1 :50 50 -1 60 40 -12 60 40 -4 60 40 -12 "
    "50 50 -9 50 50 -1 50 50 -9 ";

TEST(Dessine, WritesTheWholeReportOfTheNineVertexExample) {
    Draw d(nineVertexExample().bytes());
    d.run();
    // The offsets follow from the sizes: the vertices start at 12, nine of 12 bytes end at 120 (78
    // hex), a count and two floats end at 132 (84), a count and two names of 5 bytes end at 146
    // (92). The polygon section takes 8 bytes and the polygon 40, which gives 194 (C2). The
    // extents are the smallest and largest plan coordinate, 0 and 400, widened by 20.
    EXPECT_EQ(d.report(), kDashes +
                              "@ 0000000C\r\n"
                              "Nombre total de Vertex : 9\r\n" +
                              kDashes +
                              "000001 : X:300 Y:300 Z:1\r\n"
                              "000002 : X:400 Y:400 Z:1\r\n"
                              "000003 : X:0 Y:0 Z:2\r\n"
                              "000004 : X:100 Y:0 Z:2\r\n"
                              "000005 : X:100 Y:100 Z:3\r\n"
                              "000006 : X:0 Y:100 Z:3\r\n"
                              "000007 : X:50 Y:50 Z:1\r\n"
                              "000008 : X:60 Y:40 Z:4\r\n"
                              "000009 : X:9 Y:9 Z:9\r\n" +
                              kDashes +
                              "*\r\n"
                              "* Minima : -20 Maxima : 420\r\n"
                              "*\r\n" +
                              kDashes +
                              "@ 00000078\r\n"
                              "Nombre Total de Vertex2 : 2\r\n" +
                              kDashes +
                              "000001 : 12\r\n"
                              "000002 : 8\r\n" +
                              kDashes +
                              "@ 00000084\r\n"
                              "Nombre Total de Textures : 2\r\n" +
                              kDashes +
                              "1 : ROAD\r\n"
                              "2 : WALL\r\n" +
                              kDashes +
                              "@ 00000092\r\n"
                              "Nombre Total de Polygones : 1\r\n" +
                              kNineVertexPolygon + kDashes + " max int = 0\r\n" + kDashes +
                              "@ 000000C2\r\n"
                              "Nombre d'octets inconnus restants : 3\r\n" +
                              kDashes);
}

TEST(Dessine, BuildsTheOutlineTheVrmlTextsAndTheDrawRequestsOfTheNineVertexExample) {
    Draw d(nineVertexExample().bytes());
    d.run();
    // The file holds one line per polygon, while the window state further down keeps the same text
    // without the line break.
    EXPECT_EQ(d.outlines(), kNineVertexOutline + "\r\n");
    // VRML points are x, height, z with the height not negated. The 13 points are numbered 0 to 12
    // in the order written: 5 for the closed outline, 2 for the first mark, 3 for each later mark.
    // A -1 follows the outline, the first mark and the end of the word list.
    EXPECT_EQ(
        d.vrml(),
        "#VRML V2.0 utf8\r\n"
        "Viewpoint { position 0, 30, 0 }\r\n"
        "Shape { appearance Appearance { material Material { emissiveColor 1.0 1.0 0 } } geometry "
        "IndexedLineSet { # faces:1\r\n"
        "coord Coordinate {point [\r\n"
        "0 2 0, 100 2 0, 100 3 100, 0 3 100, 0 2 0, 50 1 50, 50 1 50, 60 12 40, 60 4 40, 60 12 40, "
        "50 9 50, 50 1 50, 50 9 50, \r\n"
        "]}coordIndex [\r\n"
        "0, 1, 2, 3, 4, -1, 5, 6, -1, 7, 8, 9, 10, 11, 12, -1, \r\n"
        "]}}\r\n");
    // The map gets the height as it is, not negated. The first mark is a `colourMark` and the
    // later ones are `vertexMark`; the last number is the top, so vertex 7 has top 1 before the
    // Vertex2 word and 1 + 8 = 9 after it.
    EXPECT_EQ(d.map.requests,
              (std::vector<std::string>{
                  "setUpView -20 420", "outlineStart 0 0 2", "outlineTo 100 0 2",
                  "outlineTo 100 100 3", "outlineTo 0 100 3", "outlineTo 0 0 2",
                  "colourMark 50 50 1 1", "vertexMark 60 40 4 12", "vertexMark 50 50 1 9"}));
    EXPECT_TRUE(d.state.polygonsKnown);
    EXPECT_EQ(d.state.polygonCount, 1);
    // Entry 0 is an empty string so that an outline can be looked up by its polygon number, which
    // starts at 1.
    EXPECT_EQ(d.state.polygonOutlines, (std::vector<std::string>{"", kNineVertexOutline}));
    EXPECT_EQ(d.state.viewMin, -20);
    EXPECT_EQ(d.state.viewMax, 420);
    EXPECT_EQ(d.state.nbpolyText(), "sur 1");
    EXPECT_EQ(d.dir.names(),
              (std::vector<std::string>{"ville$.txt", "ville.psdl", "ville2.wrl", "ville_.txt"}));
}

TEST(Dessine, WritesTheWholeReportOfAnEmptyCity) {
    // No vertices: the extents keep their starting values moved inwards; no trailing bytes.
    Draw d(PsdlBuilder().bytes(), false);
    d.run();
    // The minimum starts at 100000 and the maximum at -100000, so with nothing to measure the
    // margin of 20 gives 99980 and -99980. Two dash lines in a row are the start and end of an
    // empty list. The polygon section without polygons still takes 8 bytes, from 14 to 1C hex.
    EXPECT_EQ(d.report(), kDashes + "@ 0000000C\r\nNombre total de Vertex : 0\r\n" + kDashes +
                              kDashes + "*\r\n* Minima : 99980 Maxima : -99980\r\n*\r\n" + kDashes +
                              "@ 0000000C\r\nNombre Total de Vertex2 : 0\r\n" + kDashes + kDashes +
                              "@ 00000010\r\nNombre Total de Textures : 0\r\n" + kDashes + kDashes +
                              "@ 00000014\r\nNombre Total de Polygones : 0\r\n" + kDashes +
                              " max int = 0\r\n" + kDashes +
                              "@ 0000001C\r\nNombre d'octets inconnus restants : 0\r\n" + kDashes);
    EXPECT_EQ(d.outlines(), "");
    // The view is set up even when there is nothing to draw.
    EXPECT_EQ(d.map.requests, (std::vector<std::string>{"setUpView 99980 -99980"}));
    EXPECT_EQ(d.state.nbpolyText(), "sur 0");
}

TEST(Dessine, VrmlFileWithoutAttributeListsHasNoFaceCount) {
    PsdlBuilder b;
    b.vertex(0, 0, 0).vertex(1, 0, 0).vertex(1, 0, 1);
    b.polygon({{0, 0}, {1, 0}, {2, 0}}, {});
    // Index 9 is vertex 10 of 3 and names nothing, so no new outline starts. The second polygon
    // repeats the first one's points and its indices 0 to 3, not 4 to 7.
    b.polygon({{9, 0}}, {});
    Draw d(b.bytes());
    d.run();
    // The number after "# faces:" is missing when no polygon has attribute words. Without words no
    // -1 is written either, so the index lines hold plain point numbers.
    EXPECT_EQ(
        d.vrml(),
        "#VRML V2.0 utf8\r\n"
        "Viewpoint { position 0, 30, 0 }\r\n"
        "Shape { appearance Appearance { material Material { emissiveColor 1.0 1.0 0 } } geometry "
        "IndexedLineSet { # faces:\r\n"
        "coord Coordinate {point [\r\n"
        "0 0 0, 1 0 0, 1 0 1, 0 0 0, \r\n"
        "0 0 0, 1 0 0, 1 0 1, 0 0 0, \r\n"
        "]}coordIndex [\r\n"
        "0, 1, 2, 3, \r\n"
        "0, 1, 2, 3, \r\n"
        "]}}\r\n");
}

// One row of the scanning table. The builder is held by value, so each case owns its city and can
// be built in a local block.
struct PolygonCase {
    const char* name;
    PsdlBuilder city;
    std::string expectedLines;                  // the polygon block of the report
    std::string expectedOutlines;               // "_.txt"
    std::vector<std::string> expectedRequests;  // after setUpView
};

// Vertex 1 lies outside the 10 by 10 square of vertices 2 to 5, vertices 6, 7 and 8 inside it;
// one Vertex2 value, so that only the words -1 and 0 fall in the Vertex2 range.
PsdlBuilder square() {
    PsdlBuilder b;
    // The report numbers these 1 to 8. The corners have heights 1 and 2 and the inner vertices 0,
    // 5 and 0, so a mark in an expected text can be told from a corner by its height as well.
    b.vertex(50, 0, 50).vertex(0, 1, 0).vertex(10, 1, 0).vertex(10, 2, 10).vertex(0, 2, 10);
    b.vertex(2, 0, 3).vertex(7, 5, 8).vertex(5, 0, 5);
    b.vertex2(3.0f);
    b.texture("ROAD");
    return b;
}

// The three columns after the vertex number are x, z and height, each six characters wide with a
// space between them.
const std::string kSquareHead =
    "Nombre de points : 4\r\n"
    "   1 :    2 :      0      0      1 Polygone li\xE9 : 0\r\n"
    "   2 :    3 :     10      0      1 Polygone li\xE9 : 0\r\n"
    "   3 :    4 :     10     10      2 Polygone li\xE9 : 0\r\n"
    "   4 :    5 :      0     10      2 Polygone li\xE9 : 0\r\n";
// Five points for four corners, since the outline returns to its first point. The request list
// below has the same five, with positive heights.
const std::string kSquareOutline = "0 0 -1 10 0 -1 10 10 -2 0 10 -2 0 0 -1 ";
const std::vector<std::string> kSquareRequests = {"outlineStart 0 0 1", "outlineTo 10 0 1",
                                                  "outlineTo 10 10 2", "outlineTo 0 10 2",
                                                  "outlineTo 0 0 1"};

// Takes the first list by value and returns it extended, so calls can be nested to repeat the
// requests of several polygons and the shared constant is left unchanged.
std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<PolygonCase> polygonCases() {
    // The points are indices 1 to 4, that is vertices 2 to 5, so vertex 1 stays outside the box
    // that decides which words are taken.
    const BuiltPolygon squarePolygon{{{1, 0}, {2, 0}, {3, 0}, {4, 0}}, {}, {}, {}};
    // Copies the base polygon and puts in other words, so successive cases cannot affect one
    // another. The captured base polygon lives until the function returns.
    auto squareWith = [&](std::vector<int16_t> words) {
        BuiltPolygon p = squarePolygon;
        p.attributeWords = std::move(words);
        return p;
    };
    std::vector<PolygonCase> c;
    {
        PsdlBuilder b = square();
        // The second 80 writes a header line and is also tried as texture 80 of 1, which is
        // invalid. It restarts the header rule, so word 1 is read as a texture again, and it names
        // ROAD.
        b.polygon(squareWith({80, 80, 1, 9}));
        c.push_back({"WordEightyAtPositionTwoIsAHeaderAndATexture", b,
                     kDashes + "Polygone 1\r\n" + kSquareHead + "Reste : 4\r\n" + kShort +
                         "    1 : Flag_80 : 80\r\n" + kShort +
                         "    2 : Flag_80 : 80\r\n"
                         "    2 : Texture invalide\r\n" +
                         kShort + "    3 : Texture n\xB0 1 : ROAD\r\n" + kShort +
                         "    4 : flag sp\xE9"
                         "cial :    9\r\n",
                     kSquareOutline + "\r\n", kSquareRequests});
    }
    {
        PsdlBuilder b = square();
        // With one texture, 1 is the single valid number; 0, -1 and 2 try both sides of it. Words
        // 0 and -1 are vertex numbers 1 and 0, inside the Vertex2 range, and add a vertex line;
        // word 2 is number 3 and adds none. The coordinates 0 10 2 in those lines belong to vertex
        // 5, the last corner.
        b.polygon(squareWith({80, 0}));
        b.polygon(squareWith({80, -1}));
        b.polygon(squareWith({80, 2}));
        c.push_back(
            {"TextureNumbersOutsideTheTableAreInvalid", b,
             kDashes + "Polygone 1\r\n" + kSquareHead + "Reste : 2\r\n" + kShort +
                 "    1 : Flag_80 : 80\r\n"
                 "    2 : Texture invalide\r\n" +
                 kShort +
                 // h = 1 lies in the Vertex2 range: a vertex line with the vertex looked up last.
                 "    2 :    1 :      0     10      2\r\n" + kDashes + "Polygone 2\r\n" +
                 kSquareHead + "Reste : 2\r\n" + kShort +
                 "    1 : Flag_80 : 80\r\n    2 : Texture invalide\r\n" + kShort +
                 "    2 :    0 :      0     10      2\r\n" + kDashes + "Polygone 3\r\n" +
                 kSquareHead + "Reste : 2\r\n" + kShort +
                 "    1 : Flag_80 : 80\r\n    2 : Texture invalide\r\n" + kShort,
             kSquareOutline + "\r\n" + kSquareOutline + "\r\n" + kSquareOutline + "\r\n",
             plus(plus(kSquareRequests, kSquareRequests), kSquareRequests)});
    }
    {
        // Header word 0 (h = 1) and texture word -1 (h = 0) both lie in the Vertex2 range; nothing
        // has been looked up yet in the run. Skipping lasts until word 6.
        PsdlBuilder b = square();
        BuiltPolygon p{{}, {0, -1, 4, 6}, {}, {}};
        b.polygon(p);
        // The 20 spaces are the three coordinate columns left blank: 3 times 6 characters and 2
        // separators. The last word, 6, would be vertex 7, but it ends the skipping and writes no
        // line.
        c.push_back({"HeaderAndTextureWordsInTheVertex2RangeWriteVertexLinesWithNothingLookedUp",
                     b,
                     kDashes + "Polygone 1\r\nNombre de points : 0\r\nReste : 4\r\n" + kShort +
                         "    1 : Flag_80 : 0\r\n"
                         "    1 :    1 : " +
                         std::string(20, ' ') +
                         "\r\n"
                         "    2 : Texture invalide\r\n" +
                         kShort + "    2 :    0 : " + std::string(20, ' ') +
                         "\r\n"
                         "    3 : flag sp\xE9"
                         "cial :    4\r\n",
                     "\r\n",
                     {}});
    }
    {
        // After the texture word the words in the Vertex2 range stay untaken; the first outside it
        // and off the break position ends the skipping without a line.
        PsdlBuilder b = square();
        // Traced by position: 2 is an invalid texture, 3 (word 9) a break, 4 and 5 (words 0 and
        // -1) lie in the Vertex2 range and write plain vertex lines. Position 6 (word 9) ends the
        // skipping silently, so position 7 (word 5) is taken as vertex 6.
        b.polygon(squareWith({80, 0, 9, 0, -1, 9, 5}));
        c.push_back({"SkippingEndsAtTheFirstWordOutsideTheVertex2Range", b,
                     kDashes + "Polygone 1\r\n" + kSquareHead + "Reste : 7\r\n" + kShort +
                         "    1 : Flag_80 : 80\r\n"
                         "    2 : Texture invalide\r\n" +
                         kShort +
                         "    2 :    1 :      0     10      2\r\n"
                         "    3 : flag sp\xE9"
                         "cial :    9\r\n"
                         "    4 :    1 :      0     10      2\r\n"
                         "    5 :    0 :      0     10      2\r\n"
                         "*   7 :    6 :      2      3      0\r\n",
                     kSquareOutline + ":2 3 0 :2 3 0 \r\n",
                     plus(kSquareRequests, {"colourMark 2 3 0 0"})});
    }
    {
        // A vertex inside the box at the break position is taken instead of the break; a Vertex2
        // word after a break raises the later marks; vertex 8 (vertexCount) is never taken.
        PsdlBuilder b = square();
        // Words 5 and 6 are vertices 6 and 7, taken at once. The first 0 is a break, the second
        // selects the Vertex2 value 3. Vertex 7 has height 5, so its mark has top 5 before that
        // word and 5 + 3 = 8 after it. Word 7 writes a line without a star that still shows 50 50
        // 0, the coordinates of vertex 1, which word 0 had named.
        b.polygon(squareWith({80, 1, 5, 6, 0, 0, 7, 6}));
        c.push_back(
            {"BreakPositionWordInsideTheBoxIsTakenAndLaterVertex2AddsToTheHeight", b,
             kDashes + "Polygone 1\r\n" + kSquareHead + "Reste : 8\r\n" + kShort +
                 "    1 : Flag_80 : 80\r\n"
                 "    2 : Texture n\xB0 1 : ROAD\r\n" +
                 kShort +
                 "*   3 :    6 :      2      3      0\r\n"
                 "*   4 :    7 :      7      8      5\r\n"
                 "    5 : flag sp\xE9"
                 "cial :    0\r\n"
                 "    6 : Vertex 2 :    1 =    3\r\n"
                 "    7 :    8 :     50     50      0\r\n"
                 "*   8 :    7 :      7      8      5\r\n",
             kSquareOutline + ":2 3 0 :2 3 0 7 8 -5 7 8 -5 7 8 -5 7 8 -8 7 8 -5 7 8 -8 \r\n",
             plus(kSquareRequests,
                  {"colourMark 2 3 0 0", "vertexMark 7 8 5 5", "vertexMark 7 8 5 8"})});
    }
    {
        // Points 2 and 3 name no vertex (above vertexCount, and below 1); the second polygon's
        // first point names none either, so it continues the first polygon's outline and closes
        // onto its first point.
        PsdlBuilder b = square();
        // Indices 8 and -1 are vertex numbers 9 and 0 of 8. Their lines are absent from the
        // report, yet the lines that remain keep their position numbers 1 and 4. The linked
        // polygon 7 of the third point is not reported either.
        b.polygon(BuiltPolygon{{{1, 0}, {8, 0}, {-1, 7}, {3, 0}}, {}, {}, {}});
        b.polygon(BuiltPolygon{{{20, 0}, {5, 0}}, {}, {}, {}});
        c.push_back({"PointsNamingNoVertexContinueThePreviousOutline",
                     b,
                     kDashes +
                         "Polygone 1\r\n"
                         "Nombre de points : 4\r\n"
                         "   1 :    2 :      0      0      1 Polygone li\xE9 : 0\r\n"
                         "   4 :    4 :     10     10      2 Polygone li\xE9 : 0\r\n"
                         "Reste : 0\r\n" +
                         kDashes +
                         "Polygone 2\r\n"
                         "Nombre de points : 2\r\n"
                         "   2 :    6 :      2      3      0 Polygone li\xE9 : 0\r\n"
                         "Reste : 0\r\n",
                     "0 0 -1 10 10 -2 0 0 -1 \r\n0 0 -1 10 10 -2 0 0 -1 2 3 0 0 0 -1 \r\n",
                     {"outlineStart 0 0 1", "outlineTo 10 10 2", "outlineTo 0 0 1",
                      "outlineTo 2 3 0", "outlineTo 0 0 1"}});
    }
    {
        // A polygon without points closes onto the first point when the word read last named a
        // vertex (word 5: vertex 6), and not when it named none (word -1: vertex 0).
        PsdlBuilder b = square();
        b.polygon(squareWith({80, 1, 9, 5}));
        b.polygon(BuiltPolygon{{}, {80, 1, 9, -1}, {}, {}});
        b.polygon(BuiltPolygon{{}, {}, {}, {}});
        // A single closing request appears for the three polygons. The third has no words, so the
        // last number is still the invalid one from the second, and its outline repeats the
        // second's text without another closing point.
        c.push_back({"PolygonWithoutPointsRunsTheClosingStepOnlyAfterAValidNumber", b,
                     kDashes + "Polygone 1\r\n" + kSquareHead + "Reste : 4\r\n" + kShort +
                         "    1 : Flag_80 : 80\r\n    2 : Texture n\xB0 1 : ROAD\r\n" + kShort +
                         "    3 : flag sp\xE9"
                         "cial :    9\r\n*   4 :    6 :      2      3      0\r\n" +
                         kDashes + "Polygone 2\r\nNombre de points : 0\r\nReste : 4\r\n" + kShort +
                         "    1 : Flag_80 : 80\r\n    2 : Texture n\xB0 1 : ROAD\r\n" + kShort +
                         "    3 : flag sp\xE9"
                         "cial :    9\r\n    4 :    0 :      2      3      0\r\n" +
                         kDashes + "Polygone 3\r\nNombre de points : 0\r\nReste : 0\r\n",
                     kSquareOutline + ":2 3 0 :2 3 0 \r\n" + kSquareOutline +
                         ":2 3 0 :2 3 0 0 0 -1 \r\n" + kSquareOutline + ":2 3 0 :2 3 0 0 0 -1 \r\n",
                     plus(kSquareRequests, {"colourMark 2 3 0 0", "outlineTo 0 0 1"})});
    }
    {
        // Coordinates longer than six characters keep their last six in the report lines; minus a
        // height at the int32 limit is exact, and minus zero is 0.
        PsdlBuilder b;
        // The cut to six characters also drops signs: -123456 becomes 123456 and -2147483648
        // becomes 483648. In the outline the negated height is 2147483648, one more than an
        // int32_t holds, so the negation needs a wider type. Height -0.4 rounds to 0.
        b.vertex(1234567, -2147483648.0f, -123456).vertex(0, 0, 0).vertex(5, -0.4f, 5);
        b.polygon(BuiltPolygon{{{0, 0}, {1, 0}, {2, 0}}, {}, {}, {}});
        c.push_back({"LongCoordinatesKeepTheirLastSixCharacters",
                     b,
                     kDashes + "Polygone 1\r\n"
                               "Nombre de points : 3\r\n"
                               "   1 :    1 : 234567 123456 483648 Polygone li\xE9 : 0\r\n"
                               "   2 :    2 :      0      0      0 Polygone li\xE9 : 0\r\n"
                               "   3 :    3 :      5      5      0 Polygone li\xE9 : 0\r\n"
                               "Reste : 0\r\n",
                     "1234567 -123456 2147483648 0 0 0 5 5 0 1234567 -123456 2147483648 \r\n",
                     {"outlineStart 1234567 -123456 -2147483648", "outlineTo 0 0 0",
                      "outlineTo 5 5 0", "outlineTo 1234567 -123456 -2147483648"}});
    }
    return c;
}

TEST(Dessine, ScansTheEdgeCasesOfThePolygonWords) {
    for (const PolygonCase& c : polygonCases()) {
        SCOPED_TRACE(c.name);
        Draw d(c.city.bytes(), false);
        d.run();
        EXPECT_EQ(d.polygonLines(), c.expectedLines);
        EXPECT_EQ(d.outlines(), c.expectedOutlines);
        // An assertion and not an expectation, because `begin() + 1` on an empty vector is
        // undefined behaviour. The first request, `setUpView`, is left out of the comparison since
        // the table does not list it.
        ASSERT_FALSE(d.map.requests.empty());
        EXPECT_EQ(std::vector<std::string>(d.map.requests.begin() + 1, d.map.requests.end()),
                  c.expectedRequests);
    }
}

TEST(Dessine, FewAttributeWordsRunTheVrmlOutlineOnUntilTheirListCloses) {
    PsdlBuilder b = square();
    // The three polygons have two, no and one attribute word, all too few for a mark, so what
    // differs between their index lines is the closing -1.
    b.polygon(BuiltPolygon{{{1, 0}, {2, 0}, {3, 0}}, {80, 1}, {}, {}});
    b.polygon(BuiltPolygon{{{1, 0}, {2, 0}, {3, 0}}, {}, {}, {}});
    b.polygon(BuiltPolygon{{{2, 0}, {3, 0}}, {80}, {}, {}});
    Draw d(b.bytes());
    d.run();
    const std::string v = d.vrml();
    // 27 is the length of the search text, 25 characters and the line break, so the comparison
    // starts at the first point.
    const size_t points = v.find("coord Coordinate {point [\r\n") + 27;
    // A list of one or two words still ends with -1, a polygon without words does not. In VRML a
    // -1 ends a polyline, so a reader joins indices 4 to 7 and 8 to 10 into one line.
    EXPECT_EQ(v.substr(points),
              "0 1 0, 10 1 0, 10 2 10, 0 1 0, \r\n"
              "0 1 0, 10 1 0, 10 2 10, 0 1 0, \r\n"
              "10 1 0, 10 2 10, 10 1 0, \r\n"
              "]}coordIndex [\r\n"
              "0, 1, 2, 3, -1, \r\n"
              "4, 5, 6, 7, \r\n"
              "8, 9, 10, -1, \r\n"
              "]}}\r\n");
    // Two of the three polygons have attribute words, and these are the ones counted.
    EXPECT_NE(v.find("IndexedLineSet { # faces:2\r\n"), std::string::npos);
}

TEST(Dessine, ExtentsCoverBothPlanAxesAndStayAtTheirStartAboveIt) {
    PsdlBuilder b;
    // All plan coordinates exceed the starting minimum of 100000, so it stays and becomes 99980
    // after the margin. The maximum comes from the second plan axis: 300000 + 20. The height of
    // -900000 has no effect on either.
    b.vertex(150000, 0, 200000).vertex(120000, -900000, 300000);
    Draw d(b.bytes(), false);
    d.run();
    EXPECT_NE(d.report().find("* Minima : 99980 Maxima : 300020\r\n"), std::string::npos);
    EXPECT_EQ(d.state.viewMin, 99980);
    EXPECT_EQ(d.state.viewMax, 300020);
}

TEST(Dessine, MidnightFormReadsTheLongerTextureNames) {
    PsdlBuilder b;
    b.header(0x31445350, 2).vertex(0, 0, 0);
    // The extra character belongs to the name: "ROAD" is reported with its \x01, and the empty
    // name becomes "Z".
    b.midnightTexture("ROAD", '\x01').midnightTexture("", 'Z');
    b.polygon(BuiltPolygon{{}, {80, 2}, {}, {}});
    Draw d(b.bytes(), false);
    // `Draw` has no parameter for this form, so the option is set between construction and `run`.
    d.options.midnightForm = true;
    d.run();
    EXPECT_NE(d.report().find("1 : ROAD\x01\r\n2 : Z\r\n"), std::string::npos);
    EXPECT_NE(d.report().find("    2 : Texture n\xB0 2 : Z\r\n"), std::string::npos);
}

TEST(Dessine, ReportsNotKeptLeaveEarlierReportsAsTheyWere) {
    Draw d(nineVertexExample().bytes(), false, "");
    writeFile(d.paths.outputPath, "old report");
    writeFile(d.paths.polygonTextPath, "old outlines");
    d.run();
    EXPECT_EQ(d.report(), "old report");
    EXPECT_EQ(d.outlines(), "old outlines");
    EXPECT_EQ(d.dir.names(), (std::vector<std::string>{"ville$.txt", "ville.psdl", "ville_.txt"}));
    // Turning the reports off affects the two text files; the window state still gets the
    // outlines.
    EXPECT_EQ(d.state.polygonOutlines, (std::vector<std::string>{"", kNineVertexOutline}));
}

TEST(Dessine, WithoutVrmlAnOldVrmlFileIsLeftAsItWas) {
    Draw d(nineVertexExample().bytes(), false);
    writeFile(d.paths.vrmlPath, "old VRML");
    d.run();
    EXPECT_EQ(d.vrml(), "old VRML");
    EXPECT_EQ(d.dir.names(),
              (std::vector<std::string>{"ville$.txt", "ville.psdl", "ville2.wrl", "ville_.txt"}));
}

TEST(Dessine, PolygonsAcrossTheReadBufferAreScannedAlike) {
    // More than the reader's 1 MiB buffer of identical polygons: some of them straddle a refill.
    PsdlBuilder b;
    b.vertex(0, 1, 0).vertex(10, 1, 0).vertex(10, 2, 10).vertex(5, 3, 5).vertex(0, 0, 0);
    b.texture("ROAD");
    // With 8 bytes of head, 3 points of 4 bytes and 5 words of 2, a polygon takes 30 bytes, so
    // 40000 take 1200000, more than the buffer's 1048576.
    for (int i = 0; i < 40000; ++i) b.polygon({{0, 0}, {1, 0}, {2, 0}}, {80, 1, 9, 3, 3});
    Draw d(b.bytes(), true, "$");
    d.run();
    // Both words 3 name vertex 4 at 5 5 inside the box; vertex 5 exists so that vertex 4 is not
    // the last one, which would not be taken. No word selects a Vertex2 value, so top and base are
    // equal and the second mark is three equal points.
    const std::string line =
        "0 0 -1 10 0 -1 10 10 -2 0 0 -1 :5 5 -3 :5 5 -3 5 5 -3 5 5 -3 5 5 -3 \r\n";
    std::string expected;
    for (int i = 0; i < 40000; ++i) expected += line;
    EXPECT_EQ(d.outlines(), expected);
    EXPECT_EQ(d.state.polygonCount, 40000);
}

TEST(Dessine, TruncatedFileChangesNoOutputAndKeepsTheWindowState) {
    const std::string whole = nineVertexExample().bytes();
    // In the header, a vertex, the Vertex2 count, a value, a texture length byte and name, the
    // polygon count, the polygon head, a point, an attribute word.
    for (size_t cut : {size_t(0), size_t(10), size_t(40), size_t(122), size_t(128), size_t(136),
                       size_t(139), size_t(148), size_t(158), size_t(170), size_t(193)}) {
        SCOPED_TRACE(cut);
        Draw d(whole.substr(0, cut));
        // Old contents and a state from an earlier drawing are put in place first, so a failing
        // run that touched any of them would show up. The folder listing below also rules out
        // leftover partial files.
        writeFile(d.paths.outputPath, "old report");
        writeFile(d.paths.polygonTextPath, "old outlines");
        writeFile(d.paths.vrmlPath, "old VRML");
        d.state.polygonsKnown = true;
        d.state.polygonCount = 1;
        d.state.polygonOutlines = {"", "1 2 3 "};
        d.state.viewMin = 7;
        d.state.viewMax = 8;
        EXPECT_THROW(test::intoState(d.state, dessine(d.paths, d.options, d.map)), Error);
        EXPECT_EQ(d.report(), "old report");
        EXPECT_EQ(d.outlines(), "old outlines");
        EXPECT_EQ(d.vrml(), "old VRML");
        EXPECT_EQ(d.dir.names(), (std::vector<std::string>{"ville$.txt", "ville.psdl", "ville2.wrl",
                                                           "ville_.txt"}));
        EXPECT_EQ(d.state.polygonOutlines, (std::vector<std::string>{"", "1 2 3 "}));
        EXPECT_EQ(d.state.viewMin, 7);
        EXPECT_EQ(d.state.viewMax, 8);
    }
}

TEST(Dessine, TruncationMessageNamesTheOffsetAndTheField) {
    const std::string whole = nineVertexExample().bytes();
    // Byte 170 is where point 3 starts: the polygon section is at 146 and takes 8 bytes, the
    // polygon's head 8 more, and two points of 4 bytes follow.
    Draw d(whole.substr(0, 170));
    try {
        test::intoState(d.state, dessine(d.paths, d.options, d.map));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Fichier PSDL tronqué (« " + d.paths.inputPath +
                                             " ») : octet 170, point 3 du polygone 1 attendu");
    }
}

TEST(Dessine, HugeCountInATinyFileIsATruncationError) {
    // The file has just 40 bytes: 12 of header, 12 for the vertex, two empty counts of 4 and 8 for
    // the polygon section. The stored count of two thousand million must therefore fail on the
    // first polygon's missing data, not lead to storage being reserved for that many.
    Draw d(PsdlBuilder().vertex(1, 1, 1).storedPolygonCount(2000000000).bytes());
    EXPECT_EQ(test::errorOf([&] { test::intoState(d.state, dessine(d.paths, d.options, d.map)); }),
              "Fichier PSDL tronqué (« " + d.paths.inputPath +
                  " ») : octet 40, nombre de points du polygone 1 attendu");
    EXPECT_FALSE(d.state.polygonsKnown);
    EXPECT_EQ(d.dir.names(), (std::vector<std::string>{"ville.psdl"}));
}

}  // namespace
}  // namespace quarlex
