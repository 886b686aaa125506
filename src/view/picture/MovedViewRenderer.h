// Draws a kept map on a picture for a view the user moved (zoomed, panned, enlarged): the steps
// of renderMap, mapped to pixels with the view's scales once per point and drawn straight into
// the picture, so that a large city redraws at once. The command's own view keeps renderMap and
// its exact formula.
#pragma once

#include "view/MapGeometry.h"
#include "view/MapView.h"
#include "view/picture/QImageSurface.h"

namespace quarlex {

// The surface must be set with setMovedView to the view's corners, and cleared. A large map is
// drawn in parts on threads (threads 0: as many as pay, at most four), each part on a layer of
// its own laid over the parts before it: the pixels are those of drawing it in order.
void renderMovedView(const MapGeometry& geometry, const MapView& view, QImageSurface& surface,
                     unsigned threads = 0);

// Pixels kept clear around a fitted map.
inline constexpr int kFitMargin = 4;
// The view that fits the whole map in a picture of that size, one scale on both axes, centred;
// its axes turn as the command's framing does.
MapView fittedView(const MapGeometry& geometry, int width, int height);
// A picture of that size showing the map fitted.
QImageSurface fittedPicture(const MapGeometry& geometry, QSize size);

}  // namespace quarlex
