#include "common/AtomicOutputFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "common/Error.h"
#include "common/InterruptCleanup.h"
#include "common/TemporaryFiles.h"

namespace quarlex {

namespace {

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Whether the user may write over the file: the system must allow it, and the file must have a
// write bit for someone, so that a file made read-only is kept even for root, who may write any.
bool userMayWrite(const std::string& path, const struct stat& st) {
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM)) {
        return false;
    }
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// Refuses an older file that is a folder, or anything but a regular file once links are followed:
// a device, a pipe or a socket is never replaced. A link to nothing may be replaced.
void refuseUnlessRegular(const std::string& path, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) throwFileError("écrire", path, EISDIR);
    if (!S_ISREG(st.st_mode))
        throw Error("« " + shownName(path) + " » n'est pas un fichier ordinaire");
}

bool exchangeUnsupported(int err) { return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP; }

std::string procPathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Makes the names just changed in a folder last through a power cut.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

AtomicOutputFile::AtomicOutputFile(std::string finalPath, const OutputPolicy& policy)
    : finalPath_(std::move(finalPath)), folder_(folderOfPath(finalPath_)), policy_(policy) {
    mode_t mode = 0666 & ~currentUmask();
    struct stat st {};
    const bool replaces = ::stat(finalPath_.c_str(), &st) == 0;
    if (replaces) {
        refuseUnlessRegular(finalPath_, st);
        if (!userMayWrite(finalPath_, st)) {
            throw Error("Impossible de remplacer « " + shownName(finalPath_) +
                        " » : fichier protégé en écriture");
        }
        mode = st.st_mode & 0777;
    }
    if (policy_.temporaries == OutputPolicy::Temporaries::unnamedWherePossible)
        fd_ = openUnnamedFile(folder_, O_WRONLY, true);
    // Any refusal of an unnamed file (EOPNOTSUPP, EISDIR, EINVAL...) falls back to a named one,
    // whose own error, if any, is the one reported.
    if (fd_ < 0) {
        fd_ = openHiddenFile(folder_, O_WRONLY, tempPath_, slot_);
        if (fd_ < 0) throwFileError("créer", finalPath_, errno);
    }
    // The older file's owner and group where the system lets us give them (root replacing a
    // user's file); then its mode, which a change of owner may have cut.
    if (replaces) (void)!::fchown(fd_, st.st_uid, st.st_gid);
    ::fchmod(fd_, mode);
}

AtomicOutputFile::~AtomicOutputFile() {
    if (!committed_) discard();
}

void AtomicOutputFile::discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    tempPath_.clear();
    forgetTemporaryFile(slot_);
    slot_ = -1;
}

void writeAllToFile(int fd, const char* data, size_t n, const std::string& path) {
    if (fd < 0) throwFileError("écrire", path, EBADF);
    while (n != 0) {
        const ssize_t done = ::write(fd, data, n);
        if (done < 0) {
            if (errno == EINTR) continue;
            throwFileError("écrire", path, errno);
        }
        data += done;
        n -= static_cast<size_t>(done);
    }
}

void AtomicOutputFile::write(const char* data, size_t n) {
    writeAllToFile(fd_, data, n, finalPath_);
}

void AtomicOutputFile::closeFile() {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throwFileError("écrire", finalPath_, errno);
}

// Before any file is put in place: a file that will replace an older one is flushed to the disk
// (a power cut must not leave an empty file where the user's was); a new named file is closed.
void AtomicOutputFile::ready() {
    struct stat st {};
    replaces_ = ::lstat(finalPath_.c_str(), &st) == 0;
    if (!replaces_) {
        if (!tempPath_.empty()) closeFile();
        return;
    }
    if (::stat(finalPath_.c_str(), &st) == 0) refuseUnlessRegular(finalPath_, st);
    if (policy_.flush && fd_ >= 0 && ::fsync(fd_) != 0) throwFileError("écrire", finalPath_, errno);
}

// A file that will replace an older one gets the hidden name that it swaps with the older file's;
// a new file keeps no name until it is linked to its own.
void AtomicOutputFile::hide() {
    if (!replaces_) return;
    if (tempPath_.empty()) {
        const InterruptsHeld held;
        const std::string source = procPathOf(fd_);
        for (int attempt = 0;; ++attempt) {
            const std::string name = hiddenNameIn(folder_);
            if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) ==
                0) {
                tempPath_ = name;
                slot_ = registerTemporaryFile(tempPath_);
                break;
            }
            if (errno != EEXIST || attempt == 99) throwFileError("créer", finalPath_, errno);
        }
    }
    closeFile();
}

void AtomicOutputFile::place() {
    if (policy_.beforePlacing) policy_.beforePlacing(finalPath_);
    struct stat st {};
    if (::lstat(finalPath_.c_str(), &st) == 0 || errno != ENOENT)
        placeOverOlder();
    else
        placeNew();
}

// No file of the final name: the new file is linked straight to it (an unnamed file never had a
// name of its own) or renamed to it; a file that appeared meanwhile is exchanged instead.
void AtomicOutputFile::placeNew() {
    if (tempPath_.empty()) {
        if (::linkat(AT_FDCWD, procPathOf(fd_).c_str(), AT_FDCWD, finalPath_.c_str(),
                     AT_SYMLINK_FOLLOW) == 0) {
            placed_ = Placed::linkedNew;
            closeFile();
            return;
        }
        if (errno != EEXIST) throwFileError("créer", finalPath_, errno);
        return placeOverOlder();
    }
    if (::renameat2(AT_FDCWD, tempPath_.c_str(), AT_FDCWD, finalPath_.c_str(), RENAME_NOREPLACE) !=
        0) {
        if (errno == EEXIST) return placeOverOlder();
        if (!exchangeUnsupported(errno) || ::rename(tempPath_.c_str(), finalPath_.c_str()) != 0)
            throwFileError("créer", finalPath_, errno);
    }
    placed_ = Placed::linkedNew;
    tempPath_.clear();
    forgetTemporaryFile(slot_);
    slot_ = -1;
}

// The new file takes the older one's name and the older one the hidden name, in one step that
// can be taken back; where the file system refuses, a plain rename over it.
void AtomicOutputFile::placeOverOlder() {
    if (tempPath_.empty()) {
        // A file of the name appeared after the checks: flushed and given a hidden name first.
        ready();
        hide();
        if (!replaces_) return placeNew();
    }
    struct stat st {};
    if (::stat(finalPath_.c_str(), &st) == 0) refuseUnlessRegular(finalPath_, st);
    if (policy_.exchange) {
        if (::renameat2(AT_FDCWD, tempPath_.c_str(), AT_FDCWD, finalPath_.c_str(),
                        RENAME_EXCHANGE) == 0) {
            placed_ = Placed::exchanged;
            return;
        }
        if (errno == ENOENT && ::lstat(finalPath_.c_str(), &st) != 0) return placeNew();
        if (!exchangeUnsupported(errno)) throwFileError("remplacer", finalPath_, errno);
    }
    if (::rename(tempPath_.c_str(), finalPath_.c_str()) != 0)
        throwFileError("remplacer", finalPath_, errno);
    placed_ = Placed::renamed;
    tempPath_.clear();
    forgetTemporaryFile(slot_);
    slot_ = -1;
}

// Takes a file out of its place again: the older file gets its name back. A plain rename cannot
// be taken back. Should the exchange back fail, the hidden file holds the older bytes: it is
// kept, not removed.
void AtomicOutputFile::undo() noexcept {
    if (placed_ == Placed::exchanged) {
        if (::renameat2(AT_FDCWD, tempPath_.c_str(), AT_FDCWD, finalPath_.c_str(),
                        RENAME_EXCHANGE) != 0) {
            tempPath_.clear();
            forgetTemporaryFile(slot_);
            slot_ = -1;
        }
    } else if (placed_ == Placed::linkedNew) {
        ::unlink(finalPath_.c_str());
    }
    placed_ = Placed::no;
}

// The older file, under the hidden name since the exchange, goes.
void AtomicOutputFile::dropOlder() noexcept {
    if (placed_ == Placed::exchanged && !tempPath_.empty()) ::unlink(tempPath_.c_str());
    tempPath_.clear();
    forgetTemporaryFile(slot_);
    slot_ = -1;
    committed_ = true;
}

void AtomicOutputFile::commit() {
    AtomicOutputFile* self = this;
    commitOutputs({&self, 1});
}

void commitOutputs(std::span<AtomicOutputFile* const> files) {
    const InterruptsHeld held;
    for (AtomicOutputFile* f : files) {
        if (!f->committed_) f->ready();
    }
    // The hidden names last from here to the end: only the steps that swap names lie between.
    for (AtomicOutputFile* f : files) {
        if (!f->committed_) f->hide();
    }
    size_t placing = 0;
    try {
        for (; placing < files.size(); ++placing) {
            if (!files[placing]->committed_) files[placing]->place();
        }
    } catch (...) {
        for (size_t i = std::min(placing + 1, files.size()); i-- > 0;) {
            if (!files[i]->committed_) files[i]->undo();
        }
        throw;
    }
    std::vector<std::string> replacedIn;
    for (AtomicOutputFile* f : files) {
        if (f->replaces_ && f->policy_.flush &&
            std::find(replacedIn.begin(), replacedIn.end(), f->folder_) == replacedIn.end()) {
            replacedIn.push_back(f->folder_);
        }
    }
    for (const std::string& folder : replacedIn) syncFolder(folder);
    // The older files are held open while their hidden names go, so that freeing their blocks
    // (long for a large file) comes after the last hidden name is gone.
    std::vector<int> olderFiles;
    for (AtomicOutputFile* f : files) {
        if (f->placed_ != AtomicOutputFile::Placed::exchanged || f->tempPath_.empty()) continue;
        const int fd = ::open(f->tempPath_.c_str(), O_PATH | O_CLOEXEC);
        if (fd >= 0) olderFiles.push_back(fd);
    }
    for (AtomicOutputFile* f : files) f->dropOlder();
    for (const int fd : olderFiles) ::close(fd);
}

void refuseOutputOverInput(const std::string& inputPath, const std::string& outputPath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    bool same = fs::equivalent(fs::path(inputPath), fs::path(outputPath), ec);
    if (ec) {
        same = fs::weakly_canonical(fs::path(inputPath), ec) ==
               fs::weakly_canonical(fs::path(outputPath), ec);
    }
    if (same) {
        throw Error("Le fichier de sortie « " + shownName(outputPath) +
                    " » est le fichier d'entrée lui-même : commande refusée, rien n'a été écrit.");
    }
}

void removeFileIfPresent(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) throwFileError("supprimer", path, errno);
}

}  // namespace quarlex
