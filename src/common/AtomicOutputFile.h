// An output file that appears under its final name only when the command succeeded. On Linux the
// bytes go to an unnamed file in the output's folder (nothing is left even if the program is
// killed); where the folder refuses unnamed files, to a hidden named one from the start, removed
// on an interrupt. The outputs of one run are put in place together by commitOutputs(): all or
// none. If the commit is never reached an older file of the final name stays as it was.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "common/ByteIo.h"

namespace quarlex {

// How a run's output files are made and put in place: the usual way, or as on a folder or file
// system that refuses unnamed files or the exchange of two names (the fault tests choose).
struct OutputPolicy {
    enum class Temporaries { unnamedWherePossible, named };
    Temporaries temporaries = Temporaries::unnamedWherePossible;
    bool exchange = true;  // false: plain renames, as where the file system refuses exchanges
    // false: a file that replaces an older one is not flushed to the disk first (for the fuzz
    // targets, whose files are thrown away at once).
    bool flush = true;
    // Runs just before each output is put in place under its final name (the fault tests change
    // the folder there).
    std::function<void(const std::string& finalPath)> beforePlacing;
};

class AtomicOutputFile final : public ByteSink {
  public:
    // Refuses a final path that is a folder or anything else but a regular file (or a link to
    // one), and an older file the user may not write; the new file gets the permission bits and
    // owner of the older one, or those of an ordinary new file.
    explicit AtomicOutputFile(std::string finalPath, const OutputPolicy& policy = {});
    ~AtomicOutputFile() override;
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

    void write(const char* data, size_t n) override;
    // Puts this file alone in place (commitOutputs of one file).
    void commit();
    const std::string& path() const { return finalPath_; }
    // The hidden name: empty while an unnamed file is being written.
    const std::string& temporaryPath() const { return tempPath_; }

  private:
    friend void commitOutputs(std::span<AtomicOutputFile* const> files);
    enum class Placed { no, linkedNew, exchanged, renamed };

    void ready();
    void hide();
    void place();
    void placeNew();
    void placeOverOlder();
    void undo() noexcept;
    void dropOlder() noexcept;
    void closeFile();
    void discard() noexcept;

    std::string finalPath_;
    std::string folder_;
    OutputPolicy policy_;
    std::string tempPath_;
    int fd_ = -1;
    int slot_ = -1;          // the interrupt clean-up's record of tempPath_
    bool replaces_ = false;  // an older file (or link) of the final name is there at the commit
    Placed placed_ = Placed::no;
    bool committed_ = false;
};

// Puts every file in place under its final name, or none: each new file is exchanged with the
// older one of its name (a file with no older one is linked straight to its name), and on a
// failure the ones already in place are exchanged back before the error is reported; the older
// files are removed only once every new one is in place. Where the file system refuses the
// exchange, the remaining files are renamed over their names after every check. Interrupts wait.
void commitOutputs(std::span<AtomicOutputFile* const> files);

// Writes all n bytes to an open file or throws an Error naming path.
void writeAllToFile(int fd, const char* data, size_t n, const std::string& path);

// Refuses, with an Error, a command whose output would replace its own input file.
void refuseOutputOverInput(const std::string& inputPath, const std::string& outputPath);

// Removes a file if it exists; a missing file is not an error.
void removeFileIfPresent(const std::string& path);

}  // namespace quarlex
