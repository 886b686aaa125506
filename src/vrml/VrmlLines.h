// The VRML lines of the drawing's file "2.wrl", made from the polygon records: each polygon's
// point line (its vertices, then those its attribute run takes, at their two heights) and its
// index line (the points' indices in the file's numbering, with "-1, " breaks).
#pragma once

#include "common/LineFormat.h"
#include "common/TextBuffer.h"
#include "draw/VertexTextCache.h"
#include "draw/VrmlLineSink.h"

namespace quarlex {

class VrmlLines final : public VrmlLineMaker {
  public:
    void startBlock(int64_t index) override {
        if (index >= 0) index_ = line::Count(index);
    }
    void polygon(const PolygonRecord& r, std::string& pointLines, std::string& indexLines) override;

  private:
    void point(int32_t x, int64_t height, int32_t y);
    void point(int32_t number, const RoundedPoint& v);
    void nextIndex();
    void lineBreak();

    // A polygon whose first point names no vertex goes on from the lines of the one before.
    TextBuffer pointLine_, indexLine_;
    VertexTextCache texts_;
    line::Count index_;  // the index of the next point
};

}  // namespace quarlex
