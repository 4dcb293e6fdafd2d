#pragma once
// A condition that ends the workbench: one line for standard output and the exit code.
// Operations return it as a value; the program's edge prints the line and exits.

#include <expected>
#include <iostream>
#include <string>

#include "runtime/formats/file_error.hpp"

namespace workbench {

inline constexpr int kExitBadFile = 2;    // a settings, list or profit file that cannot be read
inline constexpr int kExitIoError = 101;  // a file that could not be created, written or closed

struct Fatal {
    int exitCode = 1;
    std::string line;
};

template <typename T>
using OrFatal = std::expected<T, Fatal>;

inline std::unexpected<Fatal> ioFailure(const formats::FileError& error) {
    return std::unexpected(Fatal{kExitIoError, "I/O ERROR: " + error.message()});
}

// Writes the line to standard output and gives the exit code to return from main.
inline int report(const Fatal& fatal) {
    std::cout << fatal.line << std::endl;
    return fatal.exitCode;
}

}  // namespace workbench
