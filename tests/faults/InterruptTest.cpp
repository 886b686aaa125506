// A long dump interrupted half-way: the run exits with 128 + the signal, and the folder holds
// nothing but what was there before (the input and the older dump, as it was). The program run is
// quarlex-cli itself, which writes into unnamed files (so even SIGKILL leaves nothing), or a child
// of this test that uses named temporary files, as where a folder refuses unnamed ones.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "commands/CommandContext.h"
#include "commands/CommandPaths.h"
#include "commands/Eha.h"
#include "common/AtomicOutputFile.h"
#include "common/Error.h"
#include "common/InterruptCleanup.h"
#include "support/TempDir.h"

namespace quarlex {
namespace {

using test::TempDir;

// The three signals as a freshly started program has them: handled by default, none blocked.
void defaultSignals() {
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::signal(sig, SIG_DFL);
}

pid_t startCli(const std::string& input) {
    const pid_t child = ::fork();
    if (child == 0) {
        defaultSignals();
        const std::string cli = test::cliPath();
        ::execl(cli.c_str(), cli.c_str(), "hexdump", "--ascii", input.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

pid_t startNamedTemporaryDump(const std::string& input, const std::string& output) {
    const pid_t child = ::fork();
    if (child == 0) {
        defaultSignals();
        installInterruptCleanup();
        CommandPaths paths;
        paths.inputPath = input;
        paths.outputPath = output;
        DumpTexts texts;
        texts.showAscii = true;
        CommandContext context;
        context.outputs.temporaries = OutputPolicy::Temporaries::named;
        try {
            eha(paths, texts, context);
        } catch (const Error&) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    return child;
}

// Waits until the child has bytes in a file of the folder other than its input: the dump under
// way. Returns false if the child ended first or nothing came within a minute.
bool dumpUnderWay(pid_t child, const std::string& folder, const std::string& input) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    const std::string fds = "/proc/" + std::to_string(child) + "/fd";
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code ec;
        for (const auto& fd : std::filesystem::directory_iterator(fds, ec)) {
            const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
            struct stat st {};
            if (!ec && target.rfind(folder + "/", 0) == 0 && target != input &&
                ::stat(fd.path().c_str(), &st) == 0 && st.st_size > 0) {
                return true;
            }
        }
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool hasTemporaryName(const TempDir& dir) {
    for (const auto& name : dir.names()) {
        if (name.rfind(".quarlex-", 0) == 0) return true;
    }
    return false;
}

struct Case {
    int signal;
    bool namedTemporaries;
};

TEST(InterruptedDump, LeavesOnlyTheFilesThatWereThere) {
    const Case cases[] = {
        {SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGKILL, false},
        {SIGTERM, true},  {SIGINT, true},  {SIGHUP, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(::strsignal(c.signal)) +
                     (c.namedTemporaries ? ", nommé" : ", sans nom"));
        TempDir dir;
        const std::string input = dir.file("gros.bin");
        const std::string output = dir.file("gros.asc");
        // Two GiB of zeros that take no room on the disk: far more than is dumped before the stop.
        test::writeFile(input, "");
        std::filesystem::resize_file(input, uint64_t(2) << 30);
        test::writeFile(output, "ancien vidage\r\n");
        const auto namesBefore = dir.names();

        const pid_t child =
            c.namedTemporaries ? startNamedTemporaryDump(input, output) : startCli(input);
        ASSERT_GT(child, 0);
        const bool underWay = dumpUnderWay(child, dir.path(), input);
        // Stopped, the child is surely half-way when the signal comes (it acts on it when
        // continued).
        ::kill(child, SIGSTOP);
        if (underWay) {
            EXPECT_EQ(hasTemporaryName(dir), c.namedTemporaries);
        }
        ::kill(child, c.signal);
        ::kill(child, SIGCONT);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(underWay) << "la commande a fini avant d'être interrompue";

        if (c.signal == SIGKILL) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
        }
        EXPECT_EQ(dir.names(), namesBefore);
        EXPECT_EQ(test::readFile(output), "ancien vidage\r\n");
    }
}

// A signal that comes while interrupts are held (a file being created and recorded, a set of
// outputs being renamed) is acted on when the hold ends, from whichever thread it reached.
TEST(InterruptsHeld, ASignalDuringTheHoldWaitsForItsEnd) {
    for (const bool fromAnotherThread : {false, true}) {
        SCOPED_TRACE(fromAnotherThread ? "autre fil" : "même fil");
        TempDir dir;
        const std::string hidden = dir.file(".quarlex-essai"),
                          reached = dir.file("fin de la retenue");
        const pid_t child = ::fork();
        if (child == 0) {
            defaultSignals();
            installInterruptCleanup();
            test::writeFile(hidden, "");
            registerTemporaryFile(hidden);
            {
                const InterruptsHeld held;
                if (fromAnotherThread) {
                    // A thread that does not hold the signals, as a writer thread started earlier.
                    std::thread([] {
                        sigset_t set;
                        sigemptyset(&set);
                        sigaddset(&set, SIGTERM);
                        ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
                        ::kill(::getpid(), SIGTERM);
                    }).join();
                } else {
                    ::raise(SIGTERM);
                }
                test::writeFile(reached, "");
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
        EXPECT_EQ(dir.names(), std::vector<std::string>{"fin de la retenue"});
    }
}

// Under nohup the hang-up signal is ignored from the start: it stays ignored, and the run goes on.
TEST(InterruptCleanup, ASignalIgnoredAtStartStaysIgnored) {
    const pid_t child = ::fork();
    if (child == 0) {
        defaultSignals();
        ::signal(SIGHUP, SIG_IGN);
        installInterruptCleanup();
        ::raise(SIGHUP);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace quarlex
