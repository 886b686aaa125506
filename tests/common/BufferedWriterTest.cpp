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

// A large run whose address is in step with its offset reaches the sink where it lies (no copy);
// one out of step, or small, goes through the buffer.
TEST(BufferedWriter, LargeRunInStepWithTheFileIsWrittenFromWhereItLies) {
    class PointerSink final : public ByteSink {
      public:
        void write(const char* data, size_t n) override {
            starts.push_back(data);
            bytes.append(data, n);
        }
        std::vector<const char*> starts;
        std::string bytes;
    } sink;
    BufferedWriter out(sink, 1 << 20, BufferedWriter::Placement::inStepWithFileOffsets);
    const size_t run = BufferedWriter::kPassThrough;
    std::vector<char> source(3 * run + 2 * BufferedWriter::kAlignment);
    for (size_t i = 0; i < source.size(); ++i) source[i] = char(i * 7);
    char* base =
        source.data() + (BufferedWriter::kAlignment -
                         reinterpret_cast<uintptr_t>(source.data()) % BufferedWriter::kAlignment);
    out.write(base, 5);                  // offsets 0..4, buffered
    out.write(base + 5, run);            // in step: straight from base + 5
    out.write(base + run + 6, run);      // out of step by one: copied
    out.write(base + 2 * run + 5, 100);  // small: copied
    out.flush();
    EXPECT_EQ(sink.bytes, std::string(base, 5) + std::string(base + 5, run) +
                              std::string(base + run + 6, run) +
                              std::string(base + 2 * run + 5, 100));
    ASSERT_GE(sink.starts.size(), 3u);
    EXPECT_EQ(sink.starts[1], base + 5);
    for (size_t i = 2; i < sink.starts.size(); ++i) {
        EXPECT_FALSE(sink.starts[i] >= source.data() &&
                     sink.starts[i] < source.data() + source.size());
    }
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
