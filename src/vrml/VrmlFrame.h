// The one definition of the VRML 2.0 files Quarlex writes: a fixed frame of six lines around the
// point list and the index list. "Sortie en &VRML" writes the frame as it stands; the drawing
// command's "2.wrl" adds a face count at the end of the third line.
#pragma once

#include <string_view>

#include "common/TextWriter.h"

namespace quarlex::vrml {

inline constexpr std::string_view kFileLine = "#VRML V2.0 utf8";
inline constexpr std::string_view kViewpointLine = "Viewpoint { position 0, 30, 0 }";
inline constexpr std::string_view kShapeLine =
    "Shape { appearance Appearance { material Material { emissiveColor 1.0 1.0 0 } } geometry "
    "IndexedLineSet {";
inline constexpr std::string_view kPointsLine = "coord Coordinate {point [";
inline constexpr std::string_view kIndexLine = "]}coordIndex [";
inline constexpr std::string_view kEndLine = "]}}";

// The frame's lines up to the point list, with shapeLineEnd appended to the third line.
inline void writeHead(TextWriter& w, std::string_view shapeLineEnd) {
    w.line(kFileLine);
    w.line(kViewpointLine);
    w.text(kShapeLine).text(shapeLineEnd).endLine();
    w.line(kPointsLine);
}

}  // namespace quarlex::vrml
