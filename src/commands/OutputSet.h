// The output files of one command run, each written to its own temporary file: all are closed,
// and only then all put in place together (commitOutputs), so that a failure anywhere before the
// end leaves every older file as it was. Every output is checked when it is added, before the
// command writes anything: not the input itself, not the same file as another output of the run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/AtomicOutputFile.h"

namespace quarlex {

class OutputSet {
  public:
    OutputSet(std::string inputPath, OutputPolicy policy);
    // Refuses an output over the input (Error), one that is the same file as an earlier output of
    // the run, by its name or through links (UsageError), and what AtomicOutputFile refuses. The
    // first output in a folder removes the hidden files a killed run left there.
    AtomicOutputFile& add(const std::string& path);
    // Closes every file (the errors that only show then come out before anything is in place),
    // then puts all in place; an interrupt meanwhile waits until they are.
    void commitAll();

  private:
    struct Added {
        std::string path;
        std::vector<std::string> names;  // the folder entry, and where a link leads
    };

    std::string inputPath_;
    OutputPolicy policy_;
    std::vector<std::unique_ptr<AtomicOutputFile>> files_;
    std::vector<Added> added_;
    std::vector<std::string> foldersSeen_;
};

}  // namespace quarlex
