// The progress of a long command as one line on a terminal: "draw : 42 %", rewritten in place,
// shown once the command has run for a moment and wiped when it ends.
#pragma once

#include <chrono>
#include <ostream>
#include <string>

#include "common/Progress.h"

namespace quarlex {

class TerminalProgress final : public ProgressListener {
  public:
    TerminalProgress(std::ostream& err, std::string command, int showAfterMs);
    ~TerminalProgress() override;
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void progressed(uint64_t done, uint64_t total) override;

  private:
    std::ostream& err_;
    std::string command_;
    std::chrono::steady_clock::time_point showFrom_;
    int shownPercent_ = -1;
    size_t shownWidth_ = 0;
};

}  // namespace quarlex
