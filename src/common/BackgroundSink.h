// A sink that hands its bytes to another sink on a thread of its own, so that the system's copy of
// a large output into the file overlaps the making of the next lines. At most a few blocks wait at
// a time, so memory stays flat; the first failure of the other sink comes out of the next write()
// or of finish(), after which nothing more is written.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/ByteIo.h"

namespace quarlex {

class BackgroundSink final : public ByteSink {
  public:
    explicit BackgroundSink(ByteSink& target, size_t maxWaiting = 8);
    // Stops the thread; bytes not yet written are dropped (the run failed: they are not wanted).
    ~BackgroundSink() override;
    BackgroundSink(const BackgroundSink&) = delete;
    BackgroundSink& operator=(const BackgroundSink&) = delete;

    void write(const char* data, size_t n) override;
    // Takes the bytes [data, data + n) of block, which holds them, without a copy, and gives back
    // in block one of the same size (the storage of a block written before, when there is one).
    void keep(std::string& block, const char* data, size_t n) override;
    // Takes the whole of block without a copy and gives back in block an empty one.
    void hand(std::string& block);
    // Waits until every byte has reached the other sink; throws its failure if it had one.
    void finish();

  private:
    // Bytes waiting: size bytes from offset in storage.
    struct Block {
        std::string storage;
        size_t offset = 0, size = 0;
    };
    // Queues size bytes from offset in storage, taken only once there is room (a failure leaves it
    // as it was); returns a spare storage (empty when there is none).
    std::string queue(std::string& storage, size_t offset, size_t size);
    void run();
    void rethrowFailure();

    ByteSink& target_;
    size_t maxWaiting_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> waiting_;
    std::vector<std::string> spare_;  // blocks written out, kept for the next ones
    std::exception_ptr failure_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace quarlex
