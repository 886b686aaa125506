#include "check/RepairPass.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <exception>
#include <iterator>
#include <new>
#include <thread>
#include <type_traits>

#include "check/CheckMessages.h"
#include "check/EdgeIndex.h"
#include "check/RoomChecker.h"
#include "common/BlockPipeline.h"
#include "common/Error.h"
#include "common/LittleEndian.h"
#include "psdl/PsdlAttributes.h"
#include "psdl/PsdlBounds.h"
#include "psdl/PsdlForm.h"
#include "psdl/PsdlReader.h"
#include "psdl/PsdlTrailer.h"

namespace quarlex {

namespace {

// A vertex further outside the stored bounds than this makes them stale, as the check says.
constexpr float kBoundsSlack = 0.01f;

std::string floatText(float f) {
    char b[32];
    const auto end = std::to_chars(b, b + sizeof b, f).ptr;
    std::string s(b, end);
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

std::string triple(const float v[3]) {
    return "(" + floatText(v[0]) + " ; " + floatText(v[1]) + " ; " + floatText(v[2]) + ")";
}

std::string boundsText(const TrailerBounds& b) {
    return "min " + triple(b.min) + ", max " + triple(b.max) + ", centre " + triple(b.centre) +
           ", rayon " + floatText(b.radius);
}

// The edge of a point from vertex a to vertex b, the vertices named as the check names them.
std::string edgeText(int64_t point, uint16_t a, uint16_t b,
                     const std::vector<std::array<float, 3>>& vertices) {
    Message m;
    m << "point " << point << ", bord du ";
    vertexText(m, &vertices, a);
    m << " au ";
    vertexText(m, &vertices, b);
    return std::string(m.view());
}

std::string le16(uint16_t v) {
    std::string s;
    le::append16(s, v);
    return s;
}

// "1", "1 et 2", "1, 2 et 5", written over text.
void putRoomList(const std::vector<int64_t>& rooms, std::string& text) {
    text.clear();
    for (size_t i = 0; i < rooms.size(); ++i) {
        if (i != 0) text += i + 1 == rooms.size() ? " et " : ", ";
        char b[24];
        text.append(b, static_cast<size_t>(std::to_chars(b, b + sizeof b, rooms[i]).ptr - b));
    }
}

// The rooms that share an edge, and their list as a text. The edges of one room often have the
// same rooms (the copies of a room), so the text is made again only when they change.
struct EdgeHolders {
    std::vector<int64_t> rooms, lastRooms;
    std::string lastList;
    const std::string& list() {
        if (rooms != lastRooms || lastList.empty()) {
            putRoomList(rooms, lastList);
            lastRooms = rooms;
        }
        return lastList;
    }
};

// The last attribute of a room when none carries the last bit, and it is whole.
struct LastAttribute {
    bool cut = false, found = false;
    AttributeHead head;
    void attribute(const AttributeHead&) {}
    void bodyWord(const AttributeHead&, int64_t, BodyWord, uint16_t, int64_t, uint64_t) {}
    void unknownType(const AttributeHead&) {}
    void afterLast(int64_t, uint64_t, int64_t) {}
    void overrun(const AttributeHead&, int64_t) { cut = true; }
    void noLast(const AttributeHead& h) {
        if (cut) return;  // its end is not known: setting a bit there would be a guess
        found = true;
        head = h;
    }
};

class Planner {
  public:
    Planner(ByteSource& input, const RepairMends& mends, PassThreads threads, uint64_t inputSize)
        : input_(input),
          mends_(mends),
          threads_(threads),
          inputSize_(inputSize),
          reader_(input, /*midnightForm=*/false) {}

    RepairPlan run() {
        const PsdlHeader head = reader_.readHeader();
        checkPsdlForm(head.headerWord1, FormReading::update, input_.name());
        for (int64_t i = 1; i <= entryCount(head.vertexCount); ++i) {
            const PsdlVertex v = reader_.readVertex(i);
            vertices_.push_back({v.x, v.z, v.y});
        }
        reader_.readRecordBlocks(PsdlReader::RecordKind::vertex2Value, 0, 1,
                                 entryCount(reader_.readVertex2Count()),
                                 [](const char*, int64_t, int64_t) {});
        const int32_t storedTextureCount = reader_.readStoredTextureCount();
        for (int64_t i = 1; i <= storedEntryCount(storedTextureCount); ++i)
            reader_.readTextureName(i);
        rooms_ = storedEntryCount(reader_.readPolygonSectionHead().storedPolygonCount);
        setAsideForRooms();
        readRooms();
        planRooms();
        // After every room's patches and lines, in file order: those of the trailer.
        bounds();
        return std::move(plan_);
    }

  private:
    struct Room {
        uint64_t pointsOffset;
        size_t first, count;  // its points in vertex_ and neighbour_
    };

    // A room's last attribute without the last bit, to be given it: its id word's place among
    // the room's words (from 1) and its value. Small: a city may have one in every room.
    struct NoLast {
        uint32_t room, position;
        uint16_t word;
    };

    // What the rooms of one range find, in room order: their patches and lines in file order.
    struct OneWay {
        int64_t room;
        size_t k;
    };
    struct EdgeFindings {
        std::vector<Patch> patches;
        std::vector<RepairLine> lines;
        std::vector<OneWay> oneWay;
        std::exception_ptr failure;
    };

    // Room for the tables of the rooms the rest of the file can hold (each room takes 8 bytes at
    // least, each point 4), at most 256 MB a table: only what the rooms fill is touched, and past
    // that the tables grow as they are filled.
    void setAsideForRooms() {
        if (inputSize_ <= reader_.offset()) return;
        const uint64_t left = inputSize_ - reader_.offset();
        const uint64_t rooms = std::min<uint64_t>(static_cast<uint64_t>(rooms_), left / 8);
        const uint64_t points = (left - 8 * rooms) / 4;
        const auto setAside = [](auto& table, uint64_t n) {
            constexpr uint64_t kMostBytes = uint64_t(256) << 20;
            using Entry = typename std::decay_t<decltype(table)>::value_type;
            table.reserve(static_cast<size_t>(std::min<uint64_t>(n, kMostBytes / sizeof(Entry))));
        };
        try {
            setAside(edgeRooms_, rooms);
            setAside(vertex_, points);
            setAside(neighbour_, points);
            if (mends_.neighbours)
                edges_.reserve(static_cast<size_t>(
                    std::min<uint64_t>(points, (uint64_t(256) << 20) / sizeof(uint32_t))));
            if (mends_.noLast) setAside(noLast_, rooms);
        } catch (const std::bad_alloc&) {
            // Where memory is not promised ahead, the tables grow as they are filled.
        }
    }

    // The rooms lying whole in the reader's buffer are read there in place; a room split across
    // two fills of the buffer, or cut short, through the reader.
    void readRooms() {
        for (int64_t r = 1; r <= rooms_;) {
            const int64_t first = r;
            const uint64_t offset = reader_.offset();
            const std::string_view whole = reader_.wholePolygons(&r, rooms_, rooms_ + 1);
            if (whole.empty()) {
                readRoom(reader_, r++);
                continue;
            }
            RoomSpan span(whole.data(), offset);
            for (int64_t q = first; q < r; ++q) readRoom(span, q);
        }
    }

    // Records: PsdlReader or RoomSpan.
    template <class Records>
    void readRoom(Records& records, int64_t r) {
        const uint64_t headOffset = records.offset();
        const PolygonHead head = records.readPolygonHead(r);
        Room room{headOffset + 8, vertex_.size(), 0};
        records.readPoints(r, entryCount(head.pointCount), [&](int64_t, PolygonPoint p) {
            vertex_.push_back(static_cast<uint16_t>(p.vertexIndex));
            neighbour_.push_back(static_cast<uint16_t>(p.linkedPolygon));
            edges_.point(static_cast<uint16_t>(p.vertexIndex));
        });
        room.count = vertex_.size() - room.first;
        edgeRooms_.push_back(room);
        edges_.endRoom(r);

        const uint64_t wordsOffset = room.pointsOffset + 4 * static_cast<uint64_t>(room.count);
        LastAttribute last;
        decoder_.start();
        records.readAttributeWords(
            r, 1, entryCount(head.attributeCount), [&](int64_t j, int16_t w) {
                decoder_.word(j, wordsOffset + 2 * static_cast<uint64_t>(j - 1),
                              static_cast<uint16_t>(w), last);
            });
        decoder_.finish(last);
        if (mends_.noLast && last.found)
            noLast_.push_back({static_cast<uint32_t>(r), static_cast<uint32_t>(last.head.position),
                               last.head.word});
    }

    // Room r's last attribute given its last bit, with its change line.
    void mendNoLast(const NoLast& n, EdgeFindings& found) const {
        const Room& room = edgeRooms_[n.room - 1];
        const uint64_t offset = room.pointsOffset + 4 * static_cast<uint64_t>(room.count) +
                                2 * (static_cast<uint64_t>(n.position) - 1);
        const uint16_t now = static_cast<uint16_t>(n.word | 0x80);
        found.patches.push_back({offset, le16(now)});
        // One text built in place: a city may have a change here in every room.
        char text[192];  // its fixed words and four numbers of at most 24 characters
        char* at = text;
        const auto append = [&at](std::string_view part) {
            std::memcpy(at, part.data(), part.size());
            at += part.size();
        };
        const auto number = [&at](int64_t v) { at = std::to_chars(at, at + 24, v).ptr; };
        append("mot ");
        number(n.position);
        append(" (attribut de type ");
        number(decodeAttributeId(n.word).type);
        append(", le dernier) : ");
        number(n.word);
        append(" devient ");
        number(now);
        append(", le bit de fin posé");
        found.lines.push_back(
            {n.room, offset, true, "no-last", std::string(text, static_cast<size_t>(at - text))});
    }

    uint64_t neighbourOffset(const Room& room, size_t k) const {
        return room.pointsOffset + 4 * static_cast<uint64_t>(k) + 2;
    }

    // Whether point k of room a (the edge from-to) is the first of the edge either way in file
    // order: an edge listed once, however many rooms have it.
    // firstRoom: the first room that has it.
    bool firstOccurrence(int64_t a, int64_t firstRoom, const Room& room, size_t k, uint16_t from,
                         uint16_t to) const {
        if (a != firstRoom) return false;
        for (size_t j = 0; j < k; ++j) {
            const uint16_t x = vertex_[room.first + j], y = vertex_[room.first + j + 1];
            if ((x == from && y == to) || (x == to && y == from)) return false;
        }
        return true;
    }

    // An edge a-b of room A whose reverse b-a is an edge of exactly one other room B, and of no
    // other room either way, gets B; an edge of more than two is listed once. Room a's entries of
    // mended are its own.
    void findEdges(const EdgeIndex& edges, int64_t a, std::vector<uint16_t>& mended,
                   EdgeHolders& holders, EdgeFindings& found) const {
        const Room& room = edgeRooms_[static_cast<size_t>(a - 1)];
        for (size_t k = 0; k < room.count; ++k) {
            const uint16_t from = vertex_[room.first + k];
            const uint16_t to = vertex_[room.first + (k + 1 == room.count ? 0 : k + 1)];
            if (from == to) continue;
            // Counted no further than it takes to know that more than two rooms have it.
            int64_t firstForward = 0, across = 0;
            const size_t forward = edges.countUpTo(from, to, 3, &firstForward);
            const size_t reverse =
                edges.countUpTo(to, from, 3 - std::min<size_t>(forward, 2), &across);
            const uint16_t held = neighbour_[room.first + k];
            const uint64_t at = neighbourOffset(room, k);
            if (forward + reverse > 2) {
                if (!firstOccurrence(a, across == 0 ? firstForward : std::min(firstForward, across),
                                     room, k, from, to))
                    continue;
                std::vector<int64_t>& rooms = holders.rooms;
                rooms.clear();
                edges.forEachRoomWith(from, to, [&](int64_t r) { rooms.push_back(r); });
                edges.forEachRoomWith(to, from, [&](int64_t r) { rooms.push_back(r); });
                const size_t perimeters = rooms.size();
                std::sort(rooms.begin(), rooms.end());
                rooms.erase(std::unique(rooms.begin(), rooms.end()), rooms.end());
                // One text grown once: a city may have such a line for most of its edges.
                const std::string& list = holders.list();
                std::string text = edgeText(static_cast<int64_t>(k) + 1, from, to, vertices_);
                text.reserve(text.size() + list.size() + 80);
                text += " : bord de ";
                text += std::to_string(perimeters);
                text += " périmètres (polygones ";
                text += list;
                text += ") : voisin ";
                text += std::to_string(held);
                text += " gardé";
                found.lines.push_back({a, at, false, "neighbours", std::move(text)});
                continue;
            }
            if (forward == 1 && reverse == 1 && across != a) {
                if (across > 0xFFFF) continue;  // no neighbour field can name it
                if (held == across) continue;
                mended[room.first + k] = static_cast<uint16_t>(across);
                found.patches.push_back({at, le16(static_cast<uint16_t>(across))});
                found.lines.push_back({a, at, true, "neighbours",
                                       edgeText(static_cast<int64_t>(k) + 1, from, to, vertices_) +
                                           " : voisin " + std::to_string(held) + " devient " +
                                           std::to_string(across)});
                continue;
            }
            if (held != 0) found.oneWay.push_back({a, k});
        }
    }

    // The changes of rooms first..last in file order: each room's edges, then its last bit.
    void planRange(const EdgeIndex& edges, int64_t first, int64_t last,
                   std::vector<uint16_t>& mended, EdgeFindings& found) const {
        EdgeHolders holders;
        auto n = std::lower_bound(noLast_.begin(), noLast_.end(), first,
                                  [](const NoLast& x, int64_t r) { return int64_t{x.room} < r; });
        for (int64_t a = first; a <= last; ++a) {
            if (mends_.neighbours) findEdges(edges, a, mended, holders, found);
            if (n != noLast_.end() && int64_t{n->room} == a) mendNoLast(*n++, found);
        }
    }

    // The rooms are cut into ranges of about equal points, taken in turn by the threads (all by
    // the calling thread for a small city: one range), and what the ranges find is joined in room
    // order: the same plan either way. The ranges are many more than the threads, as the edges
    // listed, with their long texts, may all lie in a few rooms (those of a first copy).
    void planRooms() {
        const EdgeIndex edges = mends_.neighbours ? edges_.finish() : EdgeIndex();
        std::vector<uint16_t> mended = mends_.neighbours ? neighbour_ : std::vector<uint16_t>();
        constexpr size_t kPointsPerRange = size_t(1) << 14, kMostRanges = 256;
        // On one thread, one range: its findings are the plan's as they stand, with no copy.
        const size_t ranges =
            threads_ == PassThreads::callingThread || processorsAllowed() == 1
                ? 1
                : std::clamp<size_t>(vertex_.size() / kPointsPerRange, 1, kMostRanges);
        std::vector<EdgeFindings> found(ranges);
        std::vector<int64_t> ends;  // range i covers the rooms after ends[i - 1] to ends[i]
        for (size_t i = 1; i < ranges; ++i) {
            const size_t point = vertex_.size() * i / ranges;
            const auto it =
                std::upper_bound(edgeRooms_.begin(), edgeRooms_.end(), point,
                                 [](size_t p, const Room& r) { return p < r.first + r.count; });
            ends.push_back(std::max<int64_t>(ends.empty() ? 0 : ends.back(),
                                             static_cast<int64_t>(it - edgeRooms_.begin())));
        }
        ends.push_back(rooms_);
        std::atomic<size_t> next{0};
        const auto work = [&] {
            for (size_t i = next++; i < ranges; i = next++) {
                try {
                    planRange(edges, i == 0 ? 1 : ends[i - 1] + 1, ends[i], mended, found[i]);
                } catch (...) {
                    found[i].failure = std::current_exception();
                }
            }
        };
        {
            const size_t threads = std::min<size_t>(processorsAllowed(), ranges);
            std::vector<std::jthread> workers;
            for (size_t t = 1; t < threads; ++t) workers.emplace_back(work);
            work();
        }
        size_t patches = 0, lines = 0;
        for (const EdgeFindings& f : found) {
            if (f.failure) std::rethrow_exception(f.failure);
            patches += f.patches.size();
            lines += f.lines.size();
        }
        std::vector<OneWay> oneWay;
        if (ranges == 1) {
            plan_.patches = std::move(found[0].patches);
            plan_.lines = std::move(found[0].lines);
            oneWay = std::move(found[0].oneWay);
        } else {
            plan_.patches.reserve(patches + 1);
            plan_.lines.reserve(lines + 1);
            for (EdgeFindings& f : found) {
                std::move(f.patches.begin(), f.patches.end(), std::back_inserter(plan_.patches));
                std::move(f.lines.begin(), f.lines.end(), std::back_inserter(plan_.lines));
                oneWay.insert(oneWay.end(), f.oneWay.begin(), f.oneWay.end());
                f = EdgeFindings();
            }
        }
        // A neighbour kept with no edge of its own back to the room may be intended: listed,
        // among the lines in file order.
        const size_t inOrder = plan_.lines.size();
        for (const OneWay& w : oneWay) {
            const Room& room = edgeRooms_[static_cast<size_t>(w.room - 1)];
            const uint16_t n = mended[room.first + w.k];
            bool back = false;
            if (n <= rooms_) {
                const Room& other = edgeRooms_[n - 1];
                for (size_t j = 0; j < other.count && !back; ++j)
                    back = mended[other.first + j] == w.room;
            }
            if (back) continue;
            const uint16_t from = vertex_[room.first + w.k];
            const uint16_t to = vertex_[room.first + (w.k + 1 == room.count ? 0 : w.k + 1)];
            plan_.lines.push_back(
                {w.room, neighbourOffset(room, w.k), false, "neighbours",
                 edgeText(static_cast<int64_t>(w.k) + 1, from, to, vertices_) + " : le voisin " +
                     std::to_string(n) + " n'a aucun bord vers le polygone " +
                     std::to_string(w.room) +
                     " et aucun autre polygone n'a ce bord à l'envers : voisin gardé"});
        }
        std::inplace_merge(
            plan_.lines.begin(), plan_.lines.begin() + static_cast<std::ptrdiff_t>(inOrder),
            plan_.lines.end(),
            [](const RepairLine& x, const RepairLine& y) { return x.offset < y.offset; });
    }

    // The stored bounds, replaced when a vertex lies outside them.
    void bounds() {
        TrailerBounds stored;
        try {
            reader_.skipTrailerBytes(PsdlField::roomFlags, 0, rooms_);
            reader_.skipTrailerBytes(PsdlField::propRule, 0, rooms_);
            stored.offset = reader_.offset();
            float v[10];
            for (int i = 0; i < 10; ++i) v[i] = reader_.readTrailerFloat(PsdlField::bounds, i + 1);
            for (int i = 0; i < 3; ++i)
                stored.min[i] = v[i], stored.max[i] = v[3 + i], stored.centre[i] = v[6 + i];
            stored.radius = v[9];
        } catch (const PsdlTruncated& t) {
            if (!mends_.bounds) return;
            plan_.lines.push_back({0, t.offset(), false, "bounds",
                                   "le fichier s'arrête à l'octet " + std::to_string(t.offset()) +
                                       " (" + t.field() +
                                       " attendu) : pas de bornes à recalculer"});
            return;
        }
        if (!mends_.bounds) return;
        int64_t outside = 0;
        for (const std::array<float, 3>& v : vertices_) {
            bool out = false;
            for (int i = 0; i < 3; ++i)
                out = out || v[i] < stored.min[i] - kBoundsSlack ||
                      v[i] > stored.max[i] + kBoundsSlack;
            if (out) ++outside;
        }
        if (outside == 0) return;
        const TrailerBounds computed = boundsOfVertices(vertices_);
        const auto bytes = boundsBytes(computed);
        plan_.patches.push_back({stored.offset, std::string(bytes.data(), bytes.size())});
        plan_.lines.push_back({0, stored.offset, true, "bounds",
                               std::to_string(outside) + " vertex hors des bornes : " +
                                   boundsText(stored) + " devient " + boundsText(computed)});
    }

    ByteSource& input_;
    RepairMends mends_;
    PassThreads threads_;
    uint64_t inputSize_;  // 0: not known
    PsdlReader reader_;
    int64_t rooms_ = 0;
    std::vector<std::array<float, 3>> vertices_;
    std::vector<uint16_t> vertex_, neighbour_;  // every room's points, in file order
    std::vector<Room> edgeRooms_;
    EdgeIndex::Builder edges_;
    std::vector<NoLast> noLast_;  // in room order
    AttributeDecoder decoder_;
    RepairPlan plan_;
};

}  // namespace

int64_t RepairPlan::changes() const {
    return static_cast<int64_t>(
        std::count_if(lines.begin(), lines.end(), [](const RepairLine& l) { return l.made; }));
}

RepairPlan planRepair(ByteSource& input, const RepairMends& mends, PassThreads threads,
                      uint64_t inputSize) {
    return Planner(input, mends, threads, inputSize).run();
}

void PatchedSource::lay(uint64_t offset, char* buf, size_t n) const {
    // The first patch that ends after offset.
    auto it = std::upper_bound(
        patches_.begin(), patches_.end(), offset,
        [](uint64_t at, const Patch& p) { return at < p.offset + p.bytes.size(); });
    for (; it != patches_.end() && it->offset < offset + n; ++it) {
        const uint64_t from = std::max(offset, it->offset);
        const uint64_t to = std::min(offset + n, it->offset + it->bytes.size());
        std::memcpy(buf + (from - offset), it->bytes.data() + (from - it->offset),
                    static_cast<size_t>(to - from));
    }
}

size_t PatchedSource::readSome(char* buf, size_t n) {
    const size_t got = input_.readSome(buf, n);
    lay(position_, buf, got);
    position_ += got;
    return got;
}

size_t PatchedSource::readAt(uint64_t offset, char* buf, size_t n) {
    const size_t got = input_.readAt(offset, buf, n);
    lay(offset, buf, got);
    return got;
}

bool PatchedSource::rewind() {
    if (!input_.rewind()) return false;
    position_ = 0;
    return true;
}

void forEachRepairListLine(const std::string& inputName, const RepairPlan& plan,
                           const std::function<void(std::string_view)>& line) {
    const size_t slash = inputName.find_last_of("/\\");
    std::string s = "Réparation de « " +
                    (slash == std::string::npos ? inputName : inputName.substr(slash + 1)) + " »";
    line(s);
    // One text, made again for each line: no allocation per line.
    const auto number = [&s](uint64_t n) {
        char b[24];
        s.append(b, static_cast<size_t>(std::to_chars(b, b + sizeof b, n).ptr - b));
    };
    for (const RepairLine& l : plan.lines) {
        s.clear();
        if (l.room == 0) {
            s += "fichier";
        } else {
            s += "polygone ";
            number(static_cast<uint64_t>(l.room));
        }
        s += ", octet ";
        number(l.offset);
        s += l.made ? " : réparé (" : " : laissé (";
        s += l.code;
        s += ") : ";
        s += l.message;
        line(s);
    }
    const int64_t made = plan.changes();
    const int64_t left = static_cast<int64_t>(plan.lines.size()) - made;
    line("Réparation : " + std::to_string(made) +
         (made < 2 ? " modification, " : " modifications, ") + std::to_string(left) +
         (left < 2 ? " cas laissé tel quel." : " cas laissés tels quels."));
}

}  // namespace quarlex
