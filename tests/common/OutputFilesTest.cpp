/*
 * Checks that output reaches its path whole or not at all, and that buffered reading, buffered
 * writing and file error messages hold at their edges. An AtomicOutputFile takes bytes directly or
 * through a TextWriter, and commit alone puts them under the path; leaving the scope without it
 * drops them. The file tests work in a TempDir of their own, whose listing shows whether a
 * temporary file was left behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/AtomicOutputFile.h"
#include "common/Error.h"
#include "common/TextWriter.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace quarlex {
namespace {

using test::fileExists;
using test::readFile;
using test::TempDir;
using test::writeFile;

TEST(AtomicOutputFile, NewContentAppearsOnlyOnCommit) {
    TempDir dir;
    const std::string path = dir.file("ville$.txt");
    writeFile(path, "old content that is longer");
    {
        AtomicOutputFile out(path);
        TextWriter w(out);
        w.text("Polygone ").number(-17).endLine();
        w.line("fin");
        // Hands over whatever text the writer still holds; this has to come before commit for that
        // text to be in the file. The read that follows shows that even flushed bytes leave the
        // old content alone.
        w.flush();
        EXPECT_EQ(readFile(path), "old content that is longer");
        out.commit();
    }
    // Both endLine and line end a line with CR LF.
    EXPECT_EQ(readFile(path), "Polygone -17\r\nfin\r\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"ville$.txt"});
}

TEST(AtomicOutputFile, AbandonedFileLeavesTheOldOneAndNoTemporary) {
    TempDir dir;
    const std::string path = dir.file("out.bin");
    writeFile(path, "keep me");
    try {
        AtomicOutputFile out(path);
        out.write("partial", 7);
        // The throw destroys out before any commit, so its cleanup has to work while an exception
        // is passing through.
        throw Error("échec");
    } catch (const Error&) {
    }
    EXPECT_EQ(readFile(path), "keep me");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"out.bin"});
}

TEST(AtomicOutputFile, AWriteThatDoesNotFitFailsAndLeavesNoFile) {
    TempDir dir;
    const std::string path = dir.file("out.bin");
    // With a limit of 5 bytes, the first 4 fit and the next 4 would end at 8, so the second write
    // must throw. The message is returned as text and checked once the limit no longer applies.
    const std::optional<std::string> message = test::textWithFileSizeLimit(5, [&] {
        AtomicOutputFile out(path);
        out.write("1234", 4);
        try {
            out.write("5678", 4);
        } catch (const Error& e) {
            return std::string(e.what());
        }
        return std::string("pas d'erreur");
    });
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(*message, "Impossible d'écrire « " + path + " » : fichier trop grand");
    EXPECT_TRUE(dir.names().empty());
}

TEST(AtomicOutputFile, RefusesAFolderAndAMissingFolder) {
    TempDir dir;
    try {
        // The constructor itself must refuse the folder, before any write.
        AtomicOutputFile out(dir.path());
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("c'est un dossier"), std::string::npos) << e.what();
    }
    EXPECT_THROW(AtomicOutputFile(dir.file("absent/x.txt")), Error);
}

TEST(AtomicOutputFile, CommittedFileHasTheModeOfAnOrdinaryNewFile) {
    TempDir dir;
    const std::string path = dir.file("m.txt");
    // A mask of 022 turns 0666 into 0644, so the expected mode does not depend on how the tests
    // were started. The mask belongs to the whole process, hence its return to the old value
    // afterwards.
    const mode_t old = ::umask(022);
    {
        AtomicOutputFile out(path);
        out.commit();
    }
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(AtomicOutputFile, OutputOverItsOwnInputIsRefused) {
    TempDir dir;
    const std::string path = dir.file("notes.asc");
    writeFile(path, "x");
    // The two paths are spelt differently but name one file, so comparing their texts would not be
    // enough.
    EXPECT_THROW(refuseOutputOverInput(path, dir.path() + "/./notes.asc"), Error);
    EXPECT_NO_THROW(refuseOutputOverInput(path, dir.file("notes.bin")));
}

TEST(BufferedIo, ReaderCountsOffsetsAcrossRefillsAndWriterFailsCleanly) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>(i));
    MemoryByteSource source(bytes);
    BufferedReader in(source, 16);  // small buffer: every read crosses a refill
    char b[7];
    uint64_t total = 0;
    // 1000 is 142 * 7 + 6: the last call finds only 6 bytes and returns false, but offset still
    // counts them, hence 1000 against a total of 994.
    while (in.readExact(b, 7)) {
        total += 7;
        // Each byte holds its own index modulo 256, and b[0] was read at offset total - 7.
        EXPECT_EQ(static_cast<unsigned char>(b[0]), (total - 7) % 256);
    }
    EXPECT_EQ(in.offset(), 1000u);
    EXPECT_EQ(total, 994u);

    // The sink has room for 10 bytes: the first 8 pass, the next 8 do not. The 64-byte buffer
    // holds each write back, so the error comes out of flush.
    test::FailingSink sink(10);
    BufferedWriter w(sink, 64);
    w.write(std::string(8, 'a'));
    EXPECT_NO_THROW(w.flush());
    w.write(std::string(8, 'b'));
    EXPECT_THROW(w.flush(), Error);
}

}  // namespace
}  // namespace quarlex

namespace quarlex {
namespace {

// The wording follows the first letter of the action: « d'écrire » before a vowel, « de lire »
// before a consonant.
TEST(FileErrors, MessageNamesTheActionThePathAndTheReason) {
    struct Case {
        const char* action;
        int err;
        const char* message;
    };
    // clang-format off
    const Case cases[] = {
        {"écrire", ENOSPC, "Impossible d'écrire « /v/a.txt » : disque plein"},
        {"ouvrir", ENOENT, "Impossible d'ouvrir « /v/a.txt » : fichier ou dossier introuvable"},
        {"lire", EIO, "Impossible de lire « /v/a.txt » : erreur d'entrée-sortie"},
        {"créer", EACCES, "Impossible de créer « /v/a.txt » : accès refusé"},
    };
    // clang-format on
    for (const Case& c : cases) {
        try {
            throwFileError(c.action, "/v/a.txt", c.err);
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace quarlex
