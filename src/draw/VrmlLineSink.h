// What the drawing pass hands the VRML file of "Sortie 2.VRML" (vrml/VrmlLineFile): the lines of
// its polygons in file order, a block of polygons at a time.
#pragma once

#include <string_view>

namespace quarlex {

// Where the drawing pass sends the VRML lines, in file order: the point lines and the index lines
// of a run of polygons, each line ended by CR LF.
class VrmlLineSink {
  public:
    virtual ~VrmlLineSink() = default;
    virtual void polygonLines(std::string_view pointLines, std::string_view indexLines) = 0;
    // After the last polygon's lines, on the thread that sent them: the file can be completed
    // there, while the other outputs are still being made.
    virtual void polygonsDone() {}
};

}  // namespace quarlex
