// What the fuzz targets share: a failed property stops the run with a message (libFuzzer then
// keeps the input), a private work folder for the commands that read and write files, and the
// check that a refused command left every output as it was and no temporary file behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarlex::fuzz {

// Prints the property that does not hold and aborts.
[[noreturn]] void fail(const std::string& what);
inline void check(bool holds, const std::string& what) {
    if (!holds) [[unlikely]]
        fail(what);
}

// The bytes of the input, taken from the front: option bytes first, the rest as a file.
class InputBytes {
  public:
    InputBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::string rest() {
        std::string out(reinterpret_cast<const char*>(data_) + pos_, size_ - pos_);
        pos_ = size_;
        return out;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// One folder for the whole fuzzing process (under TMPDIR), emptied before each input and
// removed at exit.
const std::string& workFolder();
std::string workPath(const std::string& name);
void clearWorkFolder();
std::vector<std::string> workNames();  // sorted

std::string readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, std::string_view bytes);
bool exists(const std::string& path);

// The outputs of one command run: some are given an earlier content before the run (a file
// from an older run), the others are absent.
class OutputFiles {
  public:
    // Writes the earlier content of the outputs whose bit is set in `earlierMask`.
    OutputFiles(std::vector<std::string> paths, unsigned earlierMask);
    // After a refused run: every output exactly as it was, and nothing else in the folder
    // but `others` (the input).
    void checkUnchanged(const std::vector<std::string>& others, const std::string& message) const;
    // After a successful run: nothing in the folder but `others` and `outputsKept`.
    void checkOnly(const std::vector<std::string>& others,
                   const std::vector<std::string>& outputsKept) const;
    const std::vector<std::string>& paths() const { return paths_; }
    bool hadEarlier(size_t i) const { return earlier_[i].has_value; }

  private:
    struct Earlier {
        bool has_value = false;
        std::string bytes;
    };
    std::vector<std::string> paths_;
    std::vector<Earlier> earlier_;
};

// The message of a refused run must be a sentence for the user, not empty.
void checkMessage(const std::string& message);

}  // namespace quarlex::fuzz
