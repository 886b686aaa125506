// What the drawing command asks of the map while it reads a PSDL file: the view set-up once the
// vertices are known, then the draw requests of the polygon scan, in file order.
#pragma once

#include <cstdint>

namespace quarlex {

class MapRequests {
public:
    virtual ~MapRequests() = default;
    // After the vertex section: the common range of both plan axes.
    virtual void setUpView(int32_t viewMin, int32_t viewMax) = 0;
    virtual void outlineStart(int32_t x, int32_t y, int32_t z) = 0;
    virtual void outlineTo(int32_t x, int32_t y, int32_t z) = 0;
    // topZ = z + the Vertex2 height, formed in 64 bits.
    virtual void colourMark(int32_t x, int32_t y, int32_t z, int64_t topZ) = 0;
    virtual void vertexMark(int32_t x, int32_t y, int32_t z, int64_t topZ) = 0;
};

// For a drawing command run without a picture (the CLI without --png).
class NoMap final : public MapRequests {
public:
    void setUpView(int32_t, int32_t) override {}
    void outlineStart(int32_t, int32_t, int32_t) override {}
    void outlineTo(int32_t, int32_t, int32_t) override {}
    void colourMark(int32_t, int32_t, int32_t, int64_t) override {}
    void vertexMark(int32_t, int32_t, int32_t, int64_t) override {}
};

}  // namespace quarlex
