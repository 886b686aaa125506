// The rule that an edge without a neighbour must not be another room's edge, reversed.
#include <gtest/gtest.h>

#include <sstream>

#include "check/CheckPass.h"
#include "check/CheckText.h"
#include "check/EdgeIndex.h"
#include "check/UnlinkedEdges.h"
#include "support/CheckCity.h"

namespace quarlex {
namespace {

using test::CheckCity;

// The finding lines of the text form.
std::vector<std::string> findingsOf(const std::string& bytes) {
    MemoryByteSource source(bytes, "ville.psdl");
    StringSink sink;
    CheckTextWriter text(sink, TextEncoding::utf8Lf);
    checkPsdl(source, source, CheckOptions{}, text);
    std::istringstream in(sink.bytes);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    if (lines.size() < 4) return lines;
    return {lines.begin() + 2, lines.end() - 2};
}

const std::string kRoom1Edge =
    "polygone 1, octet 188 : hors ville (unlinked-edge) : point 2 : bord sans voisin du vertex 2 "
    "(10,00 ; 1,00 ; 0,00) au vertex 3 (10,00 ; 1,00 ; 10,00), que le polygone 2 a aussi, à "
    "l'envers : une voiture sort de la "
    "ville par la jointure";

TEST(UnlinkedEdge, EachSideOfASeamWithoutNeighboursIsAFinding) {
    // The two squares share the edge 1-2, each without the other as its neighbour there.
    CheckCity city;
    city.rooms[0].points[1].second = 0;
    city.rooms[1].points[3].second = 0;
    EXPECT_EQ(
        findingsOf(city.bytes()),
        (std::vector<std::string>{kRoom1Edge,
                                  "polygone 2, octet 234 : hors ville (unlinked-edge) : point 4 : "
                                  "bord sans voisin du vertex 3 (10,00 ; 1,00 ; 10,00) au vertex 2 "
                                  "(10,00 ; 1,00 ; 0,00), que le polygone 1 a aussi, à l'envers : "
                                  "une voiture sort de la ville par la jointure"}));
}

TEST(UnlinkedEdge, OnlyAReversedEdgeOfAnotherRoomReadWholeCounts) {
    CheckCity clean;
    EXPECT_EQ(findingsOf(clean.bytes()), std::vector<std::string>{});

    // Room 2 runs the other way round (2-5-4-1): it has the edge 1-2 the same way as room 1.
    CheckCity sameWay;
    sameWay.rooms[0].points[1].second = 0;
    sameWay.rooms[1].points = {{2, 0}, {5, 0}, {4, 0}, {1, 0}};
    EXPECT_EQ(findingsOf(sameWay.bytes()), std::vector<std::string>{});

    // Repeated points on one vertex make no edge: room 1's point 2 (1-1) is none, its point 3
    // (1-2) is the edge.
    CheckCity repeated;
    repeated.rooms[0].points = {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {3, 0}};
    repeated.rooms[1].points[3].second = 0;
    const std::vector<std::string> r = findingsOf(repeated.bytes());
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NE(r[0].find("octet 192 : hors ville (unlinked-edge) : point 3 : bord sans voisin du "
                        "vertex 2 (10,00 ; 1,00 ; 0,00) au vertex 3 (10,00 ; 1,00 ; 10,00)"),
              std::string::npos)
        << r[0];

    // Room 2 cut among its points is not known; cut among its words, its perimeter is.
    CheckCity cut;
    cut.rooms[0].points[1].second = 0;
    const std::string bytes = cut.bytes();
    const std::vector<std::string> amongPoints = findingsOf(bytes.substr(0, 226));
    ASSERT_EQ(amongPoints.size(), 1u);
    EXPECT_NE(amongPoints[0].find("(truncated)"), std::string::npos);
    const std::vector<std::string> amongWords = findingsOf(bytes.substr(0, 240));
    ASSERT_EQ(amongWords.size(), 3u);  // with room 2's neighbour-back and the truncation
    EXPECT_EQ(amongWords[0], kRoom1Edge);
}

TEST(UnlinkedEdge, ARoomNoNeighbourFieldCanNameIsNoSeam) {
    struct Point {
        uint16_t vertex, neighbour;
    };
    const std::vector<Point> square = {{1, 0}, {2, 0}, {3, 0}, {4, 0}};
    for (const int64_t other : {int64_t{65535}, int64_t{65536}, int64_t{3000000}}) {
        EdgeIndex::Builder b;
        for (uint16_t v : {2, 1, 5}) b.point(v);  // the edge 1-2 reversed
        b.endRoom(other);
        const EdgeIndex index = b.finish();
        std::vector<int64_t> found;
        findUnlinkedEdges(square, 1, index,
                          [&](int64_t, int64_t, int64_t, int64_t r) { found.push_back(r); });
        EXPECT_EQ(found, other <= 65535 ? std::vector<int64_t>{other} : std::vector<int64_t>{})
            << other;
    }
}

TEST(EdgeIndex, RoomsOfAnEdgeInOrderWithRepeats) {
    EdgeIndex::Builder b;
    for (uint16_t v : {1, 2, 3}) b.point(v);
    b.endRoom(1);
    for (uint16_t v : {2, 1, 4}) b.point(v);
    b.endRoom(2);
    for (uint16_t v : {1, 2, 1, 2}) b.point(v);  // 1-2 twice, 2-1 twice
    b.endRoom(3);
    b.point(1), b.point(2);  // a room cut short: left out
    const EdgeIndex index = b.finish();
    std::vector<int64_t> rooms;
    index.forEachRoomWith(1, 2, [&](int64_t r) { rooms.push_back(r); });
    EXPECT_EQ(rooms, (std::vector<int64_t>{1, 3, 3}));
    EXPECT_EQ(index.otherRoomWith(3, 1, 0), 1);  // the closing edge
    EXPECT_EQ(index.otherRoomWith(3, 1, 1), 0);
    EXPECT_EQ(index.otherRoomWith(2, 1, 2), 3);
    EXPECT_EQ(index.otherRoomWith(2, 4, 0), 0);
    EXPECT_EQ(EdgeIndex().otherRoomWith(1, 2, 0), 0);
}

}  // namespace
}  // namespace quarlex
