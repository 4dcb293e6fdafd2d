/*
 * Keeps one process-wide record of how to put a terminal back, and hooks it into normal exit,
 * std::terminate and the fatal signals. Arming fills the record, installs the hooks and sets the
 * armed flag last; whichever way out comes first clears the flag, so a later one finds nothing
 * left to do. Disarming puts the earlier handlers back, and TerminalModesKept wraps the pair in a
 * scope.
 */
#include "platform/console/terminal_guard.hpp"

#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <exception>

namespace console {

namespace {

constexpr std::array kFatalSignals = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGABRT,
                                      SIGSEGV, SIGBUS,  SIGFPE, SIGILL};

// Read by the signal handler: filled before the handlers go in, never changed while armed.
struct GuardState {
    volatile sig_atomic_t armed = 0;
    void (*restore)() = nullptr;
    int outFd = -1;
    int ttyFd = -1;
    termios saved{};
    std::string reset;
    std::array<struct sigaction, kFatalSignals.size()> previous{};
    std::terminate_handler previousTerminate = nullptr;
    bool atexitRegistered = false;
};

GuardState& state() {
    static GuardState s;
    return s;
}

void onSignal(int sig) {
    GuardState& s = state();
    if (s.armed) {
        s.armed = 0;
        if (!s.reset.empty()) {
            ssize_t ignored = ::write(s.outFd, s.reset.data(), s.reset.size());
            (void)ignored;
        }
        ::tcsetattr(s.ttyFd, TCSANOW, &s.saved);
    }
    // The signal is blocked while its own handler runs, so the raise stays pending and the default
    // action ends the process once this handler returns.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void onInterruptWhileAway(int) {}

void install(int sig, void (*handler)(int), struct sigaction* previous = nullptr) {
    // The zeroed flags leave SA_RESTART out, so a blocking call such as waitpid fails with EINTR
    // when a caught signal interrupts it.
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, previous);
}

void restoreNow() {
    GuardState& s = state();
    if (!s.armed) {
        return;
    }
    s.armed = 0;
    if (s.restore != nullptr) {
        s.restore();
    } else {
        ::tcsetattr(s.ttyFd, TCSANOW, &s.saved);
    }
}

void onTerminate() {
    restoreNow();
    std::terminate_handler previous = state().previousTerminate;
    if (previous != nullptr) {
        previous();
    }
    std::abort();
}

}  // namespace

void armTerminalGuard(void (*restore)(), int outFd, int ttyFd, const termios& saved,
                      std::string resetSequence) {
    GuardState& s = state();
    s.restore = restore;
    s.outFd = outFd;
    s.ttyFd = ttyFd;
    s.saved = saved;
    s.reset = std::move(resetSequence);
    // An exit hook cannot be taken back, so it is registered once and relies on the armed flag.
    // The state is constructed before the registration and so outlives the hook.
    if (!s.atexitRegistered) {
        std::atexit(restoreNow);
        s.atexitRegistered = true;
    }
    s.previousTerminate = std::set_terminate(onTerminate);
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        install(kFatalSignals[i], onSignal, &s.previous[i]);
    }
    s.armed = 1;
}

void disarmTerminalGuard() {
    GuardState& s = state();
    s.armed = 0;
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        sigaction(kFatalSignals[i], &s.previous[i], nullptr);
    }
    std::set_terminate(s.previousTerminate);
}

void holdInterruptsForChild(bool hold) {
    if (!state().armed) {
        return;
    }
    for (int sig : {SIGINT, SIGQUIT}) {
        install(sig, hold ? onInterruptWhileAway : onSignal);
    }
}

TerminalModesKept::TerminalModesKept(int ttyFd) : ttyFd_(ttyFd) {
    kept_ = ::isatty(ttyFd_) && ::tcgetattr(ttyFd_, &modes_) == 0;
    if (kept_) {
        armTerminalGuard(nullptr, -1, ttyFd_, modes_, "");
    }
}

TerminalModesKept::~TerminalModesKept() {
    // The modes go back while the guard is still armed, so a signal arriving just before this call
    // still restores them.
    if (kept_) {
        ::tcsetattr(ttyFd_, TCSANOW, &modes_);
        disarmTerminalGuard();
    }
}

}  // namespace console
