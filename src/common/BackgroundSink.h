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
    // Waits until every byte has reached the other sink; throws its failure if it had one.
    void finish();

private:
    void run();
    void rethrowFailure();

    ByteSink& target_;
    size_t maxWaiting_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> waiting_;
    std::exception_ptr failure_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace quarlex
