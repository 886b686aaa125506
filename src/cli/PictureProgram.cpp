/*
 * Replaces the running process with the picture program, passing on the words kept at startup.
 * keepProgramArguments must therefore run before runPictureProgram, or the new program gets no
 * words. A successful execv does not return, so control reaches the end only on failure, which is
 * thrown as an Error.
 */
#include "cli/PictureProgram.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "common/Error.h"
#include "common/Translate.h"

namespace quarlex {

namespace {

char** programArguments = nullptr;

constexpr const char* kPictureProgram = "quarlex-cli-picture";

// The folder of the running program, with its final slash; empty when it cannot be told.
std::string programFolder() {
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink cuts a long path without an error, so a completely filled buffer counts as a
    // failure.
    if (n <= 0 || static_cast<size_t>(n) >= path.size()) return {};
    path.resize(static_cast<size_t>(n));
    return path.substr(0, path.find_last_of('/') + 1);
}

}  // namespace

void keepProgramArguments(char** argv) { programArguments = argv; }

CommandResult runPictureProgram(Invocation&, const DrawOptions&) {
    const std::string folder = programFolder();
    const std::vector<std::string> candidates = {
        folder + kPictureProgram, folder + QUARLEX_PICTURE_PROGRAM_FOLDER "/" + kPictureProgram};
    std::vector<char*> argv;
    for (char** a = programArguments ? programArguments + 1 : nullptr; a && *a; ++a)
        argv.push_back(*a);
    // Stays the reported reason when no candidate passes the access test.
    int err = ENOENT;
    for (const std::string& path : candidates) {
        if (folder.empty() || ::access(path.c_str(), X_OK) != 0) continue;
        std::vector<char*> words{const_cast<char*>(path.c_str())};
        words.insert(words.end(), argv.begin(), argv.end());
        words.push_back(nullptr);
        // execv discards this process's memory, and unflushed output with it.
        std::cout.flush();
        ::execv(path.c_str(), words.data());
        err = errno;
    }
    throw Error(fill(translate("Cli",
                               "Impossible de dessiner l'image PNG : le programme %1 n'a "
                               "pas pu être lancé (%2)."),
                     {kPictureProgram, std::strerror(err)}));
}

}  // namespace quarlex
