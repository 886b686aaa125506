// The one way a pass spreads its work over threads, in the shape of a parallel compressor: the
// calling thread reads the input and cuts it into blocks (each carrying what it inherits from the
// blocks before it), workers make each block's outputs and hand the blocks out in file order. At
// most inFlight blocks exist; a block written to every output goes back to the reader with its
// storage, so memory stays flat and is not cleared again by the system.
//
// There is no writer thread: each output is written by one worker at a time, the one that finds
// the output's next block made and nobody writing it; it then writes on as long as the block after
// is made. A block is thus mostly written by the worker that made it, from its own caches, and the
// only waits are a free slot (the reader) and a block to make or write (the workers), each with a
// condition of its own, so that no thread is woken for an event that is not its own. A waiting
// reader is woken once half the slots are free, not at each one, and a sleeping worker once for
// each block to make that no worker woken already will take.
//
// Threads start only once the blocks handed in hold more than a threshold of input bytes, and
// there are never more workers than the processors the process may run on; until then, and
// throughout when the pass runs on the calling thread, each block is made and written at once by
// the thread that hands it in. The bytes are the same either way.
//
// The input's source hears how much of what was read is still worked on (workBehind), on the
// calling thread, whenever that thread waits for the work (and every few hundredths of a second
// of a long wait) and after each block it makes itself: a source that reports progress then
// follows the work, not only the reading, and its listener may stop the run by throwing, as a
// failure does.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "common/ByteIo.h"

namespace quarlex {

// Where a pass runs: its blocks spread over threads when the input is large enough, or every
// block on the calling thread (the fuzz targets and the tests that compare both); spreadAlways
// starts the threads at the first block whatever the input's size, for those tests.
enum class PassThreads { spread, callingThread, spreadAlways };

// The processors this process may run on (its affinity mask), at least 1.
unsigned processorsAllowed();

// The workers a spread pass starts once its input passes the threshold: the processors allowed
// less one for the reader, at most a few; none on a single processor.
unsigned pipelineWorkers();

// Input bytes handed in before threads are started.
inline constexpr uint64_t kPipelineThreshold = uint64_t(256) << 10;

// Block: what one piece of work reads and makes, with its outputs' buffers. Scratch: what one
// worker keeps from one block to the next, made once per worker.
template <typename Block, typename Scratch>
class BlockPipeline {
  public:
    using NewScratch = std::function<std::unique_ptr<Scratch>()>;
    using Make = std::function<void(Block&, Scratch&)>;
    // Hands the bytes of output `output` of a block on; called in file order, for each output one
    // block at a time (not always on the same thread).
    using Write = std::function<void(Block&, size_t output)>;

    struct Shape {
        PassThreads threads = PassThreads::spread;
        size_t inFlight = 8;
        size_t outputs = 1;
        unsigned workers = pipelineWorkers();  // when spread
        uint64_t threshold = kPipelineThreshold;
        ByteSource* input = nullptr;  // told how much of what it gave is still worked on
    };

    BlockPipeline(const Shape& shape, NewScratch newScratch, Make make, Write write)
        : shape_(shape),
          newScratch_(std::move(newScratch)),
          make_(std::move(make)),
          write_(std::move(write)),
          slots_(shape.inFlight),
          writeNext_(shape.outputs, 0),
          writing_(shape.outputs, false),
          caller_(std::this_thread::get_id()) {
        if (shape_.outputs > 64) throw std::length_error("at most 64 outputs");
        if (shape_.threads == PassThreads::spreadAlways) shape_.threshold = 0;
        if (shape_.threads == PassThreads::callingThread || shape_.workers == 0)
            shape_.threshold = UINT64_MAX;
    }
    ~BlockPipeline() { stopThreads(); }
    BlockPipeline(const BlockPipeline&) = delete;
    BlockPipeline& operator=(const BlockPipeline&) = delete;

    // The block to fill next, with the storage it had when it was last written (the caller
    // clears what it reuses). Waits for a free slot; throws the run's first failure.
    Block& next() {
        std::unique_lock lock(mutex_);
        Slot& slot = slotOf(filled_);
        // Waiting, the reader waits for several free slots, so that it is woken once for several
        // blocks.
        const bool free = slot.stepsLeft == 0;
        waitTelling(lock,
                    [&] { return failure_ || (slot.stepsLeft == 0 && (free || mayRefill())); });
        rethrowFailure();
        if (!slot.block) {
            slot.block = std::make_unique<Block>();
            ++blocksCreated_;
        }
        return *slot.block;
    }
    // Hands on the block next() gave, which holds inputBytes of the input: to be made by a
    // worker, or made already by the caller.
    void submit(uint64_t inputBytes, bool madeAlready = false) {
        handedIn_ += inputBytes;
        if (!threadsStarted_ && (handedIn_ > shape_.threshold || shape_.threshold == 0))
            startThreads();
        const uint64_t seq = filled_;
        Slot& slot = slotOf(seq);
        if (workers_.empty()) {
            // Made and written here, at once: nothing else runs.
            ++filled_;
            if (!madeAlready) make_(*slot.block, ownScratch());
            for (size_t k = 0; k < shape_.outputs; ++k) {
                write_(*slot.block, k);
                ++writeNext_[k];
            }
            if (shape_.input) shape_.input->workBehind(0);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            ++filled_;
            slot.stepsLeft = shape_.outputs + (madeAlready ? 0 : 1);
            if (slot.stepsLeft == 0) return;  // nothing to make or write: free at once
            ++busy_;
            slot.inputBytes = inputBytes;
            inFlightBytes_ += inputBytes;
            slot.made = madeAlready;
            if (!madeAlready) {
                toMake_.push_back(seq);
                // A worker already woken takes the block; a busy one may be long at its own.
                if (waking_ >= toMake_.size()) return;
            } else if (!writable()) {
                return;  // the worker writing its output on takes it
            }
            if (asleep_ <= waking_) return;  // every worker is awake
            ++waking_;
        }
        blockToMake_.notify_one();
    }
    // Waits until every block handed in is made and written; throws the run's first failure.
    void drain() {
        if (workers_.empty()) return;
        std::unique_lock lock(mutex_);
        waitTelling(lock, [&] { return failure_ || busy_ == 0; });
        rethrowFailure();
    }
    // The same, and the threads stop.
    void finish() {
        drain();
        stopThreads();
    }

    // A long step of a block's making or writing (a dense block written in batches): on the
    // calling thread, the input hears of the work as during a wait; on any other, nothing.
    void beat() {
        if (shape_.input && std::this_thread::get_id() == caller_) shape_.input->workBehind(0);
    }
    // The run stopped (failed, cancelled or ended): a long step may give up its block.
    bool stopped() const { return stopped_.load(std::memory_order_relaxed); }

    // For the tests: how many blocks were ever created (the pool's size), and whether threads ran.
    size_t blocksCreated() const { return blocksCreated_; }
    bool threadsStarted() const { return threadsStarted_; }

  private:
    struct Slot {
        std::unique_ptr<Block> block;
        size_t stepsLeft = 0;  // its making and each output's writing; 0: free for the reader
        bool made = false;
        uint64_t inputBytes = 0;
    };

    // How often a long wait of the calling thread tells the input of the work.
    static constexpr std::chrono::milliseconds kTellEvery{40};

    // Waits on slotFree_ until done(), the input told of the work at each wake and every
    // kTellEvery; what the input throws (a cancel) is passed on.
    template <typename Done>
    void waitTelling(std::unique_lock<std::mutex>& lock, Done done) {
        if (!shape_.input) {
            slotFree_.wait(lock, done);
            return;
        }
        for (;;) {
            const bool finished = slotFree_.wait_for(lock, kTellEvery, done);
            const uint64_t behind = inFlightBytes_;
            lock.unlock();
            shape_.input->workBehind(behind);
            lock.lock();
            if (finished) return;
        }
    }

    // Until threads start, every block is made and written at once in the first slot, whose
    // storage stays in the caches; then block n lies in slot n % inFlight.
    Slot& slotOf(uint64_t seq) { return threadsStarted_ ? slots_[seq % slots_.size()] : slots_[0]; }
    const Slot& slotOf(uint64_t seq) const {
        return threadsStarted_ ? slots_[seq % slots_.size()] : slots_[0];
    }

    Scratch& ownScratch() {
        if (!own_) own_ = newScratch_();
        return *own_;
    }
    void rethrowFailure() {
        if (failure_) std::rethrow_exception(failure_);
    }
    // Under the lock: the first failure stops every thread.
    void fail(std::exception_ptr e) {
        if (!failure_) failure_ = std::move(e);
        stopping_ = true;
        stopped_ = true;
    }
    void wakeAll() {
        slotFree_.notify_all();
        blockToMake_.notify_all();
    }
    // Under the lock: whether enough slots are free for the reader to go on.
    bool mayRefill() const {
        return busy_ + std::max<size_t>(1, slots_.size() / 2) <= slots_.size();
    }
    // Under the lock: one step of the slot's block is done; the last frees the slot, and wakes
    // the reader once it may go on (or every block is done, for drain).
    void stepDone(Slot& slot) {
        if (--slot.stepsLeft != 0) return;
        slot.made = false;
        --busy_;
        inFlightBytes_ -= slot.inputBytes;
        if (mayRefill()) slotFree_.notify_one();
    }
    // Under the lock: whether output k's next block is made; whether nobody writes it besides.
    bool nextMade(size_t k) const {
        const uint64_t seq = writeNext_[k];
        return seq < filled_ && slotOf(seq).made;
    }
    bool writableNow(size_t k) const { return !writing_[k] && nextMade(k); }
    bool writable() const {
        for (size_t k = 0; k < shape_.outputs; ++k)
            if (writableNow(k)) return true;
        return false;
    }

    void startThreads() {
        std::swap(slots_[0].block, slots_[filled_ % slots_.size()].block);  // the block handed in
        threadsStarted_ = true;
        // The first worker goes on with the calling thread's scratch, its tables made and its
        // pages in place already: blocks inherit nothing but what they carry, whichever worker
        // made the blocks before.
        for (unsigned i = 0; i < shape_.workers; ++i) {
            std::unique_ptr<Scratch> scratch = i == 0 && own_ ? std::move(own_) : newScratch_();
            workers_.emplace_back([this, s = std::move(scratch)] { work(*s); });
        }
    }
    void stopThreads() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            stopped_ = true;
        }
        wakeAll();
        for (std::thread& t : workers_) t.join();
        workers_.clear();
    }

    // Runs one making or writing outside the lock; false when it failed, the run then
    // stopped with its error and every thread woken (the lock released).
    template <typename Step>
    bool runStep(std::unique_lock<std::mutex>& lock, Step&& step) {
        lock.unlock();
        std::exception_ptr failed;
        try {
            step();
        } catch (...) {
            failed = std::current_exception();
        }
        lock.lock();
        if (!failed) return true;
        fail(failed);
        lock.unlock();
        wakeAll();
        return false;
    }

    // A worker: makes the blocks handed in, and writes what is ready to be written.
    void work(Scratch& scratch) {
        std::unique_lock lock(mutex_);
        for (;;) {
            while (!stopping_ && toMake_.empty() && !writable()) {
                ++asleep_;
                blockToMake_.wait(lock);
                --asleep_;
                if (waking_ > 0) --waking_;
            }
            if (stopping_) return;
            if (!toMake_.empty()) {
                const uint64_t seq = toMake_.front();
                toMake_.pop_front();
                Slot& slot = slotOf(seq);
                if (!runStep(lock, [&] { make_(*slot.block, scratch); })) return;
                slot.made = true;
                stepDone(slot);
            }
            if (!writeReady(lock)) return;
        }
    }

    // Under the lock: writes on every output whose next block is made and that nobody writes,
    // as far as the blocks are made; false when a write failed.
    bool writeReady(std::unique_lock<std::mutex>& lock) {
        for (bool wrote = true; wrote && !stopping_;) {
            wrote = false;
            for (size_t k = 0; k < shape_.outputs && !stopping_; ++k) {
                if (!writableNow(k)) continue;
                writing_[k] = true;
                do {
                    Slot& slot = slotOf(writeNext_[k]);
                    if (!runStep(lock, [&] { write_(*slot.block, k); })) return false;
                    ++writeNext_[k];
                    stepDone(slot);
                } while (!stopping_ && nextMade(k));
                writing_[k] = false;
                wrote = true;
            }
        }
        return true;
    }

    Shape shape_;
    NewScratch newScratch_;
    Make make_;
    Write write_;
    std::unique_ptr<Scratch> own_;  // the calling thread's, before or without workers

    std::mutex mutex_;
    std::condition_variable slotFree_;     // the reader waits: a slot written out, or the end
    std::condition_variable blockToMake_;  // the workers wait: a block to make or to write
    std::vector<Slot> slots_;              // block number n in slot n % inFlight
    std::deque<uint64_t> toMake_;
    unsigned asleep_ = 0, waking_ = 0;  // workers waiting for work; of them, woken already
    uint64_t filled_ = 0;               // blocks handed in
    size_t busy_ = 0;                   // blocks handed in and not yet made and written
    std::vector<uint64_t> writeNext_;   // by output: the next block to write
    std::vector<bool> writing_;         // by output: a worker writes it
    std::exception_ptr failure_;
    bool stopping_ = false;
    std::atomic<bool> stopped_{false};  // stopping_, read without the lock by a long step
    uint64_t inFlightBytes_ = 0;        // input bytes of the blocks handed in and not yet written
    std::thread::id caller_;            // the thread that hands the blocks in

    uint64_t handedIn_ = 0;
    size_t blocksCreated_ = 0;
    bool threadsStarted_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace quarlex
