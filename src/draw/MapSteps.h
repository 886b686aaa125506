// The draw requests of a block of polygons, recorded where the block is made and sent to the map
// in file order by the map's writer: the map itself is only ever called from one thread.
#pragma once

#include <cstdint>
#include <vector>

#include "draw/MapRequests.h"

namespace quarlex {

class MapSteps final : public MapBlock {
  public:
    void clear() override { steps_.clear(); }
    void polygonStart(int64_t p, int32_t pointCount) override {
        steps_.push_back({Kind::polygonStart, pointCount, 0, 0, p});
    }
    void outlineStart(int32_t x, int32_t y, int32_t z) override {
        steps_.push_back({Kind::outlineStart, x, y, z, 0});
    }
    void outlineTo(int32_t x, int32_t y, int32_t z) override {
        steps_.push_back({Kind::outlineTo, x, y, z, 0});
    }
    void colourMark(int32_t x, int32_t y, int32_t z, int64_t topZ) override {
        steps_.push_back({Kind::colourMark, x, y, z, topZ});
    }
    void vertexMark(int32_t x, int32_t y, int32_t z, int64_t topZ) override {
        steps_.push_back({Kind::vertexMark, x, y, z, topZ});
    }

    // Sends the recorded requests to map, in their order.
    void replay(MapRequests& map) const {
        for (const Step& s : steps_) {
            switch (s.kind) {
                case Kind::polygonStart:
                    map.polygonStart(s.wide, s.x);
                    break;
                case Kind::outlineStart:
                    map.outlineStart(s.x, s.y, s.z);
                    break;
                case Kind::outlineTo:
                    map.outlineTo(s.x, s.y, s.z);
                    break;
                case Kind::colourMark:
                    map.colourMark(s.x, s.y, s.z, s.wide);
                    break;
                case Kind::vertexMark:
                    map.vertexMark(s.x, s.y, s.z, s.wide);
                    break;
            }
        }
    }

  private:
    enum class Kind : uint8_t { polygonStart, outlineStart, outlineTo, colourMark, vertexMark };
    struct Step {
        Kind kind;
        int32_t x, y, z;
        int64_t wide;  // the polygon number, or the top of a mark
    };
    std::vector<Step> steps_;
};

}  // namespace quarlex
