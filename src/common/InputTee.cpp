/*
 * Hands the blocks of one input to several readers through one queue per reader, all guarded by a
 * single mutex and condition variable. A main-side read pulls from the input, then puts a copy of
 * the block in each queue, waiting while that queue is full. A copy-side read drains its current
 * block before taking the next from its queue. A stop releases waiters on both sides, while a
 * recorded failure releases only the main side.
 */
#include "common/InputTee.h"

#include <algorithm>
#include <cstring>

namespace quarlex {

InputTee::InputTee(ByteSource& input, size_t copies, size_t maxWaiting)
    : input_(input), main_(*this), maxWaiting_(std::max<size_t>(maxWaiting, 1)) {
    // A limit of 0 is raised to 1, as no queue could ever be shorter than 0 and passOn would wait
    // for room in vain.
    for (size_t i = 0; i < copies; ++i) copies_.push_back(std::make_unique<CopySide>(*this));
}

void InputTee::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
}

void InputTee::copyFailed(std::exception_ptr e) {
    {
        std::lock_guard lock(mutex_);
        // The first failure is kept; later ones do not replace it.
        if (!copyFailure_) copyFailure_ = e;
    }
    changed_.notify_all();
}

void InputTee::rethrowCopyFailure() {
    std::lock_guard lock(mutex_);
    if (copyFailure_) std::rethrow_exception(copyFailure_);
}

size_t InputTee::MainSide::readSome(char* buf, size_t n) {
    tee_.rethrowCopyFailure();
    const size_t got = tee_.input_.readSome(buf, n);
    // An end is not queued: the copies learn of it only through stop().
    if (got != 0) tee_.passOn(buf, got);
    return got;
}

void InputTee::passOn(const char* data, size_t n) {
    for (const auto& side : copies_) {
        std::string block;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] {
                return copyFailure_ || stopped_ || side->waiting_.size() < maxWaiting_;
            });
            if (copyFailure_ || stopped_) return;
            if (!side->spare_.empty()) {
                block = std::move(side->spare_.back());
                side->spare_.pop_back();
            }
        }
        block.assign(data, n);
        {
            std::lock_guard lock(mutex_);
            side->waiting_.push_back(std::move(block));
        }
        changed_.notify_all();
    }
}

size_t InputTee::CopySide::readSome(char* buf, size_t n) { return tee_.take(*this, buf, n); }

size_t InputTee::take(CopySide& side, char* buf, size_t n) {
    if (side.readingAt_ == side.reading_.size()) {
        std::unique_lock lock(mutex_);
        if (!side.reading_.empty() && side.spare_.size() < maxWaiting_)
            side.spare_.push_back(std::move(side.reading_));
        // A moved-from string has no guaranteed content, so it is emptied explicitly; after a
        // stop, repeated reads then keep returning 0.
        side.reading_.clear();
        side.readingAt_ = 0;
        changed_.wait(lock, [&] { return stopped_ || !side.waiting_.empty(); });
        if (side.waiting_.empty()) return 0;  // stopped, and everything passed on is read
        side.reading_ = std::move(side.waiting_.front());
        side.waiting_.pop_front();
        lock.unlock();
        changed_.notify_all();
    }
    const size_t count = std::min(n, side.reading_.size() - side.readingAt_);
    std::memcpy(buf, side.reading_.data() + side.readingAt_, count);
    side.readingAt_ += count;
    return count;
}

}  // namespace quarlex
