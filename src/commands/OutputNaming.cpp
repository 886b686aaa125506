/*
 * Forms a command's output paths from the input path by text alone, without touching the disk. The
 * file name is cut at its first dot and a suffix is put on, so city.v1.psdl gives city.json. Slots
 * that the command does not use keep what they held.
 */
#include "commands/OutputNaming.h"

namespace quarlex {

namespace {

// Index just after the last separator, or 0 without one. On Windows a colon separates too: in
// C:a.txt the name starts at 2.
size_t fileNameStart(const std::string& path) {
#ifdef _WIN32
    const size_t sep = path.find_last_of("\\/:");
#else
    const size_t sep = path.rfind('/');
#endif
    return sep == std::string::npos ? 0 : sep + 1;
}

}  // namespace

std::string assignOutputPaths(CommandPaths& paths, Command command) {
    const std::string& in = paths.inputPath;
    // A name that begins with its dot leaves only the folder in cut: dir/.psdl gives dir/2.psdl
    // for an update.
    const size_t dot = in.find('.', fileNameStart(in));
    const bool hasDot = dot != std::string::npos;
    const std::string cut = hasDot ? in.substr(0, dot) : in;  // the dot and what follows dropped
    const std::string dotted = hasDot ? in.substr(0, dot + 1) : in;  // the dot kept
    // The suffix after the cut path, and the one appended to a name without a dot.
    auto named = [&](const char* withDot, const char* withoutDot) {
        return hasDot ? cut + withDot : in + withoutDot;
    };

    switch (command) {
        case Command::hexDump:
            paths.outputPath = hasDot ? dotted + "asc" : in + ".asc";
            return paths.outputPath;
        case Command::unhex:
            paths.outputPath = hasDot ? dotted + "bin" : in + ".bin";
            return paths.outputPath;
        case Command::draw:
            paths.outputPath = named("$.txt", "$.txt");
            paths.polygonTextPath = named("_.txt", "_.txt");
            paths.vrmlPath = named("2.wrl", "2.wrl");
            return paths.outputPath;
        // The one command whose returned path is not outputPath: both slots are set, but the label
        // shows the .wrl.
        case Command::vrml:
            paths.outputPath = named("$.txt", "$.txt");
            paths.vrmlPath = named(".wrl", ".wrl");
            return paths.vrmlPath;
        case Command::update:
            paths.outputPath = named("2.psdl", "2.psdl");
            return paths.outputPath;
        case Command::toMidtown:
            paths.outputPath = named("2.bin", "2.bin");
            return paths.outputPath;
        case Command::check:
            paths.outputPath = named("-verif.txt", "-verif.txt");
            return paths.outputPath;
        case Command::toJson:
            paths.outputPath = named(".json", ".json");
            return paths.outputPath;
        case Command::fromJson:
            paths.outputPath = named(".psdl", ".psdl");
            return paths.outputPath;
        case Command::repair:
            paths.outputPath = named("-repare.psdl", "-repare.psdl");
            paths.changeListPath = named("-repare.txt", "-repare.txt");
            return paths.outputPath;
    }
    // Every case returns, so only a value outside the enumerators gets here, with the slots
    // untouched.
    return paths.outputPath;
}

}  // namespace quarlex
