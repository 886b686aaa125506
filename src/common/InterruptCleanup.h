// The named temporary files that exist right now, removed when the program is interrupted
// (SIGINT, SIGTERM, SIGHUP) before it exits with 128 + the signal: a fixed table that the signal
// handler reads without allocating or locking.
#pragma once

#include <csignal>
#include <string>

namespace quarlex {

// Installs the handler for the three signals; a signal that was ignored at start stays ignored
// (a run under nohup keeps running when its terminal goes).
void installInterruptCleanup();

// Records a temporary file's name; returns its slot, or -1 when the table is full or the name too
// long to hold (the file is then only removed by its owner).
int registerTemporaryFile(const std::string& path);
// Forgets a slot (the file has been renamed or removed); -1 is ignored.
void forgetTemporaryFile(int slot);

// Holds the three signals back for its lifetime, so that a file is never created without being
// recorded, nor recorded after it is gone, and a set of outputs is renamed whole; a signal that
// came meanwhile, on any thread, is acted on at the end. Holds nest.
class InterruptsHeld {
  public:
    InterruptsHeld();
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

  private:
    sigset_t previous_;
};

}  // namespace quarlex
