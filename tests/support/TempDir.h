// Test helpers: a temporary folder removed at the end of the test, file reading and writing,
// and a sink that fails after a given number of bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/ByteIo.h"

namespace quarlex::test {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // The names of the files in the folder, sorted.
    std::vector<std::string> names() const;

  private:
    std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);

// The built quarlex-cli (QUARLEX_CLI in the environment overrides it) and the source tree.
std::string cliPath();
std::string sourcePath();

// Accepts limit bytes, then fails as a full disk does.
class FailingSink final : public ByteSink {
  public:
    explicit FailingSink(uint64_t limit) : limit_(limit) {}
    void write(const char* data, size_t n) override;
    std::string bytes;

  private:
    uint64_t limit_;
};

}  // namespace quarlex::test
