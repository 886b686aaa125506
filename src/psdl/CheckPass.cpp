/*
 * Checks a PSDL file against a set of rules and reports the findings, with their offsets and
 * severities, to a CheckSink. checkPsdl goes through the data twice: RoomLinks gathers the links
 * between rooms first, then CheckWalk reads the header, rooms and trailer in file order. The rules
 * call add, which collects into found_; flush sorts that batch by offset, words it, counts it and
 * passes it on. Findings made before the number of rooms is known wait in held_, since the sink
 * gets its head first. A truncated file ends the walk early but still yields totals.
 */
#include "psdl/CheckPass.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include "common/LineFormat.h"
#include "psdl/CheckLinks.h"
#include "psdl/CheckMessages.h"
#include "psdl/PsdlAttributes.h"
#include "psdl/PsdlReader.h"
#include "psdl/PsdlTrailer.h"
#include "psdl/RoomOutline.h"

namespace quarlex {

namespace {

inline constexpr int64_t kGameTextureLimit = 511;
// Points name vertices with 16 bits, 0 to 65535, so a vertex past the 65536th cannot be on a
// perimeter.
inline constexpr int64_t kPerimeterVertexLimit = 65536;
// Tolerance on each axis of the bounds test: with a maximum of 100, a coordinate of 100.005 passes
// and 100.02 counts as outside.
inline constexpr float kBoundsSlack = 0.01f;

// One perimeter point as read.
struct PerimeterPoint {
    uint16_t vertex, neighbour;
};

class CheckWalk {
  public:
    CheckWalk(RoomLinks links, const CheckOptions& options, CheckSink& sink)
        : links_(std::move(links)), midnight_(options.midnightForm), sink_(sink) {
        context_.midnight = midnight_;
    }

    CheckTotals run(ByteSource& source) {
        head_.file = source.name();
        head_.midnightChosen = midnight_;
        PsdlReader reader(source, midnight_);
        try {
            readSections(reader);
            for (int64_t r = 1; r <= rooms_; ++r) checkRoom(reader, r);
            links_.releaseNeighbours();
            room_ = 0;
            inTrailer_ = true;
            checkTrailer(reader);
        } catch (const PsdlTruncated& t) {
            // What was found before the break goes out first, so the truncation is the last
            // finding even if an earlier one has a higher offset. room_ is the room being read, or
            // 0 in the header and trailer.
            flush(room_);
            truncatedField_ = t.field();
            context_.truncatedField = truncatedField_;
            add(inTrailer_ ? Rule::trailerShort : Rule::truncated, t.offset());
            flush(room_);
        }
        // Does nothing once the rooms were reached; for a file cut short before them, this sends
        // the head and the held findings ahead of the totals.
        startOutput();
        sink_.finish(totals_);
        return totals_;
    }

  private:
    void readSections(PsdlReader& reader) {
        const uint32_t magic = reader.readHeaderField(PsdlField::headerWord1);
        head_.formText = shownMagic(magic);
        context_.formText = head_.formText;
        head_.magicForm = formOfMagic(magic);
        if (head_.magicForm == PsdlForm::unknown)
            add(Rule::magic, 0);
        else if ((head_.magicForm == PsdlForm::midnight) != midnight_)
            add(Rule::form, 0);
        flush(0);
        reader.readHeaderField(PsdlField::headerWord2);
        const auto vertexCount =
            static_cast<int32_t>(reader.readHeaderField(PsdlField::vertexCount));
        if (vertexCount > kPerimeterVertexLimit) add(Rule::vertexLimit, 8, vertexCount);
        flush(0);

        vertexCount_ = entryCount(vertexCount);
        for (int64_t i = 1; i <= vertexCount_; ++i) {
            const PsdlVertex v = reader.readVertex(i);
            // Stored as x, z, y so that index i matches b.min[i] and b.max[i] in the bounds rule;
            // checkOutline takes the plan from indexes 0 and 2.
            vertices_.push_back({v.x, v.z, v.y});
        }
        vertex2Count_ = entryCount(reader.readVertex2Count());
        // The heightRef rule needs only the number of values, so the callback drops the values
        // themselves.
        reader.readRecordBlocks(PsdlReader::RecordKind::vertex2Value, 0, 1, vertex2Count_,
                                [](const char*, int64_t, int64_t) {});
        const int32_t storedTextureCount = reader.readStoredTextureCount();
        textureNames_ = storedEntryCount(storedTextureCount);
        if (textureNames_ > kGameTextureLimit)
            add(Rule::textureLimit, reader.offsets().storedTextureCount, textureNames_);
        flush(0);
        for (int64_t i = 1; i <= textureNames_; ++i) reader.readTextureName(i);
        rooms_ = storedEntryCount(reader.readPolygonSectionHead().storedPolygonCount);
        head_.rooms = rooms_;
        startOutput();
    }

    void checkRoom(PsdlReader& reader, int64_t r) {
        room_ = r;
        const uint64_t headOffset = reader.offset();
        const PolygonHead head = reader.readPolygonHead(r);
        // The head is two 4-byte counts and a point two 2-byte numbers. With the head at 1000 and
        // 4 points, the points start at 1008, the third is at 1016 with its neighbour at 1018, and
        // the attribute words start at 1024.
        const uint64_t pointsOffset = headOffset + 8;
        const int64_t pointEntries = entryCount(head.pointCount);
        points_.clear();
        bool vertexOutOfRange = false;
        reader.readPoints(r, pointEntries, [&](int64_t k, PolygonPoint point) {
            const auto v = static_cast<uint16_t>(point.vertexIndex);
            const auto b = static_cast<uint16_t>(point.linkedPolygon);
            const uint64_t at = pointsOffset + 4 * static_cast<uint64_t>(k - 1);
            if (v >= vertexCount_) {
                add(Rule::vertexRange, at, k, v, vertexCount_);
                vertexOutOfRange = true;
            }
            // The order of the tests matters: 0 and the room itself need no edge back, and
            // hasNeighbour is asked only about rooms that exist.
            if (b > rooms_) {
                add(Rule::neighbourRange, at + 2, k, b, rooms_);
            } else if (b != 0 && b != r && backReported_[b] != r && !links_.hasNeighbour(b, r)) {
                // One finding per neighbour without an edge back, at its first point.
                backReported_[b] = r;
                add(Rule::neighbourBack, at + 2, k, b, r);
            }
            points_.push_back({v, b});
        });
        const int64_t distinctCount = distinctVertices();
        // checkOutline runs only with three or more distinct vertices, since a corner needs a
        // different one on each side, and with every index in range, since it looks up vertices_
        // without a test.
        if (distinctCount < 3)
            add(Rule::fewVertices, headOffset, distinctCount);
        else if (!vertexOutOfRange)
            checkOutline(pointsOffset);

        const uint64_t wordsOffset = pointsOffset + 4 * static_cast<uint64_t>(pointEntries);
        AttributeRules rules{*this};
        decoder_.start();
        const int64_t words = entryCount(head.attributeCount);
        reader.readAttributeWords(r, 1, words, [&](int64_t j, int16_t w) {
            decoder_.word(j, wordsOffset + 2 * static_cast<uint64_t>(j - 1),
                          static_cast<uint16_t>(w), rules);
        });
        decoder_.finish(rules);
        // No words at all: no attribute carries the last bit either.
        if (words == 0) add(Rule::noLast, headOffset + 4, 0, -1);
        flush(r);
    }

    // How many different vertices the perimeter names; stops counting at 3, all the rule needs.
    int64_t distinctVertices() const {
        int64_t n = 0;
        // The tests on n below keep these zeros from matching vertex 0 before anything is stored.
        // For 4, 4, 6, 4, 9 the loop stores 4 and 6 and returns 3 at the 9.
        uint16_t seen[2] = {0, 0};
        for (const PerimeterPoint& p : points_) {
            if ((n > 0 && seen[0] == p.vertex) || (n > 1 && seen[1] == p.vertex)) continue;
            if (n == 2) return 3;
            seen[n++] = p.vertex;
        }
        return n;
    }

    // The distinct vertices in order, the first and last joined; each corner keeps the point of
    // its first appearance and the neighbour of the edge that leaves it (its last repeat's).
    void checkOutline(uint64_t pointsOffset) {
        corners_.clear();
        cornerPoints_.clear();
        for (size_t k = 0; k < points_.size(); ++k) {
            const PerimeterPoint& p = points_[k];
            // Only consecutive repeats fold into one corner: 5, 5, 7, 9, 5 gives corners 5, 7, 9,
            // 5 with points 1 to 2, 3, 4 and 5. The closing 5 is dropped after the loop, which
            // leaves three corners.
            if (!corners_.empty() && cornerVertex_.back() == p.vertex) {
                corners_.back().neighbour = p.neighbour;
                cornerPoints_.back().second = static_cast<int64_t>(k) + 1;
                continue;
            }
            const std::array<float, 3>& v = vertices_[p.vertex];
            corners_.push_back({v[0], v[2], p.neighbour});
            cornerPoints_.push_back({static_cast<int64_t>(k) + 1, static_cast<int64_t>(k) + 1});
            cornerVertex_.resize(corners_.size());
            cornerVertex_.back() = p.vertex;
        }
        if (corners_.size() > 1 && cornerVertex_.back() == cornerVertex_.front()) {
            corners_.pop_back();
            cornerPoints_.pop_back();
            cornerVertex_.pop_back();
        }
        cornerVertex_.resize(corners_.size());
        const size_t m = corners_.size();
        auto pointOffset = [&](int64_t k) {
            return pointsOffset + 4 * static_cast<uint64_t>(k - 1);
        };
        findOpenEdges(
            corners_, spikeEdges_,
            [&](size_t i) {
                // Adding m before taking 1 keeps the unsigned index from wrapping at corner 0:
                // with 3 corners its predecessor is (0 + 3 - 1) % 3 = 2.
                const int64_t k = cornerPoints_[i].first;
                add(Rule::spike, pointOffset(k), k, cornerVertex_[i],
                    cornerVertex_[(i + m - 1) % m], cornerVertex_[(i + 1) % m]);
            },
            [&](size_t i) {
                // The last point of the corner carries the neighbour of the leaving edge, and that
                // field is 2 bytes into the point.
                const int64_t k = cornerPoints_[i].second;
                add(Rule::slit, pointOffset(k) + 2, k, cornerVertex_[i],
                    cornerVertex_[(i + 1) % m]);
            });
        cornerVertex_.clear();
    }

    // The attribute rules, on the decoder's events.
    struct AttributeRules {
        CheckWalk& w;
        void attribute(const AttributeHead& h) {
            const uint8_t fixed = fixedAttributeSubtype(h.id.type);
            if (fixed != 0 && h.id.subtype != fixed) {
                w.add(Rule::fixedSubtype, h.offset, h.position, h.id.type, h.id.subtype, fixed);
            }
        }
        void bodyWord(const AttributeHead& h, int64_t, BodyWord label, uint16_t word,
                      int64_t position, uint64_t offset) {
            switch (label) {
                case BodyWord::vertexRef:
                    if (word >= w.vertexCount_) {
                        w.add(Rule::vertexRef, offset, position, word, w.vertexCount_, h.position,
                              h.id.type);
                    }
                    return;
                case BodyWord::heightRef:
                    if (word >= w.vertex2Count_) {
                        w.add(Rule::heightRef, offset, position, word, w.vertex2Count_, h.position,
                              h.id.type);
                    }
                    return;
                case BodyWord::textureData: {
                    const int64_t index = textureIndexOf(h.id.subtype, word);
                    if (index >= w.textureNames_)
                        w.add(Rule::textureRef, offset, position, index, w.textureNames_);
                    // Independent of the range test, so one word can give both findings. It relies
                    // on room_, which checkRoom sets before the words are read.
                    if (h.id.subtype != 0 && w.links_.inPropPath(w.room_)) {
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
        void overrun(const AttributeHead& h, int64_t present) {
            w.add(Rule::bodyOverrun, h.offset, h.position, h.id.type, h.count < 0 ? -1 : h.length,
                  present);
        }
        void noLast(const AttributeHead& h) {
            w.add(Rule::noLast, h.offset, h.position, h.id.type);
        }
    };

    void checkTrailer(PsdlReader& reader) {
        if (midnight_) {
            // No trailer rule is applied to this form; the bytes left unparsed go straight to the
            // sink, outside the findings and totals.
            const UnparsedBytes rest = readMidnightTrailer(reader, rooms_);
            sink_.unparsed(rest);
            return;
        }
        struct Rules {
            CheckWalk& w;
            void bounds(const TrailerBounds& b) {
                int64_t outside = 0;
                for (const std::array<float, 3>& v : w.vertices_) {
                    bool out = false;
                    for (int i = 0; i < 3; ++i)
                        out =
                            out || v[i] < b.min[i] - kBoundsSlack || v[i] > b.max[i] + kBoundsSlack;
                    if (out) ++outside;
                }
                if (outside != 0) w.add(Rule::bounds, b.offset, outside);
                w.flush(0);
            }
            void pathRoom(int64_t path, int64_t entry, uint64_t offset, int16_t stored) {
                // The range is tested on the converted room number, while the finding keeps the
                // stored value as it is in the file.
                const int64_t room = pathRoomNumber(stored);
                if (room < 1 || room > w.rooms_)
                    w.add(Rule::pathRoom, offset, path, entry, stored, w.rooms_);
                w.flush(0);
            }
        } rules{*this};
        readMidtownTrailer(reader, rooms_, rules);
        // Taken before the copy moves the reader on, because first counts from the start of these
        // bytes.
        const uint64_t restOffset = reader.offset();
        QuarlexSignatureRun signatures;
        reader.copyTrailingBytes(signatures);
        uint64_t first = 0;
        if (const uint64_t extra = signatures.extraFrom(&first)) {
            add(Rule::trailerExtra, restOffset + first, static_cast<int64_t>(extra));
        }
        flush(0);
    }

    void add(Rule rule, uint64_t offset, int64_t a = 0, int64_t b = 0, int64_t c = 0, int64_t d = 0,
             int64_t e = 0) {
        found_.push_back({rule, offset, {a, b, c, d, e}});
    }

    // Writes out the findings of room (0: the file) in the order of their offsets.
    void flush(int64_t room) {
        if (found_.empty()) return;
        // A room's findings are few and mostly in order already: an insertion sort, stable.
        for (size_t i = 1; i < found_.size(); ++i) {
            // The strict comparison keeps equal offsets in the order found, such as textureRef and
            // propTexture on one word. fewVertices moves ahead of the point findings made before
            // it, as it carries the offset of the room's head.
            for (size_t j = i; j > 0 && found_[j].offset < found_[j - 1].offset; --j)
                std::swap(found_[j], found_[j - 1]);
        }
        for (const RawFinding& f : found_) {
            message_.clear();
            describeFinding(f, context_, message_);
            const RuleInfo& info = ruleInfo(f.rule);
            Finding out;
            out.rule = f.rule;
            out.severity = info.severity;
            out.room = room;
            out.offset = f.offset;
            out.message = message_.view();
            ++totals_.bySeverity[static_cast<size_t>(info.severity)];
            if (started_) {
                sink_.finding(out);
            } else {
                // The message is copied because message_ is cleared for the next finding.
                held_.push_back({out, std::string(out.message)});
            }
        }
        found_.clear();
    }

    void startOutput() {
        if (started_) return;
        started_ = true;
        sink_.start(head_);
        for (auto& [f, text] : held_) {
            // Pointed at the copy only now: the view made in flush is into message_, and one made
            // earlier could break when held_ grew and moved its strings.
            f.message = text;
            sink_.finding(f);
        }
        held_.clear();
    }

    RoomLinks links_;
    bool midnight_;
    CheckSink& sink_;
    CheckHead head_;
    CheckTotals totals_;
    bool started_ = false;
    std::vector<std::pair<Finding, std::string>> held_;

    int64_t vertexCount_ = 0, vertex2Count_ = 0, textureNames_ = 0, rooms_ = 0;
    std::vector<std::array<float, 3>> vertices_;  // in file order: plan x, height, plan y
    int64_t room_ = 0;
    bool inTrailer_ = false;
    std::string truncatedField_;

    std::vector<RawFinding> found_;
    MessageContext context_;
    Message message_;
    std::vector<PerimeterPoint> points_;
    std::vector<OutlineCorner> corners_;
    std::vector<std::pair<int64_t, int64_t>> cornerPoints_;  // first and last point of each corner
    std::vector<uint16_t> cornerVertex_;
    std::vector<uint8_t> spikeEdges_;
    // One entry for each 16-bit neighbour number, so b needs no test as an index. Rooms count from
    // 1, so the initial 0 matches none, and storing the room's number saves a reset between rooms.
    std::vector<int64_t> backReported_ =
        std::vector<int64_t>(size_t(1) << 16, 0);  // by neighbour: the room that reported it
    AttributeDecoder decoder_;
};

}  // namespace

CheckTotals checkPsdl(ByteSource& quickRead, ByteSource& source, const CheckOptions& options,
                      CheckSink& sink) {
    // The links are needed in full before the walk, because a room can name a neighbour that comes
    // later in the file.
    RoomLinks links = RoomLinks::gather(quickRead, options.midnightForm);
    // Puts quickRead back at its start, which the walk needs when source is the same object.
    if (!quickRead.rewind()) throwFileError("relire", quickRead.name(), errno);
    CheckWalk walk(std::move(links), options, sink);
    return walk.run(source);
}

}  // namespace quarlex
