// Every file comes back byte for byte from its JSON form: clean cities, cities with each fault,
// cut at every offset, both forms, bytes after the trailer, random bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "common/Error.h"
#include "json/JsonSupport.h"
#include "support/CheckCity.h"
#include "support/CommandSupport.h"
#include "support/PsdlBuilder.h"

namespace quarlex::test {
namespace {

// Checks bytes to JSON to bytes, then JSON again. The two conversions have separate try blocks so
// that a failure names the direction that refused; the second also prints the JSON. Failures are
// not fatal, and callers may go on to their next case.
void expectRoundTrip(const std::string& bytes, const std::string& what) {
    std::string json;
    try {
        json = toJson(bytes);
    } catch (const std::exception& e) {
        ADD_FAILURE() << what << ": tojson: " << e.what();
        // Without a JSON text there is nothing to read back.
        return;
    }
    try {
        const std::string back = fromJson(json);
        EXPECT_EQ(back, bytes) << what << "\n" << json;
        // The JSON of the file written is the same text: the form is one text per file.
        EXPECT_EQ(toJson(back), json) << what;
    } catch (const std::exception& e) {
        ADD_FAILURE() << what << ": fromjson: " << e.what() << "\n" << json;
    }
}

// room counts from 1, as polygon numbers do in messages, while the vector counts from 0. The
// reference points into c, so assigning to it replaces that room's words.
std::vector<int16_t>& words(CheckCity& c, int room) { return c.rooms[room - 1].attributeWords; }

// clang-format off
const std::pair<const char*, std::function<void(CheckCity&)>> kCities[] = {
    {"clean", [](CheckCity&) {}},
    {"midnight form", [](CheckCity& c) { c.magic = 0x31445350; c.midnight = true; }},
    {"midnight magic, midtown entries", [](CheckCity& c) { c.magic = 0x31445350; }},
    {"midtown magic, midnight entries", [](CheckCity& c) { c.midnight = true; }},
    {"no trailer", [](CheckCity& c) { c.withTrailer = false; c.after.clear(); }},
    {"no trailer, bytes after the rooms", [](CheckCity& c) { c.withTrailer = false; c.after = "xyz"; }},
    {"no signature", [](CheckCity& c) { c.after.clear(); }},
    {"unknown type", [](CheckCity& c) { words(c, 2)[2] = 104; }},
    {"body overrun", [](CheckCity& c) { words(c, 1).pop_back(); }},
    {"count word missing", [](CheckCity& c) { words(c, 1) = {0x30}; }},
    {"after last", [](CheckCity& c) { words(c, 1).push_back(0); }},
    {"no last", [](CheckCity& c) { words(c, 1)[2] = attributeId(6, 2); }},
    {"no words", [](CheckCity& c) { words(c, 1).clear(); }},
    {"fixed subtype", [](CheckCity& c) { words(c, 2)[2] = attributeId(11, 5, true); }},
    {"vertex ref", [](CheckCity& c) { words(c, 1)[4] = 11; }},
    {"texture ref", [](CheckCity& c) { words(c, 2)[1] = 3; }},
    {"texture with a subtype", [](CheckCity& c) { words(c, 2)[0] = textureAttribute(255)[0], words(c, 2)[1] = textureAttribute(255)[1]; }},
    {"id high byte", [](CheckCity& c) { words(c, 2)[0] = int16_t(0x1250); }},
    {"count word that the subtype could hold", [](CheckCity& c) { words(c, 1) = joined({textureAttribute(0), {attributeId(6, 0, true), 2, 0, 1, 2, 3}}); }},
    {"every type", [](CheckCity& c) {
         // Only the last attribute passes true, so the reader has to go through the whole list to
         // find its end. Type 9 appears twice, once with a count word of zero. Types 6 and 11 are
         // not in this list; other entries carry them.
         words(c, 1) = joined({countedAttribute(0, 1, {0, 1, 2, 3}), countedAttribute(1, 2, {0, 1, 2, 3}),
                               countedAttribute(2, 8, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}),
                               attribute(3, 4, {0, 1, 2, 3}), countedAttribute(4, 4, {0, 1, 2, 3}),
                               countedAttribute(5, 1, {0, 1, 2}), attribute(7, 4, {200, 1, 2, 3}),
                               countedAttribute(8, 1, {0x0102, 7, 0, 1, 2, 3, 4, 5}),
                               countedAttribute(9, 3, {1, 2, 3}), {attributeId(9, 0), 0},
                               textureAttribute(-1), countedAttribute(12, 2, {1, 0, 1, 2}, true)});
     }},
    {"vertex past the last", [](CheckCity& c) { c.rooms[0].points[1].first = -1; }},
    {"negative path room", [](CheckCity& c) { c.trailer.paths[0].rooms = {-3, 32767, -32768}; }},
    {"no prop path", [](CheckCity& c) { c.trailer.paths.clear(); }},
    {"lanes", [](CheckCity& c) { c.trailer.paths[0].forwardLanes = {}; c.trailer.paths[0].backwardLanes = {1, 2, 3}; }},
    {"odd floats", [](CheckCity& c) {
         // Values that decimal text loses easily: the sign of zero, and NaN and infinity, for
         // which JSON has no number. The comparison is made on the file's bytes, since a NaN
         // compares unequal even to itself.
         c.vertices[0] = {-0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
         // 1e-45f rounds to the smallest float above zero and 3.4028235e38f is the largest finite
         // one; 0.1f has no exact binary value, so its text must lead back to the same bits.
         c.vertices[1] = {1e-45f, 3.4028235e38f, 0.1f};
         c.heights = {-std::numeric_limits<float>::infinity(), 1.17549435e-38f};
         // Index 9 is the radius. A signaling NaN differs from a quiet one only in its bits, so it
         // is a check that the bits themselves are kept.
         c.trailer.bounds[9] = std::numeric_limits<float>::signaling_NaN();
     }},
    {"texture names", [](CheckCity& c) {
         // An empty name, a zero byte inside the counted length, characters that JSON must escape,
         // and bytes above 7F. Windows-1252 gives 80, 9F, E9 and FF a character but 81 none, so
         // "bad\x81" cannot be written as plain text. The explicit length 5 keeps the zero byte,
         // where a C string would stop.
         c.textures = {"", std::string("ROAD\0", 5), "\x01\x1f\"\\/\x7f", "caf\xe9 \x80\x9f\xff", "bad\x81", std::string(255, 'a')};
     }},
    {"many textures", [](CheckCity& c) { c.textures.resize(600, "T"); }},
    {"no rooms", [](CheckCity& c) { c.rooms.clear(); c.trailer.flags = {1}; c.trailer.propRules = {2}; c.trailer.paths.clear(); }},
};
// clang-format on

TEST(JsonRoundTrip, EveryCityComesBackByteForByte) {
    for (const auto& [name, change] : kCities) {
        // Built anew for each entry, because change alters the city in place.
        CheckCity city;
        change(city);
        expectRoundTrip(city.bytes(), name);
    }
}

TEST(JsonRoundTrip, EveryCutComesBackByteForByte) {
    for (const auto& [name, change] : kCities) {
        CheckCity city;
        change(city);
        const std::string bytes = city.bytes();
        // n is the length kept, from 0 to one byte short of the file; the whole file is the
        // previous test's case. The limit of 2000 bounds the time, as each cut costs a full round
        // trip.
        for (size_t n = 0; n < bytes.size() && n < 2000; ++n)
            expectRoundTrip(bytes.substr(0, n), std::string(name) + " cut at " + std::to_string(n));
    }
}

TEST(JsonRoundTrip, OddCountsComeBackByteForByte) {
    // clang-format off
    const std::pair<const char*, std::function<void(PsdlBuilder&)>> kCounts[] = {
        {"negative vertex count", [](PsdlBuilder& b) { b.vertexCount(-5); }},
        {"zero texture count", [](PsdlBuilder& b) { b.storedTextureCount(0); }},
        {"negative texture count", [](PsdlBuilder& b) { b.storedTextureCount(-7); }},
        {"zero polygon count", [](PsdlBuilder& b) { b.storedPolygonCount(0); }},
        {"smallest polygon count", [](PsdlBuilder& b) { b.storedPolygonCount(INT32_MIN); }},
        {"negative height count", [](PsdlBuilder& b) { b.vertex2Count(-1); }},
        {"huge vertex count", [](PsdlBuilder& b) { b.vertexCount(2000000000); }},
        {"huge polygon count", [](PsdlBuilder& b) { b.polygon({{{0, 0}}, {}, {}, {}}).storedPolygonCount(100); }},
        {"negative point count", [](PsdlBuilder& b) { b.polygon({{}, {}, -3, -1}); }},
        {"huge point count", [](PsdlBuilder& b) { b.polygon({{{1, 2}}, {80, 1}, 1000000, {}}); }},
        {"section word", [](PsdlBuilder& b) { b.sectionWord(0xDEADBEEF).header(0x30445350, 7); }},
    };
    // clang-format on
    for (const auto& [name, change] : kCounts) {
        // Without data the odd count stands over an empty list; with data it contradicts elements
        // that are there, such as a vertex count of -5 before one vertex.
        for (bool withData : {false, true}) {
            PsdlBuilder b;
            if (withData) b.vertex(1, 2, 3).vertex2(4).texture("T");
            // Applied after the data, so that the count stored is the odd one and not the one the
            // builder would give.
            change(b);
            expectRoundTrip(b.bytes(), name);
            // The tail is added to the same builder, so this must come after the check without it.
            expectRoundTrip(b.trailing("tail bytes").bytes(), std::string(name) + " with a tail");
        }
    }
}

TEST(JsonRoundTrip, FilesOfNoPsdlFormComeBackByteForByte) {
    // The empty file, texts shorter than the four-byte magic, a plain text file, and a magic of
    // neither form. The length 6 is given because the last one holds zero bytes.
    for (const std::string& bytes : {std::string(), std::string("r"), std::string("roo"),
                                     std::string("root:x:0:0\n"), std::string("PSD2\0\0", 6)})
        expectRoundTrip(bytes, "text " + bytes);
}

TEST(JsonRoundTrip, WorkerThreadsWriteTheTextOfTheCallingThread) {
    // Enough rooms for several blocks, some across the read buffer's refills.
    CheckCity city;
    // Repeats the first two rooms in turn. push_back may take an element of its own vector: the
    // standard requires it to work even when the storage moves.
    for (int i = 0; i < 7000; ++i) city.rooms.push_back(city.rooms[i % 2]);
    // One entry more than the rooms, for room 0. resize keeps the entries already there and fills
    // the new ones.
    city.trailer.flags.resize(city.rooms.size() + 1, 0x08);
    city.trailer.propRules.resize(city.rooms.size() + 1, 2);
    const std::string bytes = city.bytes();
    // The text made on the calling thread is the reference for the one made on workers. Reading is
    // then checked both ways against the original bytes.
    const std::string json = toJson(bytes, 4096, PassThreads::callingThread);
    EXPECT_EQ(toJson(bytes, 4096, PassThreads::spreadAlways), json);
    EXPECT_EQ(fromJson(json), bytes);
    EXPECT_EQ(fromJson(json, 4096, PassThreads::spreadAlways), bytes);
}

TEST(JsonRoundTrip, RoomLinesReadOnWorkersRefuseAsInOrder) {
    CheckCity city;
    for (int i = 0; i < 9000; ++i) city.rooms.push_back(city.rooms[i % 2]);
    city.trailer.flags.resize(city.rooms.size() + 1, 0x08);
    city.trailer.propRules.resize(city.rooms.size() + 1, 2);
    const std::string json = toJson(city.bytes());
    std::vector<std::string> faults;
    // A fault in a late room, a line that is not one room, a room that lost its flags, a
    // syntax error among the rooms, and rooms after a "rooms" line that is not the root's.
    const size_t late = json.find("\n{\"perimeter\"", json.size() * 3 / 4);
    // late is the line feed before a room three quarters of the way through the text, far enough
    // in for blocks of rooms to come before it. A kept point count of 5 beside a perimeter that
    // has points is refused.
    std::string f = json;
    f.insert(json.find("\"flags\"", late), "\"pointCount\": 5, ");
    faults.push_back(f);
    f = json;
    // late + 1 is the start of the line, which now holds two rooms; the added one has neither
    // flags nor propRule.
    f.insert(late + 1, "{\"perimeter\": [], \"attributes\": []}, ");
    faults.push_back(f);
    f = json;
    // Eleven characters are the name, the colon, the space, the one-digit value 8 and the comma.
    f.erase(json.find("\"flags\"", late), 11);
    faults.push_back(f);
    f = json;
    f.insert(late + 5, "]");
    faults.push_back(f);
    for (const std::string& fault : faults) {
        const std::string inOrder = errorOf([&] { fromJson(fault); });
        // errorOf gives this text when nothing is thrown. Without the check, a fault that both
        // readers accepted would pass as agreement.
        EXPECT_NE(inOrder, "(pas d'erreur)");
        // The whole message is compared, so the workers must report the same place as the reader
        // that goes in order.
        EXPECT_EQ(errorOf([&] { fromJson(fault, 4096, PassThreads::spreadAlways); }), inOrder);
    }
    // A room line edited is read as the one reader reads it.
    f = json;
    // Thirteen characters cover the name, the colon, the space and the one-digit value.
    f.replace(json.find("\"propRule\": 2", late), 13, "\"propRule\": 7");
    EXPECT_EQ(fromJson(f, 4096, PassThreads::spreadAlways), fromJson(f));
}

TEST(JsonRoundTrip, RoomLinesWrittenOtherwiseReadOnWorkersAsInOrder) {
    CheckCity city;
    for (int i = 0; i < 9000; ++i) city.rooms.push_back(city.rooms[i % 2]);
    city.trailer.flags.resize(city.rooms.size() + 1, 0x08);
    city.trailer.propRules.resize(city.rooms.size() + 1, 2);
    const std::string json = toJson(city.bytes());
    const size_t late = json.find("\"propRule\": 2", json.size() * 3 / 4);
    // Turns either result into one string, the bytes or the message after "refus : ", so that one
    // comparison covers accepted and refused texts. Exceptions other than Error are let through
    // and fail the test.
    const auto outcome = [](const std::string& text, PassThreads threads) {
        try {
            return fromJson(text, 4096, threads);
        } catch (const Error& e) {
            return std::string("refus : ") + e.what();
        }
    };
    // Valid JSON that tojson does not write, and texts that are not JSON, in a late room.
    // clang-format off
    const char* const kValues[] = {
        ":\t2", ": 2 ", ":2", ": 2e0", ": 2E+0", ": 2.0", ": -0", ": 02", ": 2.", ": -",
        ": 1000000000000000000000", ": 255", ": 256", ": true", ": null", ": \"2\"",
        ": \"\\u0032\"", ",", ": 2,", ": [2]", ": {}", ": 2}, {", ": NaN"};
    // clang-format on
    for (const char* value : kValues) {
        std::string f = json;
        // The quoted name is ten characters long, so late + 10 is the colon, and the three
        // characters replaced are the colon, the space and the 2. No expected result is stated:
        // the workers must agree with the calling thread, whether it accepts the value or not.
        f.replace(late + 10, 3, value);
        EXPECT_EQ(outcome(f, PassThreads::spreadAlways), outcome(f, PassThreads::callingThread))
            << value;
    }
    // A field name escaped, spaces before a comma, the last room's line.
    for (const auto& [from, to] :
         {std::pair{"\"flags\"", "\"fl\\u0061gs\""}, std::pair{"\"flags\"", "\"fl\\\"ags\""},
          std::pair{"]], ", "]]  , "}, std::pair{"]]", "]\t]"}}) {
        std::string f = json;
        // late stands on a propRule, which comes after flags and perimeter on its line, so the
        // search finds its match in a later room.
        f.replace(json.find(from, late), std::strlen(from), to);
        EXPECT_EQ(outcome(f, PassThreads::spreadAlways), outcome(f, PassThreads::callingThread))
            << to;
    }
    std::string f = json;
    f.replace(json.rfind("\"propRule\": 2"), 13, "\"propRule\": 3");
    EXPECT_EQ(outcome(f, PassThreads::spreadAlways), outcome(f, PassThreads::callingThread));
    // rfind from position 0 only looks at the start of the string. This edit is valid, so the
    // agreement above must be between two files and not two refusals.
    EXPECT_EQ(outcome(f, PassThreads::spreadAlways).rfind("refus", 0), std::string::npos);
}

TEST(JsonRoundTrip, RandomBytesComeBackByteForByte) {
    // A fixed seed, so that a failing round number leads to the same bytes on every run.
    std::mt19937 random(20);
    const std::string city = CheckCity().bytes();
    for (int i = 0; i < 3000; ++i) {
        std::string bytes = city;
        // One to eight writes, some of which may hit the same place or write the value already
        // there.
        const int changes = 1 + int(random() % 8);
        for (int k = 0; k < changes; ++k)
            bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
        // Every third round is also cut, to a length from 0 to one byte short of the whole.
        if (i % 3 == 0) bytes.resize(random() % bytes.size());
        // Every fifth round drops the city altogether: a valid magic followed by up to 199 random
        // bytes, so that the counts read after it are random as well.
        if (i % 5 == 0) {
            bytes = "PSD0";
            for (int n = int(random() % 200); n > 0; --n) bytes.push_back(char(random() % 256));
        }
        expectRoundTrip(bytes, "random " + std::to_string(i));
        // Stops at the first failing round, since each failure prints a whole JSON text.
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace quarlex::test
