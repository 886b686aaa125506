/*
 * Checks two ways of sharing input and output between threads. An InputTee lets copies on other
 * threads read the bytes that a main pass reads; stop ends the supply, so it comes before the
 * readers are joined. A BackgroundSink passes blocks on to a target in order; finish comes before
 * the target is compared, and a failure of the target comes out of a later hand or of finish.
 */
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <thread>

#include "common/BackgroundSink.h"
#include "common/Error.h"
#include "common/InputTee.h"
#include "support/TempDir.h"

namespace quarlex {
namespace {

// The i / 251 term keeps the pattern from repeating every 256 bytes, which helps a lost or swapped
// block to show: byte 0 is 0, while byte 256 is 1792 + 1, or 1 modulo 256.
std::string someBytes(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + i / 251);
    return s;
}

// Reads a source to its end in pieces of the given size.
std::string readAll(ByteSource& source, size_t piece) {
    std::string bytes, buf(piece, '\0');
    for (size_t got; (got = source.readSome(buf.data(), piece)) != 0;)
        bytes.append(buf.data(), got);
    return bytes;
}

TEST(InputTee, EveryCopyReadsTheBytesTheMainPassRead) {
    const std::string input = someBytes(100000);
    MemoryByteSource source(input, "ville.psdl");
    InputTee tee(source, 2);
    std::string copied[2];
    std::thread readers[2];
    // Pieces of other sizes than the main pass's, so that blocks are split and joined.
    for (size_t i = 0; i < 2; ++i)
        readers[i] = std::thread([&, i] { copied[i] = readAll(tee.copy(i), 1000 + 333 * i); });
    const std::string read = readAll(tee.main(), 4096);
    // Stopping must not cut off bytes already read by the main pass: the copies still have to
    // receive all 100000.
    tee.stop();
    for (std::thread& r : readers) r.join();
    EXPECT_EQ(read, input);
    EXPECT_EQ(copied[0], input);
    EXPECT_EQ(copied[1], input);
    EXPECT_EQ(tee.copy(1).name(), "ville.psdl");
    EXPECT_NO_THROW(tee.rethrowCopyFailure());
}

TEST(InputTee, AFailedCopyStopsTheMainPassWithItsMessage) {
    MemoryByteSource source(someBytes(100000));
    InputTee tee(source, 1, 2);
    std::thread reader([&] {
        char buf[10];
        // After this one small read the copy takes nothing more, so the main pass must learn of
        // the failure and not go on waiting for it.
        tee.copy(0).readSome(buf, sizeof buf);
        tee.copyFailed(std::make_exception_ptr(Error("rapport : disque plein")));
    });
    char buf[1000];
    try {
        while (tee.main().readSome(buf, sizeof buf) != 0) {
        }
        // ADD_FAILURE lets the test go on to stop and join; FAIL would return at once and destroy
        // a thread not yet joined, which ends the program.
        ADD_FAILURE() << "the main pass read on to the end";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "rapport : disque plein");
    }
    tee.stop();
    reader.join();
}

TEST(InputTee, ACopyReadsAnEndWhenTheMainPassStops) {
    MemoryByteSource source(someBytes(5000));
    InputTee tee(source, 1);
    char buf[100];
    // ASSERT may return from the test, so it comes before the thread is started.
    ASSERT_EQ(tee.main().readSome(buf, sizeof buf), 100u);
    std::string copied;
    std::thread reader([&] { copied = readAll(tee.copy(0), 64); });
    tee.stop();  // the main pass gives up after its first read
    reader.join();
    // The source holds 5000 bytes, but the copy sees just the 100 that the main pass had read.
    EXPECT_EQ(copied, someBytes(5000).substr(0, 100));
}

TEST(BackgroundSink, HandedAndWrittenBlocksReachTheSinkInOrder) {
    StringSink target;
    std::string expected;
    {
        BackgroundSink behind(target, 2);
        std::string block;
        for (int i = 0; i < 50; ++i) {
            const std::string text = someBytes(static_cast<size_t>(100 + i));
            if (i % 3 == 0) {
                behind.write(text.data(), text.size());
            } else {
                block.append(text);
                // hand takes the contents and leaves the string empty, ready to be filled again.
                // Blocks handed over and blocks written are mixed here, and their order must hold
                // across both.
                behind.hand(block);
                EXPECT_TRUE(block.empty());
            }
            expected += text;
        }
        behind.finish();
    }
    EXPECT_EQ(target.bytes, expected);
}

TEST(BackgroundSink, KeepsAWritersBuffersWholeAndGivesItOthers) {
    for (const auto placement :
         {BufferedWriter::Placement::anywhere, BufferedWriter::Placement::inStepWithFileOffsets}) {
        StringSink target;
        std::string expected;
        {
            BackgroundSink behind(target, 2);
            // Declared after behind, so it is destroyed first, while the sink it writes to still
            // exists.
            BufferedWriter out(behind, 1000, placement);
            for (size_t i = 0; i < 300; ++i) {
                // Pieces of uneven length, 1 to 97 bytes plus the number, so that some of them
                // straddle the end of the 1000-byte buffer.
                const std::string text = someBytes(i % 97 + 1) + std::to_string(i);
                out.write(text);
                expected += text;
            }
            // The last partly filled buffer must reach behind before finish closes the sequence.
            out.flush();
            behind.finish();
        }
        EXPECT_EQ(target.bytes, expected);
    }
}

TEST(BackgroundSink, AFailureComesOutOfALaterHandOrOfFinish) {
    // There is room for one block of 100 bytes but not for a second. The caller cannot tell which
    // later call will report it, so the hands and finish share one try.
    test::FailingSink target(150);
    BackgroundSink behind(target, 1);
    try {
        for (int i = 0; i < 100; ++i) {
            std::string block(100, 'x');
            behind.hand(block);
        }
        behind.finish();
        ADD_FAILURE() << "no failure came out";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("disque plein"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace quarlex
