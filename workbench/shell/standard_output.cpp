/*
 * Puts the controlling terminal on descriptor 1 and keeps a duplicate of the redirected output for
 * giveBack to restore.
 */
#include "workbench/shell/standard_output.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace workbench {

StandardOutputOnTerminal::StandardOutputOnTerminal() {
    if (::isatty(STDOUT_FILENO)) {
        return;
    }
    const int tty = ::open("/dev/tty", O_WRONLY | O_CLOEXEC);
    if (tty < 0) {
        return;
    }
    saved_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0 && ::dup2(tty, STDOUT_FILENO) < 0) {
        ::close(saved_);
        saved_ = -1;
    }
    ::close(tty);
}

void StandardOutputOnTerminal::giveBack() {
    // Both buffers are emptied before the descriptor changes, or session text still held in them
    // would end up in the redirection.
    std::cout.flush();
    std::fflush(stdout);
    if (saved_ >= 0) {
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
}

}  // namespace workbench
