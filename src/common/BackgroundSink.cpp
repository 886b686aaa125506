#include "common/BackgroundSink.h"

namespace quarlex {

BackgroundSink::BackgroundSink(ByteSink& target, size_t maxWaiting)
    : target_(target), maxWaiting_(maxWaiting), thread_([this] { run(); }) {}

BackgroundSink::~BackgroundSink() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    changed_.notify_all();
    thread_.join();
}

void BackgroundSink::rethrowFailure() {
    if (failure_) std::rethrow_exception(failure_);
}

void BackgroundSink::write(const char* data, size_t n) {
    if (n == 0) return;
    std::string block(data, n);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return failure_ || waiting_.size() < maxWaiting_; });
    rethrowFailure();
    waiting_.push_back(std::move(block));
    lock.unlock();
    changed_.notify_all();
}

void BackgroundSink::finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return failure_ || (waiting_.empty() && !writing_); });
    rethrowFailure();
}

void BackgroundSink::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
        if (stopping_) return;
        std::string block = std::move(waiting_.front());
        waiting_.pop_front();
        writing_ = true;
        lock.unlock();
        std::exception_ptr failed;
        try {
            target_.write(block.data(), block.size());
        } catch (...) {
            failed = std::current_exception();
        }
        lock.lock();
        writing_ = false;
        if (failed) {
            failure_ = failed;
            waiting_.clear();
        }
        changed_.notify_all();
        if (failure_) {
            // Nothing more is written after a failure; wait to be stopped.
            changed_.wait(lock, [&] { return stopping_; });
            return;
        }
    }
}

}  // namespace quarlex
