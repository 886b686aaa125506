/*
 * Implements the byte sources over a file, over bytes in memory and over several runs, together
 * with the buffered reader and writer placed on top of them. The reader refills its buffer from
 * readSome only once the buffer is used up, and hands out views into it. The writer gathers bytes
 * between start_ and pos_ and passes them to its sink when room runs out or on flush. Errors
 * travel as exceptions, while the end of a source shows as a count of 0.
 */
#include "common/ByteIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/Error.h"

namespace quarlex {

size_t ByteSource::readAt(uint64_t, char*, size_t) {
    throw Error("Impossible de relire « " + name() + " » : cette source ne se relit pas");
}

FileByteSource::FileByteSource(std::string path)
    : path_(std::move(path)), shownName_(shownName(path_)) {
    // Without O_NONBLOCK, opening a pipe would wait for a writer before it could be refused.
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) throwFileError("ouvrir", path_, errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        // The close below may change errno, so it is saved first. The closing is done by hand
        // because the destructor does not run when a constructor throws.
        const int err = errno;
        ::close(fd_);
        throwFileError("lire", path_, err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd_);
        if (S_ISDIR(st.st_mode)) throwFileError("lire", path_, EISDIR);
        throw Error("Impossible de lire « " + shownName_ +
                    " » : ce n'est pas un fichier ordinaire");
    }
    // The flag was needed for the open alone, so it is taken off again and the other flags are
    // kept.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
}

FileByteSource::~FileByteSource() {
    if (fd_ >= 0) ::close(fd_);
}

// Moves the file position that readSome advances; readAt uses pread, which neither reads nor moves
// it.
bool FileByteSource::rewind() { return ::lseek(fd_, 0, SEEK_SET) == 0; }

size_t FileByteSource::readSome(char* buf, size_t n) {
    for (;;) {
        const ssize_t got = ::read(fd_, buf, n);
        if (got >= 0) return static_cast<size_t>(got);
        // A read interrupted by a signal is tried again, other failures throw. A short read goes
        // back to the caller as it is.
        if (errno != EINTR) throwFileError("lire", path_, errno);
    }
}

size_t FileByteSource::readAt(uint64_t offset, char* buf, size_t n) {
    size_t done = 0;
    // pread may return fewer bytes than asked before the end of the file, so the loop goes on
    // until n bytes are there or it returns 0.
    while (done < n) {
        const ssize_t got = ::pread(fd_, buf + done, n - done, off_t(offset + done));
        if (got == 0) break;
        if (got > 0) {
            done += size_t(got);
        } else if (errno != EINTR) {
            throwFileError("lire", path_, errno);
        }
    }
    return done;
}

size_t MemoryByteSource::readAt(uint64_t offset, char* buf, size_t n) {
    // Also keeps the subtraction below from wrapping round when the offset lies past the end.
    if (offset >= bytes_.size()) return 0;
    const size_t count = size_t(std::min<uint64_t>(n, bytes_.size() - offset));
    std::memcpy(buf, bytes_.data() + offset, count);
    return count;
}

size_t MemoryByteSource::readSome(char* buf, size_t n) {
    const size_t count = std::min(n, bytes_.size() - pos_);
    std::memcpy(buf, bytes_.data() + pos_, count);
    pos_ += count;
    return count;
}

// Only the views are kept, so the bytes must outlive this source. Runs of 3, 0 and 5 bytes give
// starts_ = {0, 3, 8}: the empty run is dropped, which keeps the starts strictly increasing, and
// the last entry is the total size.
RunsByteSource::RunsByteSource(std::span<const std::string_view> runs, std::string name)
    : name_(std::move(name)) {
    uint64_t at = 0;
    for (const std::string_view run : runs) {
        if (run.empty()) continue;
        runs_.push_back(run);
        starts_.push_back(at);
        at += run.size();
    }
    starts_.push_back(at);
}

size_t RunsByteSource::readSome(char* buf, size_t n) {
    const size_t got = readAt(pos_, buf, n);
    pos_ += got;
    return got;
}

size_t RunsByteSource::readAt(uint64_t offset, char* buf, size_t n) {
    // Without runs starts_ is {0}, so each offset returns here and the search below has at least
    // one run to find. With starts_ = {0, 3, 8}, offset 4 gives k = 1.
    if (offset >= starts_.back()) return 0;
    // The run that holds offset: the last that starts at or before it.
    size_t k = static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end() - 1, offset) -
                                   starts_.begin()) -
               1;
    size_t done = 0;
    while (done < n && k < runs_.size()) {
        // Non-zero at most for the first run read; the later ones are taken from their first byte.
        const size_t from = static_cast<size_t>(offset + done - starts_[k]);
        const size_t take = std::min(n - done, runs_[k].size() - from);
        std::memcpy(buf + done, runs_[k].data() + from, take);
        done += take;
        ++k;
    }
    return done;
}

// The 63 spare bytes leave room for capacity_ bytes after start_ is moved up to a multiple of 64:
// an address 16 past one moves by 48. The size is computed from the parameter because buffer_ is
// initialised before capacity_.
BufferedReader::BufferedReader(ByteSource& source, size_t capacity)
    : source_(source),
      buffer_(new char[std::max<size_t>(capacity, 16) + 63]),
      capacity_(std::max<size_t>(capacity, 16)) {
    const auto misalignment = reinterpret_cast<uintptr_t>(buffer_.get()) % 64;
    start_ = buffer_.get() + (misalignment == 0 ? 0 : 64 - misalignment);
    pos_ = end_ = start_;
}

void BufferedReader::copy(void* out, size_t n) {
    std::memcpy(out, pos_, n);
    consume(n);
}

// Overwrites the buffer from its start, so it may run only when pos_ == end_. Views given out by
// available() earlier no longer hold their bytes afterwards.
bool BufferedReader::refill() {
    const size_t got = source_.readSome(start_, capacity_);
    pos_ = start_;
    end_ = pos_ + got;
    return got != 0;
}

bool BufferedReader::readExactSlow(char* out, size_t n) {
    while (n != 0) {
        if (pos_ == end_ && !refill()) return false;
        const size_t take = std::min(n, static_cast<size_t>(end_ - pos_));
        copy(out, take);
        out += take;
        n -= take;
    }
    return true;
}

std::string_view BufferedReader::available() {
    if (pos_ == end_) refill();
    return {pos_, static_cast<size_t>(end_ - pos_)};
}

uint64_t BufferedReader::skip(uint64_t n) {
    uint64_t skipped = 0;
    while (skipped < n) {
        const std::string_view chunk = available();
        if (chunk.empty()) break;
        const size_t take = static_cast<size_t>(std::min<uint64_t>(chunk.size(), n - skipped));
        consume(take);
        skipped += take;
    }
    return skipped;
}

uint64_t BufferedReader::skipToEnd() {
    uint64_t skipped = 0;
    for (std::string_view chunk = available(); !chunk.empty(); chunk = available()) {
        // Consuming only moves pos_, so the chunk stays readable until the next available().
        consume(chunk.size());
        skipped += chunk.size();
    }
    return skipped;
}

uint64_t BufferedReader::copyToEnd(ByteSink& sink) {
    uint64_t copied = 0;
    for (std::string_view chunk = available(); !chunk.empty(); chunk = available()) {
        // Written before it is consumed: if the sink throws, offset() does not count this chunk.
        sink.write(chunk.data(), chunk.size());
        consume(chunk.size());
        copied += chunk.size();
    }
    return copied;
}

BufferedWriter::BufferedWriter(ByteSink& sink, size_t capacity, Placement placement)
    : sink_(sink), inStep_(placement == Placement::inStepWithFileOffsets) {
    allocate(std::max<size_t>(capacity, 4 * kAlignment));
}

// Replaces the storage and drops what it held, so it is called only with nothing pending: from the
// constructor, or from reserveSlow after a flush.
void BufferedWriter::allocate(size_t capacity) {
    // Room for the capacity after any start within the first aligned block.
    storage_.assign(capacity + 2 * kAlignment, '\0');
    capacity_ = capacity;
    place();
}

void BufferedWriter::place() {
    const auto raw = reinterpret_cast<uintptr_t>(storage_.data());
    base_ = storage_.data() + (kAlignment - raw % kAlignment) % kAlignment;
    // In step, with 100 bytes flushed, the start is base_ + 36. cap_ does not depend on this
    // shift, so capacity_ bytes fit after any start.
    start_ = pos_ = startFor(flushed_);
    cap_ = base_ + kAlignment + capacity_;
}

void BufferedWriter::writeSlow(const char* data, size_t n) {
    // Pending bytes go out first to keep the order of the output.
    flushBuffer();
    // A text as large as the buffer goes straight to the sink. start_ need not follow flushed_
    // here, since out of step it is base_ at any offset.
    if (!inStep_ && n >= capacity_) {
        sink_.write(data, n);
        flushed_ += n;
        return;
    }
    // In step with the file, large texts go through the buffer too.
    while (n != 0) {
        if (pos_ == cap_) flushBuffer();
        const size_t take = std::min(n, static_cast<size_t>(cap_ - pos_));
        appendUnchecked(data, take);
        data += take;
        n -= take;
    }
}

void BufferedWriter::appendUnchecked(const char* data, size_t n) {
    // An empty text may come from a buffer that has none yet: memcpy must not see its null pointer.
    if (n == 0) return;
    std::memcpy(pos_, data, n);
    pos_ += n;
}

char* BufferedWriter::reserveSlow(size_t n) {
    flushBuffer();
    // After the flush the whole buffer is free; it grows only if that is still too small, and
    // keeps the larger capacity from then on. Pointers reserved earlier are then invalid.
    if (static_cast<size_t>(cap_ - pos_) < n) allocate(n);
    return pos_;
}

void BufferedWriter::flushBuffer() {
    const size_t n = static_cast<size_t>(pos_ - start_);
    if (n == 0) return;
    // Moving start_ does not touch the bytes, so they can still be written from here. As flushed_
    // grows by what the buffer loses, bytesWritten() stays the same across a flush.
    char* const from = start_;
    flushed_ += n;
    start_ = pos_ =
        startFor(flushed_);  // reset first: a failed write must not be retried by a later flush
    sink_.write(from, n);
}

}  // namespace quarlex
