#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/ByteIo.h"
#include "common/Progress.h"

namespace quarlex {
namespace {

class Heard final : public ProgressListener {
  public:
    void progressed(uint64_t done, uint64_t total) override { told.emplace_back(done, total); }
    std::vector<std::pair<uint64_t, uint64_t>> told;
};

// The progress told is the bytes read less those the reader still works on: it moves as the work
// is done after the reading, and never goes back when more is read ahead of the work.
TEST(ProgressSource, TellsTheBytesReadLessThoseStillWorkedOn) {
    MemoryByteSource file(std::string(100, 'x'), "ville.psdl");
    Heard heard;
    ProgressSource source(file, 100, heard);
    char buf[100];
    EXPECT_EQ(source.readSome(buf, 50), 50u);
    source.workBehind(50);  // all of it handed on, none written yet: the figure stays
    EXPECT_EQ(source.readSome(buf, 50), 50u);  // read to the end, half of it still worked on
    source.workBehind(30);
    source.workBehind(0);  // every block written
    const std::vector<std::pair<uint64_t, uint64_t>> expected = {
        {50, 100}, {50, 100}, {50, 100}, {70, 100}, {100, 100}};
    EXPECT_EQ(heard.told, expected);
}

}  // namespace
}  // namespace quarlex
