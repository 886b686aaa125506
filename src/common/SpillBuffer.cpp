/*
 * Keeps written bytes in memory until a write would pass the limit, then sends that write and
 * every later one to a temporary file. Copying out replays the memory blocks first and the file
 * second; this is the order of writing because memory takes nothing more once the file is open.
 */
#include "common/SpillBuffer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "common/AtomicOutputFile.h"
#include "common/Error.h"
#include "common/InterruptCleanup.h"
#include "common/TemporaryFiles.h"

namespace quarlex {

SpillBuffer::SpillBuffer(std::string outputPath, size_t memoryLimit)
    : outputPath_(std::move(outputPath)), memoryLimit_(memoryLimit) {
    folder_ = folderOfPath(outputPath_);
}

SpillBuffer::~SpillBuffer() {
    if (fd_ >= 0) ::close(fd_);
}

void SpillBuffer::openFile() {
    fd_ = openUnnamedFile(folder_, O_RDWR, false);
    if (fd_ >= 0) return;
    // Where the system has no unnamed files: a hidden name, removed at once.
    std::string name;
    int slot = -1;
    const InterruptsHeld held;  // the name is never left behind
    fd_ = openHiddenFile(folder_, O_RDWR, name, slot);
    if (fd_ < 0) throwFileError("écrire", outputPath_, errno);
    ::unlink(name.c_str());
    forgetTemporaryFile(slot);
}

void SpillBuffer::write(const char* data, size_t n) {
    // The piece is never split: with a limit of 32 MiB and 31 held, a write of 2 MiB goes whole to
    // the file. A later small piece that would still fit goes there too, else copyTo would put it
    // before older bytes.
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
        // Reading at an explicit offset leaves the file position at the end, where the next write
        // must land.
        const ssize_t got = ::pread(fd_, block.data(), block.size(), static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ends before spilled_ bytes; a read that returns 0 sets no errno,
        // hence EIO.
        if (got <= 0) throwFileError("écrire", outputPath_, got < 0 ? errno : EIO);
        out.write(block.data(), static_cast<size_t>(got));
        at += static_cast<uint64_t>(got);
    }
}

}  // namespace quarlex
