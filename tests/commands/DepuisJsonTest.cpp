// fromjson's closing text: the check's summary of the file written, made from the bytes in memory
// while they are written, is the summary of the file read back from the disk, for every city.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "check/CheckPass.h"
#include "commands/DepuisJson.h"
#include "common/Error.h"
#include "json/JsonToPsdl.h"
#include "json/PsdlToJson.h"
#include "support/CheckCity.h"
#include "support/TempDir.h"

namespace quarlex {
namespace {

using test::CheckCity;
using test::readFile;
using test::TempDir;
using test::writeFile;

std::string jsonOf(const std::string& bytes) {
    MemoryByteSource source(bytes, "ville.psdl");
    StringSink sink;
    writePsdlJson(source, source, sink, PassThreads::callingThread, 4096);
    return sink.bytes;
}

// What fromjson showed when it checked the file after writing it: the status, or the check's
// refusal.
std::string statusFromTheFile(const std::string& json, const std::string& out) {
    MemoryByteSource source(json, "ville.json");
    StringSink sink;
    const PsdlForm form = writeJsonAsPsdl(source, sink, PassThreads::callingThread);
    writeFile(out, sink.bytes);
    try {
        FileByteSource file(out);
        CheckOptions options;
        options.midnightForm = form == PsdlForm::midnight;
        return "Fichier " + out + " généré. " +
               checkSummaryText(checkPsdl(file, file, options, CheckOutputs{}));
    } catch (const Error& e) {
        return e.what();
    }
}

// fromjson's status, or its error; the file it wrote.
std::pair<std::string, std::string> fromJson(const std::string& json, const TempDir& dir) {
    writeFile(dir.file("ville.json"), json);
    CommandPaths paths;
    paths.inputPath = dir.file("ville.json");
    paths.outputPath = dir.file("ville.psdl");
    FromJsonOptions options;
    options.replaceExisting = true;
    std::string status;
    try {
        status = depuis_json(paths, options).status;
    } catch (const Error& e) {
        status = e.what();
    }
    return {status, readFile(dir.file("ville.psdl"))};
}

// Returns the status, for the cases that show what it says.
std::string expectTheSummaryOfTheFile(const std::string& bytes, const std::string& what) {
    TempDir dir;
    const std::string json = jsonOf(bytes);
    // Written there first by itself, then replaced by fromjson.
    const std::string expected = statusFromTheFile(json, dir.file("ville.psdl"));
    const auto [status, written] = fromJson(json, dir);
    EXPECT_EQ(status, expected) << what;
    EXPECT_EQ(written, bytes) << what;
    return status;
}

// Room 1 and room 2 of the builder's city again and again: room lines enough for the workers.
CheckCity largeCity(int copies) {
    CheckCity c;
    const std::vector<test::BuiltPolygon> two = c.rooms;
    for (int k = 1; k < copies; ++k) c.rooms.insert(c.rooms.end(), two.begin(), two.end());
    c.trailer.flags.assign(c.rooms.size() + 1, 0x08);
    c.trailer.propRules.assign(c.rooms.size() + 1, 1);
    return c;
}

// clang-format off
const std::pair<const char*, std::function<void(CheckCity&)>> kCities[] = {
    {"clean", [](CheckCity&) {}},
    {"midnight form", [](CheckCity& c) { c.magic = 0x31445350; c.midnight = true; }},
    {"midnight magic, midtown entries", [](CheckCity& c) { c.magic = 0x31445350; }},
    {"no trailer", [](CheckCity& c) { c.withTrailer = false; c.after.clear(); }},
    {"unknown type", [](CheckCity& c) { c.rooms[1].attributeWords[2] = 104; }},
    {"body overrun", [](CheckCity& c) { c.rooms[0].attributeWords.pop_back(); }},
    {"vertex ref", [](CheckCity& c) { c.rooms[0].attributeWords[4] = 11; }},
    {"texture ref", [](CheckCity& c) { c.rooms[1].attributeWords[1] = 3; }},
    {"vertex past the last", [](CheckCity& c) { c.rooms[0].points[1].first = -1; }},
    {"bounds too small", [](CheckCity& c) { c.trailer.bounds[3] = 1; }},
    {"bytes after the trailer", [](CheckCity& c) { c.after = "xyz"; }},
};
// clang-format on

TEST(DepuisJson, TheSummaryIsTheCheckOfTheFileWritten) {
    for (const auto& [what, edit] : kCities) {
        CheckCity c;
        edit(c);
        expectTheSummaryOfTheFile(c.bytes(), what);
    }
}

TEST(DepuisJson, TheSummaryOfACutFileIsTheCheckOfTheFileWritten) {
    const std::string city = CheckCity().bytes();
    for (size_t size = 0; size < city.size(); size += 7)
        expectTheSummaryOfTheFile(city.substr(0, size), "cut at " + std::to_string(size));
}

TEST(DepuisJson, TheSummaryOfALargeCityReadOnWorkersIsTheCheckOfTheFileWritten) {
    EXPECT_NE(
        expectTheSummaryOfTheFile(largeCity(4000).bytes(), "large, clean").find("Vérification : "),
        std::string::npos);
    CheckCity broken = largeCity(4000);
    broken.rooms[5000].attributeWords[4] = 11;
    broken.rooms[7001].points[1].first = -1;
    broken.trailer.bounds[3] = 1;
    EXPECT_NE(expectTheSummaryOfTheFile(broken.bytes(), "large, with faults").find(" problèmes"),
              std::string::npos);
}

// The text of the large city edited as a script may: the check, started on the bytes made while
// the rooms are read, starts again on the file when they turn out otherwise.
std::string edited(std::string json, const std::string& from, const std::string& to) {
    const size_t at = json.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) json.replace(at, from.size(), to);
    return json;
}

TEST(DepuisJson, TheSummaryOfALargeCityEditedIsTheCheckOfTheFileWritten) {
    CheckCity c = largeCity(4000);
    c.rooms[5000].attributeWords[4] = 11;
    const std::string json = jsonOf(c.bytes());
    const std::string sectionWord = "\"polygonSectionWord\": 0,\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        // A room over two lines: the rooms are read in order, one fewer than the lines.
        {"a room over two lines",
         edited(json, "\n{\"perimeter\": [[1, 0], ", "\n{\"perimeter\": [[1, 0],\n ")},
        // The head's last field after the rooms: the head is made with the file.
        {"the section word after the rooms",
         edited(edited(json, sectionWord, ""), "\"room0\"", sectionWord + "\"room0\"")},
        // The heights' count kept: the head made ahead is the file's.
        {"a kept count", edited(json, "\"heights\": [", "\"vertex2Count\": 2,\n\"heights\": [")},
    };
    for (const auto& [what, text] : cases) {
        TempDir dir;
        const std::string expected = statusFromTheFile(text, dir.file("ville.psdl"));
        const std::string reference = readFile(dir.file("ville.psdl"));
        const auto [status, written] = fromJson(text, dir);
        EXPECT_EQ(status, expected) << what;
        EXPECT_NE(status.find(" problème"), std::string::npos) << what;
        EXPECT_EQ(written, reference) << what;
    }
}

// A refusal after the rooms, while the check waits for the rest of the file: nothing written.
TEST(DepuisJson, ARefusalAfterTheRoomsOfALargeCityWritesNothing) {
    TempDir dir;
    const std::string json =
        edited(jsonOf(largeCity(4000).bytes()),
               "\"room0\": {\"flags\": ", "\"room0\": {\"flags\": 70000, \"old\": ");
    writeFile(dir.file("ville.json"), json);
    CommandPaths paths;
    paths.inputPath = dir.file("ville.json");
    paths.outputPath = dir.file("ville.psdl");
    EXPECT_THROW(depuis_json(paths, FromJsonOptions{}), Error);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"ville.json"});
}

// A file of no PSDL magic is written, then refused by the check as before.
TEST(DepuisJson, AFileOfNoPsdlMagicIsWrittenThenRefusedByTheCheck) {
    EXPECT_NE(expectTheSummaryOfTheFile("hello world\n", "text").find("n'est pas un fichier PSDL"),
              std::string::npos);
    expectTheSummaryOfTheFile("PS", "two bytes");
}

TEST(DepuisJson, ARefusalWritesNothing) {
    TempDir dir;
    const std::string json = jsonOf(CheckCity().bytes());
    const std::string refused = json.substr(0, json.size() / 2);
    writeFile(dir.file("ville.json"), refused);
    CommandPaths paths;
    paths.inputPath = dir.file("ville.json");
    paths.outputPath = dir.file("ville.psdl");
    EXPECT_THROW(depuis_json(paths, FromJsonOptions{}), Error);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"ville.json"});
}

}  // namespace
}  // namespace quarlex
