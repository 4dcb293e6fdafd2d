#include "quoteimport/key_wait.hpp"

#include <termios.h>
#include <unistd.h>

#include "platform/console/terminal_guard.hpp"

namespace quoteimport {

void waitForKey() {
    char byte = 0;
    if (!::isatty(STDIN_FILENO)) {
        (void)::read(STDIN_FILENO, &byte, 1);
        return;
    }
    // Ctrl+C or a hang-up in the wait must not leave the terminal without echo for whatever
    // runs after us.
    const console::TerminalModesKept kept(STDIN_FILENO);
    if (!kept.kept()) {
        return;
    }
    termios raw = kept.modes();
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
}

}  // namespace quoteimport
