/*
 * Runs the `genVRML` command on small PSDL cities and compares the VRML file it writes with an
 * exact expected text. `Export` prepares the folder and input, and its `run` passes the command's
 * result into the window state and returns the file's bytes. A table of cities covers the rules
 * for indices and breaks, and another test calls `exportVrml` directly in memory to compare its
 * thread modes. The rest covers what must stay unchanged: other files, the view extents and, after
 * a failure, the old VRML file and the window state.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "commands/GenVrml.h"
#include "common/Error.h"
#include "support/CommandSupport.h"
#include "support/PsdlBuilder.h"
#include "support/TempDir.h"
#include "vrml/VrmlExport.h"

namespace quarlex {
namespace {

using test::BuiltPolygon;
using test::fileExists;
using test::PsdlBuilder;
using test::readFile;
using test::TempDir;
using test::writeFile;

// The frame lines before the point list, as the file holds them.
const std::string kHead =
    "#VRML V2.0 utf8\r\n"
    "Viewpoint { position 0, 30, 0 }\r\n"
    "Shape { appearance Appearance { material Material { emissiveColor 1.0 1.0 0 } } geometry "
    "IndexedLineSet {\r\n"
    "coord Coordinate {point [\r\n";

// One export with its folder and state. The input is written in the constructor; a test may still
// set the state or change a path before `run`.
struct Export {
    TempDir dir;
    CommandPaths paths;
    WindowState state;

    explicit Export(const std::string& bytes) {
        paths.inputPath = dir.file("ville.psdl");
        paths.outputPath = dir.file("ville$.txt");
        paths.vrmlPath = dir.file("ville.wrl");
        writeFile(paths.inputPath, bytes);
    }
    // Checks the success message, then reads the file back. Tests of failing input call `genVRML`
    // directly instead, so that the exception reaches their own checks.
    std::string run(bool midnight = false) {
        EXPECT_EQ(test::intoState(state, genVRML(paths, midnight)), "VRML généré.");
        return readFile(paths.vrmlPath);
    }
};

PsdlBuilder sevenVertexExample() {
    PsdlBuilder b;
    // Heights ending in one half show the rounding: halves go to the even neighbour, so 1.5 and
    // 2.5 both become 2, and -0.5 becomes 0 without a minus sign.
    b.vertex(0, 1.5f, 0).vertex(10, 2.5f, 0).vertex(10, 0, 10).vertex(0, -0.5f, 10);
    b.vertex(2, 0, 2).vertex(8, 0, 8).vertex(40, 0, 40);
    b.vertex2(5.0f);
    b.texture("ROAD");
    // The box runs from 0 to 10 in both directions. Index 5 (vertex 6, at 8 8) is written, but
    // index 4 is not, although vertex 5 at 2 2 is inside as well: with texture word 0 it falls in
    // the skipped words.
    b.polygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {80, 0, 0, 4, 6, 5});
    b.polygon({{2, 0}, {3, 0}, {5, 0}}, {3});
    b.trailing("xyz");
    return b;
}

// Points are in file order, so vertex indices from the city can be written unchanged as coordinate
// indices. Each polygon gives two lines, its closed outline and the result of its words. The last
// point and the last line of words have no comma after them, while the outline lines keep theirs.
const std::string kSevenVertexExampleFile = kHead +
                                            "0 2 0 , \r\n"
                                            "10 2 0 , \r\n"
                                            "10 0 10 , \r\n"
                                            "0 0 10 , \r\n"
                                            "2 0 2 , \r\n"
                                            "8 0 8 , \r\n"
                                            "40 0 40 \r\n"
                                            "]}coordIndex [\r\n"
                                            "0, 1, 2, 3, 0, -1, \r\n"
                                            "-1, 5, -1, \r\n"
                                            "2, 3, 5, 2, -1, \r\n"
                                            "-1 \r\n"
                                            "]}}\r\n";

TEST(GenVrml, WritesTheSevenVertexExampleExactly) {
    Export e(sevenVertexExample().bytes());
    EXPECT_EQ(e.run(), kSevenVertexExampleFile);
    EXPECT_TRUE(e.state.polygonsKnown);
    EXPECT_EQ(e.state.polygonCount, 2);
    EXPECT_EQ(e.state.nbpolyText(), "sur 2");
}

TEST(GenVrml, WritesOnlyTheVrmlFileAndLeavesFilesOfOtherNames) {
    Export e(sevenVertexExample().bytes());
    // Names that earlier versions used for temporary lists are the user's own files.
    writeFile(e.dir.file("ville.vtx.txt"), "my notes");
    writeFile(e.dir.file("ville.pol.txt"), "my list");
    e.run();
    // The exact listing would reveal a report or temporary file left in the folder.
    EXPECT_EQ(e.dir.names(), (std::vector<std::string>{"ville.pol.txt", "ville.psdl",
                                                       "ville.vtx.txt", "ville.wrl"}));
    EXPECT_EQ(readFile(e.dir.file("ville.vtx.txt")), "my notes");
    EXPECT_EQ(readFile(e.dir.file("ville.pol.txt")), "my list");
}

TEST(GenVrml, ReplacesTheOutlinesOfAnEarlierDrawingWithEmptyEntries) {
    Export e(sevenVertexExample().bytes());
    e.state.polygonsKnown = true;
    e.state.polygonCount = 1;
    // The state of an earlier drawing with one polygon. The export makes no outlines, so these
    // texts must not remain beside the new polygon count.
    e.state.polygonOutlines = {"", "0 0 -1 "};
    e.state.viewMin = -20;
    e.state.viewMax = 60;
    e.run();
    EXPECT_EQ(e.state.polygonCount, 2);
    // Polygons 1 and 2 exist; 0 and 3 check that numbers on either side of them also give an empty
    // outline.
    for (int64_t p = 0; p <= 3; ++p) EXPECT_EQ(e.state.outline(p), "") << p;
    // The export leaves the extents alone, so the view set by an earlier drawing remains.
    EXPECT_EQ(e.state.viewMin, -20);
    EXPECT_EQ(e.state.viewMax, 60);
}

TEST(GenVrml, MidnightFormReadsTheLongerTextureNames) {
    PsdlBuilder b;
    b.header(0x31445350, 2).vertex(0, 0, 0).vertex(4, 0, 0).vertex(4, 0, 4).vertex(1, 0, 1);
    b.midnightTexture("ROAD", 'x').midnightTexture("", 'y');
    // Word 0 is vertex 1, a corner of the box, and is taken both times. Word 3 is vertex 4, the
    // last one, and is passed over without a break, which gives "0, 0, -1". Misreading the texture
    // names would shift the polygon bytes that follow.
    b.polygon({{0, 0}, {1, 0}, {2, 0}}, {80, 1, 0, 3, 0, 3});
    Export e(b.bytes());
    EXPECT_EQ(e.run(true), kHead +
                               "0 0 0 , \r\n"
                               "4 0 0 , \r\n"
                               "4 0 4 , \r\n"
                               "1 0 1 \r\n"
                               "]}coordIndex [\r\n"
                               "0, 1, 2, 0, -1, \r\n"
                               "0, 0, -1 \r\n"
                               "]}}\r\n");
}

TEST(GenVrml, ReadsTheMidtownFormOfTheSameCityApart) {
    // The same city in the Midtown form: one byte less per texture name.
    PsdlBuilder b;
    b.vertex(0, 0, 0).vertex(4, 0, 0).vertex(4, 0, 4).vertex(1, 0, 1);
    b.texture("ROAD").texture("");
    b.polygon({{0, 0}, {1, 0}, {2, 0}}, {80, 1, 0, 3, 0, 3});
    Export e(b.bytes());
    // The expected text equals that of the Midnight form, so the two forms may differ in how names
    // are read but not in the result.
    EXPECT_EQ(e.run(false), kHead +
                                "0 0 0 , \r\n"
                                "4 0 0 , \r\n"
                                "4 0 4 , \r\n"
                                "1 0 1 \r\n"
                                "]}coordIndex [\r\n"
                                "0, 1, 2, 0, -1, \r\n"
                                "0, 0, -1 \r\n"
                                "]}}\r\n");
}

// The text starts after `kHead`, which is the same in each case, so a row holds just the points,
// the index lines and the closing line.
struct Case {
    const char* name;
    PsdlBuilder city;
    std::string expectedAfterHead;
};

// Four corners of a 10 by 10 square, two points inside it (5 and 6), one outside (7) and the
// last vertex inside (8): vertex number 8 = vertexCount is never taken from an attribute word.
PsdlBuilder square() {
    // In attribute words these are indices 0 to 7. There are no Vertex2 values and no textures
    // here.
    PsdlBuilder b;
    b.vertex(0, 0, 0).vertex(10, 0, 0).vertex(10, 0, 10).vertex(0, 0, 10);
    b.vertex(2, 0, 3).vertex(7, 0, 8).vertex(50, 0, 50).vertex(5, 0, 5);
    return b;
}

// Includes the line that opens the index list, so the cases based on the square add index lines
// directly after it.
const std::string kSquarePoints =
    "0 0 0 , \r\n10 0 0 , \r\n10 0 10 , \r\n0 0 10 , \r\n2 0 3 , \r\n7 0 8 , \r\n50 0 50 , \r\n5 0 "
    "5 \r\n"
    "]}coordIndex [\r\n";

std::vector<Case> cases() {
    std::vector<Case> c;
    // Outline indices are written as stored, without a check against the vertex count of 0. Word 4
    // cannot be inside a box, so the list is a break followed by its end mark.
    c.push_back({"NoVertices", PsdlBuilder().polygon({{0, 0}, {1, 0}}, {80, 1, 4}),
                 "]}coordIndex [\r\n"
                 "0, 1, 0, -1, \r\n"
                 "-1, -1 \r\n"
                 "]}}\r\n"});
    // Halves round to even here too: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    c.push_back({"OneVertex", PsdlBuilder().vertex(2.5f, 3.5f, -2.5f),
                 "2 4 -2 \r\n"
                 "]}coordIndex [\r\n"
                 "]}}\r\n"});
    c.push_back({"NoPolygons", PsdlBuilder().vertex(-0.5f, 0, 1).vertex(3, 4, 5),
                 "0 0 1 , \r\n3 4 5 \r\n"
                 "]}coordIndex [\r\n"
                 "]}}\r\n"});
    {
        PsdlBuilder b = square();
        // No words leave an empty second line, and the single word 80 leaves the end mark alone.
        // The third polygon has one point, which closes onto itself as "3, 3, -1".
        b.polygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {});
        b.polygon({{0, 0}, {1, 0}, {2, 0}}, {80});
        b.polygon({{3, 0}}, {});
        c.push_back({"NoWordsGiveAnEmptyLineAndOneWordAnEndMark", b,
                     kSquarePoints + "0, 1, 2, 3, 0, -1, \r\n"
                                     "\r\n"
                                     "0, 1, 2, 0, -1, \r\n"
                                     "-1, \r\n"
                                     "3, 3, -1, \r\n"
                                     "\r\n"
                                     "]}}\r\n"});
    }
    {
        PsdlBuilder b = square();
        // The second 80 makes the next word a texture number again: 2 would be a corner of the
        // box, yet it is not written. The following 9 then gives a break and 5 is taken.
        b.polygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {80, 1, 9, 4, 5, 80, 2, 9, 5});
        c.push_back({"WordEightyInMidListRestartsTheRules", b,
                     kSquarePoints + "0, 1, 2, 3, 0, -1, \r\n"
                                     "-1, 4, 5, -1, 5, -1 \r\n"
                                     "]}}\r\n"});
    }
    {
        PsdlBuilder b = square();
        // Words 9, 9 and 7 give one -1, 4 is taken, 6 and 6 (vertex 7 at 50 50) give one more, and
        // 5 is taken. The final 7 is vertex 8, inside the box but the last vertex, and adds
        // nothing before the end mark.
        b.polygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {80, 1, 9, 9, 7, 4, 6, 6, 5, 7});
        c.push_back({"LastVertexNeverTakenAndOneBreakPerRunOutside", b,
                     kSquarePoints + "0, 1, 2, 3, 0, -1, \r\n"
                                     "-1, 4, -1, 5, -1 \r\n"
                                     "]}}\r\n"});
    }
    {
        PsdlBuilder b = square();
        b.polygon({{0, 0}, {1, 0}, {8, 0}, {3, 0}}, {80, 1, 9, 4});
        // Index 8 is vertex 9 of 8. The box is therefore vertex 7 alone, at 50 50, and word 4
        // falls outside it. In the polygon above, the three valid corners still span the whole
        // square, so there word 4 is taken.
        b.polygon({{6, 0}, {8, 0}}, {80, 1, 9, 4});
        c.push_back({"PointsBeyondTheVerticesAreWrittenButDoNotWidenTheBox", b,
                     kSquarePoints + "0, 1, 8, 3, 0, -1, \r\n"
                                     "-1, 4, -1, \r\n"
                                     "6, 8, 6, -1, \r\n"
                                     "-1, -1 \r\n"
                                     "]}}\r\n"});
    }
    {
        PsdlBuilder b = square();
        // The outline closes by repeating its first index, here -1, directly before the end mark.
        // The box comes from vertices 2 and 4, and vertex 1 at 0 0 lies on its edge, which counts
        // as inside.
        b.polygon({{-1, 0}, {1, 0}, {-32768, 0}, {3, 0}}, {80, 1, 9, 0});
        c.push_back({"NegativePointIndexIsWrittenAndNamesNoVertex", b,
                     kSquarePoints + "-1, 1, -32768, 3, -1, -1, \r\n"
                                     "-1, 0, -1 \r\n"
                                     "]}}\r\n"});
    }
    {
        PsdlBuilder b = square();
        // Without points there is no index to repeat and no box, so word 4 is not taken.
        b.polygon({}, {80, 1, 9, 4});
        // The values -3 and -1 give the same output as a polygon with no points and no words.
        b.polygon(BuiltPolygon{{}, {}, -3, -1});
        c.push_back({"PolygonWithoutPointsHasOnlyTheEndMark", b,
                     kSquarePoints + "-1, \r\n"
                                     "-1, -1, \r\n"
                                     "-1, \r\n"
                                     "\r\n"
                                     "]}}\r\n"});
    }
    return c;
}

TEST(GenVrml, WritesTheEdgeCasesExactly) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Export e(c.city.bytes());
        // The whole file is compared, so text after the closing line would fail as well.
        EXPECT_EQ(e.run(), kHead + c.expectedAfterHead);
    }
}

TEST(GenVrml, PolygonsAcrossTheReadBufferAreExportedAlike) {
    // More than the reader's 1 MiB buffer of identical polygons: some of them straddle a refill.
    PsdlBuilder b;
    b.vertex(0, 0, 0).vertex(10, 0, 0).vertex(10, 0, 10).vertex(5, 0, 5).vertex(0, 0, 0);
    // Each polygon takes 30 bytes, 1200000 in all against a buffer of 1048576. Word 3 names vertex
    // 4 at 5 5, inside the box, and is written twice; the fifth vertex keeps it from being the
    // last one.
    for (int i = 0; i < 40000; ++i) b.polygon({{0, 0}, {1, 0}, {2, 0}}, {80, 1, 9, 3, 3});
    Export e(b.bytes());
    std::string expected =
        kHead + "0 0 0 , \r\n10 0 0 , \r\n10 0 10 , \r\n5 0 5 , \r\n0 0 0 \r\n]}coordIndex [\r\n";
    // Only the last polygon's word line ends without a comma, so a wrong idea of which polygon is
    // last after a refill would show here.
    for (int i = 0; i < 40000; ++i)
        expected += i + 1 < 40000 ? "0, 1, 2, 0, -1, \r\n-1, 3, 3, -1, \r\n"
                                  : "0, 1, 2, 0, -1, \r\n-1, 3, 3, -1 \r\n";
    EXPECT_EQ(e.run(), expected + "]}}\r\n");
}

// The pass itself, in memory, in either of its thread modes.
std::string exported(const std::string& bytes, PassThreads threads, size_t bufferSize,
                     int64_t* count) {
    // Source and sink are new for each call, so two runs share no read position and no output. The
    // count comes back through the pointer and the text as the result.
    MemoryByteSource source(bytes, "ville.psdl");
    StringSink wrl;
    *count = exportVrml(source, wrl, false, bufferSize, threads);
    return wrl.bytes;
}

TEST(GenVrml, TheCallingThreadAloneWritesWhatTheWorkersWrite) {
    // Polygons of different sizes, more than one block of them, with buffers that split some.
    PsdlBuilder b;
    for (int i = 0; i < 50; ++i) b.vertex(float(i), float(i % 4), float(50 - i));
    b.vertex2(1).texture("route");
    for (int i = 0; i < 9000; ++i) {
        // With v at most 44 the highest point index is v + 4 = 48, below the 50 vertices, so all
        // the points name a vertex.
        const auto v = int16_t(i % 45);
        std::vector<int16_t> words{80, 1, 9, v};
        // Adds 0 to 4 further words, so polygons take from 28 to 36 bytes and do not line up with
        // the buffer.
        for (int k = 0; k < i % 5; ++k) words.push_back(int16_t(k));
        b.polygon(BuiltPolygon{
            {{v, 0}, {int16_t(v + 1), 0}, {int16_t(v + 4), int16_t(i % 7)}}, words, {}, {}});
    }
    const std::string bytes = b.bytes();
    // A buffer of 100 bytes holds about three polygons and keeps splitting them; 1 MiB is the
    // larger size for comparison.
    for (const size_t bufferSize : {size_t(100), size_t(1) << 20}) {
        SCOPED_TRACE(bufferSize);
        int64_t workersCount = 0, callerCount = 0;
        const std::string workers =
            exported(bytes, PassThreads::spreadAlways, bufferSize, &workersCount);
        const std::string caller =
            exported(bytes, PassThreads::callingThread, bufferSize, &callerCount);
        // A lower bound of 180000 bytes, since two empty or cut texts would also be equal to each
        // other.
        EXPECT_GT(workers.size(), 9000u * 20);
        EXPECT_EQ(caller, workers);
        EXPECT_EQ(callerCount, 9000);
        EXPECT_EQ(workersCount, 9000);
    }
}

TEST(GenVrml, NoPolygonsShowsSurZero) {
    Export e(PsdlBuilder().vertex(1, 1, 1).bytes());
    e.run();
    EXPECT_EQ(e.state.nbpolyText(), "sur 0");
    // Entry 0 is there even without polygons, because outlines are looked up by numbers starting
    // at 1.
    EXPECT_EQ(e.state.polygonOutlines, (std::vector<std::string>{""}));
}

TEST(GenVrml, TruncatedFileWritesNothingAndLeavesNoLists) {
    const std::string whole = sevenVertexExample().bytes();
    // Cut inside the vertices, the Vertex2 values, the texture name, a point and the last word.
    for (size_t cut : {size_t(3), size_t(30), size_t(12 + 7 * 12 + 6), size_t(12 + 84 + 8 + 4 + 3),
                       size_t(135), whole.size() - 3 - 1}) {
        SCOPED_TRACE(cut);
        // By offset, 30 is in the second vertex, 102 in the Vertex2 value that starts at 100, 111
        // in the texture name and 135 in the second point of polygon 1. The last cut leaves one
        // byte of the final word.
        Export e(whole.substr(0, cut));
        writeFile(e.paths.vrmlPath, "older VRML");
        e.state.polygonsKnown = true;
        e.state.polygonCount = 4;
        e.state.polygonOutlines = {"", "a", "b", "c", "d"};
        EXPECT_THROW(test::intoState(e.state, genVRML(e.paths, false)), Error);
        EXPECT_EQ(readFile(e.paths.vrmlPath), "older VRML");
        // Neither a new output nor a partial one may remain beside the input and the older file.
        EXPECT_EQ(e.dir.names(), (std::vector<std::string>{"ville.psdl", "ville.wrl"}));
        EXPECT_EQ(e.state.polygonCount, 4);
        EXPECT_EQ(e.state.polygonOutlines.size(), 5u);
    }
}

TEST(GenVrml, TruncationMessageNamesTheOffsetAndTheField) {
    const std::string whole = sevenVertexExample().bytes();
    // The example has 182 bytes, 3 of them trailing, so 178 remain. The last word starts at 177,
    // which is `whole.size() - 5`: the message gives the start of the field that could not be
    // read, not the end of the file.
    Export e(whole.substr(0, whole.size() - 3 - 1));  // half of polygon 2's only attribute word
    try {
        test::intoState(e.state, genVRML(e.paths, false));
        FAIL() << "no error";
    } catch (const Error& err) {
        EXPECT_EQ(std::string(err.what()), "Fichier PSDL tronqué (« " + e.paths.inputPath +
                                               " ») : octet " + std::to_string(whole.size() - 5) +
                                               ", mot d'attribut 1 du polygone 2 attendu");
    }
}

TEST(GenVrml, HugeCountsInATinyFileAreATruncationError) {
    // The 40 bytes end right after the polygon section's 8, so the first polygon's point count is
    // already missing, whatever the stored count promises.
    Export e(PsdlBuilder().vertex(1, 1, 1).storedPolygonCount(2000000000).bytes());
    EXPECT_EQ(test::errorOf([&] { test::intoState(e.state, genVRML(e.paths, false)); }),
              "Fichier PSDL tronqué (« " + e.paths.inputPath +
                  " ») : octet 40, nombre de points du polygone 1 attendu");
    EXPECT_FALSE(e.state.polygonsKnown);
    EXPECT_FALSE(fileExists(e.paths.vrmlPath));
}

TEST(GenVrml, VrmlFileInAMissingFolderIsAnErrorAndWritesNothing) {
    Export e(sevenVertexExample().bytes());
    // The input is valid and its folder exists, so the failure comes from the output path alone;
    // the listing below shows that the folder was not created either.
    e.paths.vrmlPath = e.dir.file("absent-folder/ville.wrl");
    EXPECT_EQ(test::errorOf([&] { test::intoState(e.state, genVRML(e.paths, false)); }),
              "Impossible de créer « " + e.paths.vrmlPath + " » : fichier ou dossier introuvable");
    EXPECT_EQ(e.dir.names(), (std::vector<std::string>{"ville.psdl"}));
    EXPECT_FALSE(e.state.polygonsKnown);
}

// The worked example read by a real VRML 2.0 reader (tovrmlx3d, from view3dscene).
TEST(GenVrml, OutputReadsInAVrmlReader) {
    // The test depends on an outside program, so it is skipped where the shell cannot find it.
    if (std::system("command -v tovrmlx3d >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "tovrmlx3d absent";
    Export e(sevenVertexExample().bytes());
    e.run();
    const std::string out = e.dir.file("read.txt"), err = e.dir.file("err.txt");
    // The single quotes keep a path with spaces as one argument. Output and messages go to
    // separate files, so a warning cannot hide in the converted text.
    const std::string command =
        "tovrmlx3d '" + e.paths.vrmlPath + "' --encoding classic >'" + out + "' 2>'" + err + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The reader must have nothing to say on its error output, even when it succeeds.
    EXPECT_EQ(readFile(err), "");
    const std::string text = readFile(out);
    EXPECT_NE(text.find("IndexedLineSet"), std::string::npos) << text;
    for (const char* point :
         {"0 2 0,", "10 2 0,", "10 0 10,", "0 0 10,", "2 0 2,", "8 0 8,", "40 0 40,"}) {
        EXPECT_NE(text.find(point), std::string::npos) << point << "\n" << text;
    }
    // The index lines of the expected file joined into one list. The comma after the last -1 comes
    // from the reader's own way of writing, not from the exported file.
    EXPECT_NE(text.find("0, 1, 2, 3, 0, -1, -1, 5, -1, 2, 3, 5, 2, -1, -1,"), std::string::npos)
        << text;
}

}  // namespace
}  // namespace quarlex
