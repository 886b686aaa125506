// Which part of the map a picture of width x height pixels shows: the user coordinates of its
// top-left and bottom-right corners, and the moves of the map window (zoom at a point, pan, fit).
#pragma once

namespace quarlex {

struct UserPoint {
    double x = 0, y = 0;
};

// The extent of a set of points in user units; empty until a point widens it.
struct UserBox {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    bool empty() const { return minX > maxX; }
    void widen(double x, double y) {
        if (x < minX) minX = x;
        if (x > maxX) maxX = x;
        if (y < minY) minY = y;
        if (y > maxY) maxY = y;
    }
};

struct MapView {
    double left = 0, top = 0, right = 1, bottom = 1;
    int width = 1, height = 1;  // in pixels

    double unitsPerPixelX() const { return (right - left) / width; }
    double unitsPerPixelY() const { return (bottom - top) / height; }
    // The same formulas as the picture's, so that a view and its picture agree to the bit.
    UserPoint toPixel(double x, double y) const {
        const double sx = right - left, sy = bottom - top;
        return {sx == 0 ? 0.0 : (x - left) * width / sx, sy == 0 ? 0.0 : (y - top) * height / sy};
    }
    UserPoint toUser(double px, double py) const {
        return {left + px * (right - left) / width, top + py * (bottom - top) / height};
    }
};

// Zoomed by factor (above 1 shows the map larger) about the pixel (px, py): the map point under
// that pixel stays under it.
MapView zoomedAt(const MapView& view, double px, double py, double factor);
// Moved with a drag of (dx, dy) pixels: the map point under the press is under the release.
MapView pannedBy(const MapView& view, double dx, double dy);
// The whole extent with one scale on both axes, centred, marginPixels clear on every side; the
// axes keep the orientation of like (top above bottom when like's top is the smaller).
MapView fitted(const UserBox& extent, int width, int height, int marginPixels, const MapView& like);
// The same top-left corner and scales on a picture of another size: an enlarged area shows more.
MapView resized(const MapView& view, int width, int height);

}  // namespace quarlex
