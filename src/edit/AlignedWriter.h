// Output through a large buffer placed so that each byte sits at the same address modulo 64 as
// its offset in the file: the kernel copies such writes into the page cache about twice as fast
// as writes whose source is out of step with the file (measured on large PSDL copies).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "common/ByteIo.h"

namespace quarlex {

class AlignedWriter {
public:
    static constexpr size_t alignment = 64;

    explicit AlignedWriter(ByteSink& sink, size_t capacity = size_t(1) << 20);
    AlignedWriter(const AlignedWriter&) = delete;
    AlignedWriter& operator=(const AlignedWriter&) = delete;

    void write(const char* data, size_t n) {
        if (static_cast<size_t>(end_ - pos_) >= n) {
            std::memcpy(pos_, data, n);
            pos_ += n;
        } else {
            writeSlow(data, n);
        }
    }
    void write(std::string_view s) { write(s.data(), s.size()); }
    void put(char c) {
        if (pos_ == end_) flush();
        *pos_++ = c;
    }
    // Room for n bytes (at most the capacity less the alignment) at the returned pointer; call
    // commitReserved with the end of what was used.
    char* reserve(size_t n) {
        if (static_cast<size_t>(end_ - pos_) < n) flush();
        return pos_;
    }
    void commitReserved(char* newEnd) { pos_ = newEnd; }
    // Hands the buffered bytes to the sink. The destructor does not flush: a pass given up on
    // an error never writes after the failure.
    void flush();

private:
    void writeSlow(const char* data, size_t n);

    ByteSink& sink_;
    std::unique_ptr<char[]> storage_;
    char* base_;   // aligned
    char* start_;  // base_ + offset_ % alignment
    char* pos_;
    char* end_;
    uint64_t offset_ = 0;  // file offset of start_
};

// A ByteSink that appends to an AlignedWriter (for PsdlReader::copyTrailingBytes).
class AlignedWriterSink final : public ByteSink {
public:
    explicit AlignedWriterSink(AlignedWriter& out) : out_(out) {}
    void write(const char* data, size_t n) override { out_.write(data, n); }

private:
    AlignedWriter& out_;
};

}  // namespace quarlex
