/*
 * Ties a temporary file to an object: the constructor opens it, write() sends bytes to its
 * descriptor, and the destructor removes it.
 */
#include "psdl/ListFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/AtomicOutputFile.h"
#include "common/Error.h"

namespace quarlex {

ListFile::ListFile(std::string path) : path_(std::move(path)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) throwFileError("créer", path_, errno);
}

ListFile::~ListFile() {
    if (fd_ >= 0) ::close(fd_);
    ::unlink(path_.c_str());
}

void ListFile::write(const char* data, size_t n) { writeAllToFile(fd_, data, n, path_); }

void ListFile::close() {
    if (fd_ < 0) return;
    const int fd = fd_;
    // Cleared before closing, so that a failed close, which throws, is not followed by a second
    // one in the destructor.
    fd_ = -1;
    if (::close(fd) != 0) throwFileError("écrire", path_, errno);
}

}  // namespace quarlex
