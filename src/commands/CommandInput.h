// The input file of a command: opened for reading and, when a front end listens, read through a
// source that reports how far the command has got (over both reads of a file read twice).
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "commands/CommandContext.h"
#include "common/ByteIo.h"
#include "common/Error.h"
#include "common/Progress.h"

namespace quarlex {

// Passes progress on as one half of the whole: the first read of a file read twice, or the second.
class HalfProgress final : public ProgressListener {
  public:
    HalfProgress(ProgressListener& whole, bool second) : whole_(whole), second_(second) {}
    void progressed(uint64_t done, uint64_t total) override {
        whole_.progressed((second_ ? total - total / 2 : 0) + std::min(done, total) / 2, total);
    }

  private:
    ProgressListener& whole_;
    bool second_;
};

class CommandInput {
  public:
    CommandInput(const std::string& path, const CommandContext& context)
        : file_(path), listener_(context.progress) {
        if (context.afterInputOpened) context.afterInputOpened(path);
        if (listener_) {
            std::error_code ec;
            const auto size = std::filesystem::file_size(path, ec);
            total_ = ec ? 0 : static_cast<uint64_t>(size);
        }
    }
    // The file as the command's pass reads it, reporting how far it has got.
    ByteSource& source() {
        if (!listener_) return file_;
        if (!reported_) {
            ProgressListener& to =
                quick_ ? static_cast<ProgressListener&>(secondHalf_.emplace(*listener_, true))
                       : *listener_;
            reported_.emplace(file_, total_, to);
        }
        return *reported_;
    }
    // The file for a quick first read, then rewound for source(): the two reads share the
    // progress, half each, so that the bar follows both and the user can stop either.
    ByteSource& quickRead() {
        if (!listener_) return file_;
        if (!quick_) quick_.emplace(file_, total_, firstHalf_.emplace(*listener_, false));
        return *quick_;
    }
    void rewind() {
        if (!file_.rewind()) throwFileError("lire", file_.name(), errno);
    }

  private:
    FileByteSource file_;
    ProgressListener* listener_;
    uint64_t total_ = 0;
    std::optional<HalfProgress> firstHalf_, secondHalf_;
    std::optional<ProgressSource> quick_, reported_;
};

}  // namespace quarlex
