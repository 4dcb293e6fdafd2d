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
        ssize_t ignored = ::write(s.outFd, s.reset.data(), s.reset.size());
        (void)ignored;
        ::tcsetattr(s.ttyFd, TCSANOW, &s.saved);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void onInterruptWhileAway(int) {}

void install(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

void restoreNow() {
    GuardState& s = state();
    if (s.armed && s.restore != nullptr) {
        s.armed = 0;
        s.restore();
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
    if (!s.atexitRegistered) {
        std::atexit(restoreNow);
        s.atexitRegistered = true;
    }
    s.previousTerminate = std::set_terminate(onTerminate);
    for (int sig : kFatalSignals) {
        install(sig, onSignal);
    }
    s.armed = 1;
}

void disarmTerminalGuard() {
    GuardState& s = state();
    s.armed = 0;
    for (int sig : kFatalSignals) {
        std::signal(sig, SIG_DFL);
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

}  // namespace console
