#pragma once
// Puts the terminal back as the user had it on every way out of the program: a normal
// exit, an uncaught exception and the signals that end a process. The signal path uses
// only async-signal-safe calls: it writes a prepared reset sequence, restores the saved
// terminal modes and re-raises the signal with its default action.

#include <termios.h>

#include <string>

namespace console {

// Arms the guard. restore() runs at exit and on std::terminate (without one the modes saved
// in `saved` are set on ttyFd again); the signal path writes resetSequence to outFd and sets
// the saved modes on ttyFd.
void armTerminalGuard(void (*restore)(), int outFd, int ttyFd, const termios& saved,
                      std::string resetSequence);
// Disarms it again (the console closed normally); the signals get back the handlers they had
// before it was armed.
void disarmTerminalGuard();

// While a child program has the terminal, Ctrl+C and Ctrl+\ are the child's: the program
// itself keeps running. A handler that does nothing (rather than ignoring the signals)
// lets a child started meanwhile get the default action back when it executes.
void holdInterruptsForChild(bool hold);

// For a program that shows no screen of its own and changes the terminal's modes only for a
// moment (a key wait without echo): the modes as they are now come back when this ends, and
// on every way out of the program meanwhile, Ctrl+C and a hang-up included.
class TerminalModesKept {
  public:
    explicit TerminalModesKept(int ttyFd);
    ~TerminalModesKept();
    TerminalModesKept(const TerminalModesKept&) = delete;
    TerminalModesKept& operator=(const TerminalModesKept&) = delete;

    // False when ttyFd is no terminal: then nothing is kept or guarded.
    bool kept() const { return kept_; }
    // The modes kept, to start the changed ones from.
    const termios& modes() const { return modes_; }

  private:
    int ttyFd_;
    termios modes_{};
    bool kept_ = false;
};

}  // namespace console
