// A span of a writer's buffer filled through a raw pointer: a large piece is reserved at a time
// and handed back with what was used, so that lines of fixed parts and numbers are made in place
// without a call into the writer for each piece.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "common/ByteIo.h"

namespace quarlex {

class WriterSpan {
  public:
    explicit WriterSpan(BufferedWriter& out) : out_(out) {}
    WriterSpan(const WriterSpan&) = delete;
    WriterSpan& operator=(const WriterSpan&) = delete;

    // Room for n bytes at the returned position; advance() with the position after what was used.
    char* need(size_t n) {
        if (static_cast<size_t>(end_ - cur_) < n) take(n);
        return cur_;
    }
    void advance(char* to) { cur_ = to; }
    void put(char c) {
        char* d = need(1);
        *d = c;
        cur_ = d + 1;
    }
    void write(const char* s, size_t n) {
        if (n == 0) return;  // an empty text may have no storage: memcpy must not see its null data
        if (n <= kBlock) {
            char* d = need(n);
            std::memcpy(d, s, n);
            cur_ = d + n;
        } else {
            finish();
            out_.write(s, n);
        }
    }
    // Hands what was made back to the writer; call before the writer is flushed.
    void finish() {
        if (cur_) out_.commitReserved(cur_);
        cur_ = end_ = nullptr;
    }

  private:
    static constexpr size_t kBlock = size_t(64) << 10;
    void take(size_t n) {
        finish();
        const size_t want = std::max(n, kBlock);
        cur_ = out_.reserve(want);
        end_ = cur_ + want;
    }

    BufferedWriter& out_;
    char* cur_ = nullptr;
    char* end_ = nullptr;
};

}  // namespace quarlex
