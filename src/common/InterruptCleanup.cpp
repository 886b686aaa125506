#include "common/InterruptCleanup.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace quarlex {

namespace {

// A command has at most a handful of outputs open at once; windows and tests may hold more.
constexpr int kSlots = 32;

enum SlotState : int { kFree = 0, kFilling = 1, kLive = 2 };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

Slot g_slots[kSlots];
// How many holds are open, and a signal that came during one. The mask alone would not do: a
// signal blocked on one thread is delivered to another.
std::atomic<int> g_holds{0};
std::atomic<int> g_pendingSignal{0};

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots");

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

[[noreturn]] void removeTemporariesAndExit(int sig) {
    for (Slot& s : g_slots) {
        if (s.state.load(std::memory_order_acquire) == kLive) ::unlink(s.path);
    }
    ::_exit(128 + sig);
}

extern "C" void onInterrupt(int sig) {
    if (g_holds.load(std::memory_order_acquire) != 0) {
        g_pendingSignal.store(sig, std::memory_order_release);
        return;
    }
    removeTemporariesAndExit(sig);
}

sigset_t interruptSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kSignals) sigaddset(&set, sig);
    return set;
}

}  // namespace

void installInterruptCleanup() {
    for (int sig : kSignals) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        action.sa_mask = interruptSignals();  // one signal at a time runs the clean-up
        action.sa_flags = SA_RESTART;         // a held signal must not fail a read or write
        ::sigaction(sig, &action, nullptr);
    }
}

int registerTemporaryFile(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!g_slots[i].state.compare_exchange_strong(expected, kFilling,
                                                      std::memory_order_acquire))
            continue;
        std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
        g_slots[i].state.store(kLive, std::memory_order_release);
        return i;
    }
    return -1;
}

void forgetTemporaryFile(int slot) {
    if (slot >= 0 && slot < kSlots) g_slots[slot].state.store(kFree, std::memory_order_release);
}

InterruptsHeld::InterruptsHeld() {
    const sigset_t set = interruptSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
    g_holds.fetch_add(1, std::memory_order_acq_rel);
}

InterruptsHeld::~InterruptsHeld() {
    if (g_holds.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        if (const int sig = g_pendingSignal.exchange(0)) removeTemporariesAndExit(sig);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace quarlex
