// The input file of a command: opened for reading and, when a front end listens, read through a
// source that reports how far the command has got.
#pragma once

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "commands/CommandContext.h"
#include "common/ByteIo.h"
#include "common/Error.h"
#include "common/Progress.h"

namespace quarlex {

class CommandInput {
  public:
    CommandInput(const std::string& path, const CommandContext& context) : file_(path) {
        if (context.afterInputOpened) context.afterInputOpened(path);
        if (ProgressListener* listener = context.progress) {
            std::error_code ec;
            const auto size = std::filesystem::file_size(path, ec);
            progress_.emplace(file_, ec ? 0 : static_cast<uint64_t>(size), *listener);
        }
    }
    ByteSource& source() { return progress_ ? static_cast<ByteSource&>(*progress_) : file_; }
    // The file itself, read without reporting (a quick first read), then rewound for source().
    ByteSource& unreported() { return file_; }
    void rewind() {
        if (!file_.rewind()) throwFileError("lire", file_.name(), errno);
    }

  private:
    FileByteSource file_;
    std::optional<ProgressSource> progress_;
};

}  // namespace quarlex
