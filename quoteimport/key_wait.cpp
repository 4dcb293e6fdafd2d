#include "quoteimport/key_wait.hpp"

#include <termios.h>
#include <unistd.h>

namespace quoteimport {

void waitForKey() {
    char byte = 0;
    if (!::isatty(STDIN_FILENO)) {
        (void)::read(STDIN_FILENO, &byte, 1);
        return;
    }
    termios saved{};
    if (::tcgetattr(STDIN_FILENO, &saved) != 0) {
        return;
    }
    termios raw = saved;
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
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

}  // namespace quoteimport
