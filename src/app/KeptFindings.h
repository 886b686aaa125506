// The findings of the last check, kept for the window's list and map: a few fixed fields per
// finding and every message in one text, so that a city with a million findings costs tens of
// megabytes and no allocation per finding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/CheckSink.h"
#include "view/MapRenderer.h"

namespace quarlex {

class KeptFindings final : public CheckSink {
  public:
    struct Row {
        uint64_t offset;
        uint64_t messageEnd;  // where its message ends in the text
        int32_t room;         // room numbers fit a PSDL's 32-bit count
        Rule rule;
        Severity severity;
    };

    void start(const CheckHead& head) override;
    void findings(const FindingBlock& block) override;
    // Gives back the room the growth left over.
    void finish(const CheckTotals&) override;

    size_t size() const { return rows_.size(); }
    const Row& row(size_t i) const { return rows_[i]; }
    std::string_view message(size_t i) const;
    // The rooms with findings by increasing number, each with the worst level of its findings.
    std::vector<MarkedRoom> markedRooms() const;
    // The findings of one room, in file order.
    std::vector<size_t> ofRoom(int64_t room) const;
    void clear();
    // The memory held, in bytes.
    size_t bytes() const { return rows_.capacity() * sizeof(Row) + messages_.capacity(); }

  private:
    std::vector<Row> rows_;
    std::string messages_;
};

}  // namespace quarlex
