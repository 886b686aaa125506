// The output buffer: bytes arrive whole and in order, a failed write is never repeated, and in
// step with file offsets every write that reaches the file starts at an address in step with its
// offset.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/ByteIo.h"

namespace quarlex {
namespace {

class RecordingSink final : public ByteSink {
  public:
    void write(const char* data, size_t n) override {
        misaligned +=
            (reinterpret_cast<uintptr_t>(data) - bytes.size()) % BufferedWriter::kAlignment != 0;
        bytes.append(data, n);
        ++writes;
    }
    std::string bytes;
    int writes = 0, misaligned = 0;
};

TEST(BufferedWriter, BytesArriveInOrderAndInStepWithTheirFileOffsets) {
    RecordingSink sink;
    BufferedWriter out(sink, 256, BufferedWriter::Placement::inStepWithFileOffsets);
    std::string expected;
    for (int i = 0; i < 500; ++i) {
        const std::string chunk(size_t(i % 37), char('a' + i % 26));
        out.write(chunk);
        expected += chunk;
        out.put(char(i));
        expected.push_back(char(i));
        if (i % 5 == 0) {
            char* at = out.reserve(12);
            for (int k = 0; k < 12; ++k) at[k] = char(k);
            out.commitReserved(at + 12);
            for (int k = 0; k < 12; ++k) expected.push_back(char(k));
        }
        if (i % 50 == 0) out.write(std::string(1000, 'Z'));  // larger than the buffer
        if (i % 50 == 0) expected += std::string(1000, 'Z');
    }
    out.flush();
    EXPECT_EQ(sink.bytes, expected);
    EXPECT_GT(sink.writes, 50);
    EXPECT_EQ(sink.misaligned, 0);
}

TEST(BufferedWriter, FailedWriteIsNotRepeatedByALaterFlush) {
    class FailOnce final : public ByteSink {
      public:
        void write(const char* data, size_t n) override {
            if (calls++ == 0) throw std::runtime_error("plein");
            bytes.append(data, n);
        }
        int calls = 0;
        std::string bytes;
    } sink;
    BufferedWriter out(sink);
    out.write("abc");
    EXPECT_THROW(out.flush(), std::runtime_error);
    out.write("de");
    out.flush();
    EXPECT_EQ(sink.bytes, "de");
}

}  // namespace
}  // namespace quarlex
