// What the check must know before it walks a file in order: each polygon's neighbours, for the
// rule that a neighbour has an edge back, and the polygons that the prop paths name. A first,
// light read of the file gathers them, so that every finding can then be given in file order.
#pragma once

#include <cstdint>
#include <vector>

#include "check/EdgeIndex.h"
#include "common/BlockPipeline.h"
#include "common/ByteIo.h"

namespace quarlex {

class RoomLinks {
  public:
    // Reads source in the given form; a file that ends early gives what was read before it.
    // Errors of the source itself (a file that cannot be read) are thrown.
    // The rooms are read in blocks spread over threads as the check's are (threads).
    static RoomLinks gather(ByteSource& source, bool midnightForm, size_t bufferSize,
                            PassThreads threads = PassThreads::spread);

    // The polygons whose points were all read.
    int64_t roomsRead() const { return static_cast<int64_t>(starts_.size()) - 1; }
    // Whether some point of polygon b has neighbour a; true when b was not read (nothing is known).
    bool hasNeighbour(int64_t b, int64_t a) const;
    // Whether the file ends among the records of polygon room.
    bool endsIn(int64_t room) const { return room != 0 && room == endRoom_; }
    // Whether a prop path names polygon room (by its absolute value).
    bool inPropPath(int64_t room) const {
        return room >= 1 && static_cast<uint64_t>(room) < propPathRooms_.size() &&
               propPathRooms_[static_cast<size_t>(room)];
    }
    // The edges of the rooms whose points were all read that may be, reversed, an edge without
    // a neighbour (the only question the check asks of them).
    const EdgeIndex& edges() const { return edges_; }
    // Frees the neighbour lists and the edges once the polygons have been checked.
    void releaseNeighbours();

  private:
    class Reader;

    // The neighbours of polygon p, sorted and without 0 or repeats, are
    // neighbours_[starts_[p - 1] .. starts_[p]).
    std::vector<uint32_t> starts_{0};
    std::vector<uint16_t> neighbours_;
    std::vector<bool> propPathRooms_;
    EdgeIndex edges_;
    int64_t endRoom_ = 0;  // the polygon the file ends in, 0 if none
};

}  // namespace quarlex
