// How far a long command has got through its input, told to the front end that shows it (a progress
// bar in the window, a line on a terminal's stderr).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/ByteIo.h"
#include "common/Error.h"

namespace quarlex {

class ProgressListener {
  public:
    virtual ~ProgressListener() = default;
    // done of total bytes of the input have been worked through; called often, so it must be cheap.
    // A listener whose user stopped the command throws CommandCancelled: it reaches the pass as a
    // failed read does, and every output stays as it was.
    virtual void progressed(uint64_t done, uint64_t total) = 0;
};

// The user stopped the command.
class CommandCancelled : public Error {
  public:
    CommandCancelled() : Error("Commande annulée.") {}
};

// A source that tells a listener how much of it has been read, out of a total given up front.
class ProgressSource final : public ByteSource {
  public:
    ProgressSource(ByteSource& source, uint64_t total, ProgressListener& listener)
        : source_(source), total_(total), listener_(listener) {}
    size_t readSome(char* buf, size_t n) override {
        const size_t got = source_.readSome(buf, n);
        done_ += got;
        tell();
        return got;
    }
    // Progress is the work done: the bytes read less those still worked on, never going back.
    void workBehind(uint64_t bytes) override {
        behind_ = bytes;
        tell();
    }
    // Bytes read again are not progress.
    size_t readAt(uint64_t offset, char* buf, size_t n) override {
        return source_.readAt(offset, buf, n);
    }
    bool rewind() override {
        done_ = 0;
        behind_ = 0;
        told_ = 0;
        return source_.rewind();
    }
    const std::string& name() const override { return source_.name(); }

  private:
    void tell() {
        told_ = std::max(told_, done_ - std::min(behind_, done_));
        listener_.progressed(told_, total_);
    }

    ByteSource& source_;
    uint64_t total_;
    ProgressListener& listener_;
    uint64_t done_ = 0, behind_ = 0, told_ = 0;
};

}  // namespace quarlex
