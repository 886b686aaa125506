// How far a long command has read its input, told to the front end that shows it (a progress
// bar in the window, a line on a terminal's stderr).
#pragma once

#include <cstdint>
#include <string>

#include "common/ByteIo.h"
#include "common/Error.h"

namespace quarlex {

class ProgressListener {
  public:
    virtual ~ProgressListener() = default;
    // done of total bytes of the input have been read; called often, so it must be cheap. A
    // listener whose user stopped the command throws CommandCancelled: it reaches the pass as a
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
        listener_.progressed(done_, total_);
        return got;
    }
    // Bytes read again are not progress.
    size_t readAt(uint64_t offset, char* buf, size_t n) override {
        return source_.readAt(offset, buf, n);
    }
    bool rewind() override {
        done_ = 0;
        return source_.rewind();
    }
    const std::string& name() const override { return source_.name(); }

  private:
    ByteSource& source_;
    uint64_t total_;
    ProgressListener& listener_;
    uint64_t done_ = 0;
};

}  // namespace quarlex
