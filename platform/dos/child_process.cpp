#include "platform/dos/child_process.hpp"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace dos {

namespace {

bool directoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int startErrorFor(int errorNumber, const std::string& program) {
    switch (errorNumber) {
        case ENOENT: {
            const auto slash = program.rfind('/');
            const std::string directory =
                slash == std::string::npos ? "." : program.substr(0, slash + 1);
            return directoryExists(directory) ? kErrorFileNotFound : kErrorPathNotFound;
        }
        case ENOTDIR:
            return kErrorPathNotFound;
        case ENOMEM:
        case E2BIG:
            return kErrorNotEnoughMemory;
        default:
            return kErrorAccessDenied;
    }
}

ChildOutcome SystemProcessRunner::run(const std::string& program,
                                      const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);

    if (handoff_ != nullptr) {
        handoff_->suspend();
    }
    pid_t pid = 0;
    const int spawnError =
        ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    ChildOutcome outcome;
    if (spawnError != 0) {
        outcome.startError = startErrorFor(spawnError, program);
    } else {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status)) {
            outcome.exitCode = WEXITSTATUS(status) & 0xFF;
        } else if (WIFSIGNALED(status)) {
            outcome.exitCode = (128 + WTERMSIG(status)) & 0xFF;
        }
    }
    if (handoff_ != nullptr) {
        handoff_->resume();
    }
    return outcome;
}

ChildOutcome RecordingProcessRunner::run(const std::string& program,
                                         const std::vector<std::string>& arguments) {
    starts.push_back({program, arguments});
    if (passOn_ != nullptr) {
        return passOn_->run(program, arguments);
    }
    if (outcomes.empty()) {
        return {};
    }
    const ChildOutcome next = outcomes.front();
    outcomes.erase(outcomes.begin());
    return next;
}

}  // namespace dos
