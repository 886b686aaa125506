// "Voir Polygone(s)": redraws the polygons named in the getpoly text from the outline strings of
// the last map, zoomed to their common extent.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "draw/PolygonOutlines.h"
#include "view/DrawingSurface.h"
#include "view/KeptOutlines.h"
#include "view/MapGeometry.h"

namespace quarlex {

// Returns the message for msg when the selection is refused ("Mauvaise valeur de polygone"),
// nothing on success. With kept, whenever the picture is cleared kept is replaced by the geometry
// of what is drawn after it, so that the drawing can be redrawn for another view.
std::optional<std::string> voirpol(std::string_view getpolyText, const PolygonOutlines& state,
                                   bool view3d, DrawingSurface& surface,
                                   std::optional<MapGeometry>* kept = nullptr);
// The same over outlines kept compactly; polygonCount bounds the numbers accepted.
std::optional<std::string> voirpol(std::string_view getpolyText, const KeptOutlines& outlines,
                                   int64_t polygonCount, bool view3d, DrawingSurface& surface,
                                   std::optional<MapGeometry>* kept = nullptr);

}  // namespace quarlex
