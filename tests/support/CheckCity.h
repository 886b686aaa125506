// A small city that the check finds nothing wrong with, in parts that a test changes to show one
// fault: two rooms side by side that name each other across their shared edge, attributes by
// type with the last bit, and a Midtown trailer whose prop path lists both rooms.
//
// Offsets of the unchanged file: vertexCount 8, storedTextureCount 156, room 1 at 174 (points
// from 182, words from 198), room 2 at 212 (points from 220, words from 236), trailer at 254
// (bounds 260, prop paths 300, the path's rooms 337 and 339), the signature at 341.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "support/PsdlBuilder.h"

namespace quarlex::test {

struct CheckCity {
    uint32_t magic = 0x30445350;  // "PSD0"
    // x, height, plan y. 0-5: the two squares; 6 and 7-10 for the spike and the slit fixtures.
    std::vector<std::array<float, 3>> vertices = {{0, 1, 0},  {10, 1, 0},  {10, 1, 10}, {0, 1, 10},
                                                  {20, 1, 0}, {20, 1, 10}, {15, 1, 0},  {3, 1, 3},
                                                  {3, 1, 7},  {7, 1, 7},   {7, 1, 3}};
    std::vector<float> heights = {0, 12};
    std::vector<std::string> textures = {"T1", "T2"};
    bool midnight = false;  // texture entries with their extra byte
    std::vector<BuiltPolygon> rooms = {
        // Room 1: the square 0-1-2-3, room 2 across the edge 1-2; texture 0, a fan over its
        // corners.
        {{{0, 0}, {1, 2}, {2, 0}, {3, 0}},
         joined({textureAttribute(0), countedAttribute(6, 2, {0, 1, 2, 3}, true)}),
         {},
         {}},
        // Room 2: the square 1-4-5-2, room 1 across the edge 2-1; texture 1, a facade.
        {{{1, 0}, {4, 0}, {5, 0}, {2, 1}},
         joined({textureAttribute(1), attribute(11, 6, {0, 1, 1, 1, 1, 4}, true)}),
         {},
         {}},
    };
    MidtownTrailer trailer = [] {
        MidtownTrailer t;
        t.flags = {0, 0x08, 0x10};
        t.propRules = {0, 1, 0};
        t.bounds = {0, 1, 0, 20, 1, 10, 10, 1, 5, 11.2f};
        PropPath path;
        path.rooms = {1, -2};
        t.paths = {path};
        return t;
    }();
    bool withTrailer = true;
    std::string after = "Updated by Quarlex";

    std::string bytes() const {
        PsdlBuilder b;
        b.header(magic, 2);
        for (const auto& v : vertices) b.vertex(v[0], v[1], v[2]);
        for (float h : heights) b.vertex2(h);
        for (const std::string& t : textures) {
            if (midnight)
                b.midnightTexture(t);
            else
                b.texture(t);
        }
        for (const BuiltPolygon& r : rooms) b.polygon(r);
        b.trailing((withTrailer ? trailer.bytes() : std::string()) + after);
        return b.bytes();
    }
};

}  // namespace quarlex::test
