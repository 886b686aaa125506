// The contract of every command that writes files, as one table: an older output is replaced
// whole, with its permission bits, and names of any legal length are written; an output over the
// command's own input, a missing input, an input that is not a regular file, a disk that fills
// up, a folder in an output's place, a write-protected older output or a folder that refuses new
// files each give a clear message, leave every earlier output byte for byte as it was and leave
// no temporary file behind; so does an input cut right after it is opened, and one that loses its
// name then is read to its end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "commands/CommandContext.h"
#include "commands/CommandPaths.h"
#include "commands/DepuisJson.h"
#include "commands/Dessine.h"
#include "commands/Eha.h"
#include "commands/GenVrml.h"
#include "commands/Hae.h"
#include "commands/Modifie.h"
#include "commands/Reparer.h"
#include "commands/Verifier.h"
#include "commands/VersJson.h"
#include "commands/VersMidtown.h"
#include "commands/WindowState.h"
#include "common/AtomicOutputFile.h"
#include "common/ByteIo.h"
#include "common/Error.h"
#include "common/Progress.h"
#include "draw/MapRequests.h"
#include "json/PsdlToJson.h"
#include "support/CheckCity.h"
#include "support/ChildProcess.h"
#include "support/CommandSupport.h"
#include "support/TempDir.h"

namespace quarlex {
namespace {

using test::TempDir;

using PathSlot = std::string CommandPaths::*;

// One command as the window runs it: its input, its outputs (each with the slot of
// CommandPaths that names it), and the call, with the context that chooses how its files are made.
struct CommandRun {
    std::string name;
    Command naming;
    std::string inputName;
    std::string input;
    std::vector<std::string> outputNames;  // the files the command leaves when it succeeds
    std::vector<PathSlot> outputSlots;
    bool readsPsdl;
    std::function<CommandResult(const CommandPaths&, const CommandContext&)> run;
};

// The JSON form of a file's bytes.
std::string jsonOf(const std::string& bytes) {
    MemoryByteSource quick(bytes), source(bytes);
    StringSink json;
    writePsdlJson(quick, source, json);
    return json.bytes;
}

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
                 [](const CommandPaths& p, const CommandContext& context) {
                     DumpTexts boxes;
                     boxes.showAscii = true;
                     return eha(p, boxes, context);
                 }});
    c.push_back(
        {"hae",
         Command::unhex,
         "prog.asc",
         "48656C6C6F *Hello\r\n0D0A\r\n",
         {"prog.bin"},
         {&CommandPaths::outputPath},
         false,
         [](const CommandPaths& p, const CommandContext& context) { return hae(p, context); }});
    c.push_back(
        {"dessine",
         Command::draw,
         "ville.psdl",
         city,
         {"ville$.txt", "ville_.txt", "ville2.wrl"},
         {&CommandPaths::outputPath, &CommandPaths::polygonTextPath, &CommandPaths::vrmlPath},
         true,
         [](const CommandPaths& p, const CommandContext& context) {
             DrawOptions options;
             options.writeVrml = true;
             options.keepReports = true;
             NoMap map;
             return dessine(p, options, map, context);
         }});
    c.push_back({"genVRML",
                 Command::vrml,
                 "ville.psdl",
                 city,
                 {"ville.wrl"},
                 {&CommandPaths::vrmlPath},
                 true,
                 [](const CommandPaths& p, const CommandContext& context) {
                     return genVRML(p, false, context);
                 }});
    c.push_back({"modifie",
                 Command::update,
                 "ville.psdl",
                 city,
                 {"ville2.psdl"},
                 {&CommandPaths::outputPath},
                 true,
                 [](const CommandPaths& p, const CommandContext& context) {
                     UpdateTexts boxes;
                     boxes.groundHeight = "5";
                     return modifie(p, boxes, 1, context);
                 }});
    c.push_back({"repare",
                 Command::repair,
                 "ville.psdl",
                 test::seamCity(),
                 {"ville-repare.psdl", "ville-repare.txt"},
                 {&CommandPaths::outputPath, &CommandPaths::changeListPath},
                 true,
                 [](const CommandPaths& p, const CommandContext& context) {
                     return repare(p, RepairOptions{}, context);
                 }});
    c.push_back({"vers_midtown",
                 Command::toMidtown,
                 "nuit.psdl",
                 nightCity,
                 {"nuit2.bin"},
                 {&CommandPaths::outputPath},
                 true,
                 [](const CommandPaths& p, const CommandContext& context) {
                     return vers_midtown(p, context);
                 }});
    // The JSON form: any file out, and the city it describes back.
    c.push_back({"vers_json",
                 Command::toJson,
                 "ville.psdl",
                 city,
                 {"ville.json"},
                 {&CommandPaths::outputPath},
                 false,
                 [](const CommandPaths& p, const CommandContext& context) {
                     return vers_json(p, context);
                 }});
    c.push_back({"depuis_json",
                 Command::fromJson,
                 "ville.json",
                 jsonOf(city),
                 {"ville.psdl"},
                 {&CommandPaths::outputPath},
                 false,
                 [](const CommandPaths& p, const CommandContext& context) {
                     FromJsonOptions options;
                     options.replaceExisting = true;
                     return depuis_json(p, options, context);
                 }});
    // A file that ends early is one of the check's findings, not a refusal.
    c.push_back({"verifie",
                 Command::check,
                 "ville.psdl",
                 city,
                 {"ville-verif.txt"},
                 {&CommandPaths::outputPath},
                 false,
                 [](const CommandPaths& p, const CommandContext& context) {
                     return verifie(p, false, context);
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

std::string errorOf(const CommandRun& c, const CommandPaths& p,
                    const CommandContext& context = {}) {
    try {
        const std::string status = c.run(p, context).status;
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
    c.run(p, {});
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

// A context whose input is changed right after the command has opened it.
CommandContext afterInputOpened(std::function<void(const std::string& path)> change) {
    CommandContext context;
    context.afterInputOpened = std::move(change);
    return context;
}

TEST(InputChangedAfterOpen, PsdlCommandsReportACutAndKeepTheEarlierOutputs) {
    for (const CommandRun& c : commands()) {
        if (!c.readsPsdl) continue;
        SCOPED_TRACE(c.name);
        Scene s(c);
        // The file ends in the middle of the first texture name: 12 + 48 + 12 + 4 + 1 + 2 bytes.
        const std::string message =
            errorOf(c, s.paths, afterInputOpened([](const std::string& path) {
                        ASSERT_EQ(::truncate(path.c_str(), 79), 0);
                    }));
        EXPECT_EQ(message, "Fichier PSDL tronqué (« " + s.paths.inputPath +
                               " ») : octet 77, nom de la texture 1 attendu");
        test::writeFile(s.paths.inputPath, c.input);
        s.expectUntouched();
    }
}

TEST(InputChangedAfterOpen, CommandsWhoseInputLosesItsNameFinishFromTheOpenFile) {
    for (const CommandRun& c : commands()) {
        SCOPED_TRACE(c.name);
        const std::map<std::string, std::string> normal = normalOutputs(c);
        Scene s(c);
        EXPECT_NO_THROW(c.run(s.paths, afterInputOpened([](const std::string& path) {
                                  ASSERT_EQ(::unlink(path.c_str()), 0);
                              })));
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

// Makes a socket at path (bound, then closed: the name stays).
void makeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

std::string typeOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "absent";
    if (S_ISLNK(st.st_mode)) return "lien";
    if (S_ISCHR(st.st_mode)) return "périphérique";
    if (S_ISFIFO(st.st_mode)) return "tube";
    if (S_ISSOCK(st.st_mode)) return "prise";
    return S_ISREG(st.st_mode) ? "fichier" : "autre";
}

// A device, a pipe or a socket in an output's place, or a link to one, is never replaced: the run
// is refused before anything is written, whichever output it is.
TEST(OutputContract, AnOutputThatIsNotARegularFileIsRefusedBeforeAnythingIsWritten) {
    const std::vector<std::pair<std::string, std::function<void(const std::string&)>>> things = {
        {"tube", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); }},
        {"prise", makeSocket},
        {"lien vers /dev/null",
         [](const std::string& path) { std::filesystem::create_symlink("/dev/null", path); }},
        {"lien vers un tube",
         [](const std::string& path) {
             ASSERT_EQ(::mkfifo((path + ".tube").c_str(), 0666), 0);
             std::filesystem::create_symlink(path + ".tube", path);
         }},
        // A device node of its own where the system lets us make one (as root).
        {"périphérique",
         [](const std::string& path) {
             if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                 std::filesystem::create_symlink("/dev/zero", path);
         }},
    };
    for (const CommandRun& c : commands()) {
        for (const std::string& output : c.outputNames) {
            for (const auto& [what, make] : things) {
                SCOPED_TRACE(c.name + ", " + output + " : " + what);
                Scene s(c);
                const std::string path = s.dir.file(output);
                std::filesystem::remove(path);
                s.earlier.erase(output);
                make(path);
                const std::string typeBefore = typeOf(path);
                s.namesBefore = s.dir.names();
                EXPECT_EQ(errorOf(c, s.paths), "« " + path + " » n'est pas un fichier ordinaire");
                EXPECT_EQ(typeOf(path), typeBefore);
                s.expectUntouched();
            }
        }
    }
}

// A link to a regular file is replaced itself; the file it led to stays as it was.
TEST(OutputContract, ALinkToARegularFileIsReplacedAndItsTargetKept) {
    for (const CommandRun& c : commands()) {
        SCOPED_TRACE(c.name);
        const std::map<std::string, std::string> normal = normalOutputs(c);
        Scene s(c);
        const std::string output = c.outputNames.front(), path = s.dir.file(output);
        std::filesystem::remove(path);
        test::writeFile(s.dir.file("cible"), "la cible\r\n");
        std::filesystem::create_symlink("cible", path);
        EXPECT_EQ(errorOf(c, s.paths).rfind("pas d'erreur", 0), 0u);
        EXPECT_EQ(typeOf(path), "fichier");
        EXPECT_EQ(test::readFile(path), normal.at(output));
        EXPECT_EQ(test::readFile(s.dir.file("cible")), "la cible\r\n");
    }
}

// Two outputs of one run that are one file, by their names or through a link or a second name of
// the file, are a usage error: nothing is written.
TEST(OutputContract, TwoOutputsThatAreOneFileAreRefused) {
    for (const CommandRun& c : commands()) {
        for (size_t first = 0; first < c.outputSlots.size(); ++first) {
            for (size_t second = first + 1; second < c.outputSlots.size(); ++second) {
                for (const std::string how : {"même nom", "lien", "second nom", "chemin"}) {
                    SCOPED_TRACE(c.name + " " + c.outputNames[first] + ", " +
                                 c.outputNames[second] + " : " + how);
                    Scene s(c);
                    CommandPaths p = s.paths;
                    const std::string one = s.dir.file(c.outputNames[first]);
                    const std::string other = s.dir.file(c.outputNames[second]);
                    if (how == std::string("même nom")) {
                        p.*c.outputSlots[second] = one;
                    } else if (how == std::string("chemin")) {
                        p.*c.outputSlots[second] = s.dir.path() + "/./" + c.outputNames[first];
                    } else {
                        std::filesystem::remove(other);
                        s.earlier.erase(c.outputNames[second]);
                        if (how == std::string("lien"))
                            std::filesystem::create_symlink(c.outputNames[first], other);
                        else
                            std::filesystem::create_hard_link(one, other);
                        s.namesBefore = s.dir.names();
                    }
                    const std::string message = errorOf(c, p);
                    EXPECT_EQ(message.rfind("Deux sorties de la commande sont le même fichier", 0),
                              0u)
                        << message;
                    s.expectUntouched();
                }
            }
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

// Each case runs with unnamed temporary files, with named ones (where a folder refuses the
// unnamed kind), and with plain renames at the commit (where the file system refuses to exchange
// two names).
enum class CommitKind { unnamed, named, renamed };

class EveryCommitKind : public ::testing::TestWithParam<CommitKind> {
  protected:
    CommandContext context() const {
        CommandContext context;
        if (GetParam() == CommitKind::named)
            context.outputs.temporaries = OutputPolicy::Temporaries::named;
        if (GetParam() == CommitKind::renamed) context.outputs.exchange = false;
        return context;
    }
};

INSTANTIATE_TEST_SUITE_P(Commits, EveryCommitKind,
                         ::testing::Values(CommitKind::unnamed, CommitKind::named,
                                           CommitKind::renamed),
                         [](const auto& info) {
                             return info.param == CommitKind::unnamed ? "Unnamed"
                                    : info.param == CommitKind::named ? "Named"
                                                                      : "Renamed";
                         });

TEST_P(EveryCommitKind, OutputNamesUpToTheLongestLegalOneAreWritten) {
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
            const std::string status = errorOf(c, s.paths, context());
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

TEST_P(EveryCommitKind, ReplacedOutputsKeepTheirPermissionBitsAndOwner) {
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
            EXPECT_NO_THROW(c.run(s.paths, context()));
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

TEST_P(EveryCommitKind, AWriteProtectedOutputIsNotReplacedNorAnyOther) {
    for (const CommandRun& c : commands()) {
        SCOPED_TRACE(c.name);
        Scene s(c);
        // Made read-only by its owner: kept even when the system would let us write it (as root).
        const std::string kept = s.dir.file(c.outputNames.back());
        std::filesystem::permissions(kept, std::filesystem::perms(0444));
        EXPECT_EQ(errorOf(c, s.paths, context()),
                  "Impossible de remplacer « " + kept + " » : fichier protégé en écriture");
        EXPECT_EQ(modeOf(kept), std::filesystem::perms(0444));
        s.expectUntouched();
    }
}

// A failure while the outputs are put in place (here a folder appears in the last one's place)
// takes back the ones already in place: every older output is as it was, and no hidden file is
// left. Where the file system refuses exchanges, the renames done cannot be taken back.
TEST_P(EveryCommitKind, AFailureDuringTheCommitLeavesEveryOlderOutput) {
    for (const CommandRun& c : commands()) {
        SCOPED_TRACE(c.name);
        Scene s(c);
        const std::string last = s.dir.file(c.outputNames.back());
        CommandContext run = context();
        run.outputs.beforePlacing = [&](const std::string& path) {
            if (path != last) return;
            std::filesystem::remove(path);
            std::filesystem::create_directory(path);
        };
        s.earlier.erase(c.outputNames.back());
        EXPECT_EQ(errorOf(c, s.paths, run),
                  "Impossible d'écrire « " + last + " » : c'est un dossier");
        EXPECT_TRUE(std::filesystem::is_empty(last));
        if (GetParam() != CommitKind::renamed) {
            s.expectUntouched();
        } else {
            EXPECT_EQ(s.dir.names(), s.namesBefore);
        }
    }
}

// The swap itself fails (here the last output's hidden file is gone when its turn comes): the
// outputs already swapped are swapped back.
TEST_P(EveryCommitKind, AFailedSwapTakesBackTheOutputsAlreadyInPlace) {
    if (GetParam() == CommitKind::renamed) GTEST_SKIP() << "un renommage ne se reprend pas";
    for (const CommandRun& c : commands()) {
        SCOPED_TRACE(c.name);
        Scene s(c);
        CommandContext run = context();
        run.outputs.beforePlacing = [&](const std::string& path) {
            if (path != s.dir.file(c.outputNames.back())) return;
            for (const std::string& name : s.dir.names()) {
                if (name.rfind(".quarlex-", 0) != 0) continue;
                // The other hidden names hold the older files swapped out by now; the new one is
                // the last output's.
                if (test::readFile(s.dir.file(name)).rfind("ancien ", 0) != 0)
                    std::filesystem::remove(s.dir.file(name));
            }
        };
        const std::string message = errorOf(c, s.paths, run);
        EXPECT_EQ(message.rfind("Impossible de remplacer « " + s.dir.file(c.outputNames.back()), 0),
                  0u)
            << message;
        s.expectUntouched();
    }
}

// The names in the folder while the outputs are put in place: a new output never has a name of
// its own before its final one (a kill leaves nothing of it); an output that replaces an older one
// has a hidden name for the swap, which carries the host and the process.
TEST_P(EveryCommitKind, OnlyOutputsThatReplaceAFileHaveAHiddenName) {
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    // The host's name, where it has no character that the hidden names replace.
    const std::string ownHost(host), pid = "-" + std::to_string(::getpid()) + "-";
    for (const CommandRun& c : commands()) {
        for (const bool older : {false, true}) {
            SCOPED_TRACE(c.name + (older ? ", sur d'anciens fichiers" : ", nouveaux fichiers"));
            Scene s(c);
            if (!older) {
                for (const auto& name : c.outputNames) std::filesystem::remove(s.dir.file(name));
            }
            size_t mostHidden = 0;
            CommandContext run = context();
            run.outputs.beforePlacing = [&](const std::string&) {
                size_t hidden = 0;
                for (const std::string& name : s.dir.names()) {
                    if (name.rfind(".quarlex-", 0) != 0) continue;
                    ++hidden;
                    EXPECT_NE(name.find(pid), std::string::npos) << name;
                    if (ownHost.find_first_not_of(
                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                            "0123456789._") == std::string::npos) {
                        EXPECT_EQ(name.rfind(".quarlex-" + ownHost + pid, 0), 0u) << name;
                    }
                }
                mostHidden = std::max(mostHidden, hidden);
            };
            EXPECT_EQ(errorOf(c, s.paths, run).rfind("pas d'erreur", 0), 0u);
            const bool named = GetParam() == CommitKind::named;
            EXPECT_EQ(mostHidden, older || named ? c.outputNames.size() : 0u);
        }
    }
}

// A run killed while its outputs are put in place (between two of them) leaves each output whole,
// old or new, and hidden files named after its host and process. A later run in that folder
// removes those that are older than a minute; those of a living process, of another host, or newer
// ones stay.
TEST(OutputContract, HiddenFilesOfAKilledRunAreRemovedByALaterOne) {
    const CommandRun c = commands()[2];  // dessine: three outputs
    ASSERT_EQ(c.name, "dessine");
    const std::map<std::string, std::string> normal = normalOutputs(c);
    Scene s(c);
    const pid_t child = ::fork();
    if (child == 0) {
        CommandContext run;
        run.outputs.beforePlacing = [&](const std::string& path) {
            if (path == s.dir.file(c.outputNames[1])) ::kill(::getpid(), SIGKILL);
        };
        c.run(s.paths, run);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    for (const auto& name : c.outputNames) {
        const std::string bytes = test::readFile(s.dir.file(name));
        EXPECT_TRUE(bytes == normal.at(name) || bytes == s.earlier.at(name)) << name;
    }
    std::vector<std::string> left;
    for (const std::string& name : s.dir.names()) {
        if (name.rfind(".quarlex-", 0) == 0) left.push_back(name);
    }
    EXPECT_EQ(left.size(), c.outputNames.size());
    const auto backdate = [&](const std::string& name) {
        const timespec times[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, s.dir.file(name).c_str(), times, 0), 0);
    };
    for (const std::string& name : left) backdate(name);
    // What stays: a fresh file of the killed run, an old one of a living process (this one's
    // parent), one of another host.
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    const std::string fresh =
        ".quarlex-" + std::string(host) + "-" + std::to_string(child) + "-frais0";
    const std::string living =
        ".quarlex-" + std::string(host) + "-" + std::to_string(::getppid()) + "-vivant";
    const std::string elsewhere = ".quarlex-ailleurs-" + std::to_string(child) + "-autre0";
    for (const std::string& name : {fresh, living, elsewhere})
        test::writeFile(s.dir.file(name), "");
    backdate(living);
    backdate(elsewhere);

    EXPECT_EQ(errorOf(c, s.paths).rfind("pas d'erreur", 0), 0u);
    std::vector<std::string> expected = s.namesBefore;
    for (const std::string& name : {fresh, living, elsewhere}) expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(s.dir.names(), expected);
    for (const auto& name : c.outputNames)
        EXPECT_EQ(test::readFile(s.dir.file(name)), normal.at(name)) << name;
}

// The user's cancel reaches the passes as a failure does: every older output stays as it was.
class CancelAtFirstRead final : public ProgressListener {
  public:
    void progressed(uint64_t, uint64_t) override { throw CommandCancelled(); }
};

TEST(OutputContract, ACancelledCommandLeavesEveryOlderOutput) {
    for (const CommandRun& c : commands()) {
        SCOPED_TRACE(c.name);
        Scene s(c);
        CancelAtFirstRead cancel;
        EXPECT_EQ(errorOf(c, s.paths, CommandContext(&cancel)), "Commande annulée.");
        s.expectUntouched();
    }
}

// A cancel taken once the file is read whole, while a room of 30,000 findings is still being
// checked, leaves every older output too: the reading is told a few times once the file is read
// whole, the work of the dense room many more.
class CancelLongAfterTheReading final : public ProgressListener {
  public:
    void progressed(uint64_t done, uint64_t total) override {
        if (done == total && ++toldWhole_ == 10) throw CommandCancelled();
    }

  private:
    int toldWhole_ = 0;
};

TEST(OutputContract, ACancelDuringTheCheckAfterTheReadingLeavesTheOlderReport) {
    CommandRun c = commands().back();
    ASSERT_EQ(c.name, "verifie");
    test::CheckCity city;
    std::vector<int16_t> fan = {test::attributeId(6, 0, true), int16_t(30000)};
    fan.resize(30004, 11);
    city.rooms[0].attributeWords = fan;
    c.input = city.bytes();
    Scene s(c);
    CancelLongAfterTheReading cancel;
    EXPECT_EQ(errorOf(c, s.paths, CommandContext(&cancel)), "Commande annulée.");
    s.expectUntouched();
}

}  // namespace
}  // namespace quarlex
