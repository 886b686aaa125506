#include "common/AtomicOutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "common/Error.h"

namespace quarlex {

namespace {

// Folder part and file part of a path, split at its last '/'.
std::pair<std::string, std::string> splitPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

AtomicOutputFile::AtomicOutputFile(std::string finalPath) : finalPath_(std::move(finalPath)) {
    struct stat st {};
    if (::stat(finalPath_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        throwFileError("écrire", finalPath_, EISDIR);
    }
    auto [folder, file] = splitPath(finalPath_);
    std::string pattern = folder + "." + file + ".quarlex-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    fd_ = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd_ < 0) throwFileError("créer", finalPath_, errno);
    tempPath_.assign(buf.data());
    // mkostemp creates the file private to its owner; give it the mode of an ordinary new file.
    ::fchmod(fd_, 0666 & ~currentUmask());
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

void AtomicOutputFile::write(const char* data, size_t n) { writeAllToFile(fd_, data, n, finalPath_); }

void AtomicOutputFile::close() {
    if (fd_ < 0) return;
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
