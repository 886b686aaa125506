// Byte sources and sinks: readers take a source, writers a sink, so the same code runs on a
// file, on bytes in memory, or on a sink that fails on purpose in tests.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarlex {

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Reads up to n bytes into buf; returns how many were read, 0 only at the end of the source.
    virtual size_t readSome(char* buf, size_t n) = 0;
    // Reads up to n bytes from the given offset without moving the position of readSome; fewer
    // only at the end. A source that cannot read its bytes again throws Error.
    virtual size_t readAt(uint64_t offset, char* buf, size_t n);
    // The name used in messages (the file's path).
    virtual const std::string& name() const = 0;
    // Starts again from the first byte, for a pass that reads its input twice; false when the
    // source cannot.
    virtual bool rewind() { return false; }
    // The reader of this source still works on `bytes` of what it has read (it waits for that
    // work, or does a long part of it): a source that reports how far the command has got
    // reports it again, less those bytes.
    virtual void workBehind(uint64_t /*bytes*/) {}
};

class ByteSink {
  public:
    virtual ~ByteSink() = default;
    // Writes all n bytes or throws Error.
    virtual void write(const char* data, size_t n) = 0;
};

// A regular file opened for reading (after following links); throws Error when it cannot be
// opened or read, and at once when it is anything else (a pipe that would wait for a writer, a
// device that never ends), before the command creates any output.
class FileByteSource final : public ByteSource {
  public:
    explicit FileByteSource(std::string path);
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;
    size_t readSome(char* buf, size_t n) override;
    size_t readAt(uint64_t offset, char* buf, size_t n) override;
    // The path as messages and reports show it (control characters escaped).
    const std::string& name() const override { return shownName_; }
    bool rewind() override;

  private:
    std::string path_;
    std::string shownName_;
    int fd_ = -1;
};

class MemoryByteSource final : public ByteSource {
  public:
    explicit MemoryByteSource(std::string bytes, std::string name = "(mémoire)")
        : bytes_(std::move(bytes)), name_(std::move(name)) {}
    size_t readSome(char* buf, size_t n) override;
    size_t readAt(uint64_t offset, char* buf, size_t n) override;
    const std::string& name() const override { return name_; }
    bool rewind() override {
        pos_ = 0;
        return true;
    }

  private:
    std::string bytes_;
    size_t pos_ = 0;
    std::string name_;
};

// Bytes held elsewhere, read in place under the name of the file they come from (a block of a
// file's records, read by a reader of its own).
class ViewByteSource final : public ByteSource {
  public:
    ViewByteSource(std::string_view bytes, const std::string& name) : bytes_(bytes), name_(name) {}
    size_t readSome(char* buf, size_t n) override {
        const size_t count = std::min(n, bytes_.size());
        if (count != 0) std::memcpy(buf, bytes_.data(), count);
        bytes_.remove_prefix(count);
        return count;
    }
    const std::string& name() const override { return name_; }

  private:
    std::string_view bytes_;
    const std::string& name_;
};

// Bytes held elsewhere in several runs, read in place as one file under the name given (a file's
// bytes read from memory while they are written).
class RunsByteSource final : public ByteSource {
  public:
    RunsByteSource(std::span<const std::string_view> runs, std::string name);
    size_t readSome(char* buf, size_t n) override;
    size_t readAt(uint64_t offset, char* buf, size_t n) override;
    const std::string& name() const override { return name_; }
    bool rewind() override {
        pos_ = 0;
        return true;
    }

  private:
    std::vector<std::string_view> runs_;
    std::vector<uint64_t> starts_;  // each run's offset, then the size
    uint64_t pos_ = 0;
    std::string name_;
};

class StringSink final : public ByteSink {
  public:
    void write(const char* data, size_t n) override { bytes.append(data, n); }
    std::string bytes;
};

// Reads a source through a large buffer and counts the bytes consumed (the offset).
class BufferedReader {
  public:
    explicit BufferedReader(ByteSource& source, size_t capacity = size_t(1) << 20);
    BufferedReader(const BufferedReader&) = delete;
    BufferedReader& operator=(const BufferedReader&) = delete;

    // Copies exactly n bytes into out when they are there; otherwise copies what is left,
    // consumes it and returns false.
    bool readExact(void* out, size_t n) {
        if (static_cast<size_t>(end_ - pos_) >= n) {
            copy(out, n);
            return true;
        }
        return readExactSlow(static_cast<char*>(out), n);
    }
    // The buffered bytes not consumed yet, refilling the buffer when it is empty; an empty view
    // means the end of the source.
    std::string_view available();
    void consume(size_t n) {
        pos_ += n;
        offset_ += n;
    }
    // Consumes everything up to the end of the source and returns how many bytes that was.
    uint64_t skipToEnd();
    // Consumes up to n bytes and returns how many there were.
    uint64_t skip(uint64_t n);
    // Copies everything up to the end of the source into sink; returns the count.
    uint64_t copyToEnd(ByteSink& sink);
    uint64_t offset() const { return offset_; }
    // Counts offsets from start (a source that holds a part of a file): before anything is read.
    void countFrom(uint64_t start) { offset_ = start; }
    const std::string& name() const { return source_.name(); }
    // The source read, for reading parts of it again (offsets count from the reader's start).
    ByteSource& source() { return source_; }

  private:
    void copy(void* out, size_t n);
    bool readExactSlow(char* out, size_t n);
    bool refill();

    ByteSource& source_;
    // Left uninitialised: zeroing a large buffer costs a page fault a page for a reader that may
    // read a few bytes (most of the time of a fuzz run of a small file).
    std::unique_ptr<char[]> buffer_;
    // Where the bytes go, aligned to 64: the kernel fills a buffer that is 16 bytes off alignment
    // (as malloc gives) about twice as slowly, measured on large files.
    char* start_ = nullptr;
    size_t capacity_ = 0;
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    uint64_t offset_ = 0;
};

// Writes into a sink through a large buffer. The destructor does not flush: a writer given up
// on an error never writes half a buffer after the failure.
//
// In step with file offsets, each byte sits in the buffer at the same address modulo 64 as its
// offset in the file: the kernel copies such writes into the page cache about twice as fast as
// writes whose source is out of step with the file (measured on large PSDL copies).
class BufferedWriter {
  public:
    static constexpr size_t kAlignment = 64;
    enum class Placement { anywhere, inStepWithFileOffsets };

    explicit BufferedWriter(ByteSink& sink, size_t capacity = size_t(1) << 20,
                            Placement placement = Placement::anywhere);
    BufferedWriter(const BufferedWriter&) = delete;
    BufferedWriter& operator=(const BufferedWriter&) = delete;

    void write(const char* data, size_t n) {
        if (static_cast<size_t>(cap_ - pos_) >= n) {
            appendUnchecked(data, n);
        } else {
            writeSlow(data, n);
        }
    }
    void write(std::string_view s) { write(s.data(), s.size()); }
    void put(char c) {
        if (pos_ == cap_) flushBuffer();
        *pos_++ = c;
    }
    // Room for at least n bytes at the returned pointer; call commitReserved with what was used.
    char* reserve(size_t n) {
        if (static_cast<size_t>(cap_ - pos_) >= n) [[likely]]
            return pos_;
        return reserveSlow(n);
    }
    void commitReserved(char* newEnd) { pos_ = newEnd; }
    void flush() { flushBuffer(); }
    uint64_t bytesWritten() const { return flushed_ + static_cast<uint64_t>(pos_ - start_); }

  private:
    void allocate(size_t capacity);
    // Places the buffer in storage_ (after allocate).
    void place();
    char* reserveSlow(size_t n);
    void appendUnchecked(const char* data, size_t n);
    void writeSlow(const char* data, size_t n);
    void flushBuffer();
    char* startFor(uint64_t offset) const { return inStep_ ? base_ + offset % kAlignment : base_; }

    ByteSink& sink_;
    bool inStep_;
    std::string storage_;
    size_t capacity_ = 0;
    char* base_ = nullptr;   // aligned to kAlignment
    char* start_ = nullptr;  // where the bytes not yet handed to the sink begin
    char* pos_ = nullptr;
    char* cap_ = nullptr;
    uint64_t flushed_ = 0;
};

// A sink that appends to a BufferedWriter (to copy a run of bytes through it).
class WriterSink final : public ByteSink {
  public:
    explicit WriterSink(BufferedWriter& out) : out_(out) {}
    void write(const char* data, size_t n) override { out_.write(data, n); }

  private:
    BufferedWriter& out_;
};

}  // namespace quarlex
