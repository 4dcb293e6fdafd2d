#pragma once
// Puts the terminal back as the user had it on every way out of the program: a normal
// exit, an uncaught exception and the signals that end a process. The signal path uses
// only async-signal-safe calls: it writes a prepared reset sequence, restores the saved
// terminal modes and re-raises the signal with its default action.

#include <termios.h>

#include <string>

namespace console {

// Arms the guard. restore() runs at exit and on std::terminate; the signal path writes
// resetSequence to outFd and sets the modes saved in `saved` on ttyFd.
void armTerminalGuard(void (*restore)(), int outFd, int ttyFd, const termios& saved,
                      std::string resetSequence);
// Disarms it again (the console closed normally).
void disarmTerminalGuard();

// While a child program has the terminal, Ctrl+C and Ctrl+\ are the child's: the program
// itself keeps running. A handler that does nothing (rather than ignoring the signals)
// lets a child started meanwhile get the default action back when it executes.
void holdInterruptsForChild(bool hold);

}  // namespace console
