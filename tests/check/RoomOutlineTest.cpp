// The plan tests of an outline: convexity (which lets the slit test be skipped), inside by the
// even-odd rule, the spike's thresholds, and the slit sweep against the edge-by-edge rule.
#include <gtest/gtest.h>

#include <random>

#include "check/RoomOutline.h"

namespace quarlex {
namespace {

std::vector<OutlineCorner> outline(std::initializer_list<std::pair<double, double>> points) {
    std::vector<OutlineCorner> c;
    for (const auto& [x, y] : points) c.push_back({x, y, 0});
    return c;
}

TEST(RoomOutline, OnlyAStrictlyConvexOutlineWindingOnceIsConvex) {
    EXPECT_TRUE(strictlyConvex(outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}})));
    EXPECT_TRUE(
        strictlyConvex(outline({{0, 10}, {10, 10}, {10, 0}, {0, 0}})));  // the other way round
    EXPECT_FALSE(strictlyConvex(
        outline({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}})));  // a straight corner
    EXPECT_FALSE(strictlyConvex(outline({{0, 0}, {10, 0}, {5, 2}, {10, 10}, {0, 10}})));  // a dent
    // A five-pointed star turns the same way at every corner but winds twice.
    EXPECT_FALSE(strictlyConvex(outline({{0, 10}, {6, -8}, {-9.5, 3}, {9.5, 3}, {-6, -8}})));
}

TEST(RoomOutline, InsideByTheEvenOddRule) {
    // A ring: outer square, bridge in, inner square, bridge back.
    const auto ring = outline(
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {3, 3}, {3, 7}, {7, 7}, {7, 3}, {3, 3}});
    EXPECT_TRUE(insideOutline(ring, 1, 5));
    EXPECT_FALSE(insideOutline(ring, 5, 5));
    EXPECT_FALSE(insideOutline(ring, 11, 5));
}

TEST(RoomOutline, SpikeNeedsLongArmsOnOneSideAndALineUpWithinATenth) {
    const OutlineCorner x{0, 0, 0};
    EXPECT_TRUE(isSpike({5, 0, 0}, x, {3, 0.09, 0}));
    EXPECT_FALSE(isSpike({5, 0, 0}, x, {3, 0.11, 0}));   // the nearer end too far from the line
    EXPECT_FALSE(isSpike({5, 0, 0}, x, {0.02, 0, 0}));   // an arm of 0.03 or less
    EXPECT_FALSE(isSpike({5, 0, 0}, x, {-3, 0.01, 0}));  // the two ends on opposite sides
}

// The sweep against the even-odd rule applied edge by edge, on outlines that wander at random
// over a small grid (shared corners, level and upright edges, crossings, probes on edges) and on
// random reals.
TEST(RoomOutline, TheSweepFindsTheSlitsThatEveryEdgeAgainstEveryEdgeFinds) {
    std::mt19937 random(7);
    OutlineScratch scratch;
    for (int round = 0; round < 400; ++round) {
        const bool onGrid = round % 2 == 0;
        std::uniform_int_distribution<int> cell(0, 6);
        std::uniform_real_distribution<double> real(-50, 50);
        std::vector<OutlineCorner> c(size_t(3 + round % 60));
        for (OutlineCorner& corner : c) {
            corner.x = onGrid ? cell(random) * 0.5 : real(random);
            corner.y = onGrid ? cell(random) * 0.5 : real(random);
        }
        scratch.slitEdges.clear();
        for (uint32_t i = 0; i < c.size(); ++i) scratch.slitEdges.push_back(i);
        // The edges one by one, and the index from the first (its own path).
        for (const size_t fewEdges : {kSlitFewEdges, size_t(0)}) {
            findSlits(c, scratch, fewEdges);
            for (size_t i = 0; i < c.size(); ++i) {
                ASSERT_EQ(bool(scratch.inside[i]), isSlit(c, i))
                    << "round " << round << ", edge " << i << ", index past " << fewEdges;
            }
        }
    }
}

}  // namespace
}  // namespace quarlex
