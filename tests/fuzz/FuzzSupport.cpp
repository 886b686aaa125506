/*
 * Gives the fuzz targets their failure exit, their work folder and the checks on what a command
 * leaves in it. The first call of workFolder() creates the folder, and every path and listing then
 * goes through that one place. An OutputFiles object must be built before the command runs,
 * because its constructor plants the earlier contents that checkUnchanged() later compares. Both
 * of its checks end in an exact comparison of the folder's names, so a stray temporary file fails
 * them as surely as a missing output.
 */
#include "fuzz/FuzzSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace quarlex::fuzz {

// abort() runs no atexit handlers, so the work folder stays on disk after a failed property.
void fail(const std::string& what) {
    std::fprintf(stderr, "\n*** Propriété non tenue : %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

namespace {

// An empty TMPDIR counts as unset. mkdtemp replaces the six X's inside the string itself, so the
// pattern must be writable and becomes the real path.
std::string makeWorkFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quarlex-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) fail("impossible de créer le dossier de travail " + pattern);
    return pattern;
}

}  // namespace

const std::string& workFolder() {
    // Never destroyed, so that the clean-up at exit can still use it.
    static const std::string* const folder = [] {
        const auto* f = new std::string(makeWorkFolder());
        // Registered inside the static's initialiser, hence once per process; by the time it runs
        // the initialiser is over, so calling workFolder() again just returns the name.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(workFolder(), ec);
        });
        return f;
    }();
    return *folder;
}

std::string workPath(const std::string& name) { return workFolder() + "/" + name; }

// Removes the entries but keeps the folder, whose name stays valid for the whole process.
void clearWorkFolder() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(workFolder(), ec)) {
        std::filesystem::remove_all(e.path(), ec);
    }
}

std::vector<std::string> workNames() {
    std::vector<std::string> names;
    DIR* d = ::opendir(workFolder().c_str());
    if (!d) fail("dossier de travail illisible");
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    // readdir gives no fixed order; checkFolderHolds() compares this list with a sorted one.
    std::sort(names.begin(), names.end());
    return names;
}

std::string readWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail("impossible de lire " + path);
    std::string out;
    char buf[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0) fail("erreur de lecture " + path);
        if (got == 0) break;
        out.append(buf, size_t(got));
    }
    ::close(fd);
    return out;
}

void writeWholeFile(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail("impossible d'écrire " + path);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) fail("erreur d'écriture " + path);
        // write may take fewer bytes than asked, so the next turn resumes after those already
        // written.
        done += size_t(n);
    }
    ::close(fd);
}

// lstat does not follow links, so even a dangling link counts as present.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

namespace {

// Without a slash, rfind gives npos, and npos + 1 wraps to 0: the whole path is kept.
std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

void checkFolderHolds(std::vector<std::string> expected, const std::string& when) {
    std::sort(expected.begin(), expected.end());
    // A name listed twice is still a single folder entry.
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    const std::vector<std::string> names = workNames();
    if (names != expected) {
        std::string list;
        for (const auto& n : names) list += " [" + n + "]";
        std::string want;
        for (const auto& n : expected) want += " [" + n + "]";
        fail(when + " : le dossier contient" + list + " au lieu de" + want);
    }
}

}  // namespace

OutputFiles::OutputFiles(std::vector<std::string> paths, unsigned earlierMask)
    : paths_(std::move(paths)) {
    for (size_t i = 0; i < paths_.size(); ++i) {
        Earlier e;
        // Bit i stands for paths_[i]: with three outputs, mask 5 plants the first and third and
        // leaves the second absent.
        if (earlierMask & (1u << i)) {
            e.has_value = true;
            // The content carries the file's own name, so two outputs swapped by a command would
            // be noticed.
            e.bytes = "ancien contenu de " + baseName(paths_[i]) + "\r\n";
            writeWholeFile(paths_[i], e.bytes);
        }
        // Pushed for absent outputs too, so that earlier_ and paths_ share their indexes.
        earlier_.push_back(std::move(e));
    }
}

void OutputFiles::checkUnchanged(const std::vector<std::string>& others,
                                 const std::string& message) const {
    std::vector<std::string> expected;
    for (const auto& o : others) expected.push_back(baseName(o));
    for (size_t i = 0; i < paths_.size(); ++i) {
        if (earlier_[i].has_value) {
            expected.push_back(baseName(paths_[i]));
            // Existence is tested first because readWholeFile() would otherwise stop on a missing
            // file with a less telling message.
            check(exists(paths_[i]) && readWholeFile(paths_[i]) == earlier_[i].bytes,
                  "commande refusée (" + message + ") mais " + paths_[i] + " a changé");
        } else {
            check(!exists(paths_[i]),
                  "commande refusée (" + message + ") mais " + paths_[i] + " a été créé");
        }
    }
    checkFolderHolds(expected, "après la commande refusée (" + message + ")");
}

// Compares names only; the contents are left to the caller.
void OutputFiles::checkOnly(const std::vector<std::string>& others,
                            const std::vector<std::string>& outputsKept) const {
    std::vector<std::string> expected;
    for (const auto& o : others) expected.push_back(baseName(o));
    for (const auto& o : outputsKept) expected.push_back(baseName(o));
    checkFolderHolds(expected, "après la commande réussie");
}

void checkMessage(const std::string& message) {
    check(!message.empty(), "message d'erreur vide");
    check(message.find('\n') == std::string::npos,
          "message d'erreur sur plusieurs lignes : " + message);
}

}  // namespace quarlex::fuzz
