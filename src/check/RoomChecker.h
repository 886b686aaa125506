// The check's rules on one room at a time: its head, perimeter and attribute words read, its
// findings made in the order of their offsets, so that they can be handed out as they come.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "check/CheckLinks.h"
#include "check/CheckMessages.h"
#include "check/CheckSink.h"
#include "check/RoomOutline.h"
#include "common/LittleEndian.h"
#include "psdl/PsdlAttributes.h"
#include "psdl/PsdlReader.h"

namespace quarlex {

// A perimeter index has 16 bits: the vertices after these cannot be named by a room.
inline constexpr int64_t kPerimeterVertexLimit = 65536;

// What every room's rules read, set before the rooms are walked and left alone during the walk.
struct CheckTables {
    int64_t vertexCount = 0, vertex2Count = 0, textureNames = 0, rooms = 0;
    // The vertices a perimeter or attribute index can name (the first kPerimeterVertexLimit),
    // in file order: plan x, height, plan y.
    std::vector<std::array<float, 3>> vertices;
    RoomLinks links;
    MessageContext context;
};

// A room's records as they lie in a block of whole rooms, read in place: the same calls as the
// reader's, with nothing to check, since the block holds every byte of its rooms.
class RoomSpan {
  public:
    RoomSpan(const char* at, uint64_t offset) : start_(at), at_(at), offset_(offset) {}
    uint64_t offset() const { return offset_ + static_cast<uint64_t>(at_ - start_); }
    PolygonHead readPolygonHead(int64_t) {
        const PolygonHead head{static_cast<int32_t>(le::load32(at_)),
                               static_cast<int32_t>(le::load32(at_ + 4))};
        at_ += 8;
        return head;
    }
    template <typename Fn>
    void readPoints(int64_t, int64_t count, Fn&& fn) {
        for (int64_t k = 1; k <= count; ++k, at_ += 4) fn(k, PsdlReader::decodePoint(at_));
    }
    template <typename Fn>
    void readAttributeWords(int64_t, int64_t first, int64_t last, Fn&& fn) {
        for (int64_t k = first; k <= last; ++k, at_ += 2)
            fn(k, static_cast<int16_t>(le::load16(at_)));
    }
    // The next bytes of the room, read in place.
    const char* take(uint64_t bytes) {
        const char* at = at_;
        at_ += bytes;
        return at;
    }

  private:
    const char* start_;
    const char* at_;
    uint64_t offset_;
};

// Applies the rules of one room at a time; one per thread.
class RoomChecker {
  public:
    // Takes the findings held once they reach the limit: it empties them with flush(), or throws
    // to give the room up.
    using Spill = std::function<void(RoomChecker&)>;

    explicit RoomChecker(const CheckTables& tables) : t_(tables) {}

    // The room being read: its findings so far stay here until flush() (or the spill).
    int64_t room() const { return room_; }
    void setRoom(int64_t r) { room_ = r; }
    // A limit of 0 holds every finding until flush().
    void setSpill(size_t limit, Spill spill) {
        limit_ = limit;
        spill_ = std::move(spill);
    }
    void setLimit(size_t limit) { limit_ = limit; }

    // Reads room r's records from reader and makes their findings, in offset order. A file that
    // ends among them throws PsdlTruncated, the findings of what was read held here. Records is
    // PsdlReader or RoomSpan.
    template <class Records>
    void checkRoom(Records& reader, int64_t r);

    // A finding at an offset after those held.
    void add(Rule rule, uint64_t offset, int64_t a = 0, int64_t b = 0, int64_t c = 0, int64_t d = 0,
             int64_t e = 0) {
        found_.push_back({rule, offset, {a, b, c, d, e}});
        if (found_.size() == limit_ && spill_) spill_(*this);
    }
    size_t held() const { return found_.size(); }
    // Drops the findings held, of a room given up: the neighbours it reported are forgotten,
    // so that the next room this checker reads tells its own.
    void discard();

    // Puts the findings held as those of room (0: the file) into words at the end of out.
    void flush(int64_t room, const MessageContext& context, FindingBlock& out);

  private:
    struct PerimeterPoint {
        uint16_t vertex, neighbour;
    };
    struct AttributeRules;

    // The attribute rules over the room's words lying whole at words: the decoder's findings,
    // an attribute's body taken in one loop.
    void attributeFindings(const char* words, uint64_t wordsOffset);
    struct IdWord;
    // What an id word's low byte tells of its attribute.
    static const IdWord& idWord(uint16_t word);
    static std::array<IdWord, 256> idWordTable();
    void bodyFindings(AttributeRules& rules, const IdWord& id, const AttributeHead& h,
                      const char* body, int64_t position, int64_t count, uint64_t offset);

    int64_t distinctVertices() const;
    // The corners of the outline and which of them are spike tips and slit edges.
    void findOutlineFaults();
    // Whether the outline is strictly convex with no corner a spike tip, whatever its
    // neighbours: then it has neither spikes nor slits. The corners' vertices are left in
    // cornerVertex_, their count in cornerCount_.
    bool outlineSurelyClean();
    // The edges without a neighbour that another room holds reversed, in point order.
    void findUnlinkedEdges();
    // The findings of the points read, in point order (with the outline's when it was tested,
    // and the unlinked edges' when the perimeter was read whole); pointRules: some point names a
    // vertex out of range or a neighbour (else only the outline's and the edges' are looked for).
    void pointFindings(uint64_t pointsOffset, bool withOutline, bool whole, bool pointRules);

    const CheckTables& t_;
    int64_t room_ = 0;
    std::vector<RawFinding> found_;
    size_t limit_ = 0;
    Spill spill_;
    std::vector<PerimeterPoint> points_;
    // The distinct vertices in order, the first and last joined: each corner's vertex, first and
    // last point, and the spike tips and slit edges among them, in order.
    std::vector<OutlineCorner> corners_;  // the first cornerCount_
    size_t cornerCount_ = 0;
    std::vector<std::pair<uint32_t, uint32_t>> cornerPoints_;
    std::vector<uint16_t> cornerVertex_;
    std::vector<uint32_t> spikes_, slits_;
    // The edges without a neighbour that another room holds reversed: point, vertices, room.
    struct UnlinkedEdge {
        int64_t point, a, b, room;
    };
    std::vector<UnlinkedEdge> unlinked_;
    OutlineScratch outlineScratch_;
    // By neighbour: whether the room being read reported it; cleared after each room's points,
    // made at the first neighbour.
    std::vector<uint8_t> backReported_;
    AttributeDecoder decoder_;
    int64_t words_ = 0;         // the room's attribute words
    bool endReported_ = false;  // its last attribute's overrun and last bit, told at its head
};

}  // namespace quarlex
