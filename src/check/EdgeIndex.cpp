#include "check/EdgeIndex.h"

#include <algorithm>
#include <limits>
#include <thread>

#include "common/BlockPipeline.h"

namespace quarlex {

void EdgeIndex::Builder::endRoom(int64_t room) {
    if (points_ >= 2 && first_ != last_) addEdge(last_, first_);
    // Past 4G edges (a file of more than 16 GB) the later rooms are left out.
    if (room >= 1 && room <= std::numeric_limits<uint32_t>::max() && points_ >= 2 &&
        edges_.size() <= std::numeric_limits<uint32_t>::max()) {
        rooms_.push_back({static_cast<uint32_t>(room), static_cast<uint32_t>(edges_.size())});
    } else {
        dropOpenRoom();
    }
    roomStart_ = edges_.size();
    points_ = 0;
}

void EdgeIndex::Builder::dropOpenRoom() {
    for (size_t e = roomStart_; e < edges_.size(); ++e) --fromCounts_[edges_[e] >> 16];
    edges_.resize(roomStart_);
}

void EdgeIndex::Builder::keepWanted() {
    std::fill(fromCounts_.begin(), fromCounts_.end(), 0);
    size_t e = 0, kept = 0;
    for (RoomEnd& r : rooms_) {
        for (; e < r.end; ++e) {
            const uint32_t a = edges_[e] >> 16, b = edges_[e] & 0xFFFF;
            if ((wanted_[a] >> (b & 63) & 1) == 0) continue;
            edges_[kept++] = edges_[e];
            ++fromCounts_[a];
        }
        r.end = static_cast<uint32_t>(kept);
    }
    edges_.resize(kept);
}

EdgeIndex EdgeIndex::Builder::finish() {
    // The edges of a room cut short are not in the index.
    dropOpenRoom();
    if (!wanted_.empty()) keepWanted();
    EdgeIndex index;
    if (!edges_.empty()) {
        // Each dealt edge: its two vertices above, its room below.
        std::vector<uint64_t> dealt(edges_.size());
        std::vector<uint32_t> next = groupStarts(fromCounts_);
        size_t e = 0;
        for (const RoomEnd& r : rooms_) {
            for (; e < r.end; ++e)
                dealt[next[edges_[e] >> 24]++] = uint64_t{edges_[e]} << 32 | r.room;
        }
        std::vector<uint32_t>().swap(edges_);
        index.place(dealt, fromCounts_);
    }
    *this = Builder();
    return index;
}

EdgeIndex EdgeIndex::fromEdges(std::vector<uint64_t> edges) {
    EdgeIndex index;
    if (edges.empty()) return index;
    std::vector<uint32_t> fromCounts(size_t(1) << 16, 0);
    for (const uint64_t d : edges) ++fromCounts[d >> 48];
    std::vector<uint64_t> dealt(edges.size());
    std::vector<uint32_t> next = groupStarts(fromCounts);
    for (const uint64_t d : edges) dealt[next[d >> 56]++] = d;
    std::vector<uint64_t>().swap(edges);
    index.place(dealt, fromCounts);
    return index;
}

// A counting sort by the edge's first vertex, stable: rooms stay in file order. The edges are
// first dealt by the high byte of that vertex, then each of these 256 groups placed by its low
// byte: every write of the second step lands near the one before, where placing each edge at
// once would miss the cache on most of them.
std::vector<uint32_t> EdgeIndex::groupStarts(const std::vector<uint32_t>& fromCounts) {
    std::vector<uint32_t> starts(256, 0);
    uint32_t sum = 0;
    for (size_t a = 0; a < fromCounts.size(); ++a) {
        if (a % 256 == 0) starts[a / 256] = sum;
        sum += fromCounts[a];
    }
    return starts;
}

void EdgeIndex::place(const std::vector<uint64_t>& dealt, const std::vector<uint32_t>& fromCounts) {
    starts_.resize(fromCounts.size() + 1);
    uint32_t sum = 0;
    for (size_t a = 0; a < fromCounts.size(); ++a) {
        starts_[a] = sum;
        sum += fromCounts[a];
    }
    starts_.back() = sum;
    edges_.resize(dealt.size());
    targets_.assign(fromCounts.size(), 0);
    // Each group of 256 first vertices fills its own stretch of edges_ and targets_ from its own
    // stretch of dealt, so that groups may be placed on several threads at once.
    const size_t groups = (fromCounts.size() + 255) / 256;
    const auto placeGroups = [&](size_t firstGroup, size_t endGroup) {
        uint32_t next[256];
        for (size_t g = firstGroup; g < endGroup; ++g) {
            const size_t low = g * 256, high = std::min(low + 256, fromCounts.size());
            std::copy(starts_.begin() + static_cast<std::ptrdiff_t>(low),
                      starts_.begin() + static_cast<std::ptrdiff_t>(high), next);
            for (uint32_t i = starts_[low], end = starts_[high]; i < end; ++i) {
                const uint64_t d = dealt[i];
                const auto a = static_cast<uint32_t>(d >> 48),
                           b = static_cast<uint32_t>(d >> 32) & 0xFFFF;
                targets_[a] |= uint64_t{1} << (b & 63);
                edges_[next[a - low]++] = {static_cast<uint16_t>(b), static_cast<uint32_t>(d)};
            }
        }
    };
    // A small index (the check's) is placed on this thread: starting threads would cost more.
    constexpr size_t kEdgesPerThread = size_t(1) << 18;
    const size_t threads = std::clamp<size_t>(dealt.size() / kEdgesPerThread, 1,
                                              std::min<size_t>(processorsAllowed(), groups));
    std::vector<std::jthread> workers;
    for (size_t t = 1; t < threads; ++t)
        workers.emplace_back(placeGroups, groups * t / threads, groups * (t + 1) / threads);
    placeGroups(0, groups / threads);
}

}  // namespace quarlex
