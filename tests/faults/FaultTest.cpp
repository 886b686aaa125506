// Faults injected into every command that writes files: a folder that refuses new files, a disk
// that fills up, an input that ends (or loses its name) while it is read, an output path that is
// a folder. Each gives a clear message, leaves every earlier output byte for byte as it was, and
// leaves no temporary file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "common/AtomicOutputFile.h"
#include "commands/CommandPaths.h"
#include "common/Error.h"
#include "commands/WindowState.h"
#include "commands/Modifie.h"
#include "commands/VersMidtown.h"
#include "commands/Eha.h"
#include "commands/Hae.h"
#include "commands/Dessine.h"
#include "psdl/MapRequests.h"
#include "support/PsdlBuilder.h"
#include "support/TempDir.h"
#include "commands/GenVrml.h"
#include "commands/Verifier.h"

namespace quarlex {
namespace {

using test::PsdlBuilder;
using test::TempDir;

std::string city(bool midnight) {
    PsdlBuilder b;
    b.vertex(0, 0, 0).vertex(100, 2, 0).vertex(100, 0, 100).vertex(0, 3, 100);
    b.vertex2(10).vertex2(12);
    if (midnight) {
        b.midnightTexture("route", 'x').midnightTexture("mur", 'y');
    } else {
        b.texture("route").texture("mur");
    }
    b.polygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {80, 1, 3, 1, 2, 0});
    b.polygon({{1, 0}, {2, 0}, {3, 0}}, {80, 2, 0, 1});
    return b.trailing("fin").bytes();
}

// One command as the window runs it: its input, its outputs, and the call.
struct Command {
    std::string name;
    std::string inputName;
    std::string input;
    std::vector<std::string> outputNames;  // the files the command leaves when it succeeds
    bool readsPsdl;
    std::function<std::string(const CommandPaths&)> run;
};

CommandPaths pathsIn(const std::string& folder, const std::string& inputName) {
    const std::string base = folder + "/" + inputName.substr(0, inputName.find('.'));
    CommandPaths p;
    p.inputPath = folder + "/" + inputName;
    p.outputPath = base + "$.txt";
    p.polygonTextPath = base + "_.txt";
    p.vrmlPath = base + "2.wrl";
    return p;
}

std::vector<Command> commands() {
    std::vector<Command> c;
    c.push_back({"eha", "prog.exe", "Hello\r\n, world", {"prog.asc"}, false, [](const CommandPaths& p) {
                     CommandPaths q = p;
                     q.outputPath = p.inputPath.substr(0, p.inputPath.rfind('.')) + ".asc";
                     DumpTexts boxes;
                     boxes.showAscii = true;
                     return eha(q, boxes);
                 }});
    c.push_back({"hae", "prog.asc", "48656C6C6F *Hello\r\n0D0A\r\n", {"prog.bin"}, false, [](const CommandPaths& p) {
                     CommandPaths q = p;
                     q.outputPath = p.inputPath.substr(0, p.inputPath.rfind('.')) + ".bin";
                     return hae(q);
                 }});
    c.push_back({"dessine", "ville.psdl", city(false), {"ville$.txt", "ville_.txt", "ville2.wrl"}, true,
                 [](const CommandPaths& p) {
                     DrawOptions options;
                     options.writeVrml = true;
                     options.keepReports = true;
                     NoMap map;
                     WindowState state;
                     return dessine(p, options, map, state);
                 }});
    c.push_back({"genVRML", "ville.psdl", city(false), {"ville2.wrl"}, true, [](const CommandPaths& p) {
                     WindowState state;
                     return genVRML(p, false, state);
                 }});
    c.push_back({"modifie", "ville.psdl", city(false), {"ville2.psdl"}, true, [](const CommandPaths& p) {
                     CommandPaths q = p;
                     q.outputPath = p.inputPath.substr(0, p.inputPath.rfind('.')) + "2.psdl";
                     UpdateTexts boxes;
                     boxes.groundHeight = "5";
                     return modifie(q, boxes, 1);
                 }});
    c.push_back({"vers_midtown", "nuit.psdl", city(true), {"nuit2.bin"}, true, [](const CommandPaths& p) {
                     CommandPaths q = p;
                     q.outputPath = p.inputPath.substr(0, p.inputPath.rfind('.')) + "2.bin";
                     return vers_midtown(q);
                 }});
    // A file that ends early is one of the check's findings, not a refusal.
    c.push_back({"verifie", "ville.psdl", city(false), {"ville-verif.txt"}, false, [](const CommandPaths& p) {
                     CommandPaths q = p;
                     q.outputPath = p.inputPath.substr(0, p.inputPath.rfind('.')) + "-verif.txt";
                     WindowState state;
                     return verifie(q, false, state);
                 }});
    return c;
}

// A folder holding the input and an earlier version of every output.
struct Scene {
    explicit Scene(const Command& c) : paths(pathsIn(dir.path(), c.inputName)) {
        test::writeFile(paths.inputPath, c.input);
        for (const auto& name : c.outputNames) {
            earlier[name] = "ancien " + name + "\r\n";
            test::writeFile(dir.file(name), earlier[name]);
        }
        namesBefore = dir.names();
    }
    // Every earlier output byte for byte as it was, and nothing else in the folder.
    void expectUntouched() const {
        EXPECT_EQ(dir.names(), namesBefore);
        for (const auto& [name, bytes] : earlier) EXPECT_EQ(test::readFile(dir.file(name)), bytes) << name;
    }
    TempDir dir;
    CommandPaths paths;
    std::map<std::string, std::string> earlier;
    std::vector<std::string> namesBefore;
};

std::string errorOf(const Command& c, const CommandPaths& p) {
    try {
        const std::string status = c.run(p);
        return "pas d'erreur : " + status;
    } catch (const Error& e) {
        return e.what();
    }
}

// The outputs of a normal run, by name.
std::map<std::string, std::string> normalOutputs(const Command& c) {
    TempDir dir;
    const CommandPaths p = pathsIn(dir.path(), c.inputName);
    test::writeFile(p.inputPath, c.input);
    c.run(p);
    std::map<std::string, std::string> out;
    for (const auto& name : c.outputNames) out[name] = test::readFile(dir.file(name));
    return out;
}

class DiskFull : public ::testing::Test {
protected:
    void TearDown() override { AtomicOutputFile::failWritesAfterForTesting(std::nullopt); }
};

TEST_F(DiskFull, EveryCommandFailsCleanlyWhereverTheDiskFillsUp) {
    for (const Command& c : commands()) {
        uint64_t total = 0;
        for (const auto& [name, bytes] : normalOutputs(c)) total += bytes.size();
        // Full from the first byte, after one byte, and one byte before the last output is done
        // (the earlier outputs of the command are then complete in their temporary files).
        for (uint64_t room : {uint64_t(0), uint64_t(1), total - 1}) {
            SCOPED_TRACE(c.name + ", place " + std::to_string(room));
            Scene s(c);
            AtomicOutputFile::failWritesAfterForTesting(room);
            const std::string message = errorOf(c, s.paths);
            AtomicOutputFile::failWritesAfterForTesting(std::nullopt);
            EXPECT_NE(message.find("Impossible d'écrire « " + s.dir.path() + "/"), std::string::npos) << message;
            EXPECT_NE(message.find(" : disque plein"), std::string::npos) << message;
            s.expectUntouched();
        }
    }
}

TEST(OutputPathIsAFolder, IsRefusedAndLeavesTheOtherOutputsAsTheyWere) {
    for (const Command& c : commands()) {
        // The last output of the command is a folder; the others have their earlier content.
        SCOPED_TRACE(c.name);
        Scene s(c);
        const std::string folder = s.dir.file(c.outputNames.back());
        std::filesystem::remove(folder);
        std::filesystem::create_directory(folder);
        s.earlier.erase(c.outputNames.back());
        const std::string message = errorOf(c, s.paths);
        EXPECT_EQ(message, "Impossible d'écrire « " + folder + " » : c'est un dossier");
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_TRUE(std::filesystem::is_empty(folder));
        s.expectUntouched();
    }
}

// Runs the command in a child process that cannot create files in the folder (an ordinary user
// when the tests run as root, who could write anywhere). Returns the message, or nothing when
// the folder could not be made unwritable here.
std::optional<std::string> runInUnwritableFolder(const Command& c, const Scene& s) {
    std::filesystem::permissions(s.dir.path(), std::filesystem::perms(0555));
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        const std::string probe = s.dir.file("essai");
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
            ::_exit(3);  // the folder is writable after all: nothing to show
        }
        const std::string message = errorOf(c, s.paths);
        (void)!::write(fds[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string message;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) message.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::filesystem::permissions(s.dir.path(), std::filesystem::perms::owner_all);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return message;
}

TEST(UnwritableOutputFolder, IsRefusedAndLeavesTheEarlierOutputs) {
    for (const Command& c : commands()) {
        SCOPED_TRACE(c.name);
        Scene s(c);
        // The child runs as another user: it must be able to read the input.
        for (const auto& name : s.namesBefore) {
            std::filesystem::permissions(s.dir.file(name), std::filesystem::perms(0644));
        }
        const std::optional<std::string> message = runInUnwritableFolder(c, s);
        if (!message) GTEST_SKIP() << "le dossier reste inscriptible ici (pas d'utilisateur sans droits)";
        EXPECT_EQ(message->rfind("Impossible de créer « " + s.dir.path() + "/", 0), 0u) << *message;
        EXPECT_NE(message->find(" » : accès refusé"), std::string::npos) << *message;
        s.expectUntouched();
    }
}

// The input is a named pipe fed by a thread: the command reads `bytes`, and the pipe's name
// is removed after the first `removeAfter` bytes when asked.
struct PipedInput {
    PipedInput(const std::string& path, std::string bytes, std::optional<size_t> removeAfter = std::nullopt) {
        if (::mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo");
        feeder = std::thread([path, bytes = std::move(bytes), removeAfter] {
            const int fd = ::open(path.c_str(), O_WRONLY);
            if (fd < 0) return;
            size_t done = 0;
            const size_t first = removeAfter.value_or(bytes.size());
            while (done < first) done += size_t(std::max<ssize_t>(0, ::write(fd, bytes.data() + done, first - done)));
            if (removeAfter) {
                ::unlink(path.c_str());
                while (done < bytes.size()) {
                    done += size_t(std::max<ssize_t>(0, ::write(fd, bytes.data() + done, bytes.size() - done)));
                }
            }
            ::close(fd);
        });
    }
    ~PipedInput() { feeder.join(); }
    std::thread feeder;
};

TEST(InputCutWhileRead, PsdlCommandsReportTheTruncationAndKeepTheEarlierOutputs) {
    for (const Command& c : commands()) {
        if (!c.readsPsdl) continue;
        SCOPED_TRACE(c.name);
        Scene s(c);
        std::filesystem::remove(s.paths.inputPath);
        std::vector<std::string> names = s.namesBefore;
        std::string message;
        {
            // The file ends in the middle of the first texture name: 12 + 48 + 12 + 4 + 1 + 2 bytes.
            PipedInput pipe(s.paths.inputPath, c.input.substr(0, 79));
            message = errorOf(c, s.paths);
        }
        EXPECT_EQ(message, "Fichier PSDL tronqué (« " + s.paths.inputPath + " ») : octet 77, nom de la texture 1 attendu");
        std::filesystem::remove(s.paths.inputPath);
        test::writeFile(s.paths.inputPath, c.input);
        s.expectUntouched();
    }
}

TEST(InputRemovedWhileRead, CommandsFinishFromTheOpenFileWithTheNormalOutputs) {
    for (const Command& c : commands()) {
        // Drawing with its VRML file and the check read the input twice: they need a file they
        // can read again.
        if (c.name == "dessine" || c.name == "verifie") continue;
        SCOPED_TRACE(c.name);
        const std::map<std::string, std::string> normal = normalOutputs(c);
        Scene s(c);
        std::filesystem::remove(s.paths.inputPath);
        {
            PipedInput pipe(s.paths.inputPath, c.input, c.input.size() / 2);
            EXPECT_NO_THROW(c.run(s.paths));
        }
        EXPECT_FALSE(test::fileExists(s.paths.inputPath));
        std::vector<std::string> expected = s.namesBefore;
        std::erase(expected, c.inputName);
        EXPECT_EQ(s.dir.names(), expected);
        for (const auto& [name, bytes] : normal) EXPECT_EQ(test::readFile(s.dir.file(name)), bytes) << name;
    }
}

}  // namespace
}  // namespace quarlex
