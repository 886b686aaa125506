// Draws a kept map on a picture for a view the user moved (zoomed, panned, enlarged): the steps
// of renderMap, mapped to pixels with the view's scales once per point and drawn straight into
// the picture, so that a large city redraws at once. The command's own view keeps renderMap and
// its exact formula.
#pragma once

#include "view/MapGeometry.h"
#include "view/MapView.h"
#include "view/picture/QImageSurface.h"

namespace quarlex {

// The surface must be set with setMovedView to the view's corners, and cleared.
void renderMovedView(const MapGeometry& geometry, const MapView& view, QImageSurface& surface);

}  // namespace quarlex
