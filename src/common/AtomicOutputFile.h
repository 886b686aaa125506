// An output file that appears under its final name only when the command succeeded: bytes go to
// a temporary file in the same folder, renamed over the final name by commit(). If commit() is
// never reached the temporary file is removed and an older file of the final name stays as it was.
#pragma once

#include <cstdint>
#include <string>

#include "common/ByteIo.h"

namespace quarlex {

class AtomicOutputFile final : public ByteSink {
public:
    explicit AtomicOutputFile(std::string finalPath);
    ~AtomicOutputFile() override;
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

    void write(const char* data, size_t n) override;
    // Closes the temporary file, reporting the errors that only show then. A command with several
    // outputs closes them all before it renames any, so that a late error leaves every older file.
    void close();
    // Closes the temporary file if still open and renames it over the final name.
    void commit();
    const std::string& path() const { return finalPath_; }
    const std::string& temporaryPath() const { return tempPath_; }

private:
    void discard() noexcept;

    std::string finalPath_;
    std::string tempPath_;
    int fd_ = -1;
    bool committed_ = false;
};

// Writes all n bytes to an open file or throws an Error naming path.
void writeAllToFile(int fd, const char* data, size_t n, const std::string& path);

// Refuses, with an Error, a command whose output would replace its own input file.
void refuseOutputOverInput(const std::string& inputPath, const std::string& outputPath);

// Removes a file if it exists; a missing file is not an error.
void removeFileIfPresent(const std::string& path);

}  // namespace quarlex
