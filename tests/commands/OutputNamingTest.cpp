/*
 * Checks how a command turns the input path into its output paths and the path shown in the
 * status. A table gives an input, a command and the expected slots, and each row runs on fresh
 * paths. The stem ends at the first dot after the last slash, so "/jeux/ville.old/ville.b.psdl"
 * gives "/jeux/ville.old/ville" before the command's suffix is added. A second test runs several
 * commands on the same paths, where a slot the command does not write must keep its earlier value.
 * The tests compare strings and create no files.
 */
#include <gtest/gtest.h>

#include "commands/OutputNaming.h"

namespace quarlex {
namespace {

struct NamingCase {
    const char* input;
    Command command;
    // The table expects outputPath here, except for the VRML command, which shows vrmlPath
    // although it fills outputPath as well.
    const char* status;  // shown after "-->"
    // outputPath, polygonTextPath, vrmlPath ("" = not written)
    const char* slots[3];
};

// clang-format off
const NamingCase kCases[] = {
    {"/jeux/ville.psdl", Command::draw, "/jeux/ville$.txt",
     {"/jeux/ville$.txt", "/jeux/ville_.txt", "/jeux/ville2.wrl"}},
    {"/jeux/ville.psdl", Command::vrml, "/jeux/ville.wrl",
     {"/jeux/ville$.txt", "", "/jeux/ville.wrl"}},
    {"/jeux/ville.psdl", Command::update, "/jeux/ville2.psdl", {"/jeux/ville2.psdl", "", ""}},
    {"/jeux/ville.psdl", Command::toMidtown, "/jeux/ville2.bin", {"/jeux/ville2.bin", "", ""}},
    {"/jeux/ville.psdl", Command::hexDump, "/jeux/ville.asc", {"/jeux/ville.asc", "", ""}},
    {"/jeux/ville.asc", Command::unhex, "/jeux/ville.bin", {"/jeux/ville.bin", "", ""}},
    // The dump keeps the first dot of the name.
    {"/jeux/a.b.exe", Command::hexDump, "/jeux/a.asc", {"/jeux/a.asc", "", ""}},
    {"/jeux/a.b.exe", Command::unhex, "/jeux/a.bin", {"/jeux/a.bin", "", ""}},
    // A dot in a folder name never moves the outputs out of the input's folder.
    {"/jeux/ville.old/ville.psdl", Command::draw, "/jeux/ville.old/ville$.txt",
     {"/jeux/ville.old/ville$.txt", "/jeux/ville.old/ville_.txt",
      "/jeux/ville.old/ville2.wrl"}},
    {"/home/m/.local/share/city.psdl", Command::update, "/home/m/.local/share/city2.psdl",
     {"/home/m/.local/share/city2.psdl", "", ""}},
    {"/jeux/ville.old/notes", Command::hexDump, "/jeux/ville.old/notes.asc", {"/jeux/ville.old/notes.asc", "", ""}},
    // A name without a dot: the suffixes are appended.
    {"/jeux/ville", Command::draw, "/jeux/ville$.txt",
     {"/jeux/ville$.txt", "/jeux/ville_.txt", "/jeux/ville2.wrl"}},
    {"/jeux/ville", Command::vrml, "/jeux/ville.wrl",
     {"/jeux/ville$.txt", "", "/jeux/ville.wrl"}},
    {"/jeux/ville", Command::hexDump, "/jeux/ville.asc", {"/jeux/ville.asc", "", ""}},
    {"/jeux/ville", Command::unhex, "/jeux/ville.bin", {"/jeux/ville.bin", "", ""}},
    {"/jeux/ville", Command::update, "/jeux/ville2.psdl", {"/jeux/ville2.psdl", "", ""}},
    {"/jeux/ville", Command::toMidtown, "/jeux/ville2.bin", {"/jeux/ville2.bin", "", ""}},
    // A file of the root folder keeps the doubled separator of its listed path.
    {"//ville.psdl", Command::draw, "//ville$.txt",
     {"//ville$.txt", "//ville_.txt", "//ville2.wrl"}},
    {"ville.psdl", Command::toMidtown, "ville2.bin", {"ville2.bin", "", ""}},
    {"/jeux/ville.psdl", Command::check, "/jeux/ville-verif.txt", {"/jeux/ville-verif.txt", "", ""}},
    {"/jeux/ville", Command::check, "/jeux/ville-verif.txt", {"/jeux/ville-verif.txt", "", ""}},
    {"/jeux/ville.old/ville.b.psdl", Command::check, "/jeux/ville.old/ville-verif.txt",
     {"/jeux/ville.old/ville-verif.txt", "", ""}},
};
// clang-format on

TEST(OutputNaming, EveryCommandNamesItsOutputsBesideTheInput) {
    // Paths start empty for each row, so a "" in the table proves that the command left that slot
    // alone.
    for (const NamingCase& c : kCases) {
        CommandPaths paths;
        paths.inputPath = c.input;
        // The one call both fills the slots and returns the status path, so it must come before
        // the checks on the slots.
        EXPECT_EQ(assignOutputPaths(paths, c.command), c.status) << c.input;
        EXPECT_EQ(paths.outputPath, c.slots[0]) << c.input;
        EXPECT_EQ(paths.polygonTextPath, c.slots[1]) << c.input;
        EXPECT_EQ(paths.vrmlPath, c.slots[2]) << c.input;
        EXPECT_EQ(paths.inputPath, c.input);
    }
}

TEST(OutputNaming, CommandKeepsTheSlotsItDoesNotWrite) {
    CommandPaths paths;
    paths.inputPath = "/jeux/ville.psdl";
    // Drawing fills the three slots, with "/jeux/ville2.wrl" as the VRML path. The VRML command
    // then replaces that with "/jeux/ville.wrl" and must leave the polygon text path as drawing
    // set it.
    assignOutputPaths(paths, Command::draw);
    assignOutputPaths(paths, Command::vrml);
    EXPECT_EQ(paths.polygonTextPath, "/jeux/ville_.txt");
    EXPECT_EQ(paths.vrmlPath, "/jeux/ville.wrl");
    // The dump writes outputPath alone: "/jeux/ville$.txt" becomes "/jeux/ville.asc", while the
    // VRML path of the previous command stays.
    assignOutputPaths(paths, Command::hexDump);
    EXPECT_EQ(paths.outputPath, "/jeux/ville.asc");
    EXPECT_EQ(paths.vrmlPath, "/jeux/ville.wrl");
}

}  // namespace
}  // namespace quarlex
