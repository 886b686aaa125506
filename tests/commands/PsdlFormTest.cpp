// The form check of every PSDL command: a file whose first four bytes are the other form's magic,
// or no PSDL magic, is refused with a message that names the file and says what to do, before
// anything is written or drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "commands/Dessine.h"
#include "commands/GenVrml.h"
#include "commands/Modifie.h"
#include "commands/OutputNaming.h"
#include "commands/VersMidtown.h"
#include "common/Error.h"
#include "common/LittleEndian.h"
#include "psdl/PsdlForm.h"
#include "psdl/PsdlReader.h"
#include "support/CommandSupport.h"
#include "support/PsdlBuilder.h"
#include "support/TempDir.h"

namespace quarlex {
namespace {

using test::PsdlBuilder;
using test::readFile;
using test::TempDir;
using test::writeFile;

// The same small city in either form.
std::string city(bool midnight) {
    PsdlBuilder b;
    // The magic is a little-endian word: 0x31445350 is stored as 50 53 44 31, "PSD1", and
    // 0x30445350 as "PSD0".
    b.header(midnight ? 0x31445350 : 0x30445350, 2)
        .vertex(0, 0, 0)
        .vertex(100, 2, 0)
        .vertex(100, 0, 100);
    if (midnight) {
        // The flags and prop rules of rooms 0 and 1 that the conversion keeps.
        b.midnightTexture("route", 'x').trailing(std::string(4, '\0'));
    } else {
        b.texture("route");
    }
    return b.polygon({{0, 0}, {1, 0}, {2, 0}}, {80, 1, 2}).bytes();
}
// Built once for the whole program run. The case tables below keep references to these strings, so
// they must not become temporaries.
const std::string midtownCity = city(false);
const std::string midnightCity = city(true);
// Its first four bytes, "root", are neither magic; the refusal messages quote them.
const std::string passwd = "root:x:0:0:root:/root:/bin/bash\n";

// Counts the map requests: a refused drawing makes none.
class CountingMap final : public MapRequests {
  public:
    int requests = 0;
    // Preparing the view counts as well, so a drawing refused only after this call would still
    // fail the test.
    void setUpView(int32_t, int32_t) override { ++requests; }
    void outlineStart(int32_t, int32_t, int32_t) override { ++requests; }
    void outlineTo(int32_t, int32_t, int32_t) override { ++requests; }
    void colourMark(int32_t, int32_t, int32_t, int64_t) override { ++requests; }
    void vertexMark(int32_t, int32_t, int32_t, int64_t) override { ++requests; }
};

// A PSDL command as the window runs it, on a file chosen in a folder; map and state are the
// window's.
struct PsdlCommand {
    const char* name;
    Command command;
    // Returns the status text, or lets the Error of a refused file through to the test.
    std::function<std::string(const CommandPaths&, MapRequests&, WindowState&)> run;
};

// Asks for the VRML file and the reports too, so that a late refusal would leave as many traces as
// possible. dessine gets the map directly but not the state: its result reaches the state only
// once it has returned, so an Error leaves the state as it was.
std::string draw(const CommandPaths& p, MapRequests& map, WindowState& state, bool midnight) {
    DrawOptions options;
    options.midnightForm = midnight;
    options.writeVrml = true;
    options.keepReports = true;
    return test::intoState(state, dessine(p, options, map));
}

const PsdlCommand drawMidtown{
    "Dessiner", Command::draw,
    [](const CommandPaths& p, MapRequests& m, WindowState& s) { return draw(p, m, s, false); }};
const PsdlCommand drawMidnight{
    "Dessiner, Midnight PSDL", Command::draw,
    [](const CommandPaths& p, MapRequests& m, WindowState& s) { return draw(p, m, s, true); }};
const PsdlCommand vrmlMidtown{"Sortie en VRML", Command::vrml,
                              [](const CommandPaths& p, MapRequests&, WindowState& s) {
                                  // The map parameter is unnamed because this command draws
                                  // nothing; the flag passed to genVRML selects the form to read.
                                  return test::intoState(s, genVRML(p, false));
                              }};
const PsdlCommand vrmlMidnight{"Sortie en VRML, Midnight PSDL", Command::vrml,
                               [](const CommandPaths& p, MapRequests&, WindowState& s) {
                                   return test::intoState(s, genVRML(p, true));
                               }};
// The same box values succeed on the Midtown city in EachCommandReadsItsOwnForm, so a refusal of
// another file comes from its form and not from the boxes.
const PsdlCommand update{"Exécuter", Command::update,
                         [](const CommandPaths& p, MapRequests&, WindowState&) {
                             return modifie(p, {"5", "", "", "", "1", "1"}, 1).status;
                         }};
// Takes no form flag: the conversion accepts the Midnight form alone.
const PsdlCommand toMidtown{
    "Vers Midtown", Command::toMidtown,
    [](const CommandPaths& p, MapRequests&, WindowState&) { return vers_midtown(p).status; }};

// Every file that a PSDL command keeps beside ville.psdl (the VRML lists are temporaries,
// removed whatever happens, and never left).
const char* const kEveryOutput[] = {"ville$.txt", "ville_.txt",  "ville2.wrl",
                                    "ville.wrl",  "ville2.psdl", "ville2.bin"};

TEST(PsdlForm, EveryCommandRefusesTheOtherFormAndNoPsdlFileAndWritesNothing) {
    const std::string cochez =
        "« ville.psdl » est au format Midnight (PSD1) : cochez « Midnight PSDL ».";
    const std::string decochez =
        "« ville.psdl » est au format Midtown (PSD0) : décochez « Midnight PSDL ».";
    // The quoted word is the start of the passwd text. The message is the same for the six
    // commands, whichever form they read.
    const std::string notPsdl =
        "« ville.psdl » n'est pas un fichier PSDL : il commence par « root », « PSD0 » ou « PSD1 » "
        "attendu.";
    // clang-format off
    const struct { const PsdlCommand& command; const std::string& input; std::string message; } cases[] = {
        {drawMidtown,  midnightCity, cochez},
        {drawMidnight, midtownCity,  decochez},
        {vrmlMidtown,  midnightCity, cochez},
        {vrmlMidnight, midtownCity,  decochez},
        {update,       midnightCity, "« ville.psdl » est au format Midnight (PSD1) : convertissez-le d'abord avec "
                                     "« Vers Midtown »."},
        {toMidtown,    midtownCity,  "« ville.psdl » est déjà au format Midtown (PSD0) : rien à convertir."},
        {drawMidtown,  passwd, notPsdl},
        {drawMidnight, passwd, notPsdl},
        {vrmlMidtown,  passwd, notPsdl},
        {vrmlMidnight, passwd, notPsdl},
        {update,       passwd, notPsdl},
        {toMidtown,    passwd, notPsdl},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Names the failing case by command and first four bytes, for example "Dessiner on PSD1".
        SCOPED_TRACE(std::string(c.command.name) + " on " + c.input.substr(0, 4));
        // The first pass, in a folder without outputs, shows a file created by mistake. The
        // second, with every output already there, shows one overwritten, emptied or removed.
        for (bool earlier : {false, true}) {
            TempDir dir;
            std::filesystem::create_directory(dir.file("jeux"));
            CommandPaths paths;
            paths.inputPath = dir.file("jeux/ville.psdl");
            // The output slots must be filled before the run, so that a command failing to refuse
            // would write under its real names and be caught by the listing.
            assignOutputPaths(paths, c.command.command);
            writeFile(paths.inputPath, c.input);
            std::map<std::string, std::string> before;
            if (earlier) {
                for (const char* name : kEveryOutput) {
                    // Each older file holds its own name, so one overwritten with the content of
                    // another is noticed as well.
                    before[name] = std::string("ancien ") + name;
                    writeFile(dir.file(std::string("jeux/") + name), before[name]);
                }
            }
            CountingMap map;
            WindowState state;
            // A state as an earlier drawing leaves it: one polygon, and an outline list whose
            // first entry is empty. A refused command must not clear or replace it.
            state.polygonsKnown = true;
            state.polygonCount = 1;
            state.polygonOutlines = {"", "1 2 3 "};
            // Stays in place if nothing is thrown, so the comparison below fails with a readable
            // text.
            std::string message = "(pas d'erreur)";
            try {
                c.command.run(paths, map, state);
            } catch (const Error& e) {
                message = e.what();
            }
            EXPECT_EQ(message, c.message);
            EXPECT_EQ(map.requests, 0);
            EXPECT_EQ(state.polygonCount, 1);
            EXPECT_EQ(state.polygonOutlines, (std::vector<std::string>{"", "1 2 3 "}));
            // On the first pass no older file exists and the input is the only name expected.
            std::vector<std::string> names{"ville.psdl"};
            for (const auto& [name, bytes] : before) names.push_back(name);
            std::sort(names.begin(), names.end());
            std::vector<std::string> found;
            for (const auto& entry : std::filesystem::directory_iterator(dir.file("jeux"))) {
                found.push_back(entry.path().filename().string());
            }
            // A directory is listed in no particular order, so both lists are sorted before they
            // are compared.
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, names);
            for (const auto& [name, bytes] : before)
                EXPECT_EQ(readFile(dir.file("jeux/" + name)), bytes) << name;
            // The input has to survive too, byte for byte.
            EXPECT_EQ(readFile(paths.inputPath), c.input);
        }
    }
}

// The counterpart of the refusals: the same commands and cities, paired by form, must succeed.
// Without it, a command that refused everything could not be told from a correct one.
TEST(PsdlForm, EachCommandReadsItsOwnForm) {
    // clang-format off
    const struct { const PsdlCommand& command; const std::string& input; const char* status; } cases[] = {
        {drawMidtown,  midtownCity,  "Dessin généré."},
        {drawMidnight, midnightCity, "Dessin généré."},
        {vrmlMidtown,  midtownCity,  "VRML généré."},
        {vrmlMidnight, midnightCity, "VRML généré."},
        {update,       midtownCity,  "PSDL Midtown Madness 2 modifié."},
        {toMidtown,    midnightCity, "0 octet propre à Midnight retiré ; chemins d'objets : 0.\nPSDL Midtown Madness 2 Converti."},
    };
    // clang-format on
    for (const auto& c : cases) {
        TempDir dir;
        CommandPaths paths;
        paths.inputPath = dir.file("ville.psdl");
        assignOutputPaths(paths, c.command.command);
        writeFile(paths.inputPath, c.input);
        CountingMap map;
        WindowState state;
        // The conversion reports 0 bytes removed because the four trailing bytes that city() adds
        // are among those it keeps.
        EXPECT_EQ(c.command.run(paths, map, state), c.status) << c.command.name;
    }
}

// Calls the form check directly on a first word, without any file, and returns its message or a
// fixed text when the word is accepted.
std::string formMessage(uint32_t word, FormReading reading, const std::string& path) {
    try {
        checkPsdlForm(word, reading, path);
    } catch (const Error& e) {
        return e.what();
    }
    return "(pas d'erreur)";
}

// The array type admits exactly four bytes and the terminator, zero bytes included. "root" loads
// as 0x746F6F72.
uint32_t wordOf(const char (&bytes)[5]) { return le::load32(bytes); }

// Printable characters, the space included, stay as they are; other bytes become \x and two
// capital digits, one byte at a time, so an é in UTF-8 gives \xC3\xA9. The backslash is printable
// but is written \x5C, or it could be mistaken for the start of an escape.
TEST(PsdlForm, FirstBytesOutsidePrintableAsciiAreShownAsHexadecimal) {
    // clang-format off
    const struct { char bytes[5]; const char* shown; } cases[] = {
        {"root",             "root"},
        {"\x7F" "ELF",       "\\x7FELF"},
        {"\x89PNG",          "\\x89PNG"},
        {{0, 0, 0, 0, 0},    "\\x00\\x00\\x00\\x00"},
        {"a\\b ",            "a\\x5Cb "},
        {"PSDL",             "PSDL"},
        {"psd0",             "psd0"},
        {"\xC3\xA9t\xE9",    "\\xC3\\xA9t\\xE9"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(formMessage(wordOf(c.bytes), FormReading::update, "/etc/passwd"),
                  std::string("« passwd » n'est pas un fichier PSDL : il commence par « ") +
                      c.shown + " », « PSD0 » ou « PSD1 » attendu.");
    }
    // The form read makes no difference to bytes that are no PSDL file, nor the name's folder.
    EXPECT_EQ(formMessage(wordOf("root"), FormReading::midnightDrawing, "passwd"),
              formMessage(wordOf("root"), FormReading::conversion, "/etc/passwd"));
    // A magic that matches the reading passes: Midtown for a drawing in that form, Midnight for
    // the conversion.
    EXPECT_EQ(formMessage(kMidtownMagic, FormReading::midtownDrawing, "/a/b.psdl"),
              "(pas d'erreur)");
    EXPECT_EQ(formMessage(kMidnightMagic, FormReading::conversion, "/a/b.psdl"), "(pas d'erreur)");
}

std::string readingMessage(const std::string& bytes) {
    try {
        // The path only labels the source. A truncation message shows it whole, while the form
        // message keeps just "passwd".
        MemoryByteSource source(bytes, "/etc/passwd");
        PsdlReader reader(source, false);
        reader.readHeader();
    } catch (const Error& e) {
        return e.what();
    }
    return "(pas d'erreur)";
}

// The header is three words of four bytes, at offsets 0, 4 and 8. "root:x:0" stops before the
// third, but its first word is no magic, so it is reported as no PSDL file and not as cut short.
// "roo" lacks even a whole first word, so nothing can be said of its form and it counts as
// truncated.
TEST(PsdlForm, HeaderCutShortIsNoPsdlFileUnlessItStartsWithAMagic) {
    const std::string notPsdl =
        "« passwd » n'est pas un fichier PSDL : il commence par « root », « PSD0 » ou « PSD1 » "
        "attendu.";
    // Each case adds the offset of the word that could not be read: "PSD0" alone ends at byte 4,
    // where the second word is due.
    const std::string cut = "Fichier PSDL tronqué (« /etc/passwd ») : ";
    // clang-format off
    const struct { std::string bytes; std::string message; } cases[] = {
        {"",               cut + "octet 0, mot d'en-tête 1 attendu"},
        {"roo",            cut + "octet 0, mot d'en-tête 1 attendu"},  // shorter than a magic
        {"root",           notPsdl},
        {"root:x:0",       notPsdl},
        {"root:x:0:0:r",   "(pas d'erreur)"},  // a whole header: the form check refuses it
        {"PSD0",           cut + "octet 4, mot d'en-tête 2 attendu"},
        {std::string("PSD1\x02\0\0\0", 8), cut + "octet 8, nombre de vertex attendu"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(readingMessage(c.bytes), c.message) << c.bytes;
}

}  // namespace
}  // namespace quarlex
