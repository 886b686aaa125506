#include "check/CheckPass.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "check/CheckLinks.h"
#include "check/CheckMessages.h"
#include "check/RoomOutline.h"
#include "common/BlockPipeline.h"
#include "common/LineFormat.h"
#include "common/LittleEndian.h"
#include "psdl/PsdlAttributes.h"
#include "psdl/PsdlReader.h"
#include "psdl/PsdlTrailer.h"

namespace quarlex {

namespace {

inline constexpr int64_t kGameTextureLimit = 511;
inline constexpr int64_t kPerimeterVertexLimit = 65536;
inline constexpr float kBoundsSlack = 0.01f;

// What every room's rules read, set before the rooms are walked and left alone during the walk.
struct CheckTables {
    int64_t vertexCount = 0, vertex2Count = 0, textureNames = 0, rooms = 0;
    std::vector<std::array<float, 3>> vertices;  // in file order: plan x, height, plan y
    RoomLinks links;
    MessageContext context;
};

// One perimeter point as read.
struct PerimeterPoint {
    uint16_t vertex, neighbour;
};

// A room's records as they lie in a block of whole rooms, read in place.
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

  private:
    const char* start_;
    const char* at_;
    uint64_t offset_;
};

// Applies the rules of one room at a time and puts its findings into words; one per thread.
class RoomChecker {
  public:
    explicit RoomChecker(const CheckTables& tables) : t_(tables) {}

    // The room being read: its findings so far stay here until flush().
    int64_t room() const { return room_; }
    void setRoom(int64_t r) { room_ = r; }

    // Room r, whose records come from in (RoomSpan or RoomFields).
    template <class Records>
    void checkRoom(Records& reader, int64_t r) {
        room_ = r;
        const uint64_t headOffset = reader.offset();
        const PolygonHead head = reader.readPolygonHead(r);
        const uint64_t pointsOffset = headOffset + 8;
        const int64_t pointEntries = entryCount(head.pointCount);
        points_.clear();
        bool vertexOutOfRange = false;
        reader.readPoints(r, pointEntries, [&](int64_t k, PolygonPoint point) {
            const auto v = static_cast<uint16_t>(point.vertexIndex);
            const auto b = static_cast<uint16_t>(point.linkedPolygon);
            const uint64_t at = pointsOffset + 4 * static_cast<uint64_t>(k - 1);
            if (v >= t_.vertexCount) {
                add(Rule::vertexRange, at, k, v, t_.vertexCount);
                vertexOutOfRange = true;
            }
            if (b > t_.rooms) {
                add(Rule::neighbourRange, at + 2, k, b, t_.rooms);
            } else if (b != 0 && b != r && !backReported_[b] && !t_.links.hasNeighbour(b, r)) {
                // One finding per neighbour without an edge back, at its first point.
                backReported_[b] = 1;
                add(Rule::neighbourBack, at + 2, k, b, r);
            }
            points_.push_back({v, b});
        });
        for (const PerimeterPoint& p : points_) backReported_[p.neighbour] = 0;
        const int64_t distinctCount = distinctVertices();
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
    }

    void add(Rule rule, uint64_t offset, int64_t a = 0, int64_t b = 0, int64_t c = 0, int64_t d = 0,
             int64_t e = 0) {
        found_.push_back({rule, offset, {a, b, c, d, e}});
    }

    // Puts the findings of room (0: the file) into words at the end of out, in the order of their
    // offsets.
    void flush(int64_t room, const MessageContext& context, FindingBlock& out) {
        if (found_.empty()) return;
        // A room's findings are few and mostly in order already: an insertion sort, stable.
        for (size_t i = 1; i < found_.size(); ++i) {
            for (size_t j = i; j > 0 && found_[j].offset < found_[j - 1].offset; --j)
                std::swap(found_[j], found_[j - 1]);
        }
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

  private:
    // How many different vertices the perimeter names; stops counting at 3, all the rule needs.
    int64_t distinctVertices() const {
        int64_t n = 0;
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
            if (!corners_.empty() && cornerVertex_.back() == p.vertex) {
                corners_.back().neighbour = p.neighbour;
                cornerPoints_.back().second = static_cast<int64_t>(k) + 1;
                continue;
            }
            const std::array<float, 3>& v = t_.vertices[p.vertex];
            corners_.push_back({v[0], v[2], p.neighbour});
            cornerPoints_.push_back({static_cast<int64_t>(k) + 1, static_cast<int64_t>(k) + 1});
            cornerVertex_.push_back(p.vertex);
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
                const int64_t k = cornerPoints_[i].first;
                add(Rule::spike, pointOffset(k), k, cornerVertex_[i],
                    cornerVertex_[(i + m - 1) % m], cornerVertex_[(i + 1) % m]);
            },
            [&](size_t i) {
                const int64_t k = cornerPoints_[i].second;
                add(Rule::slit, pointOffset(k) + 2, k, cornerVertex_[i],
                    cornerVertex_[(i + 1) % m]);
            });
        cornerVertex_.clear();
    }

    // The attribute rules, on the decoder's events.
    struct AttributeRules {
        RoomChecker& w;
        void attribute(const AttributeHead& h) {
            const uint8_t fixed = fixedAttributeSubtype(h.id.type);
            if (fixed != 0 && h.id.subtype != fixed) {
                w.add(Rule::fixedSubtype, h.offset, h.position, h.id.type, h.id.subtype, fixed);
            }
        }
        void bodyWord(const AttributeHead& h, int64_t, BodyWord label, uint16_t word,
                      int64_t position, uint64_t offset) {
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
        void overrun(const AttributeHead& h, int64_t present) {
            w.add(Rule::bodyOverrun, h.offset, h.position, h.id.type, h.count < 0 ? -1 : h.length,
                  present);
        }
        void noLast(const AttributeHead& h) {
            w.add(Rule::noLast, h.offset, h.position, h.id.type);
        }
    };

    const CheckTables& t_;
    int64_t room_ = 0;
    std::vector<RawFinding> found_;
    Message message_;
    std::vector<PerimeterPoint> points_;
    std::vector<OutlineCorner> corners_;
    std::vector<std::pair<int64_t, int64_t>> cornerPoints_;  // first and last point of each corner
    std::vector<uint16_t> cornerVertex_;
    std::vector<uint8_t> spikeEdges_;
    // By neighbour: whether the room being read reported it; cleared after each room's points.
    std::vector<uint8_t> backReported_ = std::vector<uint8_t>(size_t(1) << 16, 0);
    AttributeDecoder decoder_;
};

// The check's blocks: whole rooms found on worker threads, and what the calling thread hands in
// between them (the head, the file's own findings, the unparsed bytes, the end), each block's
// findings put into the bytes of every text form where they are found. Output 0 takes the
// findings (and counts them); output 1 + i writes the bytes of printer i.
class CheckBlocks {
  public:
    // Whole rooms per block: few blocks, where rooms have few findings; where the last block
    // handed out had a finding in more than one room in eight, blocks small enough that those in
    // flight stay small beside the input.
    static constexpr int64_t kSparseBlockRooms = 4096, kDenseBlockRooms = 256;
    int64_t blockRooms() const { return dense_ ? kDenseBlockRooms : kSparseBlockRooms; }

    CheckBlocks(const CheckTables& tables, const CheckOutputs& outputs, bool midnightForm,
                const std::string& inputName, PassThreads threads)
        : t_(tables),
          outputs_(outputs),
          midnight_(midnightForm),
          inputName_(inputName),
          firstWritten_(outputs.printers.size(), false),
          printed_(outputs.printers.size()),
          blocks_(
              shape(threads, outputs), [this] { return std::make_unique<RoomChecker>(t_); },
              [this](Block& block, RoomChecker& checker) { make(block, checker); },
              [this](Block& block, size_t output) { write(block, output); }) {}

    void head(const CheckHead& head) {
        Block& block = fresh(Kind::head);
        block.head = &head;
        for (size_t i = 0; i < outputs_.printers.size(); ++i)
            outputs_.printers[i]->head(head, block.texts[i]);
        blocks_.submit(0, true);
    }
    // Rooms first.. whose records are the bytes given, at offset in the file.
    void addWhole(std::string_view bytes, uint64_t offset, int64_t first, int64_t count) {
        Block& block = fresh(Kind::findings);
        block.records.assign(bytes);
        block.offset = offset;
        block.first = first;
        block.count = count;
        blocks_.submit(bytes.size());
    }
    // Room r read field by field by checker from the file's reader, here; a file that ends
    // among its records leaves its findings so far in checker.
    void addRead(PsdlReader& reader, int64_t r, RoomChecker& checker) {
        checker.checkRoom(reader, r);
        Block& block = fresh(Kind::findings);
        block.count = 1;
        checker.flush(r, t_.context, block.found);
        finishBlock(block);
        blocks_.submit(0, true);
    }
    // Findings made here (those of the file as a whole, or held until the head).
    void addFound(const FindingBlock& found) {
        Block& block = fresh(Kind::findings);
        block.found = found;
        finishBlock(block);
        blocks_.submit(0, true);
    }
    void unparsed(const UnparsedBytes& bytes) {
        Block& block = fresh(Kind::unparsed);
        block.unparsed = bytes;
        for (size_t i = 0; i < outputs_.printers.size(); ++i)
            outputs_.printers[i]->unparsed(bytes, block.texts[i]);
        blocks_.submit(0, true);
    }
    // The summary, once every block is written; returns the totals.
    CheckTotals finish() {
        fresh(Kind::end);
        blocks_.submit(0, true);
        blocks_.finish();
        return totals_;
    }
    // Every block handed in so far made and written: the rooms' tables are no longer read.
    void drain() { blocks_.drain(); }

  private:
    enum class Kind { head, findings, unparsed, end };
    struct Block {
        Kind kind = Kind::findings;
        std::string records;
        uint64_t offset = 0;
        int64_t first = 0, count = 0;
        FindingBlock found;
        std::vector<TextBuffer> texts;  // by printer
        const CheckHead* head = nullptr;
        UnparsedBytes unparsed;
    };
    using Blocks = BlockPipeline<Block, RoomChecker>;

    static Blocks::Shape shape(PassThreads threads, const CheckOutputs& outputs) {
        Blocks::Shape s;
        s.threads = threads;
        s.inFlight = 8;
        s.outputs = 1 + outputs.printers.size();
        return s;
    }
    Block& fresh(Kind kind) {
        Block& block = blocks_.next();
        block.kind = kind;
        block.found.clear();
        block.texts.resize(outputs_.printers.size());
        for (TextBuffer& t : block.texts) t.clear();
        block.count = 0;
        return block;
    }
    void make(Block& block, RoomChecker& checker) {
        RoomSpan reader(block.records.data(), block.offset);
        for (int64_t r = block.first; r < block.first + block.count; ++r) {
            checker.checkRoom(reader, r);
            checker.flush(r, t_.context, block.found);
        }
        finishBlock(block);
    }
    void finishBlock(Block& block) const {
        block.found.seal();
        if (block.found.empty()) return;
        for (size_t i = 0; i < outputs_.printers.size(); ++i)
            outputs_.printers[i]->findings(block.found, block.texts[i]);
    }

    void write(Block& block, size_t output) {
        if (output == 0) {
            takeFindings(block);
            return;
        }
        const size_t i = output - 1;
        const CheckPrinter& printer = *outputs_.printers[i];
        std::string_view text = block.texts[i].view();
        if (block.kind == Kind::findings) {
            printed_[i].add(block.found.counted());
            if (!block.found.empty() && !firstWritten_[i]) {
                firstWritten_[i] = true;
                text.remove_prefix(printer.separatorLength());
            }
        } else if (block.kind == Kind::end) {
            printer.summary(printed_[i], block.texts[i]);
            text = block.texts[i].view();
        }
        printer.sink().write(text.data(), text.size());
    }
    void takeFindings(Block& block) {
        CheckSink* const sink = outputs_.findings;
        switch (block.kind) {
            case Kind::head:
                if (sink) sink->start(*block.head);
                return;
            case Kind::findings:
                dense_ = 8 * static_cast<int64_t>(block.found.findings().size()) > block.count;
                totals_.add(block.found.counted());
                if (sink && !block.found.empty()) sink->findings(block.found);
                return;
            case Kind::unparsed:
                if (sink) sink->unparsed(block.unparsed);
                return;
            case Kind::end:
                if (sink) sink->finish(totals_);
                return;
        }
    }

    const CheckTables& t_;
    const CheckOutputs& outputs_;
    bool midnight_;
    const std::string& inputName_;
    // Set by the findings' writer, read by the reader: it changes only the blocks' sizes.
    std::atomic<bool> dense_{true};      // until a block has shown otherwise
    CheckTotals totals_;                 // by the findings' writer
    std::vector<uint8_t> firstWritten_;  // by printer, each by its own writer
    std::vector<CheckTotals> printed_;   // by printer: the findings written so far
    Blocks blocks_;                      // last: its threads stop before the rest goes
};

class CheckWalk {
  public:
    CheckWalk(RoomLinks links, const CheckOptions& options, const CheckOutputs& outputs,
              const std::string& inputName)
        : midnight_(options.midnightForm),
          main_(t_),
          blocks_(t_, outputs, midnight_, inputName, options.threads) {
        t_.links = std::move(links);
        t_.context.midnight = midnight_;
    }

    CheckTotals run(ByteSource& source) {
        head_.file = source.name();
        head_.midnightChosen = midnight_;
        PsdlReader reader(source, midnight_);
        try {
            readSections(reader);
            checkRooms(reader);
            blocks_.drain();
            t_.links.releaseNeighbours();
            main_.setRoom(0);
            inTrailer_ = true;
            checkTrailer(reader);
        } catch (const PsdlTruncated& t) {
            // The rooms' blocks are done before the context their messages read changes.
            blocks_.drain();
            flush(main_.room());
            truncatedField_ = t.field();
            t_.context.truncatedField = truncatedField_;
            main_.add(inTrailer_ ? Rule::trailerShort : Rule::truncated, t.offset());
            flush(main_.room());
        }
        startOutput();
        return blocks_.finish();
    }

  private:
    void readSections(PsdlReader& reader) {
        const uint32_t magic = reader.readHeaderField(PsdlField::headerWord1);
        head_.formText = shownMagic(magic);
        t_.context.formText = head_.formText;
        head_.magicForm = formOfMagic(magic);
        if (head_.magicForm == PsdlForm::unknown)
            main_.add(Rule::magic, 0);
        else if ((head_.magicForm == PsdlForm::midnight) != midnight_)
            main_.add(Rule::form, 0);
        flush(0);
        reader.readHeaderField(PsdlField::headerWord2);
        const auto vertexCount =
            static_cast<int32_t>(reader.readHeaderField(PsdlField::vertexCount));
        if (vertexCount > kPerimeterVertexLimit) main_.add(Rule::vertexLimit, 8, vertexCount);
        flush(0);

        t_.vertexCount = entryCount(vertexCount);
        for (int64_t i = 1; i <= t_.vertexCount; ++i) {
            const PsdlVertex v = reader.readVertex(i);
            t_.vertices.push_back({v.x, v.z, v.y});
        }
        t_.vertex2Count = entryCount(reader.readVertex2Count());
        reader.readRecordBlocks(PsdlReader::RecordKind::vertex2Value, 0, 1, t_.vertex2Count,
                                [](const char*, int64_t, int64_t) {});
        const int32_t storedTextureCount = reader.readStoredTextureCount();
        t_.textureNames = storedEntryCount(storedTextureCount);
        if (t_.textureNames > kGameTextureLimit)
            main_.add(Rule::textureLimit, reader.offsets().storedTextureCount, t_.textureNames);
        flush(0);
        for (int64_t i = 1; i <= t_.textureNames; ++i) reader.readTextureName(i);
        t_.rooms = storedEntryCount(reader.readPolygonSectionHead().storedPolygonCount);
        head_.rooms = t_.rooms;
        startOutput();
    }

    // The rooms in blocks of those that lie whole in the read buffer; a file that ends among
    // them hands out every room before, and the one it ends in keeps its findings in main_.
    void checkRooms(PsdlReader& reader) {
        for (int64_t r = 1; r <= t_.rooms;) {
            int64_t next = r;
            const int64_t last = std::min(t_.rooms, r + blocks_.blockRooms() - 1);
            const uint64_t at = reader.offset();
            const std::string_view whole = reader.wholePolygons(&next, last, t_.rooms + 1);
            if (!whole.empty()) {
                blocks_.addWhole(whole, at, r, next - r);
                r = next;
            } else {
                blocks_.addRead(reader, r, main_);
                ++r;
            }
        }
    }

    void checkTrailer(PsdlReader& reader) {
        if (midnight_) {
            const UnparsedBytes rest = readMidnightTrailer(reader, t_.rooms);
            blocks_.unparsed(rest);
            return;
        }
        struct Rules {
            CheckWalk& w;
            void bounds(const TrailerBounds& b) {
                int64_t outside = 0;
                for (const std::array<float, 3>& v : w.t_.vertices) {
                    bool out = false;
                    for (int i = 0; i < 3; ++i)
                        out =
                            out || v[i] < b.min[i] - kBoundsSlack || v[i] > b.max[i] + kBoundsSlack;
                    if (out) ++outside;
                }
                if (outside != 0) w.main_.add(Rule::bounds, b.offset, outside);
                w.flush(0);
            }
            void pathRoom(int64_t path, int64_t entry, uint64_t offset, int16_t stored) {
                const int64_t room = pathRoomNumber(stored);
                if (room < 1 || room > w.t_.rooms)
                    w.main_.add(Rule::pathRoom, offset, path, entry, stored, w.t_.rooms);
                w.flush(0);
            }
        } rules{*this};
        readMidtownTrailer(reader, t_.rooms, rules);
        const uint64_t restOffset = reader.offset();
        QuarlexSignatureRun signatures;
        reader.copyTrailingBytes(signatures);
        uint64_t first = 0;
        if (const uint64_t extra = signatures.extraFrom(&first)) {
            main_.add(Rule::trailerExtra, restOffset + first, static_cast<int64_t>(extra));
        }
        flush(0);
    }

    // Hands out the findings main_ holds, as those of room (0: the file); before the head,
    // they wait for it.
    void flush(int64_t room) {
        if (started_) {
            fileBlock_.clear();
            main_.flush(room, t_.context, fileBlock_);
            if (!fileBlock_.empty()) blocks_.addFound(fileBlock_);
            return;
        }
        main_.flush(room, t_.context, held_);
    }

    void startOutput() {
        if (started_) return;
        started_ = true;
        blocks_.head(head_);
        if (!held_.empty()) blocks_.addFound(held_);
    }

    CheckTables t_;
    bool midnight_;
    RoomChecker main_;  // the file's own findings, and the rooms read field by field
    CheckHead head_;
    bool started_ = false;
    FindingBlock held_;  // the findings before the head
    bool inTrailer_ = false;
    std::string truncatedField_;
    FindingBlock fileBlock_;
    CheckBlocks blocks_;  // last: its threads stop before the rest goes
};

}  // namespace

CheckTotals checkPsdl(ByteSource& quickRead, ByteSource& source, const CheckOptions& options,
                      const CheckOutputs& outputs) {
    RoomLinks links = RoomLinks::gather(quickRead, options.midnightForm);
    if (!quickRead.rewind()) throwFileError("relire", quickRead.name(), errno);
    CheckWalk walk(std::move(links), options, outputs, source.name());
    return walk.run(source);
}

}  // namespace quarlex
