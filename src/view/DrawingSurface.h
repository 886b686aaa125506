// The operations that the map drawing and the polygon viewer need of a drawing area, in user
// units set from two corners; the window's picture and the tests' recorder implement them.
#pragma once

#include <cstdint>
#include <optional>

namespace quarlex {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
inline constexpr Rgb kBlue{0, 0, 255};

// The unit of a drawing area before any view is set, and of the window's layout: 15 to a pixel.
inline constexpr int kTwipsPerPixel = 15;

class DrawingSurface {
  public:
    virtual ~DrawingSurface() = default;
    // From now on the area's top-left corner is (left, top) and its bottom-right corner
    // (right, bottom); each axis is stretched on its own, and an inverted range draws mirrored.
    virtual void setView(float left, float top, float right, float bottom) = 0;
    // Erases the drawing; the current position becomes (0, 0).
    virtual void clear() = 0;
    // Without a colour, the area's foreground colour is used. Each call leaves the current
    // position at its last point.
    virtual void point(float x, float y, std::optional<Rgb> colour = std::nullopt) = 0;
    virtual void line(float x1, float y1, float x2, float y2,
                      std::optional<Rgb> colour = std::nullopt) = 0;
    virtual void lineTo(float x, float y, std::optional<Rgb> colour = std::nullopt) = 0;
};

}  // namespace quarlex
