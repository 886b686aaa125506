/*
 * Keeps each finding of a check as a small row, with all the messages run together in one string.
 * Starting a check empties both, each block adds to them, and finishing gives back the spare
 * capacity. Rows and text must grow together, because a message is found only from the end
 * positions in its own row and the one before.
 */
#include "app/KeptFindings.h"

#include <algorithm>

namespace quarlex {

void KeptFindings::start(const CheckHead&) { clear(); }

void KeptFindings::findings(const FindingBlock& block) {
    for (const Finding& f : block.findings()) {
        // The message goes in first, so that the size read for the row is where this message ends.
        messages_.append(f.message);
        rows_.push_back(
            {f.offset, messages_.size(), static_cast<int32_t>(f.room), f.rule, f.severity});
    }
}

void KeptFindings::finish(const CheckTotals&) {
    rows_.shrink_to_fit();
    messages_.shrink_to_fit();
}

std::string_view KeptFindings::message(size_t i) const {
    // With "abc" and "de" kept, the ends are 3 and 5, so message 1 is the 2 characters from 3. The
    // view holds only until the text next changes, and i must be below size().
    const uint64_t start = i == 0 ? 0 : rows_[i - 1].messageEnd;
    return std::string_view(messages_).substr(start, rows_[i].messageEnd - start);
}

std::vector<MarkedRoom> KeptFindings::markedRooms() const {
    // The findings come in file order, so a room's findings follow each other.
    std::vector<MarkedRoom> rooms;
    for (const Row& r : rows_) {
        // A finding with no positive room number has no room to mark on the map.
        if (r.room <= 0) continue;
        const auto level = static_cast<uint8_t>(r.severity);
        if (!rooms.empty() && rooms.back().number == r.room) {
            // The lower level is the worse one, so the minimum keeps the worst.
            rooms.back().level = std::min(rooms.back().level, level);
        } else {
            rooms.push_back({r.room, level});
        }
    }
    // Sorted and merged in case a room's findings did not all come together.
    std::stable_sort(rooms.begin(), rooms.end(),
                     [](const MarkedRoom& a, const MarkedRoom& b) { return a.number < b.number; });
    std::vector<MarkedRoom> merged;
    for (const MarkedRoom& m : rooms) {
        if (!merged.empty() && merged.back().number == m.number)
            merged.back().level = std::min(merged.back().level, m.level);
        else
            merged.push_back(m);
    }
    return merged;
}

std::vector<size_t> KeptFindings::ofRoom(int64_t room) const {
    std::vector<size_t> found;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].room == room) found.push_back(i);
    }
    return found;
}

void KeptFindings::clear() {
    rows_.clear();
    messages_.clear();
    // Clearing alone would keep the capacity of a large check.
    rows_.shrink_to_fit();
    messages_.shrink_to_fit();
}

}  // namespace quarlex
