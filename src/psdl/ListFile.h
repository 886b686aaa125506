// A temporary list file of a command (the VRML point and index lists): created or truncated at
// its path, written during the pass, read back once, and removed when the object goes away,
// whether the command succeeded or not.
#pragma once

#include <string>

#include "common/ByteIo.h"

namespace quarlex {

class ListFile final : public ByteSink {
public:
    explicit ListFile(std::string path);
    ~ListFile() override;
    ListFile(const ListFile&) = delete;
    ListFile& operator=(const ListFile&) = delete;

    void write(const char* data, size_t n) override;
    // Closes the file so that it can be read back; it is still removed at the end.
    void close();
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace quarlex
