/*
 * Creates temporary files, unnamed or under a hidden name, and deletes hidden ones whose process
 * has ended. The names are the only record of the owner: hiddenNameIn builds them and
 * ownerOnThisHost takes them apart with the same constants and host tag, so a change to one needs
 * the same change in the other, or leftovers are no longer recognised.
 */
#include "common/TemporaryFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "common/InterruptCleanup.h"

namespace quarlex {

namespace {

constexpr char kPrefix[] = ".quarlex-";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
constexpr int kSuffixLength = 6;
constexpr time_t kStaleAfterSeconds = 60;

// The host name with anything but letters, digits, '.' and '_' made '_': a name can then be cut
// at its dashes.
const std::string& hostTag() {
    static const std::string tag = [] {
        // Zeroed and passed one byte short, so the name ends in a null even when gethostname cuts
        // it.
        char host[HOST_NAME_MAX + 1] = {};
        if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return std::string("h");
        std::string t;
        for (const char* c = host; *c; ++c) {
            const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                               (*c >= '0' && *c <= '9') || *c == '.' || *c == '_';
            t.push_back(plain ? *c : '_');
        }
        return t;
    }();
    return tag;
}

std::string suffix() {
    static uint64_t counter = 0;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The counter changes the mix even for two calls at the same clock reading. A clash with an
    // existing name is still possible and is left to O_EXCL in openHiddenFile.
    uint64_t x = (uint64_t(::getpid()) << 40) ^ uint64_t(now.tv_nsec) ^
                 (uint64_t(now.tv_sec) << 20) ^ (++counter * 0x9E3779B97F4A7C15ull);
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string s;
    for (int i = 0; i < kSuffixLength; ++i, x /= 62) s.push_back(letters[x % 62]);
    return s;
}

std::string withSlash(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

// The process id a hidden name of this host carries, or -1 for any other name.
pid_t ownerOnThisHost(const std::string& name) {
    if (name.compare(0, kPrefixLength, kPrefix) != 0) return -1;
    const std::string& host = hostTag();
    // For host "pc" and ".quarlex-pc-1234-AbCdEf" (23 characters), pidStart is 9 + 2 + 1 = 12, the
    // second dash is at 23 - 6 - 1 = 16, and the digits are the four between. The shortest name
    // accepted has one digit, a dash and the suffix after pidStart.
    const size_t pidStart = kPrefixLength + host.size() + 1;
    if (name.size() < pidStart + 2 + kSuffixLength ||
        name.compare(kPrefixLength, host.size(), host) != 0 || name[pidStart - 1] != '-' ||
        name[name.size() - kSuffixLength - 1] != '-') {
        return -1;
    }
    const std::string digits = name.substr(pidStart, name.size() - kSuffixLength - 1 - pidStart);
    // Ten digits are enough for INT32_MAX and cannot overflow atoll; larger values are refused
    // below, as is 0, which kill would take for the caller's process group.
    if (digits.empty() || digits.size() > 10 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    const long long pid = std::atoll(digits.c_str());
    return pid > 0 && pid <= INT32_MAX ? static_cast<pid_t>(pid) : -1;
}

// Signal 0 delivers nothing and only checks. A failure with EPERM means that the process lives
// under another user, so ESRCH alone counts as gone.
bool processIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::string folderOfPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

int openUnnamedFile(const std::string& folder, int accessFlags, bool withName) {
#ifdef O_TMPFILE
    const int fd = ::open(folder.c_str(), O_TMPFILE | accessFlags | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    // The later link goes through this /proc path; where /proc is not mounted the file could never
    // get its name.
    if (withName && ::access(("/proc/self/fd/" + std::to_string(fd)).c_str(), F_OK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
#else
    (void)folder, (void)accessFlags, (void)withName;
    return -1;
#endif
}

std::string hiddenNameIn(const std::string& folder) {
    return withSlash(folder) + kPrefix + hostTag() + "-" + std::to_string(::getpid()) + "-" +
           suffix();
}

int openHiddenFile(const std::string& folder, int accessFlags, std::string& path, int& slot) {
    const InterruptsHeld held;  // the name is recorded before a signal can act
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = hiddenNameIn(folder);
        const int fd = ::open(name.c_str(), accessFlags | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            path = name;
            slot = registerTemporaryFile(path);
            return fd;
        }
        // Only a name already taken is worth another try: a missing folder or a refused permission
        // would fail the same way for each name.
        if (errno != EEXIST) return -1;
    }
    return -1;
}

void removeStaleHiddenFiles(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const pid_t owner = ownerOnThisHost(name);
        if (owner < 0 || owner == ::getpid() || !processIsGone(owner)) continue;
        struct stat st {};
        // The entry itself is examined, not what a link points to, so a symbolic link fails the
        // regular file test and stays. So does a file exactly 60 seconds old, or one dated in the
        // future.
        if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || now - st.st_mtime <= kStaleAfterSeconds) {
            continue;
        }
        ::unlinkat(::dirfd(dir), name.c_str(), 0);
    }
    ::closedir(dir);
}

}  // namespace quarlex
