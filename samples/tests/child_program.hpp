#pragma once
// Runs a program as a child process in a given working directory and collects what it
// writes, as the workbench's chart build starts chartables.

#include <filesystem>
#include <string>
#include <vector>

namespace samples_test {

struct ChildResult {
    int exitCode = -1;   // low 8 bits of the exit status; -1 if the child did not exit
    std::string output;  // standard output and standard error, interleaved
};

ChildResult runChild(const std::string& program, const std::vector<std::string>& arguments,
                     const std::filesystem::path& workingDirectory);

}  // namespace samples_test
