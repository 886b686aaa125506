// The one way a pass spreads its work over threads, in the shape of a parallel compressor: the
// calling thread reads the input and cuts it into blocks (each carrying what it inherits from the
// blocks before it), workers make each block's outputs, and one writer per output hands the
// blocks out in file order. At most inFlight blocks exist; a block written by every writer goes
// back to the reader with its storage, so memory stays flat and is not cleared again by the
// system. Each wait has a condition of its own (a free slot, a block to make, the block a writer
// waits for), so that no thread is woken for an event that is not its own.
//
// Threads start only once the blocks handed in hold more than a threshold of input bytes, and
// there are never more workers than the processors the process may run on; until then, and
// throughout when the pass runs on the calling thread, each block is made and written at once by
// the thread that hands it in. The bytes are the same either way.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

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
inline constexpr uint64_t kPipelineThreshold = uint64_t(4) << 20;

// Block: what one piece of work reads and makes, with its outputs' buffers. Scratch: what one
// worker keeps from one block to the next, made once per worker.
template <typename Block, typename Scratch>
class BlockPipeline {
  public:
    using NewScratch = std::function<std::unique_ptr<Scratch>()>;
    using Make = std::function<void(Block&, Scratch&)>;
    // Hands the bytes of output `output` of a block on; called in file order, for each output on
    // one thread.
    using Write = std::function<void(Block&, size_t output)>;

    struct Shape {
        PassThreads threads = PassThreads::spread;
        size_t inFlight = 8;
        size_t outputs = 1;
        unsigned workers = pipelineWorkers();  // when spread
        uint64_t threshold = kPipelineThreshold;
    };

    BlockPipeline(const Shape& shape, NewScratch newScratch, Make make, Write write)
        : shape_(shape),
          newScratch_(std::move(newScratch)),
          make_(std::move(make)),
          write_(std::move(write)),
          slots_(shape.inFlight),
          writeNext_(shape.outputs, 0),
          blockMade_(shape.outputs) {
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
        Slot& slot = slots_[filled_ % slots_.size()];
        slotFree_.wait(lock, [&] { return failure_ || slot.writersLeft == 0; });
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
        const uint64_t seq = filled_;
        Slot& slot = slots_[seq % slots_.size()];
        handedIn_ += inputBytes;
        if (!threadsStarted_ && (handedIn_ > shape_.threshold || shape_.threshold == 0))
            startThreads();
        if (workers_.empty()) {
            // Made and written here, at once: nothing else runs.
            ++filled_;
            if (!madeAlready) make_(*slot.block, ownScratch());
            for (size_t k = 0; k < shape_.outputs; ++k) {
                write_(*slot.block, k);
                ++writeNext_[k];
            }
            return;
        }
        {
            std::lock_guard lock(mutex_);
            ++filled_;
            // A pass with no output still holds its block until a worker has made it: the slot
            // must not go back to the reader while the block is read.
            slot.writersLeft = shape_.outputs == 0 && !madeAlready ? 1 : shape_.outputs;
            slot.made = madeAlready;
            if (!madeAlready) toMake_.push_back(seq);
        }
        if (madeAlready)
            announceMade();
        else
            blockToMake_.notify_one();
    }
    // Waits until every block is written; throws the run's first failure.
    void finish() {
        if (!workers_.empty()) {
            std::unique_lock lock(mutex_);
            slotFree_.wait(lock, [&] { return failure_ || allWritten(); });
            rethrowFailure();
        }
        stopThreads();
    }

    // For the tests: how many blocks were ever created (the pool's size), and whether threads ran.
    size_t blocksCreated() const { return blocksCreated_; }
    bool threadsStarted() const { return threadsStarted_; }

  private:
    struct Slot {
        std::unique_ptr<Block> block;
        size_t writersLeft = 0;  // 0: free for the reader
        bool made = false;
    };

    Scratch& ownScratch() {
        if (!own_) own_ = newScratch_();
        return *own_;
    }
    bool allWritten() const {
        if (shape_.outputs == 0) {
            for (const Slot& slot : slots_) {
                if (slot.writersLeft != 0) return false;
            }
            return true;
        }
        for (const uint64_t n : writeNext_) {
            if (n != filled_) return false;
        }
        return true;
    }
    void rethrowFailure() {
        if (failure_) std::rethrow_exception(failure_);
    }
    // Under the lock: the first failure stops every thread.
    void fail(std::exception_ptr e) {
        if (!failure_) failure_ = std::move(e);
        stopping_ = true;
    }
    void wakeAll() {
        slotFree_.notify_all();
        blockToMake_.notify_all();
        for (std::condition_variable& c : blockMade_) c.notify_one();
    }
    void announceMade() {
        for (std::condition_variable& c : blockMade_) c.notify_one();
    }

    void startThreads() {
        threadsStarted_ = true;
        for (unsigned i = 0; i < shape_.workers; ++i)
            workers_.emplace_back([this, scratch = newScratch_()] { makeBlocks(*scratch); });
        for (size_t k = 0; k < shape_.outputs; ++k)
            writers_.emplace_back([this, k] { writeBlocks(k); });
    }
    void stopThreads() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wakeAll();
        for (std::thread& t : workers_) t.join();
        for (std::thread& t : writers_) t.join();
        workers_.clear();
        writers_.clear();
    }

    void makeBlocks(Scratch& scratch) {
        std::unique_lock lock(mutex_);
        for (;;) {
            blockToMake_.wait(lock, [&] { return stopping_ || !toMake_.empty(); });
            if (stopping_) return;
            const uint64_t seq = toMake_.front();
            toMake_.pop_front();
            Slot& slot = slots_[seq % slots_.size()];
            lock.unlock();
            std::exception_ptr failed;
            try {
                make_(*slot.block, scratch);
            } catch (...) {
                failed = std::current_exception();
            }
            lock.lock();
            if (failed) {
                fail(failed);
                lock.unlock();
                wakeAll();
                return;
            }
            if (shape_.outputs == 0) {
                slot.writersLeft = 0;  // nothing to write: free once made
                slotFree_.notify_one();
                continue;
            }
            slot.made = true;
            lock.unlock();
            announceMade();
            lock.lock();
        }
    }

    void writeBlocks(size_t k) {
        std::unique_lock lock(mutex_);
        for (;;) {
            const uint64_t seq = writeNext_[k];
            Slot& slot = slots_[seq % slots_.size()];
            blockMade_[k].wait(lock, [&] { return stopping_ || (seq < filled_ && slot.made); });
            // Stopped: every block was written, or the run failed and the rest is not wanted.
            if (stopping_) return;
            lock.unlock();
            std::exception_ptr failed;
            try {
                write_(*slot.block, k);
            } catch (...) {
                failed = std::current_exception();
            }
            lock.lock();
            if (failed) {
                fail(failed);
                lock.unlock();
                wakeAll();
                return;
            }
            ++writeNext_[k];
            if (--slot.writersLeft == 0) {
                slot.made = false;
                slotFree_.notify_one();
            }
        }
    }

    Shape shape_;
    NewScratch newScratch_;
    Make make_;
    Write write_;
    std::unique_ptr<Scratch> own_;  // the calling thread's, before or without workers

    std::mutex mutex_;
    std::condition_variable slotFree_;     // the reader waits: a slot written out, or the end
    std::condition_variable blockToMake_;  // the workers wait: a block handed in
    std::vector<Slot> slots_;              // block number n in slot n % inFlight
    std::deque<uint64_t> toMake_;
    uint64_t filled_ = 0;              // blocks handed in
    std::vector<uint64_t> writeNext_;  // by output: the next block to write
    // By output: its writer waits for its next block to be made.
    std::vector<std::condition_variable> blockMade_;
    std::exception_ptr failure_;
    bool stopping_ = false;

    uint64_t handedIn_ = 0;
    size_t blocksCreated_ = 0;
    bool threadsStarted_ = false;
    std::vector<std::thread> workers_, writers_;
};

}  // namespace quarlex
