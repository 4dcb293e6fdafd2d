/*
 * Puts the controlling terminal on descriptor 0 and keeps a duplicate of the original input, from
 * which giveBack restores it.
 */
#include "workbench/shell/standard_input.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace workbench {

StandardInputFromTerminal::StandardInputFromTerminal() {
    if (::isatty(STDIN_FILENO)) {
        return;
    }
    const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0) {
        return;
    }
    saved_ = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0 && ::dup2(tty, STDIN_FILENO) < 0) {
        ::close(saved_);
        saved_ = -1;
    }
    ::close(tty);
}

void StandardInputFromTerminal::giveBack() {
    if (saved_ >= 0) {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
        // With this reset, a later call, such as the destructor's, does nothing.
        saved_ = -1;
    }
}

}  // namespace workbench
