// The check's first read: each room's neighbours and the prop paths' rooms, the same whatever the
// read buffer's size (rooms read in place where they lie whole in it, field by field where a read
// splits them) and whether the rooms are read on worker threads, and what was read before the end
// of a short file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/CheckLinks.h"
#include "common/ByteIo.h"
#include "support/CheckCity.h"

namespace quarlex {
namespace {

// Rooms 1..n in a ring, each naming the rooms before and after it (and itself, and twice the one
// after): the neighbours of every room are known exactly. Each room's last point has no
// neighbour; with turnEven, the even rooms run their vertices the other way, so that the edge
// without a neighbour of each room is, reversed, an edge of every room of the other kind.
std::string ringCity(int n, bool turnEven = false) {
    test::CheckCity city;
    city.rooms.clear();
    for (int r = 1; r <= n; ++r) {
        const auto before = int16_t(r == 1 ? n : r - 1), after = int16_t(r == n ? 1 : r + 1);
        const bool turned = turnEven && r % 2 == 0;
        const auto v = [&](int16_t k) { return int16_t(turned ? 4 - k : k); };
        city.rooms.push_back(test::BuiltPolygon{
            {{v(0), after}, {v(1), before}, {v(2), int16_t(r)}, {v(3), after}, {v(4), 0}},
            std::vector<int16_t>(size_t(r % 5), 11),
            {},
            {}});
    }
    city.trailer.flags.assign(size_t(n) + 1, 0);
    city.trailer.propRules.assign(size_t(n) + 1, 0);
    city.trailer.paths[0].rooms = {2, -3};
    return city.bytes();
}

TEST(RoomLinks, NeighboursAreTheSameWhateverTheReadBuffer) {
    const int n = 300;
    const std::string bytes = ringCity(n);
    for (const size_t bufferSize : {size_t(64), size_t(100), size_t(4096), size_t(1) << 20})
        for (const PassThreads threads : {PassThreads::callingThread, PassThreads::spreadAlways}) {
            SCOPED_TRACE(bufferSize);
            SCOPED_TRACE(threads == PassThreads::spreadAlways ? "threads" : "calling thread");
            MemoryByteSource source(bytes, "ville.psdl");
            const RoomLinks links = RoomLinks::gather(source, false, bufferSize, threads);
            EXPECT_EQ(links.roomsRead(), n);
            EXPECT_FALSE(links.endsIn(n));
            for (int r = 1; r <= n; ++r) {
                const int before = r == 1 ? n : r - 1, after = r == n ? 1 : r + 1;
                EXPECT_TRUE(links.hasNeighbour(r, before) && links.hasNeighbour(r, after)) << r;
                EXPECT_FALSE(links.hasNeighbour(r, (r + 150) % n + 1)) << r;
            }
            EXPECT_TRUE(links.inPropPath(2) && links.inPropPath(3));
            EXPECT_FALSE(links.inPropPath(1));
        }
}

TEST(RoomLinks, TheEdgesAskedForAreTheSameWhateverTheReadBufferAndThreads) {
    const int n = 300;
    const std::string bytes = ringCity(n, true);
    for (const size_t bufferSize : {size_t(64), size_t(100), size_t(4096), size_t(1) << 20})
        for (const PassThreads threads : {PassThreads::callingThread, PassThreads::spreadAlways}) {
            SCOPED_TRACE(bufferSize);
            MemoryByteSource source(bytes, "ville.psdl");
            const RoomLinks links = RoomLinks::gather(source, false, bufferSize, threads);
            const EdgeIndex& edges = links.edges();
            // Odd rooms end on 4 then close to 0, without a neighbour; even rooms the other way.
            EXPECT_EQ(edges.otherRoomWith(0, 4, 1), 2);
            EXPECT_EQ(edges.otherRoomWith(0, 4, 2), 4);
            EXPECT_EQ(edges.otherRoomWith(4, 0, 2), 1);
            EXPECT_EQ(edges.otherRoomWith(4, 0, 1), 3);
            int64_t firstRoom = 0;
            EXPECT_EQ(edges.countUpTo(0, 4, 1000, &firstRoom), size_t(n / 2));
            EXPECT_EQ(edges.countUpTo(4, 0, 1000, &firstRoom), size_t(n / 2));
        }
}

TEST(RoomLinks, AShortFileGivesTheRoomsReadBeforeItsEnd) {
    const int n = 300;
    const std::string whole = ringCity(n);
    for (const size_t bufferSize : {size_t(64), size_t(1) << 20})
        for (const PassThreads threads : {PassThreads::callingThread, PassThreads::spreadAlways}) {
            SCOPED_TRACE(bufferSize);
            // Cut among the last rooms' records, before the trailer.
            const std::string rooms = whole.substr(0, whole.size() - 3001);
            MemoryByteSource source(rooms, "ville.psdl");
            const RoomLinks links = RoomLinks::gather(source, false, bufferSize, threads);
            EXPECT_LT(links.roomsRead(), n);
            EXPECT_GT(links.roomsRead(), 150);
            EXPECT_TRUE(links.endsIn(links.roomsRead() + 1));
            EXPECT_TRUE(links.hasNeighbour(5, 4));
            EXPECT_FALSE(links.hasNeighbour(5, 7));
        }
}

}  // namespace
}  // namespace quarlex
