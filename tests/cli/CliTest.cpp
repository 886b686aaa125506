/*
 * The command line is driven here from arguments to exit code, text on both outputs and files left
 * behind. Tests that call `cli` compare the captured `code`, `out` and `err`; those that need a
 * real pipe, device or full output run the built program through a shell with `exitCodeOf`. Across
 * them 0 means done, 1 a command that failed on its input or output, and 2 arguments that were
 * refused. Each test works in its own `TempDir`, and several end by listing that directory, so
 * that an unexpected output file fails them too.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cli/Cli.h"
#include "commands/ControlNames.h"
#include "support/CheckCity.h"
#include "support/CliRunner.h"
#include "support/PsdlBuilder.h"
#include "support/TempDir.h"

namespace quarlex {
namespace {

using test::cli;
using test::CliRun;

// Each word is searched for anywhere in the help text, so order and layout are free to change. The
// version is compared whole, final newline included.
TEST(Cli, HelpListsEveryCommandAndVersionMatchesTheWindow) {
    const CliRun help = cli({"--help"});
    EXPECT_EQ(help.code, 0);
    for (const char* word :
         {"draw",         "vrml",          "update",        "to-midtown",   "hexdump",
          "unhex",        "--midnight",    "--keep-report", "--png",        "--seed",
          "--per-line",   "--ascii-above", "--addresses",   "check",        "--json",
          "repair",       "--dry-run",     "--only",        "--fix-bounds", "--keep-trailer",
          "unlinked-edge"}) {
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    }
    const CliRun version = cli({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "quarlex-cli 3.00\n");
}

// The input exists in every case that names it, so none of these can fail as a missing file. Code
// 2 with an empty stdout is what tells a refused argument from a command that ran and failed.
TEST(Cli, UsageErrorsExitWithTwoAndWriteNothing) {
    test::TempDir dir;
    const std::string file = dir.file("ville.psdl");
    test::writeFile(file, "x");
    // clang-format off
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"dessiner", file},
        {"draw"},
        {"draw", file, file},
        {"draw", "--colour", file},
        {"draw", "--size", "10x10", file},
        {"draw", "--3d", file},
        {"hexdump", file, "--skip"},
        {"hexdump", "--ascii=1", file},
        {"update", file},
        {"update", "--polygon", "3", file},
        {"update", "--min", "10", file},
        {"update", "--ground", "1", "--seed", "-4", file},
    };
    // clang-format on
    for (const auto& args : cases) {
        const CliRun r = cli(args);
        std::string joined;
        // The cases differ only in their arguments, so these are joined to label a failure; the
        // empty case gets an empty label.
        for (const auto& a : args) joined += a + " ";
        EXPECT_EQ(r.code, 2) << joined;
        EXPECT_TRUE(r.out.empty()) << joined;
        EXPECT_FALSE(r.err.empty()) << joined;
    }
    EXPECT_EQ(cli({"update", file}).err, "quarlex-cli : Aucune modification demandée.\n");
    // One listing after all the runs is enough: a file written by any of them would still be
    // there.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"ville.psdl"});
}

// The arguments are well formed and only the input is missing, hence 1 and not 2. The empty
// directory shows that no output was created before the input was opened.
TEST(Cli, FailedCommandExitsWithOneAndSaysWhy) {
    test::TempDir dir;
    const CliRun r = cli({"to-midtown", dir.file("absent.psdl")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(r.err, "Impossible d'ouvrir « " + dir.file("absent.psdl") +
                         " » : fichier ou dossier introuvable\n");
    EXPECT_TRUE(dir.names().empty());
}

TEST(Cli, CommandHelpListsItsOwnOptionsAndCaptionsWithoutAccessKeys) {
    const CliRun draw = cli({"draw", "--help"});
    EXPECT_EQ(draw.code, 0);
    EXPECT_TRUE(draw.err.empty());
    for (const char* word :
         {"quarlex-cli draw", "« Dessiner »", "--png IMAGE", "--size LxH", "--3d", "--quiet"}) {
        EXPECT_NE(draw.out.find(word), std::string::npos) << word;
    }
    EXPECT_EQ(draw.out.find("--seed"), std::string::npos);  // an option of update only
    const CliRun unhex = cli({"unhex", "--help"});
    EXPECT_NE(unhex.out.find("« Hexa-Ascii --> Exe »"), std::string::npos) << unhex.out;
    // In the window's captions an & marks the access key; here it would be printed as it stands,
    // so neither the general help nor a command's may hold one.
    EXPECT_EQ(cli({"--help"}).out.find('&'), std::string::npos);
    EXPECT_EQ(draw.out.find('&'), std::string::npos);
}

// The progress line goes to a terminal only, rewritten in place and wiped before the closing text.
TEST(Cli, ProgressLineOnlyOnATerminalAndNotWhenQuiet) {
    test::TempDir dir;
    const std::string file = dir.file("data.exe");
    test::writeFile(file, std::string(200000, 'x'));
    CliProgress terminal;
    terminal.errIsTerminal = true;
    // With no delay the line is due at once, so the test does not depend on how long the dump of
    // 200000 bytes takes.
    terminal.showAfterMs = 0;
    const CliRun shown = cli({"hexdump", file}, terminal);
    EXPECT_EQ(shown.code, 0);
    EXPECT_NE(shown.err.find("\rhexdump : 100 %"), std::string::npos) << shown.err;
    EXPECT_EQ(shown.err.back(), '\r');  // wiped: the next text starts at the line's start
    // Without a line feed the progress stays on a single line that each carriage return starts
    // again.
    EXPECT_EQ(shown.err.find('\n'), std::string::npos);

    EXPECT_TRUE(cli({"hexdump", "--quiet", file}, terminal).err.empty());
    // The delay is 0 again and only `errIsTerminal` is left at its default, so the silence comes
    // from that flag and not from a run too short to show.
    CliProgress pipe;
    pipe.showAfterMs = 0;
    EXPECT_TRUE(cli({"hexdump", file}, pipe).err.empty());
}

// The messages name the options where the window's name its boxes.
TEST(Cli, MessagesNameTheOptionsNotTheWindowsBoxes) {
    test::TempDir dir;
    const std::string file = dir.file("ville.psdl");
    // A well-formed city, so that the update cases fail on their options and not on the file. A
    // value that is no number gives 1, an option missing its partner gives 2.
    test::writeFile(file, test::PsdlBuilder().vertex(1, 2, 3).texture("route").bytes());
    // clang-format off
    const struct { std::vector<std::string> args; int code; std::string err; } cases[] = {
        {{"update", "--ground", "abc", file}, 1, "--ground n'est pas un nombre : abc\n"},
        {{"update", "--min", "10", file}, 2,
         "quarlex-cli : --max manque : le générateur de terrain demande un minimum et un maximum.\n"},
        {{"update", "--texture", "1", file}, 2,
         "quarlex-cli : --polygon manque : l'affectation demande une texture et un polygone.\n"},
        {{"hexdump", "--per-line", "x", file}, 1, "--per-line n'est pas un nombre : x\n"},
    };
    // clang-format on
    for (const auto& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args[1];
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"ville.psdl"}));
    // The table turns each box's message into its option's.
    EXPECT_EQ(
        forCommandLine("« x.psdl » est au format Midnight (PSD1) : cochez « Midnight PSDL »."),
        "« x.psdl » est au format Midnight (PSD1) : ajoutez --midnight.");
    // Only the quoted caption is replaced, by the command to type; the words before it and the
    // full stop stay.
    EXPECT_EQ(forCommandLine("convertissez-le d'abord avec « Vers Midtown »."),
              "convertissez-le d'abord avec quarlex-cli to-midtown.");
}

// -h is --help for every command, never a file name.
TEST(Cli, DashHIsHelpForEveryCommand) {
    for (const char* command :
         {"draw", "check", "vrml", "update", "to-midtown", "hexdump", "unhex"}) {
        // No file is given: `draw` alone is a usage error with code 2, yet with -h it must give 0.
        const CliRun shortForm = cli({command, "-h"}), longForm = cli({command, "--help"});
        EXPECT_EQ(shortForm.code, 0) << command;
        EXPECT_EQ(shortForm.out, longForm.out) << command;
        EXPECT_NE(shortForm.out.find("Usage : quarlex-cli " + std::string(command)),
                  std::string::npos);
    }
    // The help has to say that --max is added to --min: by its wording, 10 and 5 give a range from
    // 10 to 15, not from 10 down to 5.
    EXPECT_NE(cli({"update", "-h"}).out.find("de --min à --min + --max"), std::string::npos);
}

TEST(Cli, FileOfTheOtherFormOrNoPsdlFileIsRefusedWithWhatToDo) {
    test::TempDir dir;
    test::writeFile(dir.file("passwd"), "root:x:0:0:root:/root:/bin/bash\n");
    test::writeFile(dir.file("med.psdl"),
                    test::PsdlBuilder().vertex(1, 2, 3).texture("route").bytes());
    // clang-format off
    const struct { std::vector<std::string> args; std::string err; } cases[] = {
        {{"draw", dir.file("passwd")},
         "« passwd » n'est pas un fichier PSDL : il commence par « root », « PSD0 » ou « PSD1 » attendu.\n"},
        {{"to-midtown", dir.file("med.psdl")}, "« med.psdl » est déjà au format Midtown (PSD0) : rien à convertir.\n"},
        {{"draw", "--midnight", "--keep-report", dir.file("med.psdl")},
         "« med.psdl » est au format Midtown (PSD0) : retirez --midnight.\n"},
    };
    // clang-format on
    for (const auto& c : cases) {
        const CliRun r = cli(c.args);
        // The arguments are valid and it is the file's first four bytes that do not suit the
        // command, so the code is 1. The first case quotes those bytes, « root », back to the
        // user.
        EXPECT_EQ(r.code, 1) << c.args[0];
        EXPECT_TRUE(r.out.empty()) << c.args[0];
        EXPECT_EQ(r.err, c.err);
    }
    // Even --keep-report leaves nothing behind when the file is refused.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"med.psdl", "passwd"}));
}

// `std::system` returns a wait status, not the exit code: on Linux an exit with 2 comes back as
// 512. Anything but a normal exit gives -1, which no test expects.
int exitCodeOf(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Cli, ProgramExitCodes) {
    const std::string q = "'" + test::cliPath() + "'";
    EXPECT_EQ(exitCodeOf(q + " --help >/dev/null"), 0);
    EXPECT_EQ(exitCodeOf(q + " >/dev/null 2>&1"), 2);
    EXPECT_EQ(exitCodeOf(q + " unhex /nonexistent/x.asc >/dev/null 2>&1"), 1);
}

// Exit 1 all the same; after a command that wrote its files, the message says they are written,
// so that the code does not read as "nothing changed".
TEST(Cli, AStatusTextThatCannotBeWrittenIsAnError) {
    test::TempDir dir;
    const std::string file = dir.file("prog.exe");
    test::writeFile(file, "Hello");
    const std::string q = "'" + test::cliPath() + "'";
    const std::string notWritten = "Impossible d'écrire le texte d'état sur la sortie standard.\n";
    const std::string filesWritten =
        "La commande a abouti et les fichiers sont écrits, mais le texte de sortie n'a pas pu être "
        "écrit en entier sur la sortie standard.\n";
    // Only the first pair names its type, and the braced ones after it take the same. Each
    // argument string starts with a space because it is appended directly to the quoted program
    // path.
    for (const auto& [args, message] : {std::pair{std::string(" --version"), notWritten},
                                        {std::string(" --help"), notWritten},
                                        {" hexdump '" + file + "'", filesWritten}}) {
        const std::string err = dir.file("err.txt");
        // Every write to /dev/full fails for lack of space, which makes stdout fail while stderr
        // still reaches its file.
        EXPECT_EQ(exitCodeOf(q + args + " >/dev/full 2>'" + err + "'"), 1) << args;
        EXPECT_EQ(test::readFile(err), message) << args;
    }
    // The dump must really exist, since the message has just said that the files are written.
    EXPECT_TRUE(test::fileExists(dir.file("prog.asc")));
}

TEST(Cli, APipeOrADeviceAsInputIsRefusedAtOnce) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("tube.psdl").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.psdl"));
    const std::string q = "'" + test::cliPath() + "'";
    for (const std::string name : {"tube.psdl", "zero.psdl"}) {
        for (const std::string command :
             {"draw --keep-report --vrml", "update --ground 1", "hexdump"}) {
            // Without the refusal the pipe would wait for a writer and the device never end.
            const std::string err = dir.file("err.txt");
            // If the command hung, `timeout` would stop it after 20 seconds and exit with 124, so
            // the expected 1 can only come from a refusal.
            EXPECT_EQ(exitCodeOf("timeout 20 " + q + " " + command + " '" + dir.file(name) +
                                 "' 2>'" + err + "'"),
                      1)
                << command << " " << name;
            EXPECT_EQ(test::readFile(err), "Impossible de lire « " + dir.file(name) +
                                               " » : ce n'est pas un fichier ordinaire\n");
            // Removed each time so that the listing at the end holds the two inputs alone, with no
            // report or dump beside them.
            std::filesystem::remove(err);
        }
    }
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"tube.psdl", "zero.psdl"}));
}

TEST(Cli, RepairExitsWithZeroWhenItWroteOrHadNothingToMend) {
    test::TempDir dir;
    const std::string file = dir.file("ville.psdl");
    test::CheckCity city;
    // Two separate things to mend: a missing neighbour on the edge the two rooms share, and a
    // changed bound in the trailer. Limited to neighbours, the trial makes 1 modification and 1
    // problem remains; the full repair makes 2 and none remains.
    city.rooms[0].points[1].second = 0;
    city.trailer.bounds[3] = 19.98f;
    test::writeFile(file, city.bytes());
    const CliRun dry = cli({"repair", "--dry-run", "--only", "neighbours", file});
    EXPECT_EQ(dry.code, 0);
    EXPECT_EQ(dry.out,
              "Essai de réparation : 1 modification (seule la liste est écrite). Vérification : 1 "
              "problème.\n");
    // The trial writes its list but no repaired city, and the next run starts again from the same
    // input.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"ville-repare.txt", "ville.psdl"}));
    const CliRun all = cli({"repair", file});
    EXPECT_EQ(all.code, 0);
    EXPECT_EQ(all.out, "Réparation : 2 modifications. Vérification : aucun problème.\n");
    // The repaired file is fed back in: a second pass must find nothing left to do, and that
    // counts as success.
    const CliRun again = cli({"repair", dir.file("ville-repare.psdl")});
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.out, "Rien à réparer.\n");
    // One unknown name refuses the whole list, although `neighbours` is valid by itself.
    EXPECT_EQ(cli({"repair", "--only", "neighbours,roofs", file}).code, 2);
    // This overwrites the city with a bare signature and nothing after it, so it has to come last.
    test::writeFile(file, "PSD1");
    EXPECT_EQ(cli({"repair", file}).code, 1);
}

}  // namespace
}  // namespace quarlex
