/*
 * Derives a new view from an existing one or from an extent, leaving its inputs unchanged; spans
 * stay signed, so an axis that runs backwards keeps its direction through a zoom, pan or resize.
 */
#include "view/MapView.h"

#include <algorithm>

namespace quarlex {

MapView zoomedAt(const MapView& view, double px, double py, double factor) {
    const UserPoint at = view.toUser(px, py);
    MapView v = view;
    const double w = (view.right - view.left) / factor, h = (view.bottom - view.top) / factor;
    // Solves toUser for the corner that keeps the point in place: with 0 to 100 over 100 pixels,
    // px 25 and factor 2, w is 50 and left is 25 - 12.5 = 12.5. A factor of 0 would divide by
    // zero.
    v.left = at.x - px * w / view.width;
    v.right = v.left + w;
    v.top = at.y - py * h / view.height;
    v.bottom = v.top + h;
    return v;
}

MapView pannedBy(const MapView& view, double dx, double dy) {
    MapView v = view;
    const double ux = dx * view.unitsPerPixelX(), uy = dy * view.unitsPerPixelY();
    v.left -= ux, v.right -= ux, v.top -= uy, v.bottom -= uy;
    return v;
}

MapView fitted(const UserBox& extent, int width, int height, int marginPixels,
               const MapView& like) {
    MapView v;
    v.width = width, v.height = height;
    UserBox e = extent;
    if (e.empty()) e.widen(0, 0);
    // A single point has no size; the floor keeps the scale above zero.
    const double ew = std::max(e.maxX - e.minX, 1e-6), eh = std::max(e.maxY - e.minY, 1e-6);
    const int roomX = std::max(width - 2 * marginPixels, 1),
              roomY = std::max(height - 2 * marginPixels, 1);
    // The tighter axis decides: 200 x 100 units in 100 x 100 free pixels gives 2.
    const double scale = std::max(ew / roomX, eh / roomY);  // units per pixel on both axes
    const double cx = (e.minX + e.maxX) / 2, cy = (e.minY + e.maxY) / 2;
    const double halfW = scale * width / 2, halfH = scale * height / 2;
    const bool xMirrored = like.right < like.left, yMirrored = like.bottom < like.top;
    v.left = xMirrored ? cx + halfW : cx - halfW;
    v.right = xMirrored ? cx - halfW : cx + halfW;
    v.top = yMirrored ? cy + halfH : cy - halfH;
    v.bottom = yMirrored ? cy - halfH : cy + halfH;
    return v;
}

MapView resized(const MapView& view, int width, int height) {
    MapView v = view;
    v.right = view.left + view.unitsPerPixelX() * width;
    v.bottom = view.top + view.unitsPerPixelY() * height;
    v.width = width, v.height = height;
    return v;
}

}  // namespace quarlex
