// The oblique 3D view of the map and of the polygon viewer: a point is drawn at its plan X, and
// at a third of its plan Y less its height.
#pragma once

namespace quarlex {

inline double obliqueY(double planY, double height) { return planY / 3.0 - height; }

}  // namespace quarlex
