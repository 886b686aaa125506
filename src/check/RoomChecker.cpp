#include "check/RoomChecker.h"

#include "check/UnlinkedEdges.h"

namespace quarlex {

namespace {

inline constexpr uint8_t kCrosswalkType = 4;

}  // namespace

// The attribute rules, on the decoder's events. The decoder tells an overrun and a missing last
// bit once the words are all read, but both belong at the last attribute's head, before its
// body's findings: they are told when that head is read, from the room's word count (unless the
// file ends among the room's words, when neither is told).
struct RoomChecker::AttributeRules {
    RoomChecker& w;
    void attribute(const AttributeHead& h) {
        const uint8_t fixed = fixedAttributeSubtype(h.id.type);
        if (fixed != 0 && h.id.subtype != fixed) {
            w.add(Rule::fixedSubtype, h.offset, h.position, h.id.type, h.id.subtype, fixed);
        }
        if (h.id.type == kCrosswalkType && h.count != 4)
            w.add(Rule::crosswalkSize, h.offset, h.position, h.count);
        if (w.t_.links.endsIn(w.room_)) return;
        const bool countWord = countedAttributeType(h.id.type) && h.id.subtype == 0;
        const int64_t firstBody = h.position + (countWord ? 2 : 1);
        const int64_t present = w.words_ - firstBody + 1;
        if (h.length > present) {
            w.add(Rule::bodyOverrun, h.offset, h.position, h.id.type, h.count < 0 ? -1 : h.length,
                  present);
            if (!h.id.last) w.add(Rule::noLast, h.offset, h.position, h.id.type);
            w.endReported_ = true;
        } else if (h.length == present && !h.id.last) {
            w.add(Rule::noLast, h.offset, h.position, h.id.type);
            w.endReported_ = true;
        }
    }
    void bodyWord(const AttributeHead& h, int64_t, BodyWord label, uint16_t word, int64_t position,
                  uint64_t offset) {
        const CheckTables& t = w.t_;
        switch (label) {
            case BodyWord::vertexRef:
                if (word >= t.vertexCount) {
                    w.add(Rule::vertexRef, offset, position, word, t.vertexCount, h.position,
                          h.id.type);
                }
                return;
            case BodyWord::heightRef:
                if (word >= t.vertex2Count) {
                    w.add(Rule::heightRef, offset, position, word, t.vertex2Count, h.position,
                          h.id.type);
                }
                return;
            case BodyWord::textureData: {
                const int64_t index = textureIndexOf(h.id.subtype, word);
                if (index >= t.textureNames)
                    w.add(Rule::textureRef, offset, position, index, t.textureNames);
                if (h.id.subtype != 0 && t.links.inPropPath(w.room_)) {
                    w.add(Rule::propTexture, offset, position, index, h.id.subtype);
                }
                return;
            }
            default:
                return;
        }
    }
    void unknownType(const AttributeHead& h) {
        w.add(Rule::unknownType, h.offset, h.position, h.word, h.id.type);
    }
    void afterLast(int64_t position, uint64_t offset, int64_t count) {
        w.add(Rule::afterLast, offset, position, count);
    }
    // An id word that is the room's last, without the count word it needs, has no head read
    // before: it is told here, where nothing after it was.
    void overrun(const AttributeHead& h, int64_t present) {
        if (w.endReported_) return;
        w.add(Rule::bodyOverrun, h.offset, h.position, h.id.type, h.count < 0 ? -1 : h.length,
              present);
    }
    void noLast(const AttributeHead& h) {
        if (!w.endReported_) w.add(Rule::noLast, h.offset, h.position, h.id.type);
    }
};

template <class Records>
void RoomChecker::checkRoom(Records& reader, int64_t r) {
    room_ = r;
    const uint64_t headOffset = reader.offset();
    const PolygonHead head = reader.readPolygonHead(r);
    const uint64_t pointsOffset = headOffset + 8;
    const int64_t pointEntries = entryCount(head.pointCount);
    points_.clear();
    try {
        reader.readPoints(r, pointEntries, [&](int64_t, PolygonPoint point) {
            points_.push_back({static_cast<uint16_t>(point.vertexIndex),
                               static_cast<uint16_t>(point.linkedPolygon)});
        });
    } catch (const PsdlTruncated&) {
        pointFindings(pointsOffset, false, false);
        throw;
    }
    bool vertexOutOfRange = false;
    for (const PerimeterPoint& p : points_) vertexOutOfRange |= p.vertex >= t_.vertexCount;
    words_ = entryCount(head.attributeCount);
    const int64_t distinctCount = distinctVertices();
    if (distinctCount < 3) add(Rule::fewVertices, headOffset, distinctCount);
    // No words at all: no attribute carries the last bit either.
    if (words_ == 0) add(Rule::noLast, headOffset + 4, 0, -1);
    const bool withOutline = distinctCount >= 3 && !vertexOutOfRange;
    if (withOutline) findOutlineFaults();
    findUnlinkedEdges();
    pointFindings(pointsOffset, withOutline, true);

    const uint64_t wordsOffset = pointsOffset + 4 * static_cast<uint64_t>(pointEntries);
    AttributeRules rules{*this};
    endReported_ = false;
    decoder_.start();
    reader.readAttributeWords(r, 1, words_, [&](int64_t j, int16_t w) {
        decoder_.word(j, wordsOffset + 2 * static_cast<uint64_t>(j - 1), static_cast<uint16_t>(w),
                      rules);
    });
    decoder_.finish(rules);
}

template void RoomChecker::checkRoom(PsdlReader&, int64_t);
template void RoomChecker::checkRoom(RoomSpan&, int64_t);

void RoomChecker::flush(int64_t room, const MessageContext& context, FindingBlock& out) {
    for (const RawFinding& f : found_) {
        message_.clear();
        describeFinding(f, context, message_);
        Finding done;
        done.rule = f.rule;
        done.severity = ruleInfo(f.rule).severity;
        done.room = room;
        done.offset = f.offset;
        out.add(done, message_.view());
    }
    found_.clear();
}

// How many different vertices the perimeter names; stops counting at 3, all the rule needs.
int64_t RoomChecker::distinctVertices() const {
    int64_t n = 0;
    uint16_t seen[2] = {0, 0};
    for (const PerimeterPoint& p : points_) {
        if ((n > 0 && seen[0] == p.vertex) || (n > 1 && seen[1] == p.vertex)) continue;
        if (n == 2) return 3;
        seen[n++] = p.vertex;
    }
    return n;
}

// Each corner keeps the point of its first appearance and the neighbour of the edge that leaves
// it (its last repeat's).
void RoomChecker::findOutlineFaults() {
    corners_.clear();
    cornerPoints_.clear();
    cornerVertex_.clear();
    for (size_t k = 0; k < points_.size(); ++k) {
        const PerimeterPoint& p = points_[k];
        const auto point = static_cast<uint32_t>(k + 1);
        if (!corners_.empty() && cornerVertex_.back() == p.vertex) {
            corners_.back().neighbour = p.neighbour;
            cornerPoints_.back().second = point;
            continue;
        }
        const std::array<float, 3>& v = t_.vertices[p.vertex];
        corners_.push_back({v[0], v[2], p.neighbour});
        cornerPoints_.push_back({point, point});
        cornerVertex_.push_back(p.vertex);
    }
    if (corners_.size() > 1 && cornerVertex_.back() == cornerVertex_.front()) {
        corners_.pop_back();
        cornerPoints_.pop_back();
        cornerVertex_.pop_back();
    }
    spikes_.clear();
    slits_.clear();
    findOpenEdges(
        corners_, outlineScratch_, [&](size_t i) { spikes_.push_back(static_cast<uint32_t>(i)); },
        [&](size_t i) { slits_.push_back(static_cast<uint32_t>(i)); });
}

void RoomChecker::findUnlinkedEdges() {
    unlinked_.clear();
    quarlex::findUnlinkedEdges(points_, room_, t_.links.edges(),
                               [&](int64_t k, int64_t a, int64_t b, int64_t other) {
                                   unlinked_.push_back({k, a, b, other});
                               });
}

// Point k's findings, at its vertex field then its neighbour field: a vertex out of range or a
// spike at the corner it starts, then a neighbour out of range or without an edge back, an edge
// without a neighbour that another room holds, or a slit on the edge that leaves the corner it
// ends.
void RoomChecker::pointFindings(uint64_t pointsOffset, bool withOutline, bool whole) {
    const size_t m = corners_.size();
    size_t spike = 0, slit = 0, unlinked = 0;
    if (!withOutline) spike = spikes_.size(), slit = slits_.size();
    if (!whole) unlinked = unlinked_.size();
    for (size_t i = 0; i < points_.size(); ++i) {
        const PerimeterPoint& p = points_[i];
        const auto k = static_cast<int64_t>(i + 1);
        const uint64_t at = pointsOffset + 4 * i;
        if (p.vertex >= t_.vertexCount) add(Rule::vertexRange, at, k, p.vertex, t_.vertexCount);
        if (spike < spikes_.size() && cornerPoints_[spikes_[spike]].first == k) {
            const size_t c = spikes_[spike++];
            add(Rule::spike, at, k, cornerVertex_[c], cornerVertex_[(c + m - 1) % m],
                cornerVertex_[(c + 1) % m]);
        }
        const uint16_t b = p.neighbour;
        if (b > t_.rooms) {
            add(Rule::neighbourRange, at + 2, k, b, t_.rooms);
        } else if (b != 0 && b != room_ && !(!backReported_.empty() && backReported_[b]) &&
                   !t_.links.hasNeighbour(b, room_)) {
            // One finding per neighbour without an edge back, at its first point.
            if (backReported_.empty()) backReported_.assign(size_t(1) << 16, 0);
            backReported_[b] = 1;
            add(Rule::neighbourBack, at + 2, k, b, room_);
        }
        if (unlinked < unlinked_.size() && unlinked_[unlinked].point == k) {
            const UnlinkedEdge& e = unlinked_[unlinked++];
            add(Rule::unlinkedEdge, at + 2, k, e.a, e.b, e.room);
        }
        if (slit < slits_.size() && cornerPoints_[slits_[slit]].second == k) {
            const size_t c = slits_[slit++];
            add(Rule::slit, at + 2, k, cornerVertex_[c], cornerVertex_[(c + 1) % m]);
        }
    }
    if (!backReported_.empty()) {
        for (const PerimeterPoint& p : points_) backReported_[p.neighbour] = 0;
    }
}

}  // namespace quarlex
