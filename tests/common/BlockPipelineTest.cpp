#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/BlockPipeline.h"
#include "common/Error.h"
#include "common/Progress.h"

namespace quarlex {
namespace {

struct Block {
    int number = 0;
    std::string made;
};
struct Scratch {};

using Pipeline = BlockPipeline<Block, Scratch>;

Pipeline::Shape shape(PassThreads threads, size_t inFlight, size_t outputs, unsigned workers) {
    Pipeline::Shape s;
    s.threads = threads;
    s.inFlight = inFlight;
    s.outputs = outputs;
    s.workers = workers;
    s.threshold = 0;  // threads from the first block on
    return s;
}

// Holds the making of one block until another block has been made, so that blocks are made out
// of their order without a sleep.
class MadeAfter {
  public:
    void made(int number) {
        {
            std::lock_guard lock(mutex_);
            done_.insert(number);
        }
        changed_.notify_all();
    }
    void waitFor(int number) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return done_.count(number) != 0; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<int> done_;
};

// Runs blocks 0..count-1 through a pipeline with two outputs; the writes of each output in order.
struct Outcome {
    std::vector<std::string> written[2];
    size_t blocksCreated = 0;
    bool threadsStarted = false;
    std::string failure;
};

template <class Make, class Write>
Outcome run(const Pipeline::Shape& s, int count, Make make, Write write) {
    Outcome r;
    Pipeline pipeline(
        s, [] { return std::make_unique<Scratch>(); }, [&](Block& b, Scratch&) { make(b); },
        [&](Block& b, size_t output) {
            write(b, output);
            r.written[output].push_back(b.made);
        });
    try {
        for (int i = 0; i < count; ++i) {
            Block& b = pipeline.next();
            b.number = i;
            b.made.clear();
            pipeline.submit(1);
        }
        pipeline.finish();
    } catch (const Error& e) {
        r.failure = e.what();
    }
    r.blocksCreated = pipeline.blocksCreated();
    r.threadsStarted = pipeline.threadsStarted();
    return r;
}

std::vector<std::string> expected(int count) {
    std::vector<std::string> v;
    for (int i = 0; i < count; ++i) v.push_back("bloc " + std::to_string(i));
    return v;
}

// Each even block is made only once the block after it is: every block is finished out of order,
// yet each output gets them in file order; the calling thread alone gives the same.
TEST(BlockPipeline, BlocksMadeOutOfOrderComeOutInOrder) {
    for (PassThreads threads : {PassThreads::spread, PassThreads::callingThread}) {
        SCOPED_TRACE(static_cast<int>(threads));
        const bool spread = threads == PassThreads::spread;
        MadeAfter gate;
        const Outcome r = run(
            shape(threads, 4, 2, 3), 40,
            [&](Block& b) {
                if (spread && b.number % 2 == 0) gate.waitFor(b.number + 1);
                b.made = "bloc " + std::to_string(b.number);
                gate.made(b.number);
            },
            [](Block&, size_t) {});
        EXPECT_EQ(r.failure, "");
        EXPECT_EQ(r.written[0], expected(40));
        EXPECT_EQ(r.written[1], expected(40));
        EXPECT_EQ(r.threadsStarted, spread);
    }
}

// A pass without outputs (a drawing that writes nothing but its count) still holds each block
// until it is made: the reader does not refill a block a worker is reading, and finish waits for
// every block.
TEST(BlockPipeline, WithoutOutputsEachBlockIsMadeOnceAsHandedIn) {
    std::atomic<bool> done[41] = {};
    std::mutex mutex;
    std::multiset<int> made;
    const Outcome r = run(
        shape(PassThreads::spread, 2, 0, 3), 40,
        [&](Block& b) {
            // An even block is made once the block after it is, unless the reader takes it back.
            const int number = b.number;
            while (number % 2 == 0 && number + 1 < 40 && !done[number + 1] && b.number == number)
                std::this_thread::yield();
            EXPECT_EQ(b.number, number);
            {
                std::lock_guard lock(mutex);
                made.insert(b.number);
            }
            done[number] = true;
        },
        [](Block&, size_t) {});
    EXPECT_EQ(r.failure, "");
    std::multiset<int> all;
    for (int i = 0; i < 40; ++i) all.insert(i);
    EXPECT_EQ(made, all);
    EXPECT_LE(r.blocksCreated, 2u);
}

// However slow the writers, no more blocks than the bound exist and are held between the reader
// and the last writer; every block's storage is reused.
TEST(BlockPipeline, InFlightBoundHoldsAndBlocksAreReused) {
    std::atomic<int> handedIn{0};
    std::atomic<int> mostHeld{0};
    std::set<const char*> storages;  // written by output 0's writer alone
    Pipeline pipeline(
        shape(PassThreads::spread, 3, 2, 2), [] { return std::make_unique<Scratch>(); },
        [](Block& b, Scratch&) { b.made.assign(1000, static_cast<char>('a' + b.number % 26)); },
        [&](Block& b, size_t output) {
            if (output == 0) storages.insert(b.made.data());
            if (output == 1) {
                // Written by output 1 last: the block is held until here.
                const int held = handedIn - b.number;
                if (held > mostHeld) mostHeld = held;
            }
        });
    for (int i = 0; i < 200; ++i) {
        Block& b = pipeline.next();
        if (i >= 3) {
            EXPECT_GE(b.made.capacity(), 1000u);  // the storage of an earlier block
        }
        b.number = i;
        handedIn = i + 1;
        pipeline.submit(1);
    }
    pipeline.finish();
    EXPECT_EQ(pipeline.blocksCreated(), 3u);
    EXPECT_LE(mostHeld.load(), 3);
    EXPECT_EQ(storages.size(), 3u);
}

// The blocks an output got, in file order from the first, stopping before block `before`.
void expectPrefixBefore(const std::vector<std::string>& written, size_t before) {
    EXPECT_LE(written.size(), before);
    const std::vector<std::string> all = expected(100);
    for (size_t i = 0; i < written.size() && i < all.size(); ++i) EXPECT_EQ(written[i], all[i]);
}

// A maker or a writer that fails stops the run at once with its message: each output holds the
// blocks before it in order and none after the failed one (the writer that failed, none from
// there on).
TEST(BlockPipeline, AFailingMakerOrWriterStopsTheRunWithItsMessage) {
    for (PassThreads threads : {PassThreads::spread, PassThreads::callingThread}) {
        for (bool writerFails : {false, true}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(threads)) +
                         (writerFails ? " writer" : " maker"));
            const Outcome r = run(
                shape(threads, 4, 2, 3), 100,
                [&](Block& b) {
                    if (!writerFails && b.number == 17) throw Error("bloc 17 illisible");
                    b.made = "bloc " + std::to_string(b.number);
                },
                [&](Block& b, size_t output) {
                    if (writerFails && output == 1 && b.number == 17) throw Error("disque plein");
                });
            EXPECT_EQ(r.failure, writerFails ? "disque plein" : "bloc 17 illisible");
            expectPrefixBefore(r.written[1], 17);
            expectPrefixBefore(r.written[0], writerFails ? 100 : 17);
            if (threads == PassThreads::callingThread) {
                EXPECT_EQ(r.written[1], expected(17));
            }
        }
    }
}

// Below the threshold no thread starts; above it, the blocks already written stay in their place.
TEST(BlockPipeline, ThreadsStartOnlyPastTheThreshold) {
    for (uint64_t threshold : {uint64_t(1000), uint64_t(10)}) {
        Pipeline::Shape s = shape(PassThreads::spread, 2, 1, 2);
        s.threshold = threshold;
        const Outcome r = run(
            s, 30, [](Block& b) { b.made = "bloc " + std::to_string(b.number); },
            [](Block&, size_t) {});
        EXPECT_EQ(r.written[0], expected(30));
        EXPECT_EQ(r.threadsStarted, threshold < 30);
    }
}

// An input that records what it hears of the work, and may stop the run once it has heard of
// work in flight.
class ToldInput final : public ByteSource {
  public:
    explicit ToldInput(bool cancels) : cancels_(cancels) {}
    size_t readSome(char*, size_t) override { return 0; }
    const std::string& name() const override { return name_; }
    void workBehind(uint64_t bytes) override {
        {
            std::lock_guard lock(mutex_);
            if (bytes > 0) heardInFlight_ = true;
        }
        heard_.notify_all();
        if (cancels_ && bytes > 0) throw CommandCancelled();
    }
    // Waits until work in flight was heard of; false after a minute without (a hung run).
    bool waitForWorkInFlight() {
        std::unique_lock lock(mutex_);
        return heard_.wait_for(lock, std::chrono::minutes(1), [&] { return heardInFlight_; });
    }

  private:
    bool cancels_;
    std::string name_ = "entrée";
    std::mutex mutex_;
    std::condition_variable heard_;
    bool heardInFlight_ = false;
};

// The writer of the first block holds it until the input has heard of it still in flight: the
// reader, waiting for a free slot, tells the input of the work while it waits.
TEST(BlockPipeline, TheInputHearsOfTheWorkWhileTheReaderWaits) {
    ToldInput input(false);
    Pipeline::Shape s = shape(PassThreads::spread, 1, 1, 1);
    s.input = &input;
    bool heard = false;
    const Outcome r = run(
        s, 3, [](Block& b) { b.made = "bloc " + std::to_string(b.number); },
        [&](Block& b, size_t) {
            if (b.number == 0) heard = input.waitForWorkInFlight();
        });
    EXPECT_TRUE(heard);
    EXPECT_EQ(r.failure, "");
    EXPECT_EQ(r.written[0], expected(3));
}

// A cancel heard while the reader waits stops the run as a failure does: a long write that
// looks at the run gives its block up, and nothing after it is written.
TEST(BlockPipeline, ACancelHeardWhileTheReaderWaitsStopsTheRun) {
    ToldInput input(true);
    Pipeline::Shape s = shape(PassThreads::spread, 1, 1, 1);
    s.input = &input;
    Pipeline* running = nullptr;
    bool gaveUp = false;
    std::vector<int> written;
    std::string failure;
    {
        Pipeline pipeline(
            s, [] { return std::make_unique<Scratch>(); }, [](Block&, Scratch&) {},
            [&](Block& b, size_t) {
                written.push_back(b.number);
                if (b.number != 0 || !input.waitForWorkInFlight()) return;
                // A long step: it goes on until the run stops, for a minute at most.
                const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
                while (!running->stopped() && std::chrono::steady_clock::now() < until)
                    std::this_thread::yield();
                gaveUp = running->stopped();
            });
        running = &pipeline;
        try {
            for (int i = 0; i < 3; ++i) {
                Block& b = pipeline.next();
                b.number = i;
                pipeline.submit(1);
            }
            pipeline.finish();
        } catch (const CommandCancelled& e) {
            failure = e.what();
        }
    }
    EXPECT_EQ(failure, "Commande annulée.");
    EXPECT_TRUE(gaveUp);
    EXPECT_EQ(written, std::vector<int>{0});
}

// A pass with no output asked hands in blocks made already: with nothing left to do, each is free
// at once, and the run ends.
TEST(BlockPipeline, ABlockWithNothingLeftToDoIsFreeAtOnce) {
    Pipeline pipeline(
        shape(PassThreads::spread, 2, 0, 2), [] { return std::make_unique<Scratch>(); },
        [](Block&, Scratch&) {}, [](Block&, size_t) {});
    for (int i = 0; i < 5; ++i) {
        pipeline.next();
        pipeline.submit(0, true);
    }
    pipeline.finish();
    EXPECT_TRUE(pipeline.threadsStarted());
    EXPECT_LE(pipeline.blocksCreated(), 2u);
}

TEST(BlockPipeline, NoMoreWorkersThanProcessorsAllowed) {
    EXPECT_GE(processorsAllowed(), 1u);
    EXPECT_LT(pipelineWorkers(), processorsAllowed());
}

}  // namespace
}  // namespace quarlex
