#include "commands/OutputSet.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/Error.h"
#include "common/TemporaryFiles.h"

namespace quarlex {

namespace {

namespace fs = std::filesystem;

// The names under which a path's file is reached: its own folder entry (the folder resolved), the
// entries its links lead to, and the file itself when it exists (its resolved path, and its device
// and inode, which no path can spell).
std::vector<std::string> namesOf(const std::string& path) {
    std::error_code ec;
    fs::path entry = fs::absolute(fs::path(path), ec);
    std::vector<std::string> names;
    for (int links = 0; links < 40; ++links) {
        entry = fs::weakly_canonical(entry.parent_path(), ec) / entry.filename();
        names.push_back(entry.string());
        if (!fs::is_symlink(fs::symlink_status(entry, ec))) break;
        const fs::path target = fs::read_symlink(entry, ec);
        if (ec) break;
        entry = target.is_absolute() ? target : entry.parent_path() / target;
    }
    const fs::path file = fs::canonical(fs::path(path), ec);
    if (!ec) names.push_back(file.string());
    // Two names of one file (hard links) have one device and inode.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        names.push_back("\n" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino));
    return names;
}

bool shareAName(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return std::any_of(a.begin(), a.end(), [&](const std::string& name) {
        return std::find(b.begin(), b.end(), name) != b.end();
    });
}

}  // namespace

OutputSet::OutputSet(std::string inputPath, OutputPolicy policy)
    : inputPath_(std::move(inputPath)), policy_(std::move(policy)) {}

AtomicOutputFile& OutputSet::add(const std::string& path) {
    if (!inputPath_.empty()) refuseOutputOverInput(inputPath_, path);
    std::vector<std::string> names = namesOf(path);
    for (const Added& earlier : added_) {
        if (shareAName(names, earlier.names)) {
            throw UsageError("Deux sorties de la commande sont le même fichier (« " +
                             shownName(earlier.path) + " » et « " + shownName(path) +
                             " ») : commande refusée, rien n'a été écrit.");
        }
    }
    const std::string folder = folderOfPath(path);
    if (std::find(foldersSeen_.begin(), foldersSeen_.end(), folder) == foldersSeen_.end()) {
        foldersSeen_.push_back(folder);
        removeStaleHiddenFiles(folder);
    }
    files_.push_back(std::make_unique<AtomicOutputFile>(path, policy_));
    added_.push_back({path, std::move(names)});
    return *files_.back();
}

void OutputSet::commitAll() {
    std::vector<AtomicOutputFile*> files;
    for (const auto& f : files_) files.push_back(f.get());
    commitOutputs(files);
}

}  // namespace quarlex
