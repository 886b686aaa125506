#include "cli/TerminalProgress.h"

#include <algorithm>

#include "common/Translate.h"

namespace quarlex {

TerminalProgress::TerminalProgress(std::ostream& err, std::string command, int showAfterMs)
    : err_(err),
      command_(std::move(command)),
      showFrom_(std::chrono::steady_clock::now() + std::chrono::milliseconds(showAfterMs)) {}

TerminalProgress::~TerminalProgress() {
    // The line is wiped, so that the closing text or an error message starts on a clean line.
    if (shownWidth_ > 0) err_ << '\r' << std::string(shownWidth_, ' ') << '\r' << std::flush;
}

void TerminalProgress::progressed(uint64_t done, uint64_t total) {
    // The line is written only when its figure changes; a size not known (0) shows no figure.
    const int percent = total == 0 ? 0 : static_cast<int>(std::min(done, total) * 100 / total);
    if (percent == shownPercent_ || std::chrono::steady_clock::now() < showFrom_) return;
    shownPercent_ = percent;
    const std::string line =
        total == 0 ? fill(translate("Cli", "%1 : en cours"), {command_})
                   : fill(translate("Cli", "%1 : %2 %"), {command_, std::to_string(percent)});
    err_ << '\r' << line << std::flush;
    shownWidth_ = std::max(shownWidth_, line.size());
}

}  // namespace quarlex
