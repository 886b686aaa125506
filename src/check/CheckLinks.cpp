#include "check/CheckLinks.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "common/BlockPipeline.h"
#include "common/LittleEndian.h"
#include "psdl/PsdlReader.h"
#include "psdl/PsdlTrailer.h"

namespace quarlex {

namespace {

struct PathRooms {
    std::vector<bool>& rooms;
    void bounds(const TrailerBounds&) {}
    void pathRoom(int64_t, int64_t, uint64_t, int16_t stored) {
        const int64_t room = pathRoomNumber(stored);
        if (room >= 1 && static_cast<uint64_t>(room) < rooms.size())
            rooms[static_cast<size_t>(room)] = true;
    }
};

// What one block of rooms gives: their records (none when read field by field by the reader),
// and what is found in them.
struct LinkBlock {
    std::string records;
    int64_t first = 0, count = 0;
    std::vector<uint16_t> neighbours;  // each room's, sorted and each once
    std::vector<uint32_t> ends;        // by room: where its neighbours end in neighbours
    std::vector<uint64_t> edges;       // (a << 16 | b) << 32 | room
};
// By vertex b, bit a % 64 set when an edge from b to a may be asked for; empty until one is.
using WantedEdges = std::vector<uint64_t>;
// What the first read learns of the edges: those asked for, and by vertex a, bit b % 8 set for
// each edge from a to b that is there (small enough to stay in the cache). An edge asked for
// that no room has is not read again.
struct EdgeBits {
    WantedEdges wanted;
    std::vector<uint8_t> present;  // made for the first read
    void start() { present.assign(size_t(1) << 16, 0); }
    void release() {
        WantedEdges().swap(wanted);
        std::vector<uint8_t>().swap(present);
    }
};
// What one thread of the first read keeps: the edges of the blocks it scanned.
struct LinkScratch {
    EdgeBits* bits = nullptr;
};

// Where the first read found the rooms, for the second: a run of whole rooms read in place (their
// bytes, read again by offset), or one room read field by field (its edges, kept).
struct RoomPiece {
    uint64_t offset = 0, bytes = 0;
    int64_t first = 0, count = 0;
    size_t edgesBegin = 0, edgesEnd = 0;  // read field by field: its edges among those kept
    bool field = false;
};

// One room's points, one at a time. The first read takes its neighbours, marks the edges it has
// and those whose reverse an unlinked edge asks for (and, with allEdges, keeps every edge); the
// second keeps the edges
// so asked for (keep: by vertex a, bit b % 64 for an edge from a to b). An edge runs from each
// point to the next (the last to the first); consecutive points on one vertex make none.
class RoomScan {
  public:
    RoomScan(LinkBlock& out, EdgeBits* bits, const std::vector<uint64_t>* keep, int64_t room,
             bool allEdges = false)
        : out_(out),
          bits_(bits),
          keep_(keep),
          allEdges_(allEdges),
          room_(room),
          firstNeighbour_(out.neighbours.size()),
          firstEdge_(out.edges.size()) {}
    [[gnu::always_inline]] void point(uint16_t vertex, uint16_t neighbour) {
        if (!keep_ && neighbour != 0) out_.neighbours.push_back(neighbour);
        if (points_ == 0)
            first_ = vertex;
        else if (vertex != last_)
            edge(last_, vertex);
        last_ = vertex;
        lastUnlinked_ = neighbour == 0;
        ++points_;
    }
    void end() {
        if (points_ >= 2 && first_ != last_) edge(last_, first_);
        // Only the edges of a room of two points or more, that a room number of the index names.
        if (points_ < 2 || room_ > std::numeric_limits<uint32_t>::max())
            out_.edges.resize(firstEdge_);
        if (keep_) return;
        // A room names a few neighbours: sorted in place, each kept once.
        std::vector<uint16_t>& n = out_.neighbours;
        uint16_t* const first = n.data() + firstNeighbour_;
        size_t kept = 0;
        for (uint16_t* p = first; p != n.data() + n.size(); ++p) {
            const uint16_t v = *p;
            size_t at = kept;
            while (at > 0 && first[at - 1] > v) --at;
            if (at > 0 && first[at - 1] == v) continue;
            std::copy_backward(first + at, first + kept, first + kept + 1);
            first[at] = v;
            ++kept;
        }
        n.resize(firstNeighbour_ + kept);
        out_.ends.push_back(static_cast<uint32_t>(n.size()));
    }

  private:
    [[gnu::always_inline]] void edge(uint32_t a, uint32_t b) {
        if (!keep_) {
            bits_->present[a] |= static_cast<uint8_t>(1u << (b & 7));
            if (lastUnlinked_) {
                if (bits_->wanted.empty()) bits_->wanted.assign(size_t(1) << 16, 0);
                bits_->wanted[b] |= uint64_t{1} << (a & 63);
            }
        }
        if (allEdges_ || (keep_ && ((*keep_)[a] >> (b & 63) & 1) != 0))
            out_.edges.push_back(uint64_t{a << 16 | b} << 32 | static_cast<uint32_t>(room_));
    }

    LinkBlock& out_;
    EdgeBits* bits_;
    const std::vector<uint64_t>* keep_;
    bool allEdges_;
    int64_t room_;
    size_t firstNeighbour_, firstEdge_;
    uint16_t first_ = 0, last_ = 0;
    bool lastUnlinked_ = false;
    size_t points_ = 0;
};

// Scans a block's whole rooms, on a worker. Bytes read again may end early (the file changed):
// the rooms whose points lie past their end are left out.
void scanRecords(LinkBlock& block, std::string_view records, EdgeBits* bits,
                 const std::vector<uint64_t>* keep) {
    const char* at = records.data();
    const char* const end = at + records.size();
    for (int64_t p = block.first; p < block.first + block.count; ++p) {
        if (end - at < 8) return;
        const int64_t points = entryCount(static_cast<int32_t>(le::load32(at)));
        const int64_t words = entryCount(static_cast<int32_t>(le::load32(at + 4)));
        at += 8;
        if ((end - at) / 4 < points) return;
        RoomScan scan(block, bits, keep, p);
        for (int64_t k = 0; k < points; ++k, at += 4)
            scan.point(le::load16(at), le::load16(at + 2));
        scan.end();
        if ((end - at) / 2 < words) return;
        at += 2 * words;
    }
}

// Reads the file up to its first room; returns the rooms' count.
int64_t readToRooms(PsdlReader& reader) {
    auto skip = [](const char*, int64_t, int64_t) {};
    reader.readHeaderField(PsdlField::headerWord1);
    reader.readHeaderField(PsdlField::headerWord2);
    const auto vertexCount = static_cast<int32_t>(reader.readHeaderField(PsdlField::vertexCount));
    reader.readRecordBlocks(PsdlReader::RecordKind::vertex, 0, 1, entryCount(vertexCount), skip);
    const int32_t vertex2Count = reader.readVertex2Count();
    reader.readRecordBlocks(PsdlReader::RecordKind::vertex2Value, 0, 1, entryCount(vertex2Count),
                            skip);
    const int32_t storedTextureCount = reader.readStoredTextureCount();
    for (int64_t i = 1; i <= storedEntryCount(storedTextureCount); ++i) reader.readTextureName(i);
    return storedEntryCount(reader.readPolygonSectionHead().storedPolygonCount);
}

// Rooms whole in the read buffer per block, at most.
inline constexpr int64_t kBlockRooms = 8192;
// The rooms whose neighbour lists' starts are given room before the first read.
inline constexpr int64_t kReservedRooms = int64_t(1) << 24;

}  // namespace

// The rooms read in blocks: the workers scan each block's rooms, the one writer takes what they
// found in file order. The first read goes through the file, a room split across two reads
// scanned here field by field; the second reads again only the bytes of the rooms read in place.
class RoomLinks::Reader {
  public:
    using Blocks = BlockPipeline<LinkBlock, LinkScratch>;

    // keep: null for the first read (neighbours and the edges asked for), else the edges kept.
    Reader(RoomLinks& links, ByteSource& source, PassThreads threads,
           const std::vector<uint64_t>* keep)
        : links_(links),
          keep_(keep),
          blocks_(
              shape(threads, source), [this] { return newScratch(); },
              [this, keep](LinkBlock& b, LinkScratch& s) {
                  scanRecords(b, b.records, s.bits, keep);
                  made_.fetch_add(1, std::memory_order_relaxed);
              },
              [this](LinkBlock& b, size_t) { take(b); }) {
        if (!keep) ownBits_.start();
    }

    // The first read: rooms 1..rooms; *room: the room being read field by field, 0 if none.
    void readRooms(PsdlReader& reader, int64_t rooms, int64_t* room) {
        // Every room's entry at once (up to a bound, as the count may lie): the pages are only
        // touched as rooms are read, where a list that doubles holds both its old and its new
        // storage while it moves.
        links_.starts_.reserve(static_cast<size_t>(std::min(rooms, kReservedRooms)) + 1);
        auto skip = [](const char*, int64_t, int64_t) {};
        for (int64_t p = 1; p <= rooms && !full_;) {
            int64_t next = p;
            const uint64_t at = reader.offset();
            const std::string_view whole =
                reader.wholePolygons(&next, std::min(rooms, p + kBlockRooms - 1), rooms + 1);
            if (!whole.empty()) {
                LinkBlock& block = fresh(p, next - p);
                pieces_.push_back({at, whole.size(), p, next - p, 0, 0, false});
                if (scanHere()) {
                    // Read in place, its marks among the reader's own.
                    block.records.clear();
                    scanRecords(block, whole, &ownBits_, nullptr);
                    blocks_.submit(whole.size(), true);
                } else {
                    block.records.assign(whole);
                    ++handed_;
                    blocks_.submit(whole.size());
                }
                p = next;
                continue;
            }
            *room = p;
            const PolygonHead head = reader.readPolygonHead(p);
            LinkBlock& block = fresh(p, 1);
            RoomScan scan(block, &ownBits_, nullptr, p, /*allEdges=*/true);
            reader.readPoints(p, entryCount(head.pointCount), [&](int64_t, PolygonPoint point) {
                scan.point(static_cast<uint16_t>(point.vertexIndex),
                           static_cast<uint16_t>(point.linkedPolygon));
            });
            scan.end();
            const size_t had = fieldEdges_.size();
            fieldEdges_.insert(fieldEdges_.end(), block.edges.begin(), block.edges.end());
            pieces_.push_back({at, 0, p, 1, had, fieldEdges_.size(), true});
            blocks_.submit(0, true);
            reader.readRecordBlocks(PsdlReader::RecordKind::attributeWord, p, 1,
                                    entryCount(head.attributeCount), skip);
            *room = 0;
            ++p;
        }
    }
    // The second read: the edges of rooms 1..last where the first found them.
    void readAgain(ByteSource& source, const Reader& first, int64_t last) {
        for (const RoomPiece& piece : first.pieces_) {
            if (piece.first > last) break;
            LinkBlock& block = fresh(piece.first, std::min(piece.count, last - piece.first + 1));
            if (piece.field) {
                for (size_t e = piece.edgesBegin; e < piece.edgesEnd; ++e) {
                    const uint64_t edge = first.fieldEdges_[e];
                    if (((*keep_)[edge >> 48] >> (edge >> 32 & 63) & 1) != 0)
                        block.edges.push_back(edge);
                }
                blocks_.submit(0, true);
                continue;
            }
            block.records.resize(piece.bytes);
            block.records.resize(source.readAt(piece.offset, block.records.data(), piece.bytes));
            blocks_.submit(block.records.size());
        }
    }
    // Every block handed in taken.
    void finish() { blocks_.finish(); }

    // The edges asked for in every block that some block has (once every block is taken):
    // empty when there is none. Each thread's marks are freed as they are joined.
    WantedEdges takeWanted() {
        WantedEdges& wanted = ownBits_.wanted;
        std::vector<uint8_t>& present = ownBits_.present;
        for (EdgeBits& b : bits_) {
            for (size_t i = 0; i < present.size(); ++i) present[i] |= b.present[i];
            if (!b.wanted.empty()) {
                if (wanted.empty()) wanted.assign(b.wanted.size(), 0);
                for (size_t i = 0; i < wanted.size(); ++i) wanted[i] |= b.wanted[i];
            }
            b.release();
        }
        WantedEdges kept;
        kept.swap(wanted);
        // Bit b % 64 of a vertex's word stays where one of its edges ends on b % 8.
        uint64_t any = 0;
        for (size_t i = 0; i < kept.size(); ++i)
            any |= kept[i] &= present[i] * uint64_t{0x0101010101010101};
        ownBits_.release();
        if (any == 0) return {};
        return kept;
    }
    // The edges kept, in file order.
    std::vector<uint64_t>& edges() { return edges_; }
    // The last room whose edges count: past 4G neighbours, the one whose neighbours did not fit.
    int64_t lastEdgeRoom() const { return links_.roomsRead() + (full_ ? 1 : 0); }

  private:
    // Whether the first read's reader scans the next block of whole rooms itself: when the workers
    // have a block in hand and one waiting each, its processor is better spent on rooms than on
    // waiting for a free block.
    bool scanHere() const {
        const uint64_t waiting = handed_ - made_.load(std::memory_order_relaxed);
        return waiting >= 2 * static_cast<uint64_t>(workers_);
    }
    static Blocks::Shape shape(PassThreads threads, ByteSource& source) {
        Blocks::Shape s;
        s.threads = threads;
        s.input = &source;
        return s;
    }
    std::unique_ptr<LinkScratch> newScratch() {
        std::lock_guard lock(scratchMutex_);
        auto s = std::make_unique<LinkScratch>();
        s->bits = &bits_.emplace_back();
        if (!keep_) s->bits->start();
        return s;
    }
    LinkBlock& fresh(int64_t first, int64_t count) {
        LinkBlock& block = blocks_.next();
        block.first = first;
        block.count = count;
        block.neighbours.clear();
        block.ends.clear();
        block.edges.clear();
        return block;
    }
    // On the writer, in file order.
    void take(LinkBlock& block) {
        if (keep_) {
            edges_.insert(edges_.end(), block.edges.begin(), block.edges.end());
            return;
        }
        if (full_) return;
        std::vector<uint32_t>& starts = links_.starts_;
        const uint64_t base = links_.neighbours_.size();
        links_.neighbours_.insert(links_.neighbours_.end(), block.neighbours.begin(),
                                  block.neighbours.end());
        // Past 4G neighbours (a file of more than 16 GB), the later rooms stay unknown.
        const size_t had = starts.size();
        starts.resize(had + block.ends.size());
        uint32_t* const to = starts.data() + had;
        for (size_t i = 0; i < block.ends.size(); ++i) {
            if (base + block.ends[i] > std::numeric_limits<uint32_t>::max()) {
                starts.resize(had + i);
                full_ = true;
                return;
            }
            to[i] = static_cast<uint32_t>(base + block.ends[i]);
        }
    }

    RoomLinks& links_;
    const std::vector<uint64_t>* keep_;
    // Each thread's edges asked for and found, kept past the thread's scratch (the calling
    // thread's goes when the workers start); made by the threads as they start, hence the lock.
    std::mutex scratchMutex_;
    std::deque<EdgeBits> bits_;
    EdgeBits ownBits_;  // the rooms the reader scans field by field
    std::vector<uint64_t> edges_;
    std::vector<RoomPiece> pieces_;     // by the first read's reader, in file order
    std::vector<uint64_t> fieldEdges_;  // the edges of the rooms read field by field
    // Read and written by the writer, read by the reader: it only stops the reading early.
    std::atomic<bool> full_{false};
    // The blocks of whole rooms handed to the workers, by the reader, and those they scanned.
    uint64_t handed_ = 0;
    std::atomic<uint64_t> made_{0};
    unsigned workers_ = Blocks::Shape().workers;
    Blocks blocks_;  // last: its threads stop before the rest goes
};

RoomLinks RoomLinks::gather(ByteSource& source, bool midnightForm, size_t bufferSize,
                            PassThreads threads) {
    RoomLinks links;
    Reader first(links, source, threads, nullptr);
    {
        PsdlReader reader(source, midnightForm, bufferSize);
        int64_t room = 0;
        try {
            const int64_t rooms = readToRooms(reader);
            first.readRooms(reader, rooms, &room);
            first.finish();
            links.propPathRooms_.assign(links.starts_.size(), false);
            if (!midnightForm && links.roomsRead() == rooms) {
                PathRooms marks{links.propPathRooms_};
                readMidtownTrailer(reader, rooms, marks);
            }
        } catch (const PsdlTruncated&) {
            first.finish();
            links.endRoom_ = room;
            if (links.propPathRooms_.size() != links.starts_.size())
                links.propPathRooms_.assign(links.starts_.size(), false);
        }
    }
    // The check asks only whether an edge without a neighbour is another room's, reversed:
    // where no edge lacks a neighbour, or no room has an edge asked for, the rooms are not read
    // again.
    const WantedEdges wanted = first.takeWanted();
    if (!wanted.empty()) {
        Reader again(links, source, threads, &wanted);
        again.readAgain(source, first, first.lastEdgeRoom());
        again.finish();
        links.edges_ = EdgeIndex::fromEdges(std::move(again.edges()));
    }
    // Not shrunk to fit: the room past each list's end was never touched, and a copy would be.
    return links;
}

bool RoomLinks::hasNeighbour(int64_t b, int64_t a) const {
    if (b < 1 || b > roomsRead()) return true;
    if (a < 1 || a > std::numeric_limits<uint16_t>::max()) return false;
    const auto first = neighbours_.begin() + starts_[static_cast<size_t>(b) - 1];
    const auto last = neighbours_.begin() + starts_[static_cast<size_t>(b)];
    return std::binary_search(first, last, static_cast<uint16_t>(a));
}

void RoomLinks::releaseNeighbours() {
    std::vector<uint16_t>().swap(neighbours_);
    std::vector<uint32_t>{0}.swap(starts_);
    edges_ = EdgeIndex();
}

}  // namespace quarlex
