// The one definition of the VRML 2.0 files Quarlex writes: a fixed frame of six lines around the
// point list and the index list, which the commands stream into temporary files during their
// pass and copy in here afterwards. "Sortie en &VRML" writes the frame as it stands; the drawing
// command's "2.wrl" adds a face count at the end of the third line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/ByteIo.h"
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

// Writes the whole VRML file into out: the frame, with shapeLineEnd appended to its third line,
// and the two lists. Every line ends with CR LF, as the lists' lines do.
void writeVrmlFile(ByteSink& out, std::string_view shapeLineEnd, const std::string& pointListPath,
                   const std::string& indexListPath);

}  // namespace quarlex::vrml
