#pragma once
// One chartable compile: Free Pascal in a scratch directory of its own, so that no object or
// unit file lands beside the sources, then the program copied to its place.

#include <string>
#include <vector>

#include "tools/tpc/command_tail.hpp"

namespace tpc {

struct Toolchain {
    std::string fpc;                       // the Free Pascal compiler program
    std::string unitDirectory;             // OPROCEDU unit and liboprocedu.a
    std::vector<std::string> libraryDirs;  // where the linker finds the C++ run-time library
};

// The arguments for fpc (without the program name itself).
std::vector<std::string> fpcArguments(const Toolchain& toolchain, const std::string& source,
                                      const std::string& scratchDirectory,
                                      const std::string& program);

// Compiles; the compiler's messages go to the terminal. Returns the driver's exit code: 0
// only when the program stands at request.outputPath.
int compileChartable(const CompileRequest& request, const Toolchain& toolchain);

}  // namespace tpc
