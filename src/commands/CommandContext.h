// What a command run is given besides its options: the front end that follows its progress (and
// may stop it), and how its files are opened and put in place, which the fault tests choose.
#pragma once

#include <functional>
#include <string>

#include "common/AtomicOutputFile.h"
#include "common/Progress.h"

namespace quarlex {

struct CommandContext {
    CommandContext(ProgressListener* progressListener = nullptr) : progress(progressListener) {}

    ProgressListener* progress = nullptr;
    OutputPolicy outputs;
    // Runs with the input's path once the command has opened it (the fault tests cut it there).
    std::function<void(const std::string& path)> afterInputOpened;
};

}  // namespace quarlex
