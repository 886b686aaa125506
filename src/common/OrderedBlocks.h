// Work cut into blocks that are made on worker threads and handed on in the order they were
// added, so that a pass can format independent records in parallel and still write them in
// file order. At most `inFlight` blocks are held at a time (memory stays flat), and a block
// handed on keeps its storage for a later one (no fresh memory for the system to clear). With
// no workers, every block is made on the calling thread as it is added.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace quarlex {

// Block: what one piece of work reads and makes. Worker: what one thread needs to make blocks
// (its scratch state), made once per thread.
template <typename Block, typename Worker>
class OrderedBlocks {
  public:
    using NewWorker = std::function<std::unique_ptr<Worker>()>;
    using Make = std::function<void(Block&, Worker&)>;
    using Emit = std::function<void(Block&)>;

    OrderedBlocks(size_t inFlight, bool callerOnly, NewWorker newWorker, Make make, Emit emit)
        : inFlight_(inFlight), make_(std::move(make)), emit_(std::move(emit)) {
        if (callerOnly) {
            own_ = newWorker();
            return;
        }
        // One processor stays for the calling thread, which reads the input and hands blocks on.
        const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 2u, 6u) - 1;
        for (unsigned i = 0; i < workers; ++i) {
            workers_.emplace_back([this, worker = newWorker()] { run(*worker); });
        }
    }
    ~OrderedBlocks() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (std::thread& w : workers_) w.join();
    }
    OrderedBlocks(const OrderedBlocks&) = delete;
    OrderedBlocks& operator=(const OrderedBlocks&) = delete;

    // A block to fill: one handed on before, with its storage, or a new one. The caller clears
    // what it reuses.
    std::unique_ptr<Block> newBlock() {
        std::lock_guard lock(mutex_);
        if (spare_.empty()) return std::make_unique<Block>();
        std::unique_ptr<Block> block = std::move(spare_.back().block);
        spare_.pop_back();
        return block;
    }
    // A block for a worker to make (made here at once when there are no workers).
    void addToMake(std::unique_ptr<Block> block) {
        Slot slot;
        slot.block = std::move(block);
        if (own_) {
            // Its failure waits for its turn, as a worker's would.
            try {
                make_(*slot.block, *own_);
            } catch (...) {
                slot.failure = std::current_exception();
            }
            slot.started = slot.done = true;
        }
        add(std::move(slot));
    }
    // A block already made on the calling thread.
    void addMade(std::unique_ptr<Block> block) {
        Slot slot;
        slot.block = std::move(block);
        slot.started = slot.done = true;
        add(std::move(slot));
    }
    // Hands every block on, in order; a block whose making failed throws its failure here.
    void finish() {
        std::unique_lock lock(mutex_);
        while (!slots_.empty()) emitFront(lock);
    }

  private:
    struct Slot {
        std::unique_ptr<Block> block;
        std::exception_ptr failure;
        bool started = false, done = false;
    };

    void add(Slot slot) {
        std::unique_lock lock(mutex_);
        while (slots_.size() >= inFlight_) emitFront(lock);
        slots_.push_back(std::move(slot));
        lock.unlock();
        changed_.notify_all();
    }
    void emitFront(std::unique_lock<std::mutex>& lock) {
        changed_.wait(lock, [&] { return slots_.front().done; });
        Slot slot = std::move(slots_.front());
        slots_.pop_front();
        lock.unlock();
        if (slot.failure) std::rethrow_exception(slot.failure);
        emit_(*slot.block);
        lock.lock();
        spare_.push_back(std::move(slot));
    }
    void run(Worker& worker) {
        std::unique_lock lock(mutex_);
        for (;;) {
            Slot* slot = nullptr;
            changed_.wait(lock, [&] {
                for (Slot& s : slots_) {
                    if (!s.started) {
                        slot = &s;
                        break;
                    }
                }
                return stopping_ || slot;
            });
            if (stopping_) return;
            // A slot stays where it is in the deque until it is done and handed on: adding
            // at the back and taking from the front move no other element.
            slot->started = true;
            lock.unlock();
            try {
                make_(*slot->block, worker);
            } catch (...) {
                slot->failure = std::current_exception();
            }
            lock.lock();
            slot->done = true;
            changed_.notify_all();
        }
    }

    const size_t inFlight_;
    Make make_;
    Emit emit_;
    std::unique_ptr<Worker> own_;  // the calling thread's, when there are no workers
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Slot> slots_;
    std::vector<Slot> spare_;  // blocks handed on, kept with their storage
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace quarlex
