#include "view/MapDrawing.h"

namespace quarlex {

void MapDrawing::setUpView(int32_t, int32_t) {}
void MapDrawing::outlineStart(int32_t, int32_t, int32_t) {}
void MapDrawing::outlineTo(int32_t, int32_t, int32_t) {}
void MapDrawing::colourMark(int32_t, int32_t, int32_t, int64_t) {}
void MapDrawing::vertexMark(int32_t, int32_t, int32_t, int64_t) {}

}  // namespace quarlex
