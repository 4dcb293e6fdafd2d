/*
 * Runs an outside program to its end and reports its exit code, or why it could not start. Both
 * public calls go through spawn() and differ only in whether a pipe sits between the child's
 * standard output and ours. With the pipe, output is copied on until end of file and only then is
 * the child waited for; waiting first could hang on a child blocked by a full pipe.
 */
#include "quoteimport/child_process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

extern char** environ;

namespace quoteimport {

namespace {

int dosStartError(int error) {
    switch (error) {
        case ENOENT:
            return 2;
        case ENOTDIR:
            return 3;
        case ENOMEM:
            return 8;
        default:
            return 5;
    }
}

// The pointers borrow the strings' own buffers, so program and args must outlive the result.
std::vector<char*> argv(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> out;
    out.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) {
        out.push_back(const_cast<char*>(a.c_str()));
    }
    out.push_back(nullptr);
    return out;
}

// Gives 0 for a child ended by a signal and for a failed wait; an interrupted wait is repeated.
int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return 0;
        }
    }
    return WIFEXITED(status) ? (WEXITSTATUS(status) & 0xFF) : 0;
}

// A write may take only part of the data, hence the loop. On an error the rest is dropped, and
// spawn() still goes on draining the child.
void writeAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<std::size_t>(size));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        data += n;
        size -= n;
    }
}

ChildResult spawn(const std::string& program, const std::vector<std::string>& args,
                  bool watchOutput) {
    // Text still in our stdio buffers must come out before anything the child prints.
    std::fflush(nullptr);
    ChildResult result;
    int pipeFds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (watchOutput) {
        // Close-on-exec keeps both pipe ends out of the child; the copy made by dup2 as its
        // standard output stays open.
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            result.startError = dosStartError(errno);
            return result;
        }
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    }
    auto av = argv(program, args);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, av.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Our write end has to go before reading, or the read loop would never see end of file.
    if (watchOutput) {
        ::close(pipeFds[1]);
    }
    if (error != 0) {
        if (watchOutput) {
            ::close(pipeFds[0]);
        }
        result.startError = dosStartError(error);
        return result;
    }
    if (watchOutput) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            result.wroteOutput = true;
            result.lastOutput = buffer[n - 1];
            writeAll(STDOUT_FILENO, buffer, n);
        }
        ::close(pipeFds[0]);
    }
    result.exitCode = waitFor(pid);
    return result;
}

}  // namespace

ChildResult runChild(const std::string& program, const std::vector<std::string>& args) {
    return spawn(program, args, false);
}

ChildResult runChildWatchingOutput(const std::string& program,
                                   const std::vector<std::string>& args) {
    return spawn(program, args, true);
}

}  // namespace quoteimport
