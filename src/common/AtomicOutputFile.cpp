#include "common/AtomicOutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "common/Error.h"
#include "common/InterruptCleanup.h"

namespace quarlex {

namespace {

bool g_namedTemporariesOnly = false;

// The part of a path up to and with its last '/', or "" for a bare name.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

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

// ".quarlex-" and six letters or digits: the same length whatever the output's name.
std::string hiddenName() {
    static uint64_t counter = 0;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    uint64_t x = (uint64_t(::getpid()) << 40) ^ uint64_t(now.tv_nsec) ^
                 (uint64_t(now.tv_sec) << 20) ^ (++counter * 0x9E3779B97F4A7C15ull);
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = ".quarlex-";
    for (int i = 0; i < 6; ++i, x /= 62) name.push_back(letters[x % 62]);
    return name;
}

std::string procPathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

void AtomicOutputFile::useNamedTemporariesForTesting(bool named) { g_namedTemporariesOnly = named; }

AtomicOutputFile::AtomicOutputFile(std::string finalPath)
    : finalPath_(std::move(finalPath)), folder_(folderOf(finalPath_)) {
    mode_t mode = 0666 & ~currentUmask();
    struct stat st {};
    const bool replaces = ::stat(finalPath_.c_str(), &st) == 0;
    if (replaces) {
        if (S_ISDIR(st.st_mode)) throwFileError("écrire", finalPath_, EISDIR);
        if (!userMayWrite(finalPath_, st)) {
            throw Error("Impossible de remplacer « " + finalPath_ +
                        " » : fichier protégé en écriture");
        }
        mode = st.st_mode & 0777;
    }
    if (!g_namedTemporariesOnly) {
        // Unnamed until close(); it is given a name through /proc, so without /proc it is not used.
        fd_ =
            ::open(folder_.empty() ? "." : folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd_ >= 0 && ::access(procPathOf(fd_).c_str(), F_OK) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    // Any refusal of an unnamed file (EOPNOTSUPP, EISDIR, EINVAL...) falls back to a named one,
    // whose own error, if any, is the one reported.
    if (fd_ < 0) openNamedTemporary();
    // The older file's owner and group where the system lets us give them (root replacing a
    // user's file); then its mode, which a change of owner may have cut.
    if (replaces) (void)!::fchown(fd_, st.st_uid, st.st_gid);
    ::fchmod(fd_, mode);
}

void AtomicOutputFile::openNamedTemporary() {
    std::string pattern = folder_ + ".quarlex-XXXXXX";
    const InterruptsHeld held;
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) throwFileError("créer", finalPath_, errno);
    tempPath_ = pattern;
    slot_ = registerTemporaryFile(tempPath_);
}

void AtomicOutputFile::nameUnnamedFile() {
    const std::string source = procPathOf(fd_);
    const InterruptsHeld held;
    for (int attempt = 0;; ++attempt) {
        const std::string name = folder_ + hiddenName();
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            tempPath_ = name;
            slot_ = registerTemporaryFile(tempPath_);
            return;
        }
        if (errno != EEXIST || attempt == 99) throwFileError("créer", finalPath_, errno);
    }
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

void AtomicOutputFile::close() {
    if (fd_ < 0) return;
    if (tempPath_.empty()) nameUnnamedFile();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throwFileError("écrire", finalPath_, errno);
}

void AtomicOutputFile::commit() {
    if (committed_) return;
    close();
    if (::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
        throwFileError("remplacer", finalPath_, errno);
    }
    forgetTemporaryFile(slot_);
    slot_ = -1;
    committed_ = true;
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
        throw Error("Le fichier de sortie « " + outputPath +
                    " » est le fichier d'entrée lui-même : commande refusée, rien n'a été écrit.");
    }
}

void removeFileIfPresent(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) throwFileError("supprimer", path, errno);
}

}  // namespace quarlex
