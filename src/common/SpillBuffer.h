// Bytes held aside while a pass runs and copied out at its end: in memory up to a bound, beyond it
// in an unnamed temporary file in a given folder, which no other program can see or reach and
// which the system removes when it is closed, whatever ends the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/ByteIo.h"

namespace quarlex {

class SpillBuffer final : public ByteSink {
  public:
    // outputPath: the file the bytes end in. Beyond memoryLimit they go to a temporary file in its
    // folder, on the same disk, and a failure names it.
    explicit SpillBuffer(std::string outputPath, size_t memoryLimit = size_t(32) << 20);
    ~SpillBuffer() override;
    SpillBuffer(const SpillBuffer&) = delete;
    SpillBuffer& operator=(const SpillBuffer&) = delete;

    void write(const char* data, size_t n) override;
    // Writes every byte held, in order, into out.
    void copyTo(ByteSink& out);
    uint64_t size() const { return held_ + spilled_; }

  private:
    void openFile();

    std::string outputPath_;
    std::string folder_;
    size_t memoryLimit_;
    // The bytes held in memory, in blocks of a fixed size: growing never moves what is held.
    static constexpr size_t kBlockSize = size_t(1) << 20;
    std::vector<std::string> memory_;
    uint64_t held_ = 0;
    int fd_ = -1;
    uint64_t spilled_ = 0;
};

}  // namespace quarlex
