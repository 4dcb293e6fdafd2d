/*
 * Starts a program with fork and execv, with its output and errors sent into one pipe. The parent
 * reads that pipe to its end and then waits for the child. Failures to start come back in the
 * result, not as exceptions.
 */
#include "samples/tests/child_program.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace samples_test {

ChildResult runChild(const std::string& program, const std::vector<std::string>& arguments,
                     const std::filesystem::path& workingDirectory) {
    std::vector<std::string> argvText;
    argvText.push_back(program);
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    // These pointers refer into argvText, which must stay unchanged until execv. The list ends
    // with a null pointer, as execv requires.
    std::vector<char*> argv;
    for (auto& text : argvText) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    const std::string directory = workingDirectory.string();

    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return {-1, "pipe failed"};
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return {-1, "fork failed"};
    }
    if (pid == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::dup2(pipeEnds[1], STDERR_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        // A failed chdir shows up as exit code 126, a failed execv as 127.
        if (::chdir(directory.c_str()) != 0) {
            ::_exit(126);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }

    ::close(pipeEnds[1]);
    ChildResult result;
    char buffer[4096];
    // Reading comes before waitpid because a child that fills the pipe blocks until someone reads
    // it.
    for (;;) {
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n > 0) {
            result.output.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(pipeEnds[0]);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal keeps the default exit code of -1.
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}

}  // namespace samples_test
