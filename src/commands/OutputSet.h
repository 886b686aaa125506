// The output files of one command run, each written to its own hidden temporary file: all are
// closed, and only then all renamed over their final names, so that a failure anywhere before the
// end leaves every older file as it was.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/AtomicOutputFile.h"
#include "common/InterruptCleanup.h"

namespace quarlex {

class OutputSet {
  public:
    AtomicOutputFile& add(const std::string& path) {
        files_.push_back(std::make_unique<AtomicOutputFile>(path));
        return *files_.back();
    }
    // Closes every file (the errors that only show then come out before anything is renamed),
    // then renames each over its final name; an interrupt meanwhile waits until all are renamed.
    void commitAll() {
        const InterruptsHeld held;
        for (const auto& f : files_) f->close();
        for (const auto& f : files_) f->commit();
    }

  private:
    std::vector<std::unique_ptr<AtomicOutputFile>> files_;
};

}  // namespace quarlex
