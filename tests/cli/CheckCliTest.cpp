// quarlex-cli check: the findings on stdout as text or JSON, and the exit code.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "commands/Verifier.h"
#include "support/CheckCity.h"
#include "support/CliRunner.h"
#include "support/CommandSupport.h"
#include "support/TempDir.h"

namespace quarlex {
namespace {

using test::CheckCity;
using test::cli;
using test::CliRun;

std::vector<std::string> lines(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// A city with findings of every level and of the file as a whole.
CheckCity faultyCity() {
    CheckCity c;
    c.rooms[0].attributeWords[4] = 11;                              // vertex-ref
    c.rooms[0].points[1].first = 11;                                // vertex-range
    c.rooms[1].points[3].second = 0;                                // neighbour-back
    c.rooms[1].attributeWords[0] = test::textureAttribute(255)[0];  // texture-ref and prop-texture
    c.rooms[1].attributeWords[1] = test::textureAttribute(255)[1];
    c.after = "Updated by Quarlex!";  // trailer-extra
    return c;
}

// 0 nothing worse than a warning, 1 worse found, 2 a usage error, 3 a check that could not run to
// its end: the input missing or not a PSDL file, an output that could not be written.
TEST(CheckCli, ExitCodeSaysWhetherAnythingAboveAWarningWasFound) {
    test::TempDir dir;
    test::writeFile(dir.file("lettre.psdl"), "Bonjour, ceci n'est pas une ville.");
    test::TempDir blocked;
    test::writeFile(blocked.file("ville.psdl"), faultyCity().bytes());
    std::filesystem::create_directory(blocked.file("ville-verif.txt"));
    const std::string clean = dir.file("propre.psdl"), warned = dir.file("averti.psdl"),
                      faulty = dir.file("ville.psdl");
    test::writeFile(clean, CheckCity().bytes());
    CheckCity warning;
    warning.after += "!";
    test::writeFile(warned, warning.bytes());
    test::writeFile(faulty, faultyCity().bytes());
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    const Case cases[] = {
        {{"check", clean}, 0},
        {{"check", "--json", clean}, 0},
        {{"check", warned}, 0},
        {{"check", faulty}, 1},
        {{"check", "--json", faulty}, 1},
        {{"check", dir.file("absent.psdl")}, 3},
        {{"check", dir.file("lettre.psdl")}, 3},
        {{"check", "--json", dir.file("lettre.psdl")}, 3},
        {{"check", blocked.file("ville.psdl")}, 3},
        {{"check"}, 2},
        {{"check", "--strict", clean}, 2},
        {{"check", clean, faulty}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cli(c.args).code, c.code) << c.args.back();
    }
    // The check writes its report beside each PSDL file it could read, as the window does; a
    // file of no PSDL magic is refused without one.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{
                               "averti-verif.txt", "averti.psdl", "lettre.psdl", "propre-verif.txt",
                               "propre.psdl", "ville-verif.txt", "ville.psdl"}));
    // The same report as the window's command writes.
    test::TempDir other;
    test::writeFile(other.file("ville.psdl"), faultyCity().bytes());
    WindowState state;
    test::intoState(state,
                    verifie(test::pathsFor(other.file("ville.psdl"), Command::check), false));
    EXPECT_EQ(test::readFile(dir.file("ville-verif.txt")),
              test::readFile(other.file("ville-verif.txt")));
}

TEST(CheckCli, TextFormEndsWithTheSummary) {
    test::TempDir dir;
    test::writeFile(dir.file("ville.psdl"), faultyCity().bytes());
    const std::vector<std::string> out = lines(cli({"check", dir.file("ville.psdl")}).out);
    ASSERT_EQ(out.size(), 2u + 6u + 2u);
    EXPECT_EQ(out[8], "Vérification : 6 problèmes, dont 1 qui fait quitter le jeu.");
    EXPECT_EQ(out[9], "plantage : 1, hors ville : 0, erreur : 3, avertissement : 2");
}

TEST(CheckCli, JsonHoldsTheSameFindingsAsTheTextForm) {
    test::TempDir dir;
    const std::string file = dir.file("ville.psdl");
    test::writeFile(file, faultyCity().bytes());
    const std::vector<std::string> text = lines(cli({"check", file}).out);
    const CliRun run = cli({"check", "--json", file});
    const nlohmann::json j = nlohmann::json::parse(run.out);

    EXPECT_EQ(j["file"], file);
    EXPECT_EQ(j["form"], "PSD0");
    EXPECT_EQ(j["rooms"], 2);
    std::vector<std::string> fromJson;
    for (const auto& f : j["findings"]) {
        const int64_t room = f["room"];
        fromJson.push_back(
            (room == 0 ? std::string("fichier") : "polygone " + std::to_string(room)) + ", octet " +
            std::to_string(f["offset"].get<uint64_t>()) + " : " + f["severity"].get<std::string>() +
            " (" + f["code"].get<std::string>() + ") : " + f["message"].get<std::string>());
    }
    EXPECT_EQ(fromJson, std::vector<std::string>(text.begin() + 2, text.end() - 2));
    const auto& s = j["summary"];
    EXPECT_EQ(text.back(), "plantage : " + s["plantage"].dump() + ", hors ville : " +
                               s["hors ville"].dump() + ", erreur : " + s["erreur"].dump() +
                               ", avertissement : " + s["avertissement"].dump());
}

// A name that is not UTF-8 is shown escaped in "file", its bytes in "fileBytes"; a UTF-8 name
// is "file" as it is, control characters and all (the JSON escapes them its own way).
TEST(CheckCli, JsonHoldsTheFileNameAsUtf8OrEscapedWithItsBytes) {
    test::TempDir dir;
    const std::string latin1 = dir.file("ville-\xE9t\xE9.psdl");
    const std::string control = dir.file("ville\x1b[2J.psdl");
    for (const std::string& file : {latin1, control}) {
        test::writeFile(file, CheckCity().bytes());
        const CliRun run = cli({"check", "--json", file});
        EXPECT_EQ(run.code, 0);
        ASSERT_TRUE(nlohmann::json::accept(run.out)) << run.out;
        const nlohmann::json json = nlohmann::json::parse(run.out);
        if (file == control) {
            EXPECT_EQ(json["file"], control);
            EXPECT_FALSE(json.contains("fileBytes"));
        } else {
            EXPECT_EQ(json["file"], dir.path() + "/ville-\\xe9t\\xe9.psdl");
            EXPECT_EQ(json["fileBytes"].get<std::string>().substr(2 * dir.path().size()),
                      "2f76696c6c652de974e92e7073646c");
        }
    }
}

// Names cannot talk to the terminal: control characters are shown escaped, the name whole, on
// stdout, on stderr and in the report; a backslash is part of the name.
TEST(CheckCli, NamesAreShownWholeWithTheirControlCharactersEscaped) {
    test::TempDir dir;
    struct Case {
        std::string name, shown;
    };
    const Case cases[] = {
        {"q\"u\\o.psdl", "q\"u\\o.psdl"},
        {"a\x1b[2Jb.psdl", "a\\x1b[2Jb.psdl"},
        {"deux\nlignes.psdl", "deux\\nlignes.psdl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string file = dir.file(c.name);
        test::writeFile(file, CheckCity().bytes());
        const CliRun run = cli({"check", file});
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(lines(run.out).front(), "Vérification de « " + c.shown + " »");
        const std::string report =
            test::readFile(dir.file(c.name.substr(0, c.name.find('.')) + "-verif.txt"));
        EXPECT_EQ(report.substr(0, report.find("\r\n")),
                  "V\xE9rification de \xAB " + c.shown + " \xBB");
        // A message on stderr: the same name as a missing input.
        std::filesystem::remove(file);
        const CliRun missing = cli({"hexdump", file});
        EXPECT_EQ(missing.err, "Impossible d'ouvrir « " + dir.path() + "/" + c.shown +
                                   " » : fichier ou dossier introuvable\n");
        const std::string ascii = dir.file(c.name + ".bin");
        test::writeFile(ascii, "x");
        const CliRun done = cli({"hexdump", ascii});
        EXPECT_EQ(done.out, "Fichier " + dir.path() + "/" + c.shown.substr(0, c.shown.find('.')) +
                                ".asc généré.\n");
    }
}

TEST(CheckCli, JsonOfACleanCityHasNoFinding) {
    test::TempDir dir;
    test::writeFile(dir.file("ville.psdl"), CheckCity().bytes());
    const nlohmann::json j =
        nlohmann::json::parse(cli({"check", "--json", dir.file("ville.psdl")}).out);
    EXPECT_TRUE(j["findings"].is_array());
    EXPECT_TRUE(j["findings"].empty());
    EXPECT_EQ(j["summary"], nlohmann::json::parse(
                                R"({"plantage":0,"hors ville":0,"erreur":0,"avertissement":0})"));
}

TEST(CheckCli, TheProgramExitsWithTheCheckCodeAndPrintsJsonAlone) {
    test::TempDir dir;
    test::writeFile(dir.file("propre.psdl"), CheckCity().bytes());
    test::writeFile(dir.file("ville.psdl"), faultyCity().bytes());
    const std::string q = "'" + test::cliPath() + "' check ";
    const auto exitCode = [](const std::string& command) {
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(exitCode(q + "'" + dir.file("propre.psdl") + "' >/dev/null"), 0);
    EXPECT_EQ(
        exitCode(q + "--json '" + dir.file("ville.psdl") + "' >'" + dir.file("sortie.json") + "'"),
        1);
    EXPECT_TRUE(nlohmann::json::accept(test::readFile(dir.file("sortie.json"))));
    EXPECT_EQ(exitCode(q + ">/dev/null 2>&1"), 2);
}

}  // namespace
}  // namespace quarlex
