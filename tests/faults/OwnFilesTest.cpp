// The drawing and the VRML export write nothing of their own beside the input: files of the
// names their lists once had (a user's file, a link out of the folder, a named pipe) stay as
// they are, and several runs on one input at once each write whole, correct files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/CommandSupport.h"
#include "support/TempDir.h"

// Runs quarlex-cli as separate processes on the example city in temporary folders and compares the
// bytes left there. normalOutputs makes the reference contents from one undisturbed pair of runs,
// and each test then expects the same bytes under a disturbance: entries already standing at two
// other names, or nine processes at once. startCli only launches and exitCodeOf waits, so runs
// overlap when several are started before the first wait.
extern char** environ;

namespace quarlex {
namespace {

using test::TempDir;

// The outputs of `draw --keep-report --vrml` and `vrml` on the example city.
const char* const kOutputs[] = {"ville$.txt", "ville_.txt", "ville2.wrl", "ville.wrl"};

// Starts quarlex-cli with args; the child's pid.
pid_t startCli(const std::vector<std::string>& args) {
    std::vector<std::string> all{test::cliPath()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of all, so all must be complete before this loop and must
    // live until posix_spawn returns.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only descriptor 1 is redirected; error messages still reach the test's own stderr.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn returns an error number and may leave pid unspecified on failure, so -1 is set
    // for exitCodeOf to recognise.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int exitCodeOf(pid_t pid) {
    int status = 0;
    // The sign is tested first because waitpid(-1) would reap whichever child ended. The result -1
    // also covers death by a signal and cannot be confused with an exit status, 0 to 255.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::map<std::string, std::string> normalOutputs() {
    TempDir dir;
    test::writeFile(dir.file("ville.psdl"), test::exampleCity());
    // EXPECT rather than ASSERT, which GoogleTest allows only in functions returning void.
    EXPECT_EQ(exitCodeOf(startCli({"draw", "--keep-report", "--vrml", dir.file("ville.psdl")})), 0);
    EXPECT_EQ(exitCodeOf(startCli({"vrml", dir.file("ville.psdl")})), 0);
    std::map<std::string, std::string> out;
    for (const char* name : kOutputs) out[name] = test::readFile(dir.file(name));
    return out;
}

TEST(OwnFiles, FilesOfTheOldListNamesAreLeftAsTheyAre) {
    const std::map<std::string, std::string> normal = normalOutputs();
    enum class Kind { ownFile, linkOutOfTheFolder, namedPipe };
    for (Kind kind : {Kind::ownFile, Kind::linkOutOfTheFolder, Kind::namedPipe}) {
        SCOPED_TRACE(static_cast<int>(kind));
        TempDir dir, outside;
        test::writeFile(dir.file("ville.psdl"), test::exampleCity());
        for (const char* name : {"ville.vtx.txt", "ville.pol.txt"}) {
            const std::string path = dir.file(name), target = outside.file(name);
            switch (kind) {
                case Kind::ownFile:
                    test::writeFile(path, "mes listes\r\n");
                    break;
                case Kind::linkOutOfTheFolder:
                    test::writeFile(target, "hors du dossier\r\n");
                    std::filesystem::create_symlink(target, path);
                    break;
                case Kind::namedPipe:
                    // A plain open of a pipe for reading or writing blocks until the other end is
                    // opened, so a command that touched it would hang in exitCodeOf.
                    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
                    break;
            }
        }

        EXPECT_EQ(exitCodeOf(startCli({"draw", "--keep-report", "--vrml", dir.file("ville.psdl")})),
                  0);
        EXPECT_EQ(exitCodeOf(startCli({"vrml", dir.file("ville.psdl")})), 0);

        for (const char* name : {"ville.vtx.txt", "ville.pol.txt"}) {
            const std::string path = dir.file(name);
            switch (kind) {
                case Kind::ownFile:
                    EXPECT_EQ(test::readFile(path), "mes listes\r\n");
                    break;
                case Kind::linkOutOfTheFolder:
                    // Both checks are needed: replacing the link would leave the outside file
                    // intact, and writing through it would leave the link intact.
                    EXPECT_TRUE(std::filesystem::is_symlink(path));
                    EXPECT_EQ(test::readFile(outside.file(name)), "hors du dossier\r\n");
                    break;
                case Kind::namedPipe:
                    EXPECT_TRUE(std::filesystem::is_fifo(path));
                    break;
            }
        }
        for (const char* name : kOutputs)
            EXPECT_EQ(test::readFile(dir.file(name)), normal.at(name)) << name;
    }
}

TEST(OwnFiles, RunsOnOneInputAtOnceEachWriteWholeFiles) {
    const std::map<std::string, std::string> normal = normalOutputs();
    // How far the runs overlap depends on scheduling, so the race is tried five times, each in a
    // fresh folder.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        TempDir dir;
        test::writeFile(dir.file("ville.psdl"), test::exampleCity());
        std::vector<pid_t> runs;
        runs.push_back(startCli({"vrml", dir.file("ville.psdl")}));
        for (int i = 0; i < 8; ++i)
            runs.push_back(startCli({"draw", "--keep-report", "--vrml", dir.file("ville.psdl")}));
        for (pid_t pid : runs) EXPECT_EQ(exitCodeOf(pid), 0);
        for (const char* name : kOutputs)
            EXPECT_EQ(test::readFile(dir.file(name)), normal.at(name)) << name;
        // The comparison is ordered, and the names stand in byte order: '$' (0x24), '.' (0x2E),
        // '2' (0x32), '_' (0x5F). A leftover temporary file would make the lists differ.
        std::vector<std::string> expected{"ville$.txt", "ville.psdl", "ville.wrl", "ville2.wrl",
                                          "ville_.txt"};
        EXPECT_EQ(dir.names(), expected);
    }
}

}  // namespace
}  // namespace quarlex
