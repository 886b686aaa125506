#include "view/PolygonViewer.h"

namespace quarlex {

std::optional<std::string> voirpol(std::string_view, const WindowState&, bool, DrawingSurface&) {
    return std::string("Mauvaise valeur de polygone");
}

}  // namespace quarlex
