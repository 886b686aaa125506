// Bytes held in several runs read as one file: in order through small and large reads, again
// from any offset, and again from the start.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/ByteIo.h"

namespace quarlex {
namespace {

// Empty runs stand between the others, alone and in a pair: since a read of 0 bytes means the end,
// a source that stopped at one would give a short text.
const std::vector<std::string_view> kRuns = {"PSD0", "", "abcdefgh", "", "", "ij", "klmnop"};
// The runs joined, 20 bytes; it must change together with kRuns.
const std::string kWhole = "PSD0abcdefghijklmnop";

std::string readAll(ByteSource& source, size_t chunk) {
    std::string out, buf(chunk, '\0');
    // A read may give fewer bytes than asked, so just the n received are kept.
    for (size_t n; (n = source.readSome(buf.data(), chunk)) != 0;) out.append(buf.data(), n);
    return out;
}

TEST(RunsByteSource, ReadsTheRunsInOrderWhateverTheReadSize) {
    for (size_t chunk : {1u, 3u, 4u, 7u, 64u}) {
        RunsByteSource source(kRuns, "ville.psdl");
        EXPECT_EQ(readAll(source, chunk), kWhole) << chunk;
        EXPECT_TRUE(source.rewind());
        EXPECT_EQ(readAll(source, chunk), kWhole) << chunk;
    }
    EXPECT_EQ(RunsByteSource(kRuns, "ville.psdl").name(), "ville.psdl");
}

TEST(RunsByteSource, ReadsAgainFromAnyOffsetWithoutMovingOn) {
    RunsByteSource source(kRuns, "ville.psdl");
    char first[2];
    ASSERT_EQ(source.readSome(first, 2), 2u);
    for (size_t at = 0; at <= kWhole.size() + 2; ++at) {
        for (size_t n : {0u, 1u, 5u, 30u}) {
            std::string buf(n, '\0');
            const size_t got = source.readAt(at, buf.data(), n);
            // One call must cross runs: 5 bytes from offset 3 give "0abcd". The test on at is
            // needed because substr throws for an offset past the end, and the loop goes two
            // beyond it.
            EXPECT_EQ(buf.substr(0, got), at < kWhole.size() ? kWhole.substr(at, n) : "")
                << at << " " << n;
        }
    }
    char next[2];
    // The read before the loop took "PS", so "D0" shows that readAt left the reading position
    // alone.
    ASSERT_EQ(source.readSome(next, 2), 2u);
    EXPECT_EQ(std::string(next, 2), "D0");
}

TEST(RunsByteSource, NoRunsReadAsAnEmptyFile) {
    RunsByteSource source({}, "vide.psdl");
    char c;
    EXPECT_EQ(source.readSome(&c, 1), 0u);
    EXPECT_EQ(source.readAt(0, &c, 1), 0u);
}

}  // namespace
}  // namespace quarlex
