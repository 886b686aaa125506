#include "common/SpillBuffer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "common/AtomicOutputFile.h"
#include "common/Error.h"
#include "common/InterruptCleanup.h"

namespace quarlex {

SpillBuffer::SpillBuffer(std::string outputPath, size_t memoryLimit)
    : outputPath_(std::move(outputPath)), memoryLimit_(memoryLimit) {
    const size_t slash = outputPath_.rfind('/');
    folder_ = slash == std::string::npos ? "." : slash == 0 ? "/" : outputPath_.substr(0, slash);
}

SpillBuffer::~SpillBuffer() {
    if (fd_ >= 0) ::close(fd_);
}

void SpillBuffer::openFile() {
#ifdef O_TMPFILE
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
    if (fd_ < 0) {
        // Where the system has no unnamed files: a unique name, removed at once.
        std::string pattern = folder_ + "/.quarlex-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const InterruptsHeld held;  // the name is never left behind
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ < 0) throwFileError("écrire", outputPath_, errno);
        ::unlink(name.data());
    }
}

void SpillBuffer::write(const char* data, size_t n) {
    if (fd_ < 0 && held_ + n <= memoryLimit_) {
        held_ += n;
        while (n != 0) {
            if (memory_.empty() || memory_.back().size() == kBlockSize)
                memory_.emplace_back().reserve(kBlockSize);
            std::string& block = memory_.back();
            const size_t take = std::min(n, kBlockSize - block.size());
            block.append(data, take);
            data += take;
            n -= take;
        }
        return;
    }
    if (fd_ < 0) openFile();
    writeAllToFile(fd_, data, n, outputPath_);
    spilled_ += n;
}

void SpillBuffer::copyTo(ByteSink& out) {
    for (const std::string& block : memory_) out.write(block.data(), block.size());
    if (fd_ < 0) return;
    std::vector<char> block(size_t(1) << 20);
    for (uint64_t at = 0; at < spilled_;) {
        const ssize_t got = ::pread(fd_, block.data(), block.size(), static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throwFileError("écrire", outputPath_, got < 0 ? errno : EIO);
        out.write(block.data(), static_cast<size_t>(got));
        at += static_cast<uint64_t>(got);
    }
}

}  // namespace quarlex
