// The plan box of a polygon's named vertices (rounded X and Y): the attribute rules of the drawing
// and of the VRML export take only the vertices that lie inside it. An empty box holds nothing.
#pragma once

#include <cstdint>

namespace quarlex {

struct PlanBox {
    int32_t minX = 99999999, maxX = -99999999, minY = 99999999, maxY = -99999999;

    void widen(int32_t x, int32_t y) {
        if (x < minX) minX = x;
        if (x > maxX) maxX = x;
        if (y < minY) minY = y;
        if (y > maxY) maxY = y;
    }
    bool holds(int32_t x, int32_t y) const {
        return x >= minX && x <= maxX && y >= minY && y <= maxY;
    }
};

}  // namespace quarlex
