#include "quoteimport/key_wait.hpp"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <iterator>

namespace quoteimport {

namespace {

// The terminal's own mode while the key wait has it changed: Ctrl+C or a hang-up in the wait
// must not leave the terminal without echo for whatever runs after us.
termios savedMode{};
constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

void restoreAndEnd(int signal) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

void waitForKey() {
    char byte = 0;
    if (!::isatty(STDIN_FILENO)) {
        (void)::read(STDIN_FILENO, &byte, 1);
        return;
    }
    if (::tcgetattr(STDIN_FILENO, &savedMode) != 0) {
        return;
    }
    struct sigaction restoring {};
    restoring.sa_handler = restoreAndEnd;
    sigemptyset(&restoring.sa_mask);
    struct sigaction previous[std::size(kEndingSignals)];
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        ::sigaction(kEndingSignals[i], &restoring, &previous[i]);
    }
    termios raw = savedMode;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    (void)::read(STDIN_FILENO, &byte, 1);
    // The rest of an escape sequence arrives at once; a tenth of a second is plenty.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 1;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    char rest[16];
    while (::read(STDIN_FILENO, rest, sizeof rest) > 0) {
    }
    ::tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        ::sigaction(kEndingSignals[i], &previous[i], nullptr);
    }
}

}  // namespace quoteimport
