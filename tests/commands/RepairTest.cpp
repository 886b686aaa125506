// "&Réparer" on files: one fixture per mend with the exact bytes and the exact change line, what
// is listed and left, nothing written when nothing is to be mended, and the repaired file checked.
#include <gtest/gtest.h>

#include <algorithm>

#include "check/RepairPass.h"
#include "commands/OutputNaming.h"
#include "commands/Reparer.h"
#include "commands/Verifier.h"
#include "common/Windows1252.h"
#include "support/CheckCity.h"
#include "support/CommandSupport.h"
#include "support/TempDir.h"

namespace quarlex {
namespace {

using test::BuiltPolygon;
using test::CheckCity;
using test::readFile;
using test::TempDir;
using test::textureAttribute;
using test::writeFile;

struct Repaired {
    std::string status, bytes;
    std::vector<std::string> lines;  // the change list, as UTF-8
    std::vector<std::string> names;  // the folder's files
};

Repaired repair(const std::string& input, RepairOptions options = {}) {
    TempDir dir;
    CommandPaths paths;
    paths.inputPath = dir.file("ville.psdl");
    assignOutputPaths(paths, Command::repair);
    writeFile(paths.inputPath, input);
    Repaired r;
    r.status = repare(paths, options).status;
    r.names = dir.names();
    if (test::fileExists(paths.outputPath)) r.bytes = readFile(paths.outputPath);
    if (test::fileExists(paths.changeListPath)) {
        const std::string list = readFile(paths.changeListPath);
        for (size_t at = 0; at < list.size();) {
            const size_t end = list.find("\r\n", at);
            r.lines.push_back(fromWindows1252(list.substr(at, end - at)));
            at = end + 2;
        }
    }
    return r;
}

std::vector<std::string> listed(const std::string& change) {
    return {"Réparation de « ville.psdl »", change,
            "Réparation : 1 modification, 0 cas laissé tel quel.",
            "Vérification : aucun problème."};
}

TEST(Repair, EachMendWritesItsExactBytesAndChangeLine) {
    const std::string clean = CheckCity().bytes();
    // Room 1's fan (its id at word 3, octet 202) without the last bit: 50 becomes 178.
    CheckCity noLast;
    noLast.rooms[0].attributeWords[2] = test::attributeId(6, 2);
    Repaired r = repair(noLast.bytes());
    EXPECT_EQ(r.bytes, clean);
    EXPECT_EQ(r.lines, listed("polygone 1, octet 202 : réparé (no-last) : mot 3 (attribut de type "
                              "6, le dernier) : 50 devient 178, le bit de fin posé"));
    EXPECT_EQ(r.status, "Réparation : 1 modification. Vérification : aucun problème.");

    // Room 1 names no room across its edge 1-2, which room 2 has as 2-1: it gets room 2.
    CheckCity unlinked;
    unlinked.rooms[0].points[1].second = 0;
    r = repair(unlinked.bytes());
    EXPECT_EQ(r.bytes, clean);
    EXPECT_EQ(
        r.lines,
        listed("polygone 1, octet 188 : réparé (neighbours) : point 2, bord du vertex 2 (10,00 ; "
               "1,00 ; 0,00) au vertex 3 (10,00 ; 1,00 ; 10,00) : voisin 0 devient 2"));

    // Stored bounds short of vertices 4 and 5 (x = 20): computed again from the vertices.
    CheckCity stale;
    stale.trailer.bounds[3] = 19.98f;
    r = repair(stale.bytes());
    CheckCity fresh;
    fresh.trailer.bounds = {0, 1, 0, 20, 1, 10, 10, 1, 5, 11.180340766906738f};
    EXPECT_EQ(r.bytes, fresh.bytes());
    EXPECT_EQ(
        r.lines,
        listed("fichier, octet 260 : réparé (bounds) : 2 vertex hors des bornes : min (0 ; 1 ; "
               "0), max (19,98 ; 1 ; 10), centre (10 ; 1 ; 5), rayon 11,2 devient min (0 ; 1 "
               "; 0), max (20 ; 1 ; 10), centre (10 ; 1 ; 5), rayon 11,180341"));
}

TEST(Repair, NeighboursFromTheGeometryWhateverTheyHeldAndBothWays) {
    CheckCity both;
    both.rooms[0].points[1].second = 7;  // past the rooms
    both.rooms[1].points[3].second = 0;
    const Repaired r = repair(both.bytes());
    EXPECT_EQ(r.bytes, CheckCity().bytes());
    EXPECT_EQ(r.lines,
              (std::vector<std::string>{
                  "Réparation de « ville.psdl »",
                  "polygone 1, octet 188 : réparé (neighbours) : point 2, bord du vertex 2 (10,00 "
                  "; 1,00 ; 0,00) au vertex 3 (10,00 ; 1,00 ; 10,00) : voisin 7 devient 2",
                  "polygone 2, octet 234 : réparé (neighbours) : point 4, bord du vertex 3 (10,00 "
                  "; 1,00 ; 10,00) au vertex 2 (10,00 ; 1,00 ; 0,00) : voisin 0 devient 1",
                  "Réparation : 2 modifications, 0 cas laissé tel quel.",
                  "Vérification : aucun problème."}));
}

TEST(Repair, WhatCannotBeMendedWithoutGuessingIsListedAndLeft) {
    // A third room on the edge 1-2 (vertices 2, 1, 7) and a neighbour with no edge back: room 1's
    // edge 3-0 names room 3, which shares no edge with it and names no room. Room 2's facade is
    // cut short, so its missing last bit stays too (the check still reports it).
    CheckCity city;
    city.rooms.push_back(
        {{{2, 0}, {1, 0}, {7, 0}}, test::countedAttribute(6, 1, {1, 2, 7}, true), {}, {}});
    city.rooms[0].points[3].second = 3;
    city.rooms[1].attributeWords = {test::attributeId(11, 6), 0, 1};
    city.trailer.flags.push_back(0), city.trailer.propRules.push_back(0);
    const std::string input = city.bytes();
    const Repaired r = repair(input);
    EXPECT_EQ(r.status, "Rien à réparer.");
    EXPECT_EQ(r.names, std::vector<std::string>{"ville.psdl"});

    RepairOptions dry;
    dry.dryRun = true;
    city.trailer.bounds[3] = 19.98f;  // one mend, so that the list is written
    const Repaired d = repair(city.bytes(), dry);
    EXPECT_EQ(d.names, (std::vector<std::string>{"ville-repare.txt", "ville.psdl"}));
    ASSERT_EQ(d.lines.size(), 6u);
    EXPECT_EQ(d.lines[1],
              "polygone 1, octet 188 : laissé (neighbours) : point 2, bord du vertex 2 (10,00 ; "
              "1,00 ; 0,00) au vertex 3 (10,00 ; 1,00 ; 10,00) : bord de 3 périmètres (polygones "
              "1, 2 et 3) : voisin 2 gardé");
    EXPECT_EQ(d.lines[2],
              "polygone 1, octet 196 : laissé (neighbours) : point 4, bord du vertex 4 (0,00 ; "
              "1,00 ; 10,00) au vertex 1 (0,00 ; 1,00 ; 0,00) : le voisin 3 n'a aucun bord vers le "
              "polygone 1 et aucun autre "
              "polygone n'a ce bord à l'envers : voisin gardé");
    EXPECT_EQ(d.lines[4], "Réparation : 1 modification, 2 cas laissés tels quels.");
    EXPECT_EQ(d.status.substr(0, 39), "Essai de réparation : 1 modification (");
}

TEST(Repair, RepairedFileIsCheckedCleanOfTheMendedCodes) {
    CheckCity city;
    city.rooms[0].attributeWords[2] = test::attributeId(6, 2);  // no-last
    city.rooms[0].points[1].second = 0;                         // unlinked-edge, neighbour-back
    city.rooms[1].points[3].second = 0;
    city.trailer.bounds[4] = 0.5f;  // bounds
    TempDir dir;
    CommandPaths paths;
    paths.inputPath = dir.file("ville.psdl");
    writeFile(paths.inputPath, city.bytes());
    assignOutputPaths(paths, Command::repair);
    EXPECT_EQ(repare(paths, {}).status,
              "Réparation : 4 modifications. Vérification : aucun problème.");
    CommandPaths checked;
    checked.inputPath = paths.outputPath;
    checked.outputPath = dir.file("ville-repare-verif.txt");
    EXPECT_EQ(verifie(checked, false).status, "Vérification : aucun problème.");

    // --only: just the mends named.
    RepairOptions onlyBounds;
    onlyBounds.mends = {true, false, false};
    // The last bit and the seam stay: no-last and unlinked-edge on both sides.
    EXPECT_EQ(repare(paths, onlyBounds).status,
              "Réparation : 1 modification. Vérification : 3 problèmes.");
}

TEST(Repair, FilesItCannotReadAreRefusedAndNothingIsWritten) {
    CheckCity night;
    night.magic = 0x31445350;
    night.midnight = true;
    const std::string cut = CheckCity().bytes().substr(0, 226);
    const struct {
        std::string input, message;
    } cases[] = {
        {night.bytes(),
         "« ville.psdl » est au format Midnight (PSD1) : convertissez-le d'abord avec « Vers "
         "Midtown »."},
        {cut, "Fichier PSDL tronqué (« %s ») : octet 224, point 2 du polygone 2 attendu"},
        {"root:x:0:0",
         "« ville.psdl » n'est pas un fichier PSDL : il commence par « root », « PSD0 » "
         "ou « PSD1 » attendu."},
    };
    for (const auto& c : cases) {
        TempDir dir;
        CommandPaths paths;
        paths.inputPath = dir.file("ville.psdl");
        writeFile(paths.inputPath, c.input);
        assignOutputPaths(paths, Command::repair);
        std::string expected = c.message;
        if (const size_t at = expected.find("%s"); at != std::string::npos)
            expected.replace(at, 2, paths.inputPath);
        EXPECT_EQ(test::errorOf([&] { repare(paths, {}); }), expected);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"ville.psdl"});
    }
}

// A grid of rooms large enough for the plan to look at its edges on several threads: some
// neighbours wrong, some missing, some rooms laid twice (their edges in three perimeters or
// more), some without the last bit. The plan is the one the calling thread alone makes.
TEST(Repair, PlanOnSeveralThreadsIsThePlanOfOne) {
    constexpr int side = 150;  // vertices a side: 149 x 149 rooms, 88,804 points
    CheckCity city;
    city.withTrailer = false;
    city.vertices.clear();
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) city.vertices.push_back({float(x), 0, float(y)});
    }
    city.rooms.clear();
    const auto vertex = [](int x, int y) { return int16_t(y * side + x); };
    const auto room = [](int x, int y) {
        return x < 0 || y < 0 || x >= side - 1 || y >= side - 1 ? int16_t(0)
                                                                : int16_t(y * (side - 1) + x + 1);
    };
    for (int y = 0; y < side - 1; ++y) {
        for (int x = 0; x < side - 1; ++x) {
            const int n = y * (side - 1) + x;
            BuiltPolygon r{{{vertex(x, y), room(x, y - 1)},
                            {vertex(x + 1, y), room(x + 1, y)},
                            {vertex(x + 1, y + 1), room(x, y + 1)},
                            {vertex(x, y + 1), room(x - 1, y)}},
                           textureAttribute(0, n % 5 != 0),
                           {},
                           {}};
            if (n % 7 == 0) r.points[1].second = 0;
            if (n % 11 == 0) r.points[2].second = int16_t(n % 300 + 1);
            city.rooms.push_back(r);
        }
    }
    for (int k = 0; k < 40; ++k) city.rooms.push_back(city.rooms[size_t(k * 500)]);
    const std::string bytes = city.bytes();
    MemoryByteSource one(bytes);
    const RepairPlan alone = planRepair(one, {}, PassThreads::callingThread);
    ASSERT_GT(alone.changes(), 1000);
    // The file's size given or not, true or not (the room set aside before the rooms only).
    RepairPlan spread;
    for (const uint64_t size :
         {uint64_t{0}, uint64_t{bytes.size()}, uint64_t{bytes.size() / 3}, uint64_t{1} << 40}) {
        MemoryByteSource many(bytes);
        spread = planRepair(many, {}, PassThreads::spread, size);
        ASSERT_EQ(spread.lines.size(), alone.lines.size()) << "size " << size;
        for (size_t i = 0; i < alone.lines.size(); ++i) {
            const RepairLine &a = alone.lines[i], &b = spread.lines[i];
            EXPECT_EQ(std::tie(b.room, b.offset, b.made, b.message),
                      std::tie(a.room, a.offset, a.made, a.message))
                << "line " << i << ", size " << size;
            EXPECT_STREQ(b.code, a.code);
        }
        ASSERT_EQ(spread.patches.size(), alone.patches.size());
        for (size_t i = 0; i < alone.patches.size(); ++i) {
            EXPECT_EQ(spread.patches[i].offset, alone.patches[i].offset);
            EXPECT_EQ(spread.patches[i].bytes, alone.patches[i].bytes);
        }
    }
    const auto left = std::count_if(alone.lines.begin(), alone.lines.end(),
                                    [](const RepairLine& l) { return !l.made; });
    EXPECT_GT(left, 100);
    // The neighbours kept one way, found once every edge is mended, stand among the others in
    // file order.
    const auto oneWay =
        std::count_if(alone.lines.begin(), alone.lines.end(), [](const RepairLine& l) {
            return l.message.find("n'a aucun bord vers") != std::string::npos;
        });
    EXPECT_GT(oneWay, 10);
    const auto byOffset = [](const auto& x, const auto& y) { return x.offset < y.offset; };
    EXPECT_TRUE(std::is_sorted(spread.lines.begin(), spread.lines.end(), byOffset));
    EXPECT_TRUE(std::is_sorted(spread.patches.begin(), spread.patches.end(), byOffset));
}

}  // namespace
}  // namespace quarlex
