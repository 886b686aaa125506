#include "common/InputTee.h"

#include <algorithm>
#include <cstring>

namespace quarlex {

InputTee::InputTee(ByteSource& input, size_t maxWaiting)
    : input_(input), main_(*this), copy_(*this), maxWaiting_(std::max<size_t>(maxWaiting, 1)) {}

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
        copyFailure_ = e;
        waiting_.clear();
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
    if (got != 0) tee_.passOn(buf, got);
    return got;
}

void InputTee::passOn(const char* data, size_t n) {
    std::string block;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return copyFailure_ || stopped_ || waiting_.size() < maxWaiting_; });
        if (copyFailure_ || stopped_) return;
        if (!spare_.empty()) {
            block = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    block.assign(data, n);
    {
        std::lock_guard lock(mutex_);
        if (copyFailure_) return;
        waiting_.push_back(std::move(block));
    }
    changed_.notify_all();
}

size_t InputTee::CopySide::readSome(char* buf, size_t n) { return tee_.take(buf, n); }

size_t InputTee::take(char* buf, size_t n) {
    if (readingAt_ == reading_.size()) {
        std::unique_lock lock(mutex_);
        if (!reading_.empty() && spare_.size() < maxWaiting_) spare_.push_back(std::move(reading_));
        reading_.clear();
        readingAt_ = 0;
        changed_.wait(lock, [&] { return stopped_ || !waiting_.empty(); });
        if (waiting_.empty()) return 0;  // stopped, and everything passed on is read
        reading_ = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        changed_.notify_all();
    }
    const size_t count = std::min(n, reading_.size() - readingAt_);
    std::memcpy(buf, reading_.data() + readingAt_, count);
    readingAt_ += count;
    return count;
}

}  // namespace quarlex
