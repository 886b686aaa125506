// tojson and fromjson from the command line: the files beside the input, the pipes, the exit
// codes, the refusals that leave every file as it was.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/CheckCity.h"
#include "support/CliRunner.h"
#include "support/TempDir.h"

namespace quarlex {
namespace {

using test::cli;
using test::CliRun;
using test::readFile;
using test::writeFile;

// Runs the built quarlex-cli with the shell, for the standard input; its exit code and stdout.
std::pair<int, std::string> shell(const std::string& command) {
    FILE* p = ::popen(command.c_str(), "r");
    std::string out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = ::pclose(p);
    return {WEXITSTATUS(status), out};
}

TEST(JsonCli, ACityGoesToJsonAndBackBesideItself) {
    test::TempDir dir;
    const std::string city = test::CheckCity().bytes();
    writeFile(dir.file("ville.psdl"), city);
    const CliRun to = cli({"tojson", dir.file("ville.psdl")});
    EXPECT_EQ(to.code, 0) << to.err;
    EXPECT_EQ(to.out, "Fichier " + dir.file("ville.json") + " généré.\n");
    // The JSON's own city is the file it came from: replaced only when asked.
    const CliRun refused = cli({"fromjson", dir.file("ville.json")});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err,
              "« ville.psdl » existe déjà : il n'est remplacé qu'à la demande (--force), rien n'a "
              "été écrit.\n");
    writeFile(dir.file("ville.psdl"), "older");
    const CliRun forced = cli({"fromjson", dir.file("ville.json"), "--force"});
    EXPECT_EQ(forced.code, 0) << forced.err;
    EXPECT_EQ(forced.out,
              "Fichier " + dir.file("ville.psdl") + " généré. Vérification : aucun problème.\n");
    EXPECT_EQ(readFile(dir.file("ville.psdl")), city);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"ville.json", "ville.psdl"}));
}

TEST(JsonCli, PipesGoThroughStandardOutputAndInput) {
    test::TempDir dir;
    const std::string city = test::CheckCity().bytes();
    writeFile(dir.file("ville.psdl"), city);
    const CliRun printed = cli({"tojson", dir.file("ville.psdl"), "--output", "-"});
    EXPECT_EQ(printed.code, 0);
    writeFile(dir.file("ville.json"), printed.out);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"ville.json", "ville.psdl"}));
    const auto [code, out] = shell(test::cliPath() + " fromjson - --output " + dir.file("b.psdl") +
                                   " < " + dir.file("ville.json"));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, "Fichier " + dir.file("b.psdl") + " généré. Vérification : aucun problème.\n");
    EXPECT_EQ(readFile(dir.file("b.psdl")), city);
}

TEST(JsonCli, ABrokenEditIsWrittenAndShowsInTheSummary) {
    test::TempDir dir;
    test::CheckCity c;
    c.rooms[0].points[1].first = 40;  // a vertex past the last
    writeFile(dir.file("ville.psdl"), c.bytes());
    ASSERT_EQ(cli({"tojson", dir.file("ville.psdl")}).code, 0);
    const CliRun run = cli({"fromjson", dir.file("ville.json"), "--output", dir.file("b.psdl")});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "Fichier " + dir.file("b.psdl") + " généré. Vérification : 1 problème.\n");
}

TEST(JsonCli, AFileOfNoPsdlMagicIsWrittenAndTheCheckSaysWhyItHasNoSummary) {
    // The JSON of any file holds its bytes; the check cannot read a file that is not PSDL, yet the
    // file is written: the command succeeded and says why there is no summary.
    test::TempDir dir;
    writeFile(dir.file("notes.txt"), "Bonjour\n");
    ASSERT_EQ(cli({"tojson", dir.file("notes.txt")}).code, 0);
    const CliRun run = cli({"fromjson", dir.file("notes.json"), "--output", dir.file("b.txt")});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("Fichier " + dir.file("b.txt") +
                                " généré. « b.txt » n'est pas un "
                                "fichier PSDL",
                            0),
              0u)
        << run.out;
    EXPECT_EQ(readFile(dir.file("b.txt")), "Bonjour\n");
}

TEST(JsonCli, RefusalsWriteNothingAndUsageErrorsExitWithTwo) {
    test::TempDir dir;
    writeFile(dir.file("ville.json"),
              "{\"format\": \"quarlex-psdl\", \"version\": 1,\n\"form\": 7}");
    const CliRun refused = cli({"fromjson", dir.file("ville.json")});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "« " + dir.file("ville.json") +
                               " » : form : « midtown », « midnight » ou « other » attendu\n");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"ville.json"}));
    // Even with --force, a refused JSON leaves the older file as it was.
    writeFile(dir.file("ville.psdl"), "older");
    EXPECT_EQ(cli({"fromjson", dir.file("ville.json"), "--force"}).code, 1);
    EXPECT_EQ(readFile(dir.file("ville.psdl")), "older");
    std::remove(dir.file("ville.psdl").c_str());
    EXPECT_EQ(cli({"fromjson", "-"}).code, 2);
    EXPECT_EQ(cli({"fromjson", dir.file("ville.json"), "--output", "-"}).code, 2);
    EXPECT_EQ(cli({"tojson"}).code, 2);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"ville.json"}));
}

}  // namespace
}  // namespace quarlex
