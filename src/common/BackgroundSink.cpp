/*
 * Callers queue blocks under one mutex, and a single writer thread takes them from the front, so
 * the target receives them in the order queued. Both sides wait on the same condition with
 * different predicates, hence notify_all. Written storages return through spare_ to serve later
 * blocks.
 */
#include "common/BackgroundSink.h"

namespace quarlex {

// The thread member is declared last, so the mutex, condition and queues exist before run() uses
// them.
BackgroundSink::BackgroundSink(ByteSink& target, size_t maxWaiting)
    : target_(target), maxWaiting_(maxWaiting), thread_([this] { run(); }) {}

BackgroundSink::~BackgroundSink() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    changed_.notify_all();
    // A target write already under way completes before the join returns.
    thread_.join();
}

// Called with mutex_ held, which guards failure_.
void BackgroundSink::rethrowFailure() {
    if (failure_) std::rethrow_exception(failure_);
}

std::string BackgroundSink::queue(std::string& storage, size_t offset, size_t size) {
    std::string spare;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return failure_ || waiting_.size() < maxWaiting_; });
        // Thrown before the move below, so the caller's storage is still intact.
        rethrowFailure();
        if (!spare_.empty()) {
            spare = std::move(spare_.back());
            spare_.pop_back();
        }
        waiting_.push_back({std::move(storage), offset, size});
    }
    changed_.notify_all();
    return spare;
}

void BackgroundSink::write(const char* data, size_t n) {
    if (n == 0) return;
    std::string storage;
    {
        std::lock_guard lock(mutex_);
        if (!spare_.empty()) {
            storage = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    // A block written before keeps its storage: no new memory for the system to map and clear.
    storage.assign(data, n);
    // One spare was already taken above, so one that comes back here returns to the pool.
    std::string spare = queue(storage, 0, n);
    if (!spare.empty()) {
        std::lock_guard lock(mutex_);
        spare_.push_back(std::move(spare));
    }
}

void BackgroundSink::keep(std::string& block, const char* data, size_t n) {
    if (n == 0) return;
    const size_t size = block.size();
    // Kept as an offset because moving a short string can invalidate data: with data 10 bytes into
    // a 100-byte block, offset is 10 and the replacement has 100 bytes.
    const size_t offset = static_cast<size_t>(data - block.data());
    std::string spare = queue(block, offset, n);
    // The same size as the block given; one that came back from the writer is that size already.
    if (spare.size() != size) spare.resize(size);
    block = std::move(spare);
}

void BackgroundSink::hand(std::string& block) {
    if (block.empty()) return;
    const size_t n = block.size();
    std::string spare = queue(block, 0, n);
    spare.clear();
    block = std::move(spare);
}

void BackgroundSink::finish() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the last block leaves it before its write ends.
    changed_.wait(lock, [&] { return failure_ || (waiting_.empty() && !writing_); });
    rethrowFailure();
}

void BackgroundSink::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
        if (stopping_) return;
        Block block = std::move(waiting_.front());
        waiting_.pop_front();
        writing_ = true;
        // Unlocked during the write, so callers can go on queuing.
        lock.unlock();
        std::exception_ptr failed;
        try {
            target_.write(block.storage.data() + block.offset, block.size);
        } catch (...) {
            failed = std::current_exception();
        }
        lock.lock();
        writing_ = false;
        if (spare_.size() < maxWaiting_) spare_.push_back(std::move(block.storage));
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
