// The city map drawn while "&Dessiner" reads the file: the draw requests of the polygon scan
// turned into surface operations, in plan or in the oblique 3D view.
#pragma once

#include "draw/MapRequests.h"
#include "view/DrawingSurface.h"

namespace quarlex {

struct MapDrawOptions {
    bool view3d = false;       // the "3D Display" box
    bool originLines = false;  // the "Départ (0,0)" box
};

class MapDrawing final : public MapRequests {
  public:
    MapDrawing(DrawingSurface& surface, MapDrawOptions options)
        : surface_(surface), options_(options) {}

    void setUpView(int32_t viewMin, int32_t viewMax) override;
    void outlineStart(int32_t x, int32_t y, int32_t z) override;
    void outlineTo(int32_t x, int32_t y, int32_t z) override;
    void colourMark(int32_t x, int32_t y, int32_t z, int64_t topZ) override;
    void vertexMark(int32_t x, int32_t y, int32_t z, int64_t topZ) override;

  private:
    DrawingSurface& surface_;
    MapDrawOptions options_;
};

}  // namespace quarlex
