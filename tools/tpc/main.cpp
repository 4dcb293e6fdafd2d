// tpc: the chartable compiler the workbench starts with the command tail
// " /E <chartables path> <source path>". See README.md in runtime/pascal.
//
// Environment: OPROCEDU_UNITS (the unit's directory, see unit_search.hpp), TPC_FPC (the Free
// Pascal compiler program, default the one found when this driver was built).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/tpc/command_tail.hpp"
#include "tools/tpc/compile.hpp"
#include "tools/tpc/unit_search.hpp"

namespace {

std::string programDirectory() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.parent_path().string();
}

std::string fpcProgram() {
    const char* chosen = std::getenv("TPC_FPC");
    if (chosen != nullptr && *chosen != '\0') {
        return chosen;
    }
    return TPC_DEFAULT_FPC;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto request = tpc::parseCommandTail(args);
    if (!request) {
        std::fprintf(stderr, "tpc: %s\n", request.error().c_str());
        return 1;
    }
    auto units = tpc::findUnitDirectory(tpc::unitCandidates(
        std::getenv(tpc::kUnitsVariable), programDirectory(), TPC_BUILD_UNIT_DIR));
    if (!units) {
        std::fprintf(stderr, "tpc: %s\n", units.error().c_str());
        return 1;
    }
    const tpc::Toolchain toolchain{fpcProgram(), *units, {TPC_CXX_LIBRARY_DIR}};
    return tpc::compileChartable(*request, toolchain);
}
