// The one definition of the VRML 2.0 files Quarlex writes: a fixed frame of six lines around the
// point list and the index list, which the commands stream into temporary files during their
// pass and copy in here afterwards. "Sortie en &VRML" writes the frame as it stands; the drawing
// command's "2.wrl" adds a face count at the end of the third line.
// Header-only, so that the drawing command (in psdl/, below vrml/) uses it without a copy.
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

// Copies the lines of a list file, unchanged and in order, into out (whose writer w is flushed
// first), in large blocks straight from the file to the sink.
inline void copyList(TextWriter& w, ByteSink& out, const std::string& listPath) {
    w.flush();
    FileByteSource source(listPath);
    std::vector<char> block(size_t(1) << 20);
    for (size_t n = source.readSome(block.data(), block.size()); n != 0;
         n = source.readSome(block.data(), block.size())) {
        out.write(block.data(), n);
    }
}

// Writes the whole VRML file into out: the frame, with shapeLineEnd appended to its third line,
// and the two lists. Every line ends with CR LF, as the lists' lines do.
inline void writeVrmlFile(ByteSink& out, std::string_view shapeLineEnd, const std::string& pointListPath,
                          const std::string& indexListPath) {
    TextWriter w(out);
    w.line(kFileLine);
    w.line(kViewpointLine);
    w.text(kShapeLine).text(shapeLineEnd).endLine();
    w.line(kPointsLine);
    copyList(w, out, pointListPath);
    w.line(kIndexLine);
    copyList(w, out, indexListPath);
    w.line(kEndLine);
    w.flush();
}

}  // namespace quarlex::vrml
