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
#include "check/RoomChecker.h"
#include "common/BlockPipeline.h"
#include "common/Error.h"
#include "common/LineFormat.h"
#include "common/LittleEndian.h"
#include "common/Translate.h"
#include "psdl/PsdlAttributes.h"
#include "psdl/PsdlReader.h"
#include "psdl/PsdlTrailer.h"

namespace quarlex {

namespace {

inline constexpr int64_t kGameTextureLimit = 511;
inline constexpr float kBoundsSlack = 0.01f;
inline constexpr size_t kBlockFindings = kCheckFindingsHeld;

// The check's blocks: whole rooms found on worker threads, and what the calling thread hands in
// between them (the head, the file's own findings, the unparsed bytes, the end), each block's
// findings put into the bytes of every text form where they are found. Output 0 takes the
// findings (and counts them); output 1 + i writes the bytes of printer i. A block holds
// kBlockFindings findings at most: a worker gives up a block with more, and each writer checks
// its rooms again in its turn, handing its findings out as they are made.
class CheckBlocks {
  public:
    // Whole rooms per block: few blocks, where rooms have few findings; where the last block
    // handed out had a finding in more than one room in eight, blocks small enough that those in
    // flight stay small beside the input.
    static constexpr int64_t kSparseBlockRooms = 8192, kDenseBlockRooms = 256;
    int64_t blockRooms() const { return denseBlock_ ? kDenseBlockRooms : kSparseBlockRooms; }

    CheckBlocks(const CheckTables& tables, const CheckOutputs& outputs, PassThreads threads,
                ByteSource& input)
        : t_(tables),
          outputs_(outputs),
          firstWritten_(outputs.printers.size(), false),
          printed_(outputs.printers.size()),
          dense_(1 + outputs.printers.size()),
          blocks_(
              shape(threads, outputs, input), [this] { return newWorker(); },
              [this](Block& block, RoomChecker& checker) {
                  make(block, block.records.data(), checker);
                  made_.fetch_add(1, std::memory_order_relaxed);
              },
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
        block.offset = offset;
        block.first = first;
        block.count = count;
        if (makeHere()) {
            // Read in place; a block given up keeps its records for the writers.
            make(block, bytes.data(), ownChecker());
            if (block.tooDense) block.records.assign(bytes);
            blocks_.submit(bytes.size(), true);
            return;
        }
        block.records.assign(bytes);
        ++handed_;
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
        bool tooDense = false;  // given up by its worker: each writer checks it again
        FindingBlock found;
        std::vector<TextBuffer> texts;  // by printer
        const CheckHead* head = nullptr;
        UnparsedBytes unparsed;
    };
    using Blocks = BlockPipeline<Block, RoomChecker>;
    // Thrown by a worker's checker at the block's limit.
    struct TooDense {};
    // Thrown by a writer whose run has stopped: its block is not wanted.
    struct Stopped {};
    // What a writer needs to check a block given up by its worker again.
    struct DenseWriter {
        explicit DenseWriter(const CheckTables& t) : checker(t) {}
        RoomChecker checker;
        FindingBlock found;
        TextBuffer text;
    };

    static Blocks::Shape shape(PassThreads threads, const CheckOutputs& outputs,
                               ByteSource& input) {
        Blocks::Shape s;
        s.threads = threads;
        s.input = &input;
        s.inFlight = 8;
        s.outputs = 1 + outputs.printers.size();
        return s;
    }
    std::unique_ptr<RoomChecker> newWorker() {
        auto checker = std::make_unique<RoomChecker>(t_);
        checker->setSpill(kBlockFindings, [](RoomChecker&) { throw TooDense{}; });
        return checker;
    }
    Block& fresh(Kind kind) {
        Block& block = blocks_.next();
        block.kind = kind;
        block.tooDense = false;
        block.found.clear();
        block.texts.resize(outputs_.printers.size());
        for (TextBuffer& t : block.texts) t.clear();
        block.count = 0;
        return block;
    }
    // Whether the reader makes the next block of whole rooms itself: while the blocks' findings
    // are few (their writers light) and the workers have a block in hand and one waiting each, its
    // processor is better spent on rooms than on waiting for a free block.
    bool makeHere() const {
        if (denseBlock_.load(std::memory_order_relaxed)) return false;
        const uint64_t waiting = handed_ - made_.load(std::memory_order_relaxed);
        return waiting >= 2 * static_cast<uint64_t>(workers_);
    }
    RoomChecker& ownChecker() {
        if (!own_) own_ = newWorker();
        return *own_;
    }
    // The block's rooms, whose records start at records.
    void make(Block& block, const char* records, RoomChecker& checker) {
        RoomSpan reader(records, block.offset);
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
    // The rooms of a block given up by its worker, checked again by the writer of output, its
    // findings handed out in batches of kBlockFindings at most.
    void writeDense(Block& block, size_t output) {
        std::unique_ptr<DenseWriter>& w = dense_[output];
        if (!w) w = std::make_unique<DenseWriter>(t_);
        DenseWriter& d = *w;
        d.found.clear();
        d.checker.setSpill(kBlockFindings, [this, &d, output](RoomChecker& c) {
            c.flush(c.room(), t_.context, d.found);
            writeBatch(d, output);
        });
        RoomSpan reader(block.records.data(), block.offset);
        for (int64_t r = block.first; r < block.first + block.count; ++r) {
            d.checker.checkRoom(reader, r);
            d.checker.flush(r, t_.context, d.found);
            if (d.found.findings().size() >= kBlockFindings) writeBatch(d, output);
        }
        writeBatch(d, output);
    }
    void writeBatch(DenseWriter& d, size_t output) {
        // A dense block is long work: the run may have stopped meanwhile (a cancel, a failure),
        // and the calling thread hears of the work between batches when it does it itself.
        if (blocks_.stopped()) throw Stopped{};
        blocks_.beat();
        d.found.seal();
        if (output == 0) {
            denseBlock_ = true;
            totals_.add(d.found.counted());
            if (outputs_.findings && !d.found.empty()) outputs_.findings->findings(d.found);
        } else if (!d.found.empty()) {
            const size_t i = output - 1;
            const CheckPrinter& printer = *outputs_.printers[i];
            d.text.clear();
            printer.findings(d.found, d.text);
            printed_[i].add(d.found.counted());
            std::string_view text = d.text.view();
            if (!firstWritten_[i]) {
                firstWritten_[i] = true;
                text.remove_prefix(printer.separatorLength());
            }
            printer.sink().write(text.data(), text.size());
        }
        d.found.clear();
    }
    void finishBlock(Block& block) const {
        block.found.seal();
        if (block.found.empty()) return;
        for (size_t i = 0; i < outputs_.printers.size(); ++i)
            outputs_.printers[i]->findings(block.found, block.texts[i]);
    }

    void write(Block& block, size_t output) {
        if (block.kind == Kind::findings && block.tooDense) {
            writeDense(block, output);
            return;
        }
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
                denseBlock_ = 8 * static_cast<int64_t>(block.found.findings().size()) > block.count;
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
    // Set by the findings' writer, read by the reader: it changes only the blocks' sizes.
    std::atomic<bool> denseBlock_{true};               // until a block has shown otherwise
    CheckTotals totals_;                               // by the findings' writer
    std::vector<uint8_t> firstWritten_;                // by printer, each by its own writer
    std::vector<CheckTotals> printed_;                 // by printer: the findings written so far
    std::vector<std::unique_ptr<DenseWriter>> dense_;  // by output, made at its first dense block
    // The blocks of whole rooms handed to the workers, by the reader, and those they made.
    uint64_t handed_ = 0;
    std::atomic<uint64_t> made_{0};
    unsigned workers_ = Blocks::Shape().workers;
    std::unique_ptr<RoomChecker> own_;  // the reader's, for the blocks it makes itself
    Blocks blocks_;                     // last: its threads stop before the rest goes
};

class CheckWalk {
  public:
    // midnightForm: the form of the file's magic; source is read by run(), again reads the
    // file's bytes again.
    CheckWalk(RoomLinks links, bool midnightForm, const CheckOptions& options,
              const CheckOutputs& outputs, ByteSource& source, ByteSource& again)
        : midnight_(midnightForm),
          chosenMidnight_(options.midnightForm),
          bufferSize_(options.bufferSize),
          again_(again),
          main_(t_),
          blocks_(t_, outputs, options.threads, source) {
        t_.links = std::move(links);
        t_.context.midnight = midnight_;
        t_.context.vertices = &t_.vertices;
        t_.context.shown = outputs.shownWords;
        // Past the limit, the findings held go out at once (in order: blocks are handed in as
        // they come).
        main_.setSpill(kBlockFindings, [this](RoomChecker&) { flush(main_.room()); });
    }

    CheckTotals run(ByteSource& source) {
        head_.file = source.name();
        head_.midnightChosen = midnight_;
        PsdlReader reader(source, midnight_, bufferSize_);
        try {
            readSections(reader);
            checkRooms(reader);
            // The blocks in flight still read the neighbours (a writer checks a dense block
            // again): they are freed once every block is written.
            blocks_.drain();
            t_.links.releaseNeighbours();
            main_.setRoom(0);
            inTrailer_ = true;
            checkTrailer(reader);
        } catch (const PsdlTruncated& t) {
            flush(main_.room());
            // The rooms' blocks are done before the context their messages read changes.
            blocks_.drain();
            truncatedField_ = t.field();
            shownTruncatedField_ = t.shownField();
            t_.context.truncatedField = truncatedField_;
            t_.context.shownTruncatedField = shownTruncatedField_;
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
                throw Error(fill(translate("FileError", "« %1 » a changé pendant la vérification"),
                                 {again_.name()}));
            for (size_t k = 0; k < n; ++k) {
                const char* r = buffer.data() + 12 * k;
                const float v[3] = {le::loadFloat(r), le::loadFloat(r + 4), le::loadFloat(r + 8)};
                count += outside(v);
            }
            done += static_cast<int64_t>(n);
        }
        return count;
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
    bool midnight_;        // the form read: the magic's
    bool chosenMidnight_;  // the form chosen
    size_t bufferSize_;
    ByteSource& again_;
    uint64_t vertexOffset_ = 0;
    RoomChecker main_;  // the file's own findings, and the rooms read field by field
    CheckHead head_;
    bool started_ = false;
    FindingBlock held_;  // the findings before the head
    bool inTrailer_ = false;
    std::string truncatedField_, shownTruncatedField_;
    FindingBlock fileBlock_;
    CheckBlocks blocks_;  // last: its threads stop before the rest goes
};

}  // namespace

CheckTotals checkPsdl(ByteSource& quickRead, ByteSource& source, const CheckOptions& options,
                      const CheckOutputs& outputs) {
    // The form is the magic's; a file too short for one is read in the form chosen.
    bool midnight = options.midnightForm;
    char magic[4];
    if (quickRead.readAt(0, magic, 4) == 4) {
        const uint32_t word = le::load32(magic);
        const PsdlForm form = formOfMagic(word);
        if (form == PsdlForm::unknown) throw Error(notPsdlMessage(word, quickRead.name()));
        midnight = form == PsdlForm::midnight;
    }
    RoomLinks links = RoomLinks::gather(quickRead, midnight, options.bufferSize, options.threads);
    if (!quickRead.rewind()) throwFileError("relire", quickRead.name(), errno);
    CheckWalk walk(std::move(links), midnight, options, outputs, source, quickRead);
    return walk.run(source);
}

}  // namespace quarlex
