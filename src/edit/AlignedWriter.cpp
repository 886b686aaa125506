/*
 * Gathers bytes and hands them to the sink in one run, when the buffer is full or flush() is
 * called.
 */
#include "edit/AlignedWriter.h"

#include <algorithm>

namespace quarlex {

AlignedWriter::AlignedWriter(ByteSink& sink, size_t capacity)
    : sink_(sink), storage_(new char[std::max<size_t>(capacity, 4 * alignment) + 2 * alignment]) {
    const auto raw = reinterpret_cast<uintptr_t>(storage_.get());
    base_ = storage_.get() + ((alignment - raw % alignment) % alignment);
    start_ = pos_ = base_;
    // start_ lies at most 63 bytes past base_, so a flush always leaves more than the capacity
    // free.
    end_ = base_ + alignment + std::max<size_t>(capacity, 4 * alignment);
}

void AlignedWriter::flush() {
    char* const from = start_;
    const size_t n = static_cast<size_t>(pos_ - start_);
    offset_ += n;
    // After 100 bytes in all, the next one goes to base_ + 36.
    start_ = pos_ = base_ + offset_ % alignment;  // reset first: a failed write is not retried
    if (n != 0) sink_.write(from, n);
}

void AlignedWriter::writeSlow(const char* data, size_t n) {
    while (n != 0) {
        if (pos_ == end_) flush();
        const size_t take = std::min(n, static_cast<size_t>(end_ - pos_));
        std::memcpy(pos_, data, take);
        pos_ += take;
        data += take;
        n -= take;
    }
}

}  // namespace quarlex
