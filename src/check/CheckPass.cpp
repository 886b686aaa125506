#include "check/CheckPass.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "check/CheckLinks.h"
#include "check/CheckMessages.h"
#include "check/RoomChecker.h"
#include "common/Error.h"
#include "common/LineFormat.h"
#include "common/LittleEndian.h"
#include "common/OrderedBlocks.h"
#include "psdl/PsdlAttributes.h"
#include "psdl/PsdlReader.h"
#include "psdl/PsdlTrailer.h"

namespace quarlex {

namespace {

inline constexpr int64_t kGameTextureLimit = 511;
inline constexpr float kBoundsSlack = 0.01f;
inline constexpr size_t kBlockFindings = kCheckFindingsHeld;

// The findings of blocks of whole rooms, found and put into the sink's texts on worker threads
// and handed to the sink in file order: a room's findings depend on its own records and the
// tables alone. A room split across two reads of the file is checked on the calling thread. A
// block holds kBlockFindings findings at most: a worker gives up a block with more, and it is
// checked again on the calling thread in its turn, its findings handed out as they are made.
class RoomBlocks {
  public:
    // Takes a block's findings and their texts, in file order, on the calling thread.
    using Emit = std::function<void(FindingBlock&, std::string*)>;

    // Whole rooms per block: few blocks, where rooms have few findings; where the last block
    // handed out had a finding in more than one room in eight, blocks small enough that those in
    // flight stay small beside the input.
    static constexpr int64_t kSparseBlockRooms = 2048, kDenseBlockRooms = 128;
    int64_t blockRooms() const { return dense_ ? kDenseBlockRooms : kSparseBlockRooms; }

    RoomBlocks(const CheckTables& tables, CheckSink& sink, bool midnightForm,
               const std::string& inputName, bool callerOnly, Emit emit)
        : t_(tables),
          sink_(sink),
          texts_(sink.blockTexts()),
          midnight_(midnightForm),
          inputName_(inputName),
          emit_(std::move(emit)),
          caller_(tables),
          blocks_(
              kInFlight, callerOnly, [this] { return newWorker(); },
              [this](Block& block, RoomChecker& checker) { make(block, checker); },
              [this](Block& block) { handOn(block); }) {
        spill_.texts.resize(texts_);
        caller_.setSpill(kBlockFindings, [this](RoomChecker& c) {
            c.flush(c.room(), t_.context, spill_.found);
            handOnSpill();
        });
    }

    // Rooms first.. whose records are the bytes given, at offset in the file.
    void addWhole(std::string_view bytes, uint64_t offset, int64_t first, int64_t count) {
        std::unique_ptr<Block> block = newBlock();
        block->records.assign(bytes);
        block->offset = offset;
        block->first = first;
        block->count = count;
        blocks_.addToMake(std::move(block));
    }
    // Room r read field by field by checker from the file's reader, here; a file that ends
    // among its records leaves its findings so far in checker.
    void addRead(PsdlReader& reader, int64_t r, RoomChecker& checker) {
        checker.checkRoom(reader, r);
        std::unique_ptr<Block> block = newBlock();
        block->first = r;
        block->count = 1;
        checker.flush(r, t_.context, block->found);
        finishBlock(*block);
        blocks_.addMade(std::move(block));
    }
    // Hands every block to the sink, in order: after this, findings may go to the sink at once.
    void finish() { blocks_.finish(); }

  private:
    struct Block {
        std::string records;
        uint64_t offset = 0;
        int64_t first = 0, count = 0;
        bool tooDense = false;  // given up by its worker: checked again in its turn
        FindingBlock found;
        std::vector<std::string> texts;
    };
    // Thrown by a worker's checker at the block's limit.
    struct TooDense {};
    // The blocks made or being made at a time.
    static constexpr size_t kInFlight = 5;

    std::unique_ptr<Block> newBlock() {
        std::unique_ptr<Block> block = blocks_.newBlock();
        block->texts.resize(texts_);
        block->found.clear();
        return block;
    }
    std::unique_ptr<RoomChecker> newWorker() {
        auto checker = std::make_unique<RoomChecker>(t_);
        checker->setSpill(kBlockFindings, [](RoomChecker&) { throw TooDense{}; });
        return checker;
    }
    void handOn(Block& block) {
        if (block.tooDense) {
            dense_ = true;
            checkHere(block);
            return;
        }
        dense_ = 8 * static_cast<int64_t>(block.found.findings().size()) > block.count;
        emit_(block.found, block.texts.data());
    }
    void make(Block& block, RoomChecker& checker) {
        ViewByteSource records(block.records, inputName_);
        PsdlReader reader(records, midnight_, std::max<size_t>(block.records.size(), 64));
        reader.countFrom(block.offset);
        block.tooDense = false;
        try {
            for (int64_t r = block.first; r < block.first + block.count; ++r) {
                const size_t held = block.found.findings().size();
                if (held >= kBlockFindings) throw TooDense{};
                checker.setLimit(kBlockFindings - held);
                checker.checkRoom(reader, r);
                checker.flush(r, t_.context, block.found);
            }
        } catch (const TooDense&) {
            checker.discard();
            block.found.clear();
            block.tooDense = true;
            return;
        }
        finishBlock(block);
    }
    // The rooms of a block given up by its worker, on the calling thread in the block's turn.
    void checkHere(Block& block) {
        ViewByteSource records(block.records, inputName_);
        PsdlReader reader(records, midnight_, std::max<size_t>(block.records.size(), 64));
        reader.countFrom(block.offset);
        for (int64_t r = block.first; r < block.first + block.count; ++r) {
            caller_.checkRoom(reader, r);
            caller_.flush(r, t_.context, spill_.found);
            if (spill_.found.findings().size() >= kBlockFindings) handOnSpill();
        }
        if (!spill_.found.empty()) handOnSpill();
    }
    void handOnSpill() {
        finishBlock(spill_);
        emit_(spill_.found, spill_.texts.data());
        spill_.found.clear();
    }
    void finishBlock(Block& block) const {
        block.found.seal();
        for (size_t i = 0; i < texts_; ++i) {
            block.texts[i].clear();
            if (!block.found.empty()) sink_.formatBlock(i, block.found, block.texts[i]);
        }
    }

    const CheckTables& t_;
    CheckSink& sink_;
    size_t texts_;
    bool midnight_;
    const std::string& inputName_;
    Emit emit_;
    bool dense_ = true;                         // until a block has shown otherwise
    RoomChecker caller_;                        // the blocks given up, checked again
    Block spill_;                               // what caller_ hands out
    OrderedBlocks<Block, RoomChecker> blocks_;  // last: its workers stop before the rest goes
};

class CheckWalk {
  public:
    // midnightForm: the form of the file's magic; again reads the file's bytes again.
    CheckWalk(RoomLinks links, bool midnightForm, const CheckOptions& options, CheckSink& sink,
              ByteSource& again)
        : midnight_(midnightForm),
          chosenMidnight_(options.midnightForm),
          callerOnly_(options.callerOnly),
          bufferSize_(options.bufferSize),
          sink_(sink),
          again_(again),
          main_(t_),
          fileTexts_(sink.blockTexts()) {
        t_.links = std::move(links);
        t_.context.midnight = midnight_;
        t_.context.vertices = &t_.vertices;
        // Past the limit, the findings held go out at once, after the blocks before them.
        main_.setSpill(kBlockFindings, [this](RoomChecker&) {
            if (blocks_) blocks_->finish();
            flush(main_.room());
        });
    }

    CheckTotals run(ByteSource& source) {
        head_.file = source.name();
        head_.midnightChosen = midnight_;
        PsdlReader reader(source, midnight_, bufferSize_);
        try {
            readSections(reader);
            checkRooms(reader, source.name());
            t_.links.releaseNeighbours();
            main_.setRoom(0);
            inTrailer_ = true;
            checkTrailer(reader);
        } catch (const PsdlTruncated& t) {
            flush(main_.room());
            truncatedField_ = t.field();
            t_.context.truncatedField = truncatedField_;
            main_.add(inTrailer_ ? Rule::trailerShort : Rule::truncated, t.offset());
            flush(main_.room());
        }
        startOutput();
        sink_.finish(totals_);
        return totals_;
    }

  private:
    void readSections(PsdlReader& reader) {
        const uint32_t magic = reader.readHeaderField(PsdlField::headerWord1);
        head_.formText = shownMagic(magic);
        t_.context.formText = head_.formText;
        head_.magicForm = formOfMagic(magic);
        if (head_.magicForm == PsdlForm::unknown) throw Error(notPsdlMessage(magic, head_.file));
        if ((head_.magicForm == PsdlForm::midnight) != chosenMidnight_) main_.add(Rule::form, 0);
        flush(0);
        reader.readHeaderField(PsdlField::headerWord2);
        const auto vertexCount =
            static_cast<int32_t>(reader.readHeaderField(PsdlField::vertexCount));
        if (vertexCount > kPerimeterVertexLimit) main_.add(Rule::vertexLimit, 8, vertexCount);
        flush(0);

        t_.vertexCount = entryCount(vertexCount);
        vertexOffset_ = reader.offset();
        const int64_t kept = std::min(t_.vertexCount, kPerimeterVertexLimit);
        for (int64_t i = 1; i <= kept; ++i) {
            const PsdlVertex v = reader.readVertex(i);
            t_.vertices.push_back({v.x, v.z, v.y});
        }
        reader.readRecordBlocks(PsdlReader::RecordKind::vertex, 0, kept + 1, t_.vertexCount,
                                [](const char*, int64_t, int64_t) {});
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
    void checkRooms(PsdlReader& reader, const std::string& name) {
        RoomBlocks blocks(t_, sink_, midnight_, name, callerOnly_,
                          [this](FindingBlock& block, std::string* texts) { emit(block, texts); });
        blocks_ = &blocks;
        try {
            for (int64_t r = 1; r <= t_.rooms;) {
                int64_t next = r;
                const int64_t last = std::min(t_.rooms, r + blocks.blockRooms() - 1);
                const uint64_t at = reader.offset();
                const std::string_view whole = reader.wholePolygons(&next, last, t_.rooms + 1);
                if (!whole.empty()) {
                    blocks.addWhole(whole, at, r, next - r);
                    r = next;
                } else {
                    blocks.addRead(reader, r, main_);
                    ++r;
                }
            }
        } catch (const PsdlTruncated&) {
            blocks.finish();
            blocks_ = nullptr;
            throw;
        } catch (...) {
            blocks_ = nullptr;
            throw;
        }
        blocks.finish();
        blocks_ = nullptr;
    }

    void checkTrailer(PsdlReader& reader) {
        if (midnight_) {
            const UnparsedBytes rest = readMidnightTrailer(reader, t_.rooms);
            sink_.unparsed(rest);
            return;
        }
        struct Rules {
            CheckWalk& w;
            void bounds(const TrailerBounds& b) {
                const int64_t outside = w.verticesOutside(b);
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

    // The vertices outside bounds b by more than the slack: those kept, then the others read
    // again from the file.
    int64_t verticesOutside(const TrailerBounds& b) {
        const auto outside = [&](const float v[3]) {
            bool out = false;
            for (int i = 0; i < 3; ++i)
                out = out || v[i] < b.min[i] - kBoundsSlack || v[i] > b.max[i] + kBoundsSlack;
            return out;
        };
        int64_t count = 0;
        for (const std::array<float, 3>& v : t_.vertices) count += outside(v.data());
        if (t_.vertexCount <= static_cast<int64_t>(t_.vertices.size())) return count;
        constexpr size_t kRecords = 4096;
        std::string buffer(12 * kRecords, '\0');
        int64_t done = static_cast<int64_t>(t_.vertices.size());
        while (done < t_.vertexCount) {
            const auto n = static_cast<size_t>(std::min<int64_t>(kRecords, t_.vertexCount - done));
            const uint64_t at = vertexOffset_ + 12 * static_cast<uint64_t>(done);
            if (again_.readAt(at, buffer.data(), 12 * n) != 12 * n)
                throw Error("« " + again_.name() + " » a changé pendant la vérification");
            for (size_t k = 0; k < n; ++k) {
                const char* r = buffer.data() + 12 * k;
                const float v[3] = {le::loadFloat(r), le::loadFloat(r + 4), le::loadFloat(r + 8)};
                count += outside(v);
            }
            done += static_cast<int64_t>(n);
        }
        return count;
    }

    // Hands out the findings main_ holds, as those of room (0: the file).
    void flush(int64_t room) {
        main_.flush(room, t_.context, fileBlock_);
        if (fileBlock_.empty()) return;
        fileBlock_.seal();
        if (started_) {
            for (size_t i = 0; i < fileTexts_.size(); ++i) {
                fileTexts_[i].clear();
                sink_.formatBlock(i, fileBlock_, fileTexts_[i]);
            }
        }
        emit(fileBlock_, fileTexts_.data());
        fileBlock_.clear();
    }

    void emit(FindingBlock& block, std::string* texts) {
        for (const Finding& f : block.findings())
            ++totals_.bySeverity[static_cast<size_t>(f.severity)];
        if (started_) {
            sink_.findings(block, texts);
            return;
        }
        for (const Finding& f : block.findings()) held_.push_back({f, std::string(f.message)});
    }

    void startOutput() {
        if (started_) return;
        started_ = true;
        sink_.start(head_);
        for (auto& [f, text] : held_) {
            f.message = text;
            sink_.finding(f);
        }
        held_.clear();
    }

    CheckTables t_;
    bool midnight_;        // the form read: the magic's
    bool chosenMidnight_;  // the form chosen
    bool callerOnly_;
    size_t bufferSize_;
    CheckSink& sink_;
    ByteSource& again_;
    uint64_t vertexOffset_ = 0;
    RoomBlocks* blocks_ = nullptr;  // while the rooms are walked
    RoomChecker main_;              // the file's own findings, and the rooms read field by field
    CheckHead head_;
    CheckTotals totals_;
    bool started_ = false;
    std::vector<std::pair<Finding, std::string>> held_;
    bool inTrailer_ = false;
    std::string truncatedField_;
    FindingBlock fileBlock_;
    std::vector<std::string> fileTexts_;
};

}  // namespace

CheckTotals checkPsdl(ByteSource& quickRead, ByteSource& source, const CheckOptions& options,
                      CheckSink& sink) {
    // The form is the magic's; a file too short for one is read in the form chosen.
    bool midnight = options.midnightForm;
    char magic[4];
    if (quickRead.readAt(0, magic, 4) == 4) {
        const uint32_t word = le::load32(magic);
        const PsdlForm form = formOfMagic(word);
        if (form == PsdlForm::unknown) throw Error(notPsdlMessage(word, quickRead.name()));
        midnight = form == PsdlForm::midnight;
    }
    RoomLinks links = RoomLinks::gather(quickRead, midnight, options.bufferSize);
    if (!quickRead.rewind()) throwFileError("relire", quickRead.name(), errno);
    CheckWalk walk(std::move(links), midnight, options, sink, quickRead);
    return walk.run(source);
}

}  // namespace quarlex
