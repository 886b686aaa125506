// The bounds computed from the vertices: the same floats for every command that writes them.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "psdl/PsdlBounds.h"

namespace quarlex {
namespace {

float fromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

using Vertices = std::vector<std::array<float, 3>>;
using Ten = std::array<float, 10>;

Ten values(const TrailerBounds& b) {
    return {b.min[0], b.min[1],    b.min[2],    b.max[0],    b.max[1],
            b.max[2], b.centre[0], b.centre[1], b.centre[2], b.radius};
}

TEST(PsdlBounds, TableOfVertexSets) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // clang-format off
    const struct { const char* what; Vertices vertices; Ten expected; } cases[] = {
        {"one vertex", {{3, -2, 7}}, {3, -2, 7, 3, -2, 7, 3, -2, 7, 0}},
        // sqrt(126) = 11.22497216..., the float above it.
        {"negative coordinates", {{-10, -20, -30}, {-4, -8, -12}},
         {-10, -20, -30, -4, -8, -12, -7, -14, -21, fromBits(0x4133997D)}},
        // The centre 16777217 is no float: it becomes 16777216, and the radius reaches from there.
        {"far from the origin", {{16777216, 5, -16777216}, {16777218, 5, -16777216}},
         {16777216, 5, -16777216, 16777218, 5, -16777216, 16777216, 5, -16777216, 2}},
        {"far, fractional", {{1e6f, 0, 1e6f}, {1e6f + 1, 0, 1e6f + 1}},
         {1e6f, 0, 1e6f, 1e6f + 1, 0, 1e6f + 1, 1e6f + 0.5f, 0, 1e6f + 0.5f, fromBits(0x3F3504F4)}},
        {"largest floats on one axis", {{FLT_MAX, 0, 0}, {-FLT_MAX, 0, 0}},
         {-FLT_MAX, 0, 0, FLT_MAX, 0, 0, 0, 0, 0, FLT_MAX}},
        // sqrt(3) x FLT_MAX is beyond the floats.
        {"largest floats on every axis", {{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}},
         {-FLT_MAX, -FLT_MAX, -FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX, 0, 0, 0, inf}},
        // The NaN coordinates are left out of their axis, their vertices out of the radius:
        // sqrt(25.5^2 + 49^2 + 47^2) = 72.52758..., from (1, 2, 3).
        {"NaN coordinates left out", {{nan, 100, 100}, {1, 2, 3}, {-50, nan, 0}},
         {-50, 2, 0, 1, 100, 100, -24.5f, 51, 50, fromBits(0x42910E20)}},
        {"an axis of NaN alone", {{nan, 4, 6}, {nan, 8, 2}}, {0, 4, 2, 0, 8, 6, 0, 6, 4, 0}},
        {"no vertex", {}, {}},
        {"only NaN", {{nan, nan, nan}}, {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        const Ten got = values(boundsOfVertices(c.vertices));
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(std::memcmp(&got[i], &c.expected[i], 4), 0)
                << c.what << ", value " << i + 1 << ": " << got[i] << " for " << c.expected[i];
        }
    }
}

TEST(PsdlBounds, ExtentOfManyVerticesIsTheSameInAnyOrder) {
    // Signed zeros, infinities and NaN among ordinary values, on every axis and at every place
    // of a group of four: -0 is below +0, NaN left out, whatever the order of the vertices.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float specials[] = {0.0f, -0.0f, nan, -nan, 5.5f, -3.25f, inf, -inf, 1e-45f, -1e-45f};
    uint32_t state = 99;
    auto next = [&] { return state = state * 1664525u + 1013904223u; };
    for (int round = 0; round < 50; ++round) {
        Vertices v(static_cast<size_t>(5 + round * 7));
        for (auto& p : v) {
            for (float& c : p) c = specials[next() % (round % 2 ? 10 : 4)];
        }
        // The reference: each axis on its own, -0 taken below +0.
        auto below = [](float a, float b) {
            return a < b || (a == b && std::signbit(a) && !std::signbit(b));
        };
        Ten expected{};
        for (int i = 0; i < 3; ++i) {
            bool seen = false;
            float lo = 0, hi = 0;
            for (const auto& p : v) {
                if (std::isnan(p[i])) continue;
                if (!seen || below(p[i], lo)) lo = p[i];
                if (!seen || below(hi, p[i])) hi = p[i];
                seen = true;
            }
            expected[i] = lo, expected[3 + i] = hi;
        }
        Vertices reversed(v.rbegin(), v.rend());
        for (const Vertices& order : {v, reversed}) {
            const Ten got = values(boundsOfVertices(order));
            EXPECT_EQ(std::memcmp(got.data(), expected.data(), 24), 0) << round;
        }
    }
}

TEST(PsdlBounds, EveryVertexLiesWithinTheRadius) {
    // Coordinates whose distances round down as floats.
    Vertices v;
    for (int i = 0; i < 1000; ++i)
        v.push_back({float(i) * 0.37f - 91.3f, float(i % 17) * 1.1f, -float(i * i) * 0.013f});
    const TrailerBounds b = boundsOfVertices(v);
    for (const auto& p : v) {
        const double dx = double{p[0]} - b.centre[0], dy = double{p[1]} - b.centre[1],
                     dz = double{p[2]} - b.centre[2];
        EXPECT_LE(std::sqrt((dx * dx + dy * dy) + dz * dz), double{b.radius});
    }
}

TEST(PsdlBounds, BlocksReadAgainOnlyWhereTheyMayReachFurtherGiveTheSameRadius) {
    // Vertices spread unevenly, with NaN among them: every block size gives the radius that
    // every vertex read again gives.
    uint32_t state = 12345;
    auto next = [&] { return state = state * 1664525u + 1013904223u; };
    for (int round = 0; round < 20; ++round) {
        Vertices v;
        for (int i = 0; i < 500; ++i) {
            const float scale = (next() >> 28) == 0 ? 1e6f : 100.0f;
            v.push_back({float(int32_t(next())) / 2147483648.0f * scale,
                         (next() >> 29) == 0 ? std::numeric_limits<float>::quiet_NaN()
                                             : float(next() % 1000) * 0.37f,
                         float(int32_t(next())) / 2147483648.0f * scale});
        }
        const TrailerBounds all = boundsOfVertices(v, 1 << 20);
        // The reference: every vertex without a NaN, the root of each square distance.
        double farthest = 0;
        for (const auto& p : v) {
            const double dx = double{p[0]} - all.centre[0], dy = double{p[1]} - all.centre[1],
                         dz = double{p[2]} - all.centre[2];
            const double d = std::sqrt((dx * dx + dy * dy) + dz * dz);
            if (d > farthest) farthest = d;
        }
        EXPECT_GE(double{all.radius}, farthest);
        EXPECT_LT(double{std::nextafter(all.radius, 0.0f)}, farthest);
        for (int64_t block : {1, 3, 64}) {
            const Ten got = values(boundsOfVertices(v, block)), expected = values(all);
            EXPECT_EQ(std::memcmp(got.data(), expected.data(), 40), 0) << round << ", " << block;
        }
    }
}

TEST(PsdlBounds, BytesAreTheTenFloatsInTrailerOrder) {
    TrailerBounds b;
    b.min[0] = 1, b.max[2] = -2, b.centre[1] = 0.5f, b.radius = 3;
    const auto bytes = boundsBytes(b);
    const float expected[10] = {1, 0, 0, 0, 0, -2, 0, 0.5f, 0, 3};
    EXPECT_EQ(std::memcmp(bytes.data(), expected, 40), 0);
}

}  // namespace
}  // namespace quarlex
