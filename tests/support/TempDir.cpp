/*
 * Gives tests a fresh folder that lives as long as its TempDir object, whole-file reads and writes
 * that throw on failure, paths that the build or the environment supplies, and a sink that runs
 * out of room at a chosen byte.
 */
#include "support/TempDir.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "common/Error.h"

namespace quarlex::test {

TempDir::TempDir() {
    // mkdtemp overwrites the six X in place, so the string must be writable, and afterwards it
    // holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "quarlex-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken rights away from the folder; without them its entries could not be
    // listed or deleted. The error_code forms keep filesystem errors from throwing out of the
    // destructor.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempDir::names() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(path_))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

std::string cliPath() {
    const char* fromEnvironment = std::getenv("QUARLEX_CLI");
    // A variable that is set but empty counts as unset.
    return fromEnvironment && *fromEnvironment ? fromEnvironment : QUARLEX_CLI_PATH;
}

std::string sourcePath() { return QUARLEX_SOURCE_PATH; }

void FailingSink::write(const char* data, size_t n) {
    // Filling the limit exactly succeeds. With limit 10 and 8 bytes held, a write of 5 keeps its
    // first 2 bytes and then throws.
    if (bytes.size() + n > limit_) {
        bytes.append(data, size_t(limit_ - bytes.size()));
        throwFileError("écrire", "(test)", ENOSPC);
    }
    bytes.append(data, n);
}

}  // namespace quarlex::test
