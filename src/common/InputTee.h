// One input read by several passes at once, each on its own thread, from one read of the file:
// the main pass reads the input itself, and each block it reads is passed on, copied, to every
// other pass, which reads the same bytes in the same order. At most a few blocks wait for each, so
// memory stays flat. When another pass fails, its failure comes out of the main pass's next read;
// when the main pass stops, the others read an end.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/ByteIo.h"

namespace quarlex {

class InputTee {
  public:
    InputTee(ByteSource& input, size_t copies, size_t maxWaiting = 4);
    InputTee(const InputTee&) = delete;
    InputTee& operator=(const InputTee&) = delete;

    // The main pass's source: the input itself.
    ByteSource& main() { return main_; }
    // The source of another pass, 0 to copies - 1: the bytes the main pass has read.
    ByteSource& copy(size_t i) { return *copies_[i]; }
    // The main pass is done or gave up: the others read an end after what was passed on.
    void stop();
    // Another pass failed: nothing more is passed on, and the main pass's next read throws e.
    void copyFailed(std::exception_ptr e);
    // Throws the failure of another pass, if one had one.
    void rethrowCopyFailure();

  private:
    class MainSide final : public ByteSource {
      public:
        explicit MainSide(InputTee& tee) : tee_(tee) {}
        size_t readSome(char* buf, size_t n) override;
        const std::string& name() const override { return tee_.input_.name(); }

      private:
        InputTee& tee_;
    };
    class CopySide final : public ByteSource {
      public:
        explicit CopySide(InputTee& tee) : tee_(tee) {}
        size_t readSome(char* buf, size_t n) override;
        const std::string& name() const override { return tee_.input_.name(); }

      private:
        friend class InputTee;
        InputTee& tee_;
        std::deque<std::string> waiting_;
        std::vector<std::string> spare_;  // blocks read out, kept for the next ones
        std::string reading_;             // the block being read
        size_t readingAt_ = 0;
    };

    void passOn(const char* data, size_t n);
    size_t take(CopySide& side, char* buf, size_t n);

    ByteSource& input_;
    MainSide main_;
    std::vector<std::unique_ptr<CopySide>> copies_;
    size_t maxWaiting_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::exception_ptr copyFailure_;
    bool stopped_ = false;
};

}  // namespace quarlex
