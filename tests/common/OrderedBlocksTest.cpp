#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/OrderedBlocks.h"

namespace quarlex {
namespace {

struct Block {
    int number = 0;
    std::string made;
};
struct Scratch {};

// Blocks made in any order, the early ones slowest, come out in the order they went in; the
// failure of one comes out of finish() after every block before it, and none after it.
TEST(OrderedBlocks, HandsBlocksOnInTheirOrderAndAFailureInItsPlace) {
    for (bool callerOnly : {false, true}) {
        SCOPED_TRACE(callerOnly);
        std::vector<std::string> out;
        OrderedBlocks<Block, Scratch> blocks(
            3, callerOnly, [] { return std::make_unique<Scratch>(); },
            [](Block& b, Scratch&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(b.number % 3 == 0 ? 5 : 0));
                if (b.number == 7) throw std::runtime_error("bloc 7");
                b.made = "bloc " + std::to_string(b.number);
            },
            [&](Block& b) { out.push_back(b.made); });
        std::string failure;
        try {
            for (int i = 1; i <= 10; ++i) {
                std::unique_ptr<Block> b = blocks.newBlock();
                b->number = i;
                if (i == 2) {
                    b->made = "fait ici";
                    blocks.addMade(std::move(b));
                } else {
                    blocks.addToMake(std::move(b));
                }
            }
            blocks.finish();
        } catch (const std::runtime_error& e) {
            failure = e.what();
        }
        EXPECT_EQ(failure, "bloc 7");
        EXPECT_EQ(out, (std::vector<std::string>{"bloc 1", "fait ici", "bloc 3", "bloc 4", "bloc 5",
                                                 "bloc 6"}));
    }
}

}  // namespace
}  // namespace quarlex
