// quarlex-cli speaks French or English (--lang, else the environment), and writes the same files
// in both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "check/CheckSink.h"
#include "cli/TerminalProgress.h"
#include "support/CliRunner.h"
#include "support/CommandSupport.h"
#include "support/TempDir.h"
#include "translation/CommandLineLanguage.h"

namespace quarlex {
namespace {

using test::cli;
using test::CliRun;

// Checks that the language changes the texts quarlex-cli prints and nothing else: exit codes and
// written files must be the same in French and English. Most tests run a command through cli()
// once for each language, picked by --lang or by the LANG variable, and look for expected pieces
// in the captured output with a plain substring search. The summary and progress tests skip the
// command line and set the language directly with useCommandLineLanguage. Both LANG and that
// setting belong to the whole process, so a test that changes one has to leave French behind it
// for the next.
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The environment's language comes back to the tests' French after each test.
class LanguageCli : public ::testing::Test {
  protected:
    // GoogleTest runs this even when an ASSERT has ended the test early, so an English LANG cannot
    // leak into the next one. It resets LANG alone: tests that call useCommandLineLanguage set
    // French again themselves.
    void TearDown() override { setenv("LANG", "C.UTF-8", 1); }
};

TEST_F(LanguageCli, HelpInEitherLanguage) {
    // No --lang here, so the French comes from the environment the test starts with.
    const CliRun fr = cli({"--help"});
    const CliRun en = cli({"--lang", "en", "--help"});
    EXPECT_EQ(fr.code, 0);
    EXPECT_EQ(en.code, 0);
    for (const char* text : {"Usage : quarlex-cli COMMANDE [OPTIONS] FICHIER", "Commandes :",
                             "« Dessiner » : rapport NOM$.txt", "Codes de sortie : 0 réussite"})
        EXPECT_TRUE(has(fr.out, text)) << text;
    for (const char* text :
         {"Usage: quarlex-cli COMMAND [OPTIONS] FILE", "Commands:", "\"Draw\": report NAME$.txt",
          "Exit codes: 0 success", "--lang L            the language of the texts: fr or en"})
        EXPECT_TRUE(has(en.out, text)) << text;
    // The English heading is "Commands:", so this word could only come from a French text left in
    // the English help.
    EXPECT_FALSE(has(en.out, "Commandes"));
    // The option with an equals sign must give exactly what the two-argument form gave.
    EXPECT_EQ(cli({"--lang=en", "--help"}).out, en.out);
    // LANG stays English to the end of the test: the run without --lang must follow it, and the
    // one with --lang fr must win over it.
    setenv("LANG", "en_GB.UTF-8", 1);
    EXPECT_EQ(cli({"--help"}).out, en.out);
    EXPECT_EQ(cli({"--lang", "fr", "--help"}).out, fr.out);

    // The option is also accepted after the command, even behind --help.
    const CliRun drawEn = cli({"draw", "--help", "--lang", "en"});
    EXPECT_TRUE(has(drawEn.out, "Usage: quarlex-cli draw [OPTIONS] FILE")) << drawEn.out;
    EXPECT_TRUE(has(drawEn.out, "--png IMAGE")) << drawEn.out;
    EXPECT_TRUE(has(drawEn.out, "--size WxH")) << drawEn.out;
}

TEST_F(LanguageCli, ErrorsInEitherLanguage) {
    test::TempDir dir;
    const std::string absent = dir.file("absent.psdl");
    const std::string text = dir.file("notes.psdl"), city = dir.file("city.psdl"),
                      cut = dir.file("cut.psdl");
    // Four characters of this text, "hell", come back in the message about the missing magic.
    test::writeFile(text, "hello");
    test::writeFile(city, test::exampleCity());
    // Twenty bytes end inside the first vertex, which starts at byte 12, hence "byte 12, vertex 1
    // expected".
    test::writeFile(cut, test::exampleCity().substr(0, 20));
    const std::string json = dir.file("bad.json"), broken = dir.file("broken.json");
    test::writeFile(json, "{\"format\": 3}");
    test::writeFile(broken, "{");
    // The expected texts are pieces looked for in the error output, not the whole of it; the exit
    // code is shared by both languages.
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string french, english;
    };
    // Code 2 goes to an unknown command, option or language. A value that is not a number, as in
    // --ground abc, gives 1, like a file that cannot be read.
    const Case cases[] = {
        {{"dessiner", absent},
         2,
         "quarlex-cli : commande inconnue : dessiner",
         "quarlex-cli: unknown command: dessiner"},
        {{"draw", "--colour", absent},
         2,
         "option inconnue pour draw : --colour",
         "unknown option for draw: --colour"},
        {{"--lang", "de", "--help"},
         2,
         "--lang attend fr ou en : de",
         "--lang expects fr or en: de"},
        {{"to-midtown", absent},
         1,
         "Impossible d'ouvrir « " + absent + " » : fichier ou dossier introuvable",
         "Cannot open \"" + absent + "\": no such file or folder"},
        {{"draw", text},
         1,
         "« notes.psdl » n'est pas un fichier PSDL : il commence par « hell »",
         "\"notes.psdl\" is not a PSDL file: it starts with \"hell\""},
        {{"draw", "--midnight", city}, 1, "retirez --midnight", "remove --midnight"},
        {{"draw", cut},
         1,
         "Fichier PSDL tronqué (« " + cut + " ») : octet 12, vertex 1 attendu",
         "Truncated PSDL file (\"" + cut + "\"): byte 12, vertex 1 expected"},
        {{"update", "--ground", "abc", city},
         1,
         "--ground n'est pas un nombre : abc",
         "--ground is not a number: abc"},
        {{"hexdump", "--per-line", "x", city},
         1,
         "--per-line n'est pas un nombre : x",
         "--per-line is not a number: x"},
        {{"fromjson", json},
         1,
         "« " + json + " » : format : « quarlex-psdl » attendu",
         "\"" + json + "\": format: \"quarlex-psdl\" expected"},
        {{"fromjson", broken},
         1,
         "JSON invalide (« " + broken + " ») : ligne 1, colonne 2 : nom de champ attendu",
         "Invalid JSON (\"" + broken + "\"): line 1, column 2: field name expected"},
    };
    for (const Case& c : cases) {
        const CliRun fr = cli(c.args);
        std::vector<std::string> english = c.args;
        // Put before the command here; other tests put --lang after it, so both places are
        // covered.
        english.insert(english.begin(), "--lang=en");
        // A wrong --lang is told in the environment's language.
        if (c.args.front() == "--lang") setenv("LANG", "en_US.UTF-8", 1);
        // The wrong --lang case runs with its own arguments unchanged, so that "de" is the only
        // language asked for and LANG alone decides the language of the message.
        const CliRun en = cli(c.args.front() == "--lang" ? c.args : english);
        // Must come before the next case, whose French run has no --lang and depends on LANG.
        setenv("LANG", "C.UTF-8", 1);
        EXPECT_EQ(fr.code, c.code) << c.french;
        EXPECT_EQ(en.code, c.code) << c.english;
        EXPECT_TRUE(has(fr.err, c.french)) << fr.err;
        EXPECT_TRUE(has(en.err, c.english)) << en.err;
    }
}

// Every command writes the same bytes whatever the language: the files are formats.
TEST_F(LanguageCli, EveryCommandWritesTheSameFilesInBothLanguages) {
    // clang-format off
    const std::vector<std::vector<std::vector<std::string>>> runs = {
        {{"draw", "--keep-report", "--vrml", "--png", "city.png", "--polygons", "1", "city.psdl"}},
        {{"check", "city.psdl"}},
        {{"check", "--midnight", "city.psdl"}},
        {{"check", "broken.psdl"}},
        {{"vrml", "city.psdl"}},
        {{"update", "--ground", "2", "--min", "1", "--max", "3", "--texture", "1", "--polygon", "1", "--seed", "7", "city.psdl"}},
        {{"to-midtown", "night.psdl"}},
        {{"repair", "seam.psdl"}},
        {{"repair", "--dry-run", "seam.psdl"}},
        {{"tojson", "city.psdl"}, {"fromjson", "--output", "back.psdl", "city.json"}},
        {{"hexdump", "--ascii", "--addresses", "--group", "4", "city.psdl"}, {"unhex", "city.asc"}},
    };
    // clang-format on
    std::string broken = test::exampleCity();
    // Losing its last 30 bytes leaves a city that the check can read in part and report on.
    broken.resize(broken.size() - 30);
    for (const auto& commands : runs) {
        // Index 0 holds the French run and index 1 the English one, each mapping a file name to
        // its bytes.
        std::map<std::string, std::string> files[2];
        // The second dimension is the longest list of commands in a run, two at present: a run of
        // three needs a larger array. A run of one command leaves its second code at 0 in both
        // languages, so that comparison still holds.
        int codes[2][2] = {};
        for (int english = 0; english < 2; ++english) {
            // A new directory for each language, so neither pass sees files left by the other.
            test::TempDir dir;
            test::writeFile(dir.file("city.psdl"), test::exampleCity());
            test::writeFile(dir.file("night.psdl"), test::exampleCity(true));
            test::writeFile(dir.file("broken.psdl"), broken);
            test::writeFile(dir.file("seam.psdl"), test::seamCity());
            for (size_t i = 0; i < commands.size(); ++i) {
                // The command first, --lang anywhere before "--".
                std::vector<std::string> args = {commands[i].front(), "--quiet", "--lang",
                                                 english ? "en" : "fr"};
                for (const std::string& a :
                     std::vector<std::string>(commands[i].begin() + 1, commands[i].end())) {
                    // An argument with a dot and no leading dash is taken for a file and placed in
                    // the directory: "city.psdl" becomes a path, while "4" and "--ascii" stay as
                    // they are. An option value such as 0.5 would be turned into a path too.
                    const bool file = a.find('.') != std::string::npos && a.front() != '-';
                    args.push_back(file ? dir.file(a) : a);
                }
                codes[english][i] = cli(args).code;
            }
            // The inputs are collected along with the outputs, so an input changed in one language
            // only would also show.
            for (const std::string& name : dir.names())
                files[english][name] = test::readFile(dir.file(name));
        }
        const std::string what = commands.front().front();
        // Four inputs are written above, so more than four files proves the command produced
        // something to compare.
        EXPECT_GT(files[0].size(), 4u) << what;
        EXPECT_EQ(codes[0][0], codes[1][0]) << what;
        EXPECT_EQ(codes[0][1], codes[1][1]) << what;
        for (const auto& [name, bytes] : files[0]) {
            // Checked before the lookup below, because operator[] on a map would add an empty
            // entry for a missing name and upset the size comparison at the end.
            ASSERT_TRUE(files[1].count(name)) << what << ": " << name;
            // Compared as a boolean so that a failure prints the file's name and not its bytes.
            EXPECT_TRUE(files[1][name] == bytes) << what << ": " << name << " differs";
        }
        // The loop goes through the French names only; equal sizes rule out a file that exists in
        // English alone.
        EXPECT_EQ(files[0].size(), files[1].size()) << what;
    }
}

// The check's lines and JSON messages on the standard output follow the language; the codes,
// the levels of the JSON form and the report stay as they are.
TEST_F(LanguageCli, TheCheckSpeaksTheInterfaceLanguage) {
    test::TempDir dir;
    std::string broken = test::exampleCity();
    broken.resize(broken.size() - 30);
    const std::string file = dir.file("broken.psdl");
    test::writeFile(file, broken);
    const CliRun fr = cli({"check", file});
    // Read before the English run, which writes its report to the same path.
    const std::string frenchReport = test::readFile(dir.file("broken-verif.txt"));
    const CliRun en = cli({"check", "--lang", "en", file});
    EXPECT_EQ(test::readFile(dir.file("broken-verif.txt")), frenchReport);
    EXPECT_EQ(fr.code, en.code);
    for (const char* text : {"Vérification de « broken.psdl »", "Vérifié en forme Midtown",
                             "erreur (truncated) : le fichier s'arrête à l'octet",
                             "Vérification : 3 problèmes.", "plantage : 0, hors ville : 0"})
        EXPECT_TRUE(has(fr.out, text)) << text << "\n" << fr.out;
    for (const char* text : {"Check of \"broken.psdl\"", "Checked in the Midtown form",
                             "error (truncated): the file ends at byte", "Check: 3 problems.",
                             "crash: 0, off the city: 0"})
        EXPECT_TRUE(has(en.out, text)) << text << "\n" << en.out;

    // The whole standard output is parsed, so any text around the JSON would make this throw.
    const auto frJson = nlohmann::json::parse(cli({"check", "--json", file}).out);
    const auto enJson = nlohmann::json::parse(cli({"check", "--json", "--lang", "en", file}).out);
    // The loop indexes both arrays by the French size, and nlohmann's operator[] on a const value
    // does not check bounds, so the sizes must agree first.
    ASSERT_EQ(frJson["findings"].size(), enJson["findings"].size());
    // With no findings the loop below would pass without comparing anything.
    ASSERT_FALSE(frJson["findings"].empty());
    for (size_t i = 0; i < frJson["findings"].size(); ++i) {
        for (const char* key : {"severity", "code", "room", "offset"})
            EXPECT_EQ(frJson["findings"][i][key], enJson["findings"][i][key]) << key;
        EXPECT_NE(frJson["findings"][i]["message"], enJson["findings"][i]["message"]);
    }
    EXPECT_EQ(frJson["summary"], enJson["summary"]);
    // In JSON the severity is a fixed French word, although the text form prints "error" for the
    // same finding in English.
    EXPECT_EQ(enJson["findings"][0]["severity"], "erreur");
}

// The summary's plurals: French takes the singular for 0 and 1, English for 1 alone.
TEST_F(LanguageCli, TheCheckSummaryInEitherLanguage) {
    struct Case {
        int64_t crashes, errors;
        const char *french, *english;
    };
    // The total is crashes plus errors, so 1 and 11 give "12 problems, 1 of which quits the game".
    // With no crash the clause is absent, and when all the problems are crashes it speaks of the
    // whole. The clause's verb follows the number of crashes, not the total.
    const Case cases[] = {
        {0, 0, "Vérification : aucun problème.", "Check: no problems."},
        {0, 1, "Vérification : 1 problème.", "Check: 1 problem."},
        {0, 12, "Vérification : 12 problèmes.", "Check: 12 problems."},
        {1, 0, "Vérification : 1 problème, qui fait quitter le jeu.",
         "Check: 1 problem, which quits the game."},
        {3, 0, "Vérification : 3 problèmes, qui font tous quitter le jeu.",
         "Check: 3 problems, all of which quit the game."},
        {1, 11, "Vérification : 12 problèmes, dont 1 qui fait quitter le jeu.",
         "Check: 12 problems, 1 of which quits the game."},
        {2, 10, "Vérification : 12 problèmes, dont 2 qui font quitter le jeu.",
         "Check: 12 problems, 2 of which quit the game."},
    };
    for (const Case& c : cases) {
        CheckTotals totals;
        totals.bySeverity[static_cast<size_t>(Severity::plantage)] = c.crashes;
        totals.bySeverity[static_cast<size_t>(Severity::erreur)] = c.errors;
        useCommandLineLanguage(Language::english);
        // With true the summary follows the current language; without it the text stays French
        // even while English is set, as the report needs.
        EXPECT_EQ(checkSummaryText(totals, true), c.english);
        EXPECT_EQ(checkSummaryText(totals), c.french) << "the report's";
        useCommandLineLanguage(Language::french);
        // French comes last in each turn, so the loop also ends with French set.
        EXPECT_EQ(checkSummaryText(totals, true), c.french);
    }
}

TEST_F(LanguageCli, TheProgressLineInEitherLanguage) {
    const std::pair<Language, const char*> cases[] = {{Language::french, "\rdraw : 42 %"},
                                                      {Language::english, "\rdraw: 42%"}};
    for (const auto& [language, line] : cases) {
        useCommandLineLanguage(language);
        std::ostringstream err;
        {
            TerminalProgress progress(err, "draw", 0);
            progress.progressed(42, 100);
            // Compared while the progress object still exists, so nothing its destruction might
            // write counts. 42 out of 100 gives 42 percent, with a space before the colon and the
            // percent sign in French only.
            EXPECT_EQ(err.str(), line);
        }
    }
    // TearDown does not undo this setting, and the last case left it English.
    useCommandLineLanguage(Language::french);
}

// The closing texts follow the language, the check's summary included.
TEST_F(LanguageCli, ClosingTextsInEitherLanguage) {
    test::TempDir dir;
    const std::string city = dir.file("city.psdl"), json = dir.file("city.json");
    test::writeFile(city, test::exampleCity());
    // Makes the city.json that both fromjson runs below read.
    ASSERT_EQ(cli({"tojson", "--quiet", city}).code, 0);
    const CliRun fr = cli({"fromjson", "--quiet", "--output", dir.file("fr.psdl"), json});
    const CliRun en =
        cli({"fromjson", "--quiet", "--lang", "en", "--output", dir.file("en.psdl"), json});
    // --quiet does not silence the closing text. Only the start of the summary is matched, so the
    // number of problems in the example city does not matter here.
    EXPECT_TRUE(has(fr.out, "Fichier " + dir.file("fr.psdl") + " généré. Vérification : "))
        << fr.out;
    EXPECT_TRUE(has(en.out, "File " + dir.file("en.psdl") + " generated. Check: ")) << en.out;
    EXPECT_EQ(test::readFile(dir.file("fr.psdl")), test::readFile(dir.file("en.psdl")));
    // The whole output is compared, so with --quiet this line must be all that is printed.
    EXPECT_EQ(cli({"vrml", "--quiet", "--lang", "en", city}).out, "VRML generated.\n");
    EXPECT_EQ(cli({"vrml", "--quiet", city}).out, "VRML généré.\n");
}

}  // namespace
}  // namespace quarlex
