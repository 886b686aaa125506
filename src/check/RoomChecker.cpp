#include "check/RoomChecker.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "check/UnlinkedEdges.h"

namespace quarlex {

namespace {

inline constexpr uint8_t kCrosswalkType = 4;

}  // namespace

// What an id word's low byte tells of its attribute, read from a table rather than worked out
// word by word: its type, whether its count is the next word (else the count), its body's
// length as times * count + plus, the labels of the leading body words that name no vertex, and
// whether the id alone can give no finding (its fixed subtype right, not a crosswalk).
struct RoomChecker::IdWord {
    AttributeId id;
    bool known = false, countWord = false, noBody = false, plain = false;
    uint8_t count = 0, times = 0, plus = 0, labelled = 0;
    BodyWord labels[6] = {};
};

std::array<RoomChecker::IdWord, 256> RoomChecker::idWordTable() {
    std::array<IdWord, 256> table{};
    for (int w = 0; w < 256; ++w) {
        IdWord& e = table[size_t(w)];
        e.id = decodeAttributeId(static_cast<uint16_t>(w));
        const uint8_t type = e.id.type;
        e.known = knownAttributeType(type);
        if (!e.known) continue;
        const bool counted = countedAttributeType(type);
        e.countWord = counted && e.id.subtype == 0;
        e.count = counted ? e.id.subtype : 0;
        e.plus = static_cast<uint8_t>(attributeBodyLength(type, 0));
        e.times = static_cast<uint8_t>(attributeBodyLength(type, 1) - e.plus);
        switch (type) {
            case 3:
            case 7:
            case 8:
                e.labelled = 2;
                break;
            case 12:
                e.labelled = 1;
                break;
            case 9:
                e.noBody = true;  // bit fields only
                break;
            case 10:
                e.labelled = 1;
                break;
            case 11:
                e.labelled = 6;
                break;
            default:
                break;
        }
        for (int i = 0; i < e.labelled; ++i) e.labels[i] = bodyWordOf(type, i);
        const uint8_t fixed = fixedAttributeSubtype(type);
        e.plain = (fixed == 0 || e.id.subtype == fixed) && type != kCrosswalkType;
    }
    return table;
}

// Made once, at the first room: the rest is one lookup, inlined where each id is read.
[[gnu::always_inline]] inline const RoomChecker::IdWord& RoomChecker::idWord(uint16_t word) {
    static const std::array<IdWord, 256> kTable = idWordTable();
    return kTable[word & 0xFF];
}

// The attribute rules, on the decoder's events. The decoder tells an overrun and a missing last
// bit once the words are all read, but both belong at the last attribute's head, before its
// body's findings: they are told when that head is read, from the room's word count (unless the
// file ends among the room's words, when neither is told).
struct RoomChecker::AttributeRules {
    RoomChecker& w;
    [[gnu::always_inline]] void attribute(const AttributeHead& h) {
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
    [[gnu::always_inline]] void bodyWord(const AttributeHead& h, int64_t, BodyWord label,
                                         uint16_t word, int64_t position, uint64_t offset) {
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
    // Whether a point names a vertex out of range, or a neighbour: most rooms have neither.
    bool vertexOutOfRange = false, allLinked = true;
    uint16_t neighbours = 0;
    if constexpr (std::is_same_v<Records, RoomSpan>) {
        const char* at = reader.take(4 * static_cast<uint64_t>(pointEntries));
        points_.resize(static_cast<size_t>(pointEntries));
        PerimeterPoint* const to = points_.data();
        for (int64_t k = 0; k < pointEntries; ++k, at += 4) {
            const uint16_t vertex = le::load16(at), neighbour = le::load16(at + 2);
            to[k] = {vertex, neighbour};
            vertexOutOfRange |= vertex >= t_.vertexCount;
            neighbours |= neighbour;
            allLinked &= neighbour != 0;
        }
    } else {
        points_.clear();
        try {
            reader.readPoints(r, pointEntries, [&](int64_t, PolygonPoint point) {
                points_.push_back({static_cast<uint16_t>(point.vertexIndex),
                                   static_cast<uint16_t>(point.linkedPolygon)});
            });
        } catch (const PsdlTruncated&) {
            pointFindings(pointsOffset, false, false, true);
            throw;
        }
        for (const PerimeterPoint& p : points_) {
            vertexOutOfRange |= p.vertex >= t_.vertexCount;
            neighbours |= p.neighbour;
            allLinked &= p.neighbour != 0;
        }
    }
    words_ = entryCount(head.attributeCount);
    const int64_t distinctCount = distinctVertices();
    if (distinctCount < 3) add(Rule::fewVertices, headOffset, distinctCount);
    // No words at all: no attribute carries the last bit either.
    if (words_ == 0) add(Rule::noLast, headOffset + 4, 0, -1);
    const bool withOutline = distinctCount >= 3 && !vertexOutOfRange;
    // Every edge with a neighbour: no edge to leave the city by, neither spike nor slit.
    if (withOutline && allLinked) {
        spikes_.clear();
        slits_.clear();
    } else if (withOutline) {
        findOutlineFaults();
    }
    findUnlinkedEdges();
    pointFindings(pointsOffset, withOutline, true, vertexOutOfRange || neighbours != 0);

    const uint64_t wordsOffset = pointsOffset + 4 * static_cast<uint64_t>(pointEntries);
    if constexpr (std::is_same_v<Records, RoomSpan>) {
        attributeFindings(reader.take(2 * static_cast<uint64_t>(words_)), wordsOffset);
    } else {
        // Field by field, the file may end among the words: the findings of those read stay.
        AttributeRules rules{*this};
        endReported_ = false;
        decoder_.start();
        reader.readAttributeWords(r, 1, words_, [&](int64_t j, int16_t w) {
            decoder_.word(j, wordsOffset + 2 * static_cast<uint64_t>(j - 1),
                          static_cast<uint16_t>(w), rules);
        });
        decoder_.finish(rules);
    }
}

// The decoder's events, in its order, on words that are all there.
void RoomChecker::attributeFindings(const char* words, uint64_t wordsOffset) {
    AttributeRules rules{*this};
    endReported_ = false;
    const int64_t present = words_;
    const auto offsetOf = [&](int64_t position) {
        return wordsOffset + 2 * static_cast<uint64_t>(position - 1);
    };
    const auto wordAt = [&](int64_t position) { return le::load16(words + 2 * (position - 1)); };
    AttributeHead head;
    bool seen = false;
    for (int64_t j = 1; j <= present;) {
        head = AttributeHead{};
        head.position = j;
        head.offset = offsetOf(j);
        head.word = wordAt(j);
        const IdWord& id = idWord(head.word);
        head.id = id.id;
        seen = true;
        if (!id.known) {
            rules.unknownType(head);
            return;
        }
        if (id.countWord) {
            if (j == present) {  // the count word is past the room's words
                rules.overrun(head, 0);
                if (!head.id.last) rules.noLast(head);
                return;
            }
            head.count = wordAt(j + 1);
            j += 2;
        } else {
            head.count = id.count;
            j += 1;
        }
        head.length = id.times * head.count + id.plus;
        // The head's rules find nothing where the id alone is plain and the body ends before the
        // room's words, or with them and the last bit.
        const int64_t rest = present - j + 1;
        if (!id.plain || head.length > rest || (head.length == rest && !head.id.last))
            rules.attribute(head);
        const int64_t body = std::min(head.length, rest);
        if (!id.noBody) bodyFindings(rules, id, head, words + 2 * (j - 1), j, body, offsetOf(j));
        j += body;
        if (body < head.length) {
            rules.overrun(head, body);
            if (!head.id.last) rules.noLast(head);
            return;
        }
        if (head.id.last) {
            if (j <= present) rules.afterLast(j, offsetOf(j), present - j + 1);
            return;
        }
    }
    if (seen) rules.noLast(head);
}

// The body words that name no vertex come first (a texture reference's and a facade's are all
// such words): those are told by their label, the rest compared in one loop.
[[gnu::always_inline]] inline void RoomChecker::bodyFindings(AttributeRules& rules,
                                                             const IdWord& id,
                                                             const AttributeHead& h,
                                                             const char* body, int64_t position,
                                                             int64_t count, uint64_t offset) {
    const int64_t labelled = std::min<int64_t>(id.labelled, count);
    for (int64_t i = 0; i < labelled; ++i) {
        rules.bodyWord(h, i, id.labels[i], le::load16(body + 2 * i), position + i,
                       offset + 2 * static_cast<uint64_t>(i));
    }
    if (t_.vertexCount > 0xFFFF) return;  // every word names a vertex
    const auto vertices = static_cast<uint16_t>(t_.vertexCount);
    for (int64_t i = labelled; i < count; ++i) {
        const uint16_t word = le::load16(body + 2 * i);
        if (word >= vertices) {
            rules.bodyWord(h, i, BodyWord::vertexRef, word, position + i,
                           offset + 2 * static_cast<uint64_t>(i));
        }
    }
}

template void RoomChecker::checkRoom(PsdlReader&, int64_t);
template void RoomChecker::checkRoom(RoomSpan&, int64_t);

void RoomChecker::flush(int64_t room, const MessageContext& context, FindingBlock& out) {
    for (const RawFinding& f : found_) {
        describeFinding(f, context, out.messageText());
        if (context.shown) describeFinding(f, context, out.shownMessageText(), *context.shown);
        out.added(f.rule, ruleInfo(f.rule).severity, room, f.offset, context.shown != nullptr);
    }
    found_.clear();
}

void RoomChecker::discard() {
    found_.clear();
    if (!backReported_.empty()) {
        for (const PerimeterPoint& p : points_) backReported_[p.neighbour] = 0;
    }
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

// The turns taken in findOpenEdges's order (each corner between the edge that reaches it and the
// one that leaves it, from the first), with the same sums: the answer is findOpenEdges's whenever
// it is yes. Most rooms are such outlines, found without the corners' table.
bool RoomChecker::outlineSurelyClean() {
    const size_t n = points_.size();
    if (cornerVertex_.size() < n) cornerVertex_.resize(n);
    uint16_t* const vertex = cornerVertex_.data();
    size_t m = 0;
    for (size_t k = 0; k < n; ++k) {
        const uint16_t v = points_[k].vertex;
        if (m != 0 && vertex[m - 1] == v) continue;
        vertex[m++] = v;
    }
    if (m > 1 && vertex[m - 1] == vertex[0]) --m;
    cornerCount_ = m;
    if (m < 3) return true;
    const std::array<float, 3>* const plan = t_.vertices.data();
    const double x0 = plan[vertex[0]][0], y0 = plan[vertex[0]][2];
    const OutlineEdge last{x0 - plan[vertex[m - 1]][0], y0 - plan[vertex[m - 1]][2]};
    OutlineEdge reaching = last;
    double x = x0, y = y0;
    ConvexTurns turns;
    for (size_t i = 0; i < m; ++i) {
        OutlineEdge leaving = last;
        if (i + 1 != m) {
            const double nx = plan[vertex[i + 1]][0], ny = plan[vertex[i + 1]][2];
            leaving = {nx - x, ny - y};
            x = nx, y = ny;
        }
        const double cross = turnCross(reaching, leaving);
        if (spikeTurn(reaching, leaving, cross)) return false;
        turns.turn(reaching, cross);
        if (!turns.turnsAlike()) return false;
        reaching = leaving;
    }
    return turns.convex(last);
}

// Each corner keeps the point of its first appearance and the neighbour of the edge that leaves
// it (its last repeat's).
void RoomChecker::findOutlineFaults() {
    spikes_.clear();
    slits_.clear();
    if (outlineSurelyClean()) return;
    // Written in place: the storage grows to the largest room and stays.
    const size_t n = points_.size();
    if (corners_.size() < n) {
        corners_.resize(n);
        cornerPoints_.resize(n);
        cornerVertex_.resize(n);
    }
    OutlineCorner* const corner = corners_.data();
    std::pair<uint32_t, uint32_t>* const points = cornerPoints_.data();
    uint16_t* const vertex = cornerVertex_.data();
    size_t m = 0;
    for (size_t k = 0; k < n; ++k) {
        const PerimeterPoint& p = points_[k];
        const auto point = static_cast<uint32_t>(k + 1);
        if (m != 0 && vertex[m - 1] == p.vertex) {
            corner[m - 1].neighbour = p.neighbour;
            points[m - 1].second = point;
            continue;
        }
        const std::array<float, 3>& v = t_.vertices[p.vertex];
        corner[m] = {v[0], v[2], p.neighbour};
        points[m] = {point, point};
        vertex[m] = p.vertex;
        ++m;
    }
    if (m > 1 && vertex[m - 1] == vertex[0]) --m;
    cornerCount_ = m;
    findOpenEdges(
        std::span<const OutlineCorner>(corner, m), outlineScratch_,
        [&](size_t i) { spikes_.push_back(static_cast<uint32_t>(i)); },
        [&](size_t i) { slits_.push_back(static_cast<uint32_t>(i)); });
}

void RoomChecker::findUnlinkedEdges() {
    unlinked_.clear();
    if (t_.links.edges().empty()) return;
    quarlex::findUnlinkedEdges(points_, room_, t_.links.edges(),
                               [&](int64_t k, int64_t a, int64_t b, int64_t other) {
                                   unlinked_.push_back({k, a, b, other});
                               });
}

// Point k's findings, at its vertex field then its neighbour field: a vertex out of range or a
// spike at the corner it starts, then a neighbour out of range or without an edge back, an edge
// without a neighbour that another room holds, or a slit on the edge that leaves the corner it
// ends.
void RoomChecker::pointFindings(uint64_t pointsOffset, bool withOutline, bool whole,
                                bool pointRules) {
    const size_t m = cornerCount_;
    size_t spike = 0, slit = 0, unlinked = 0;
    if (!withOutline) spike = spikes_.size(), slit = slits_.size();
    if (!whole) unlinked = unlinked_.size();
    // Most rooms have none: no vertex out of range, no neighbour to look at, no open edge.
    if (!pointRules && spike == spikes_.size() && slit == slits_.size() &&
        unlinked == unlinked_.size())
        return;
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
