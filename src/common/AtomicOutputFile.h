// An output file that appears under its final name only when the command succeeded. On Linux the
// bytes go to an unnamed file in the output's folder (nothing is left even if the program is
// killed), named ".quarlex-XXXXXX" at close and renamed over the final name by commit(); where the
// folder refuses unnamed files, to a named temporary file of that form from the start, removed on
// an interrupt. If commit() is never reached an older file of the final name stays as it was.
#pragma once

#include <cstdint>
#include <string>

#include "common/ByteIo.h"

namespace quarlex {

class AtomicOutputFile final : public ByteSink {
  public:
    // Refuses a final path that is a folder, and an older file the user may not write; the new file
    // gets the permission bits of the older one, or those of an ordinary new file.
    explicit AtomicOutputFile(std::string finalPath);
    ~AtomicOutputFile() override;
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

    void write(const char* data, size_t n) override;
    // Gives the file its hidden temporary name and closes it, reporting the errors that only show
    // then. A command with several outputs closes them all before it renames any, so that a late
    // error leaves every older file.
    void close();
    // Closes the temporary file if still open and renames it over the final name.
    void commit();
    const std::string& path() const { return finalPath_; }
    // The hidden name: empty while an unnamed file is being written.
    const std::string& temporaryPath() const { return tempPath_; }

    // Tests: named temporary files from the start, as where the folder refuses unnamed files.
    static void useNamedTemporariesForTesting(bool named);

  private:
    void openNamedTemporary();
    void nameUnnamedFile();
    void discard() noexcept;

    std::string finalPath_;
    std::string folder_;  // the final path up to its last '/', or "" for the current folder
    std::string tempPath_;
    int fd_ = -1;
    int slot_ = -1;  // the interrupt clean-up's record of tempPath_
    bool committed_ = false;
};

// Writes all n bytes to an open file or throws an Error naming path.
void writeAllToFile(int fd, const char* data, size_t n, const std::string& path);

// Refuses, with an Error, a command whose output would replace its own input file.
void refuseOutputOverInput(const std::string& inputPath, const std::string& outputPath);

// Removes a file if it exists; a missing file is not an error.
void removeFileIfPresent(const std::string& path);

}  // namespace quarlex
