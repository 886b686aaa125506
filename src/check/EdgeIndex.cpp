#include "check/EdgeIndex.h"

#include <limits>

namespace quarlex {

void EdgeIndex::Builder::endRoom(int64_t room) {
    const size_t n = vertices_.size();
    // Past 4G edges (a file of more than 16 GB) the later rooms are left out.
    if (room >= 1 && room <= std::numeric_limits<uint32_t>::max() && n >= 2 &&
        edges_.size() + n <= std::numeric_limits<uint32_t>::max()) {
        for (size_t k = 0; k < n; ++k) {
            const uint32_t a = vertices_[k], b = vertices_[k + 1 == n ? 0 : k + 1];
            if (a == b) continue;
            edges_.push_back(a << 16 | b);
            ++fromCounts_[a];
        }
        rooms_.push_back({static_cast<uint32_t>(room), static_cast<uint32_t>(edges_.size())});
    }
    vertices_.clear();
}

EdgeIndex EdgeIndex::Builder::finish() {
    EdgeIndex index;
    if (!edges_.empty()) {
        // A counting sort by the edge's first vertex, stable: rooms stay in file order.
        index.starts_.resize(fromCounts_.size() + 1);
        uint32_t sum = 0;
        for (size_t a = 0; a < fromCounts_.size(); ++a) {
            index.starts_[a] = sum;
            sum += fromCounts_[a];
        }
        index.starts_.back() = sum;
        std::vector<uint32_t> next(index.starts_.begin(), index.starts_.end() - 1);
        index.to_.resize(edges_.size());
        index.rooms_.resize(edges_.size());
        index.targets_.assign(fromCounts_.size(), 0);
        size_t e = 0;
        for (const RoomEnd& r : rooms_) {
            for (; e < r.end; ++e) {
                const uint32_t a = edges_[e] >> 16, b = edges_[e] & 0xFFFF;
                const uint32_t at = next[a]++;
                index.targets_[a] |= uint64_t{1} << (b & 63);
                index.to_[at] = static_cast<uint16_t>(b);
                index.rooms_[at] = r.room;
            }
        }
    }
    *this = Builder();
    return index;
}

}  // namespace quarlex
