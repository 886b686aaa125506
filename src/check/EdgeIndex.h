// The edges of every room, found by the vertex pair at their ends: the seams between rooms, for
// the check (an edge without a neighbour that another room has, reversed) and for the repair
// (the neighbour across each edge, from the geometry). An edge runs from perimeter point k to
// point k + 1 (the last to the first); consecutive points on one vertex make no edge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarlex {

class EdgeIndex {
  public:
    // Takes the perimeters room by room, in increasing room order; only a room whose points were
    // all read is added.
    class Builder {
      public:
        // With unlinkedPartnersOnly, the index holds only the edges that may be another's edge
        // without a neighbour, reversed (what the check asks): far fewer to place.
        explicit Builder(bool unlinkedPartnersOnly = false) {
            if (unlinkedPartnersOnly) wanted_.assign(size_t(1) << 16, 0);
        }
        // Each point makes the edge from the point before, when their vertices differ; unlinked:
        // the point has no neighbour (the edge that leaves it).
        void point(uint16_t vertex, bool unlinked = false) {
            if (points_ == 0)
                first_ = vertex;
            else if (vertex != last_)
                addEdge(last_, vertex);
            last_ = vertex;
            lastUnlinked_ = unlinked;
            ++points_;
        }
        // Room for about n edges set aside, so that the table does not grow by copies.
        void reserve(size_t n) { edges_.reserve(n); }
        // The points given since the last call are the whole perimeter of room.
        void endRoom(int64_t room);
        // The index of the rooms ended; the points of a room cut short are left out.
        EdgeIndex finish();

      private:
        void addEdge(uint32_t a, uint32_t b) {
            edges_.push_back(a << 16 | b);
            ++fromCounts_[a];
            // Its reverse is wanted: bit a % 64 of vertex b.
            if (lastUnlinked_ && !wanted_.empty()) wanted_[b] |= uint64_t{1} << (a & 63);
        }
        // Keeps only the edges that may be wanted, counted again.
        void keepWanted();
        // Takes out the edges of the room not ended yet.
        void dropOpenRoom();

        // The room being given: its first and last vertex, its points, where its edges start.
        uint16_t first_ = 0, last_ = 0;
        bool lastUnlinked_ = false;
        size_t points_ = 0, roomStart_ = 0;
        // By vertex a, bit b % 64 set when an edge from a to b may be wanted (empty: all are).
        std::vector<uint64_t> wanted_;
        std::vector<uint32_t> edges_;  // a << 16 | b, in file order
        struct RoomEnd {
            uint32_t room, end;  // the room's edges end at edges_[end]
        };
        std::vector<RoomEnd> rooms_;
        std::vector<uint32_t> fromCounts_ = std::vector<uint32_t>(size_t(1) << 16, 0);
    };

    // The index of the edges given, each (a << 16 | b) << 32 | room, in file order.
    static EdgeIndex fromEdges(std::vector<uint64_t> edges);

    // Whether the index holds no edge at all.
    bool empty() const { return targets_.empty(); }
    // Calls fn(room) for each room with an edge from vertex a to vertex b, in increasing order; a
    // room that has it twice is named twice.
    template <typename Fn>
    void forEachRoomWith(uint16_t a, uint16_t b, Fn&& fn) const {
        if (!mayHave(a, b)) return;
        for (uint32_t i = starts_[a], end = starts_[size_t{a} + 1]; i < end; ++i) {
            if (edges_[i].to == b) fn(int64_t{edges_[i].room});
        }
    }
    // How many rooms have an edge from a to b (a room twice if it has it twice), counted up to
    // limit; first: the first of them, 0 when there is none.
    size_t countUpTo(uint16_t a, uint16_t b, size_t limit, int64_t* first) const {
        size_t n = 0;
        *first = 0;
        if (!mayHave(a, b)) return 0;
        for (uint32_t i = starts_[a], end = starts_[size_t{a} + 1]; i < end && n < limit; ++i) {
            if (edges_[i].to == b && n++ == 0) *first = edges_[i].room;
        }
        return n;
    }
    // The first room other than except with an edge from a to b; 0 when there is none.
    int64_t otherRoomWith(uint16_t a, uint16_t b, int64_t except) const {
        if (!mayHave(a, b)) return 0;
        for (uint32_t i = starts_[a], end = starts_[size_t{a} + 1]; i < end; ++i) {
            if (edges_[i].to == b && edges_[i].room != except) return edges_[i].room;
        }
        return 0;
    }

  private:
    // Where each group of 256 first vertices starts, from the edges' counts by first vertex.
    static std::vector<uint32_t> groupStarts(const std::vector<uint32_t>& fromCounts);
    // Places the edges dealt by the high byte of their first vertex.
    void place(const std::vector<uint64_t>& dealt, const std::vector<uint32_t>& fromCounts);

    // False when no edge runs from a to b: most questions are answered by one word, without
    // walking the edges from a.
    bool mayHave(uint16_t a, uint16_t b) const {
        return !targets_.empty() && (targets_[a] >> (b & 63) & 1) != 0;
    }

    // By vertex a, bit b % 64 set for each edge from a to b.
    std::vector<uint64_t> targets_;
    // An edge's far vertex and its room side by side: the room of an edge found is then in the
    // cache line just read, not a second miss.
    struct Edge {
        uint16_t to;
        uint32_t room;
    };
    // The edges from vertex a are edges_[starts_[a] .. starts_[a + 1]), in file order.
    std::vector<uint32_t> starts_;
    std::vector<Edge> edges_;
};

}  // namespace quarlex
