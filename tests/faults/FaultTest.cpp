// The contract of every command that writes files, as one table: an older output is replaced
// whole, with its permission bits, and names of any legal length are written; an output over the
// command's own input, a missing input, an input that is not a regular file, a disk that fills
// up, a folder in an output's place, a write-protected older output or a folder that refuses new
// files each give a clear message, leave every earlier output byte for byte as it was and leave
// no temporary file behind; so does an input cut right after it is opened, and one that loses its
// name then is read to its end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "commands/CommandPaths.h"
#include "commands/Dessine.h"
#include "commands/Eha.h"
#include "commands/GenVrml.h"
#include "commands/Hae.h"
#include "commands/Modifie.h"
#include "commands/Verifier.h"
#include "commands/VersMidtown.h"
#include "commands/WindowState.h"
#include "common/AtomicOutputFile.h"
#include "common/ByteIo.h"
#include "common/Error.h"
#include "draw/MapRequests.h"
#include "support/ChildProcess.h"
#include "support/CommandSupport.h"
#include "support/TempDir.h"

namespace quarlex {
namespace {

using test::TempDir;

using PathSlot = std::string CommandPaths::*;

// One command as the window runs it: its input, its outputs (each with the slot of
// CommandPaths that names it), and the call.
struct CommandRun {
    std::string name;
    Command naming;
    std::string inputName;
    std::string input;
    std::vector<std::string> outputNames;  // the files the command leaves when it succeeds
    std::vector<PathSlot> outputSlots;
    bool readsPsdl;
    std::function<std::string(const CommandPaths&)> run;
};

std::vector<CommandRun> commands() {
    const std::string city = test::exampleCity(), nightCity = test::exampleCity(true);
    std::vector<CommandRun> c;
    c.push_back({"eha",
                 Command::hexDump,
                 "prog.exe",
                 "Hello\r\n, world",
                 {"prog.asc"},
                 {&CommandPaths::outputPath},
                 false,
                 [](const CommandPaths& p) {
                     DumpTexts boxes;
                     boxes.showAscii = true;
                     return eha(p, boxes);
                 }});
    c.push_back({"hae",
                 Command::unhex,
                 "prog.asc",
                 "48656C6C6F *Hello\r\n0D0A\r\n",
                 {"prog.bin"},
                 {&CommandPaths::outputPath},
                 false,
                 [](const CommandPaths& p) { return hae(p); }});
    c.push_back(
        {"dessine",
         Command::draw,
         "ville.psdl",
         city,
         {"ville$.txt", "ville_.txt", "ville2.wrl"},
         {&CommandPaths::outputPath, &CommandPaths::polygonTextPath, &CommandPaths::vrmlPath},
         true,
         [](const CommandPaths& p) {
             DrawOptions options;
             options.writeVrml = true;
             options.keepReports = true;
             NoMap map;
             WindowState state;
             return dessine(p, options, map, state);
         }});
    c.push_back({"genVRML",
                 Command::vrml,
                 "ville.psdl",
                 city,
                 {"ville.wrl"},
                 {&CommandPaths::vrmlPath},
                 true,
                 [](const CommandPaths& p) {
                     WindowState state;
                     return genVRML(p, false, state);
                 }});
    c.push_back({"modifie",
                 Command::update,
                 "ville.psdl",
                 city,
                 {"ville2.psdl"},
                 {&CommandPaths::outputPath},
                 true,
                 [](const CommandPaths& p) {
                     UpdateTexts boxes;
                     boxes.groundHeight = "5";
                     return modifie(p, boxes, 1);
                 }});
    c.push_back({"vers_midtown",
                 Command::toMidtown,
                 "nuit.psdl",
                 nightCity,
                 {"nuit2.bin"},
                 {&CommandPaths::outputPath},
                 true,
                 [](const CommandPaths& p) { return vers_midtown(p); }});
    // A file that ends early is one of the check's findings, not a refusal.
    c.push_back({"verifie",
                 Command::check,
                 "ville.psdl",
                 city,
                 {"ville-verif.txt"},
                 {&CommandPaths::outputPath},
                 false,
                 [](const CommandPaths& p) {
                     WindowState state;
                     return verifie(p, false, state);
                 }});
    return c;
}

// A folder holding the input and an earlier version of every output.
struct Scene {
    explicit Scene(const CommandRun& c, const std::string& earlierText = "ancien ")
        : paths(test::pathsFor(dir.file(c.inputName), c.naming)) {
        test::writeFile(paths.inputPath, c.input);
        for (const auto& name : c.outputNames) {
            earlier[name] = earlierText + name + "\r\n";
            test::writeFile(dir.file(name), earlier[name]);
        }
        namesBefore = dir.names();
    }
    // Every earlier output byte for byte as it was, and nothing else in the folder.
    void expectUntouched() const {
        EXPECT_EQ(dir.names(), namesBefore);
        for (const auto& [name, bytes] : earlier)
            EXPECT_EQ(test::readFile(dir.file(name)), bytes) << name;
    }
    TempDir dir;
    CommandPaths paths;
    std::map<std::string, std::string> earlier;
    std::vector<std::string> namesBefore;
};

std::string errorOf(const CommandRun& c, const CommandPaths& p) {
    try {
        const std::string status = c.run(p);
        return "pas d'erreur : " + status;
    } catch (const Error& e) {
        return e.what();
    }
}

// The outputs of a normal run into an empty folder, by name.
std::map<std::string, std::string> normalOutputs(const CommandRun& c) {
    TempDir dir;
    const CommandPaths p = test::pathsFor(dir.file(c.inputName), c.naming);
    test::writeFile(p.inputPath, c.input);
    c.run(p);
    std::map<std::string, std::string> out;
    for (const auto& name : c.outputNames) out[name] = test::readFile(dir.file(name));
    return out;
}

TEST(OutputContract, TheTableNamesTheOutputsAsTheWindowDoes) {
    for (const CommandRun& c : commands()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const CommandPaths p = test::pathsFor(dir.file(c.inputName), c.naming);
        ASSERT_EQ(c.outputNames.size(), c.outputSlots.size());
        for (size_t i = 0; i < c.outputNames.size(); ++i)
            EXPECT_EQ(p.*c.outputSlots[i], dir.file(c.outputNames[i]));
    }
}

TEST(OutputContract, LongerOlderOutputsAreReplacedWhole) {
    for (const CommandRun& c : commands()) {
        SCOPED_TRACE(c.name);
        const std::map<std::string, std::string> normal = normalOutputs(c);
        Scene s(c, std::string(5000, 'x'));
        EXPECT_EQ(errorOf(c, s.paths).rfind("pas d'erreur", 0), 0u);
        EXPECT_EQ(s.dir.names(), s.namesBefore);
        for (const auto& [name, bytes] : normal)
            EXPECT_EQ(test::readFile(s.dir.file(name)), bytes) << name;
    }
}

TEST(OutputContract, AnOutputOverItsOwnInputIsRefusedBeforeAnythingIsWritten) {
    for (const CommandRun& c : commands()) {
        for (PathSlot slot : c.outputSlots) {
            Scene s(c);
            SCOPED_TRACE(c.name + " " + s.paths.*slot);
            CommandPaths p = s.paths;
            p.*slot = p.inputPath;
            EXPECT_EQ(
                errorOf(c, p),
                "Le fichier de sortie « " + p.inputPath +
                    " » est le fichier d'entrée lui-même : commande refusée, rien n'a été écrit.");
            EXPECT_EQ(test::readFile(p.inputPath), c.input);
            s.expectUntouched();
        }
    }
}

TEST(OutputContract, AMissingInputWritesNothing) {
    for (const CommandRun& c : commands()) {
        SCOPED_TRACE(c.name);
        Scene s(c);
        std::filesystem::remove(s.paths.inputPath);
        std::erase(s.namesBefore, c.inputName);
        EXPECT_EQ(errorOf(c, s.paths), "Impossible d'ouvrir « " + s.paths.inputPath +
                                           " » : fichier ou dossier introuvable");
        s.expectUntouched();
    }
}

TEST(OutputContract, ADiskThatFillsUpAnywhereLeavesEveryOlderOutput) {
    for (const CommandRun& c : commands()) {
        uint64_t largest = 0;
        for (const auto& [name, bytes] : normalOutputs(c))
            largest = std::max<uint64_t>(largest, bytes.size());
        // Full from the first byte, after one byte, and one byte before the largest output is done
        // (the other outputs of the command are then complete in their temporary files).
        for (uint64_t room : {uint64_t(0), uint64_t(1), largest - 1}) {
            SCOPED_TRACE(c.name + ", place " + std::to_string(room));
            Scene s(c);
            const std::optional<std::string> message =
                test::textWithFileSizeLimit(room, [&] { return errorOf(c, s.paths); });
            ASSERT_TRUE(message.has_value());
            EXPECT_EQ(message->rfind("Impossible d'écrire « " + s.dir.path() + "/", 0), 0u)
                << *message;
            EXPECT_NE(message->find(" » : fichier trop grand"), std::string::npos) << *message;
            s.expectUntouched();
        }
    }
}

TEST(OutputContract, AFolderInAnOutputsPlaceIsRefusedAndLeavesTheOtherOutputs) {
    for (const CommandRun& c : commands()) {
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
// when the tests run as root, who could write anywhere). Nothing when the folder could not be
// made unwritable here.
std::optional<std::string> runInUnwritableFolder(const CommandRun& c, const Scene& s) {
    std::filesystem::permissions(s.dir.path(), std::filesystem::perms(0555));
    const std::optional<std::string> message = test::textFromChild(
        [&] {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return false;
            const std::string probe = s.dir.file("essai");
            const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0) return true;
            ::close(fd);
            ::unlink(probe.c_str());
            return false;  // the folder is writable after all: nothing to show
        },
        [&] { return errorOf(c, s.paths); });
    std::filesystem::permissions(s.dir.path(), std::filesystem::perms::owner_all);
    return message;
}

TEST(OutputContract, AFolderThatRefusesNewFilesLeavesTheEarlierOutputs) {
    for (const CommandRun& c : commands()) {
        SCOPED_TRACE(c.name);
        Scene s(c);
        // The child runs as another user: it must be able to read the input and may write the
        // older outputs, so that only the folder refuses.
        for (const auto& name : s.namesBefore) {
            std::filesystem::permissions(s.dir.file(name), std::filesystem::perms(0666));
        }
        const std::optional<std::string> message = runInUnwritableFolder(c, s);
        if (!message)
            GTEST_SKIP() << "le dossier reste inscriptible ici (pas d'utilisateur sans droits)";
        EXPECT_EQ(message->rfind("Impossible de créer « " + s.dir.path() + "/", 0), 0u) << *message;
        EXPECT_NE(message->find(" » : accès refusé"), std::string::npos) << *message;
        s.expectUntouched();
    }
}

// What a test does to the input file right after the command has opened it.
std::function<void(const std::string& path)> g_afterOpen;

class InputChangedAfterOpen : public ::testing::Test {
  protected:
    void SetUp() override {
        FileByteSource::afterOpenForTesting([](const std::string& path) {
            if (g_afterOpen) g_afterOpen(path);
        });
    }
    void TearDown() override {
        FileByteSource::afterOpenForTesting(nullptr);
        g_afterOpen = nullptr;
    }
};

TEST_F(InputChangedAfterOpen, PsdlCommandsReportACutAndKeepTheEarlierOutputs) {
    for (const CommandRun& c : commands()) {
        if (!c.readsPsdl) continue;
        SCOPED_TRACE(c.name);
        Scene s(c);
        // The file ends in the middle of the first texture name: 12 + 48 + 12 + 4 + 1 + 2 bytes.
        g_afterOpen = [](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 79), 0); };
        const std::string message = errorOf(c, s.paths);
        g_afterOpen = nullptr;
        EXPECT_EQ(message, "Fichier PSDL tronqué (« " + s.paths.inputPath +
                               " ») : octet 77, nom de la texture 1 attendu");
        test::writeFile(s.paths.inputPath, c.input);
        s.expectUntouched();
    }
}

TEST_F(InputChangedAfterOpen, CommandsWhoseInputLosesItsNameFinishFromTheOpenFile) {
    for (const CommandRun& c : commands()) {
        SCOPED_TRACE(c.name);
        const std::map<std::string, std::string> normal = normalOutputs(c);
        Scene s(c);
        g_afterOpen = [](const std::string& path) { ASSERT_EQ(::unlink(path.c_str()), 0); };
        EXPECT_NO_THROW(c.run(s.paths));
        g_afterOpen = nullptr;
        EXPECT_FALSE(test::fileExists(s.paths.inputPath));
        std::vector<std::string> expected = s.namesBefore;
        std::erase(expected, c.inputName);
        EXPECT_EQ(s.dir.names(), expected);
        for (const auto& [name, bytes] : normal)
            EXPECT_EQ(test::readFile(s.dir.file(name)), bytes) << name;
    }
}

TEST(OutputContract, AnInputThatIsNotARegularFileIsRefusedBeforeAnyOutput) {
    // A pipe with no writer would hang, the devices never end; a link is followed to what it names.
    const std::vector<std::pair<std::string, std::function<void(const std::string&)>>> inputs = {
        {"tube nommé", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
        {"lien vers /dev/zero",
         [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
        {"lien vers /dev/urandom",
         [](const std::string& path) { std::filesystem::create_symlink("/dev/urandom", path); }},
        {"lien vers un tube",
         [](const std::string& path) {
             ASSERT_EQ(::mkfifo((path + ".tube").c_str(), 0644), 0);
             std::filesystem::create_symlink(path + ".tube", path);
         }},
    };
    for (const CommandRun& c : commands()) {
        for (const auto& [what, make] : inputs) {
            SCOPED_TRACE(c.name + ", " + what);
            Scene s(c);
            std::filesystem::remove(s.paths.inputPath);
            make(s.paths.inputPath);
            s.namesBefore = s.dir.names();
            EXPECT_EQ(errorOf(c, s.paths), "Impossible de lire « " + s.paths.inputPath +
                                               " » : ce n'est pas un fichier ordinaire");
            s.expectUntouched();
        }
    }
}

// The command with its input and outputs named from another base (the text before the first dot).
CommandRun renamed(CommandRun c, const std::string& base) {
    const size_t oldBase = c.inputName.find('.');
    c.inputName = base + c.inputName.substr(oldBase);
    for (std::string& name : c.outputNames) name = base + name.substr(oldBase);
    return c;
}

// Each case runs with unnamed temporary files and with named ones (where a folder refuses the
// unnamed kind).
class BothTemporaryKinds : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { AtomicOutputFile::useNamedTemporariesForTesting(GetParam()); }
    void TearDown() override { AtomicOutputFile::useNamedTemporariesForTesting(false); }
};

INSTANTIATE_TEST_SUITE_P(Temporaries, BothTemporaryKinds, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Named" : "Unnamed"; });

TEST_P(BothTemporaryKinds, OutputNamesUpToTheLongestLegalOneAreWritten) {
    for (const CommandRun& normalCommand : commands()) {
        for (const size_t longest : {size_t(240), size_t(255)}) {
            // The base that makes the command's longest file name `longest` bytes long.
            size_t suffix = normalCommand.inputName.size() - normalCommand.inputName.find('.');
            for (const auto& name : normalCommand.outputNames) {
                suffix = std::max(suffix, name.size() - normalCommand.inputName.find('.'));
            }
            const CommandRun c = renamed(normalCommand, std::string(longest - suffix, 'n'));
            SCOPED_TRACE(c.name + ", " + std::to_string(longest) + " octets");
            // The check's report names its input: the outputs are compared with a run of the same
            // long name into an empty folder.
            const std::map<std::string, std::string> normal = normalOutputs(c);
            Scene s(c);
            const std::string status = errorOf(c, s.paths);
            EXPECT_EQ(status.rfind("pas d'erreur", 0), 0u) << status;
            EXPECT_EQ(s.dir.names(), s.namesBefore);
            for (size_t i = 0; i < c.outputNames.size(); ++i) {
                EXPECT_EQ(test::readFile(s.dir.file(c.outputNames[i])), normal.at(c.outputNames[i]))
                    << i;
            }
        }
    }
}

std::filesystem::perms modeOf(const std::string& path) {
    return std::filesystem::status(path).permissions();
}

TEST_P(BothTemporaryKinds, ReplacedOutputsKeepTheirPermissionBitsAndOwner) {
    using std::filesystem::perms;
    // Run as root, the older files belong to another user, whose they stay.
    const uid_t owner = ::geteuid() == 0 ? 65534 : ::geteuid();
    for (const CommandRun& c : commands()) {
        for (const perms mode : {perms(0600), perms(0640), perms(0604), perms(0755)}) {
            SCOPED_TRACE(c.name + ", mode " + std::to_string(int(mode)));
            Scene s(c);
            for (const auto& name : c.outputNames) {
                std::filesystem::permissions(s.dir.file(name), mode);
                ASSERT_EQ(::chown(s.dir.file(name).c_str(), owner, gid_t(-1)), 0);
            }
            EXPECT_NO_THROW(c.run(s.paths));
            for (const auto& name : c.outputNames) {
                struct stat st {};
                ASSERT_EQ(::stat(s.dir.file(name).c_str(), &st), 0);
                EXPECT_EQ(st.st_uid, owner) << name;
                EXPECT_EQ(modeOf(s.dir.file(name)), mode) << name;
                EXPECT_NE(test::readFile(s.dir.file(name)), s.earlier[name]) << name;
            }
            EXPECT_EQ(s.dir.names(), s.namesBefore);
        }
    }
}

TEST_P(BothTemporaryKinds, AWriteProtectedOutputIsNotReplacedNorAnyOther) {
    for (const CommandRun& c : commands()) {
        SCOPED_TRACE(c.name);
        Scene s(c);
        // Made read-only by its owner: kept even when the system would let us write it (as root).
        const std::string kept = s.dir.file(c.outputNames.back());
        std::filesystem::permissions(kept, std::filesystem::perms(0444));
        EXPECT_EQ(errorOf(c, s.paths),
                  "Impossible de remplacer « " + kept + " » : fichier protégé en écriture");
        EXPECT_EQ(modeOf(kept), std::filesystem::perms(0444));
        s.expectUntouched();
    }
}

}  // namespace
}  // namespace quarlex
