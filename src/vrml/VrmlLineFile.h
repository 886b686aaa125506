// The drawing command's VRML file "2.wrl", written while the drawing pass runs: the frame with the
// face count on its third line, each polygon's point line straight into the file, its index line
// held aside and written after the point list by finish().
#pragma once

#include <cstdint>
#include <string_view>

#include "common/SpillBuffer.h"
#include "common/TextWriter.h"
#include "draw/VrmlLineSink.h"
#include "vrml/VrmlLines.h"

namespace quarlex {

class VrmlLineFile final : public VrmlLineSink {
  public:
    // faceCount: from planDrawing; indexLines holds the index lines until finish(); bufferSize:
    // that of each of the two texts.
    VrmlLineFile(ByteSink& out, int64_t faceCount, SpillBuffer& indexLines,
                 size_t bufferSize = size_t(1) << 20);

    std::unique_ptr<VrmlLineMaker> newMaker() const override {
        return std::make_unique<VrmlLines>();
    }
    void polygonLines(std::string_view pointLines, std::string_view indexLines) override {
        points_.text(pointLines);
        indices_.text(indexLines);
    }
    // The index list and the frame's end; the file is then whole.
    void polygonsDone() override;
    // The same, when the pass has not done it already.
    void finish() { polygonsDone(); }

  private:
    ByteSink& out_;
    TextWriter points_;
    SpillBuffer& indexLines_;
    TextWriter indices_;
    bool whole_ = false;
};

}  // namespace quarlex
