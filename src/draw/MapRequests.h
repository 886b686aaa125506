// What the drawing command asks of the map while it reads a PSDL file: the view set-up once the
// vertices are known, then the draw requests of the polygon scan, in file order.
#pragma once

#include <cstdint>
#include <memory>

namespace quarlex {

class MapBlock;

class MapRequests {
  public:
    virtual ~MapRequests() = default;
    // After the vertex section: the common range of both plan axes.
    virtual void setUpView(int32_t viewMin, int32_t viewMax) = 0;
    // Before the requests of polygon number p, which holds pointCount points; a map that keeps
    // its polygons apart (to find one again under the cursor) listens to it.
    virtual void polygonStart(int64_t /*p*/, int32_t /*pointCount*/) {}
    virtual void outlineStart(int32_t x, int32_t y, int32_t z) = 0;
    virtual void outlineTo(int32_t x, int32_t y, int32_t z) = 0;
    // topZ = z + the Vertex2 height, formed in 64 bits.
    virtual void colourMark(int32_t x, int32_t y, int32_t z, int64_t topZ) = 0;
    virtual void vertexMark(int32_t x, int32_t y, int32_t z, int64_t topZ) = 0;
    // False for a map that keeps nothing: its requests need not be made.
    virtual bool keepsRequests() const { return true; }

    // A drawing made in blocks records each block's requests on a worker thread, into a block
    // this map makes (newBlock is called on the workers, perhaps at once), then hands the block
    // to take() in file order, on one thread at a time. By default the block keeps each request
    // as it came and take() replays them; a map that keeps what it hears in a form of its own
    // can make that form on the worker instead, overriding both (take gets only its own blocks).
    virtual std::unique_ptr<MapBlock> newBlock() const;
    virtual void take(const MapBlock& block);
    // True when take() only appends what a worker made: the map's writer then keeps no
    // processor busy.
    virtual bool takesLightly() const { return false; }
};

// The requests of one block of polygons, the block's first request a polygonStart.
class MapBlock : public MapRequests {
  public:
    // Emptied for the next block; what it holds is kept for reuse.
    virtual void clear() = 0;
    void setUpView(int32_t, int32_t) override {}  // set up before the blocks, by the pass
};

// For a drawing command run without a picture (the CLI without --png).
class NoMap final : public MapRequests {
  public:
    bool keepsRequests() const override { return false; }
    void setUpView(int32_t, int32_t) override {}
    void outlineStart(int32_t, int32_t, int32_t) override {}
    void outlineTo(int32_t, int32_t, int32_t) override {}
    void colourMark(int32_t, int32_t, int32_t, int64_t) override {}
    void vertexMark(int32_t, int32_t, int32_t, int64_t) override {}
};

// Sends every request to two maps: the picture and a kept copy of it.
class MapRequestsPair final : public MapRequests {
  public:
    MapRequestsPair(MapRequests& first, MapRequests& second) : a_(first), b_(second) {}
    void setUpView(int32_t viewMin, int32_t viewMax) override {
        a_.setUpView(viewMin, viewMax), b_.setUpView(viewMin, viewMax);
    }
    void polygonStart(int64_t p, int32_t pointCount) override {
        a_.polygonStart(p, pointCount), b_.polygonStart(p, pointCount);
    }
    void outlineStart(int32_t x, int32_t y, int32_t z) override {
        a_.outlineStart(x, y, z), b_.outlineStart(x, y, z);
    }
    void outlineTo(int32_t x, int32_t y, int32_t z) override {
        a_.outlineTo(x, y, z), b_.outlineTo(x, y, z);
    }
    void colourMark(int32_t x, int32_t y, int32_t z, int64_t topZ) override {
        a_.colourMark(x, y, z, topZ), b_.colourMark(x, y, z, topZ);
    }
    void vertexMark(int32_t x, int32_t y, int32_t z, int64_t topZ) override {
        a_.vertexMark(x, y, z, topZ), b_.vertexMark(x, y, z, topZ);
    }

  private:
    MapRequests& a_;
    MapRequests& b_;
};

}  // namespace quarlex
