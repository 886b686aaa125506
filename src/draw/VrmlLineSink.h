// What the drawing pass hands the VRML file of "Sortie 2.VRML" (vrml/VrmlLineFile): the lines of
// its polygons in file order, a block of polygons at a time, made from the polygon records by the
// file's own maker (vrml/VrmlLines), one per worker.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "draw/PolygonRecord.h"

namespace quarlex {

// Makes the VRML lines of polygon records, in file order within a block.
class VrmlLineMaker {
  public:
    virtual ~VrmlLineMaker() = default;
    // The next polygon's first VRML point has the given index; -1: it follows the polygons made
    // before by this maker.
    virtual void startBlock(int64_t index) = 0;
    // Appends the point line and the index line of r, each ended by CR LF.
    virtual void polygon(const PolygonRecord& r, std::string& pointLines,
                         std::string& indexLines) = 0;
};

// Where the drawing pass sends the VRML lines, in file order: the point lines and the index lines
// of a run of polygons, each line ended by CR LF.
class VrmlLineSink {
  public:
    virtual ~VrmlLineSink() = default;
    virtual std::unique_ptr<VrmlLineMaker> newMaker() const = 0;
    virtual void polygonLines(std::string_view pointLines, std::string_view indexLines) = 0;
    // After the last polygon's lines, on the thread that sent them: the file can be completed
    // there, while the other outputs are still being made.
    virtual void polygonsDone() {}
};

}  // namespace quarlex
