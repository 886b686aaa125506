/*
 * Builds the drawing's VRML file from two streams, points straight to the sink and indices into a
 * spill buffer, and joins them once when the pass ends.
 */
#include "vrml/VrmlLineFile.h"

#include <string>

#include "common/LineFormat.h"
#include "vrml/VrmlFrame.h"

namespace quarlex {

VrmlLineFile::VrmlLineFile(ByteSink& out, int64_t faceCount, SpillBuffer& indexLines,
                           size_t bufferSize)
    : out_(out),
      points_(out, bufferSize),
      indexLines_(indexLines),
      indices_(indexLines, bufferSize) {
    std::string shapeLineEnd = " # faces:";
    if (faceCount > 0) line::appendDecimal(shapeLineEnd, faceCount);
    vrml::writeHead(points_, shapeLineEnd);
}

void VrmlLineFile::polygonsDone() {
    if (whole_) return;
    whole_ = true;
    points_.line(vrml::kIndexLine);
    // Both writers must be emptied before copyTo writes to out_ directly, or buffered text would
    // land out of order.
    points_.flush();
    indices_.flush();
    indexLines_.copyTo(out_);
    TextWriter end(out_, 64);
    end.line(vrml::kEndLine);
    end.flush();
}

}  // namespace quarlex
