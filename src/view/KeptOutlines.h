// The outline strings of the last map, kept compactly for the polygon viewer: not the text the
// drawing command writes to "_.txt" but the points it is made of, each triple (x, y, minus the
// height) stored as small varint deltas with a flag for the ":" before it. The window keeps these
// in place of one text per polygon; the viewer asks for one polygon's text at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "draw/MapRequests.h"
#include "view/FlatBuffer.h"

namespace quarlex {

class OutlinesBlock;

class KeptOutlines {
  public:
    int64_t polygonCount() const { return static_cast<int64_t>(restarts_.size()); }
    // The outline string of polygon p (from 1) as the drawing command makes it, into text
    // (emptied first); empty for a number it does not hold.
    void outline(int64_t p, std::string& text) const;
    size_t bytes() const;

  private:
    friend class KeptOutlinesRecorder;
    void add(int64_t x, int64_t y, int64_t d, bool colon);
    void append(const OutlinesBlock& block);
    void appendOwn(size_t polygon, std::string& text) const;

    // Polygon k's own triples (k from 0) are bytes_[starts_[k] .. starts_[k + 1]).
    FlatBuffer<uint8_t> bytes_;
    FlatBuffer<uint64_t> starts_ = first();
    static FlatBuffer<uint64_t> first() {
        FlatBuffer<uint64_t> s;
        s.push_back(0);
        return s;
    }
    // Whether polygon k began a new outline; one that did not goes on from the text the one
    // before it ended with, as the command's scan does when its first point names no vertex.
    std::vector<bool> restarts_;
    int64_t lastX_ = 0, lastY_ = 0, lastD_ = 0;
};

// The triples of a block of the drawing's polygons, coded on the worker that makes the block as
// the kept outlines code them, for the recorder to append in file order.
class OutlinesBlock final : public MapBlock {
  public:
    void clear() override {
        bytes_.clear();
        polygons_.clear();
    }
    void polygonStart(int64_t p, int32_t pointCount) override;
    void outlineStart(int32_t x, int32_t y, int32_t z) override;
    void outlineTo(int32_t x, int32_t y, int32_t z) override { add(x, y, -int64_t{z}, false); }
    void colourMark(int32_t x, int32_t y, int32_t z, int64_t topZ) override;
    void vertexMark(int32_t x, int32_t y, int32_t z, int64_t topZ) override;

  private:
    friend class KeptOutlines;
    struct Polygon {
        size_t end;    // of its triples in bytes_
        bool restart;  // it began a new outline
    };
    void add(int64_t x, int64_t y, int64_t d, bool colon);

    FlatBuffer<uint8_t> bytes_;
    std::vector<Polygon> polygons_;
    int64_t lastX_ = 0, lastY_ = 0, lastD_ = 0;
};

// Fills kept outlines with the requests of the drawing command: a new outline at outlineStart,
// one triple for each outlineTo, ":" before the two of a colour mark, three for a vertex mark.
// In a drawing made in blocks, the triples are coded on the workers (OutlinesBlock).
class KeptOutlinesRecorder final : public MapRequests {
  public:
    explicit KeptOutlinesRecorder(KeptOutlines& outlines) : k_(outlines) {}
    std::unique_ptr<MapBlock> newBlock() const override {
        return std::make_unique<OutlinesBlock>();
    }
    void take(const MapBlock& block) override {
        k_.append(static_cast<const OutlinesBlock&>(block));
    }
    bool takesLightly() const override { return true; }
    void setUpView(int32_t, int32_t) override {}
    void polygonStart(int64_t p, int32_t pointCount) override;
    void outlineStart(int32_t x, int32_t y, int32_t z) override;
    void outlineTo(int32_t x, int32_t y, int32_t z) override { k_.add(x, y, -int64_t{z}, false); }
    void colourMark(int32_t x, int32_t y, int32_t z, int64_t topZ) override;
    void vertexMark(int32_t x, int32_t y, int32_t z, int64_t topZ) override;
    // Gives back the room the recording reserved, once the drawing is over.
    void finish();

  private:
    KeptOutlines& k_;
};

}  // namespace quarlex
