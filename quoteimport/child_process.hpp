#pragma once
// Starting an outside program and waiting for it: a program path and an argument vector,
// never a shell, no search along PATH. The working directory and environment are inherited.

#include <string>
#include <vector>

namespace quoteimport {

struct ChildResult {
    int exitCode = 0;    // low 8 bits of the child's exit status
    int startError = 0;  // DOS style: 2 not found, 3 path not found, 8 no memory, 5 otherwise
    bool wroteOutput = false;
    char lastOutput = 0;  // the last byte it wrote to standard output
};

// The child owns the terminal while it runs.
ChildResult runChild(const std::string& program, const std::vector<std::string>& args);

// The child's standard output passes through this process to its own standard output, so
// that we see where the child left the cursor.
ChildResult runChildWatchingOutput(const std::string& program,
                                   const std::vector<std::string>& args);

}  // namespace quoteimport
