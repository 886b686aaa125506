#include "check/CheckLinks.h"

#include <algorithm>
#include <limits>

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

}  // namespace

RoomLinks RoomLinks::gather(ByteSource& source, bool midnightForm, size_t bufferSize) {
    RoomLinks links;
    // The check asks only whether an edge without a neighbour is another room's, reversed.
    EdgeIndex::Builder edges(/*unlinkedPartnersOnly=*/true);
    PsdlReader reader(source, midnightForm, bufferSize);
    auto skip = [](const char*, int64_t, int64_t) {};
    int64_t room = 0;
    try {
        reader.readHeaderField(PsdlField::headerWord1);
        reader.readHeaderField(PsdlField::headerWord2);
        const auto vertexCount =
            static_cast<int32_t>(reader.readHeaderField(PsdlField::vertexCount));
        reader.readRecordBlocks(PsdlReader::RecordKind::vertex, 0, 1, entryCount(vertexCount),
                                skip);
        const int32_t vertex2Count = reader.readVertex2Count();
        reader.readRecordBlocks(PsdlReader::RecordKind::vertex2Value, 0, 1,
                                entryCount(vertex2Count), skip);
        const int32_t storedTextureCount = reader.readStoredTextureCount();
        for (int64_t i = 1; i <= storedEntryCount(storedTextureCount); ++i)
            reader.readTextureName(i);
        const int64_t rooms = storedEntryCount(reader.readPolygonSectionHead().storedPolygonCount);
        std::vector<uint16_t>& n = links.neighbours_;
        // Room p's neighbours, sorted and each once; false past 4G neighbours (a file of more
        // than 16 GB), where the later polygons stay unknown.
        const auto endRoom = [&](int64_t p, size_t first) {
            edges.endRoom(p);
            std::sort(n.begin() + static_cast<std::ptrdiff_t>(first), n.end());
            n.erase(std::unique(n.begin() + static_cast<std::ptrdiff_t>(first), n.end()), n.end());
            if (n.size() > std::numeric_limits<uint32_t>::max()) return false;
            links.starts_.push_back(static_cast<uint32_t>(n.size()));
            return true;
        };
        bool whole = true;
        for (int64_t p = 1; p <= rooms && whole;) {
            room = p;
            // The rooms that lie whole in the read buffer, read in place; a room split across two
            // reads field by field.
            int64_t next = p;
            const std::string_view bytes = reader.wholePolygons(&next, rooms, rooms + 1);
            if (!bytes.empty()) {
                const char* at = bytes.data();
                for (; p < next && whole; ++p) {
                    const int64_t points = entryCount(static_cast<int32_t>(le::load32(at)));
                    const int64_t words = entryCount(static_cast<int32_t>(le::load32(at + 4)));
                    at += 8;
                    const size_t first = n.size();
                    for (int64_t k = 0; k < points; ++k, at += 4) {
                        const uint16_t b = le::load16(at + 2);
                        if (b != 0) n.push_back(b);
                        edges.point(le::load16(at), b == 0);
                    }
                    at += 2 * words;
                    whole = endRoom(p, first);
                }
                continue;
            }
            const PolygonHead head = reader.readPolygonHead(p);
            const size_t first = n.size();
            reader.readPoints(p, entryCount(head.pointCount), [&](int64_t, PolygonPoint point) {
                const auto b = static_cast<uint16_t>(point.linkedPolygon);
                if (b != 0) n.push_back(b);
                edges.point(static_cast<uint16_t>(point.vertexIndex), b == 0);
            });
            if (!endRoom(p, first)) break;
            reader.readRecordBlocks(PsdlReader::RecordKind::attributeWord, p, 1,
                                    entryCount(head.attributeCount), skip);
            ++p;
        }
        room = 0;
        links.propPathRooms_.assign(links.starts_.size(), false);
        if (!midnightForm && links.roomsRead() == rooms) {
            PathRooms marks{links.propPathRooms_};
            readMidtownTrailer(reader, rooms, marks);
        }
    } catch (const PsdlTruncated&) {
        links.endRoom_ = room;
        if (links.propPathRooms_.size() != links.starts_.size())
            links.propPathRooms_.assign(links.starts_.size(), false);
    }
    links.edges_ = edges.finish();
    links.neighbours_.shrink_to_fit();
    links.starts_.shrink_to_fit();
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
