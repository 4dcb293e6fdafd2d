#pragma once
// The DOS shell visit: a command prompt inside the workbench until the user types EXIT.
// Each line goes to the command interpreter ("cd" moves the workbench itself); a line it fails on
// is tried once more as a program of that name (.COM, .EXE or .BAT) in the working directory or
// along PATH.

#include <optional>
#include <string>
#include <string_view>

#include "workbench/common/fatal.hpp"
#include "workbench/common/shell_io.hpp"
#include "workbench/common/workbench_context.hpp"

namespace workbench {

inline constexpr int kShellLineLength = 79;
inline constexpr std::int64_t kShellMinimumFreeKb = 5;

// Runs the visit; the working directory is back where it was afterwards.
OrFatal<void> visitDosShell(ShellIo& io, std::string_view returnName);
OrFatal<void> visitDosShell(Devices& devices, std::string_view returnName);

// The interpreter that carries the user's lines: COMSPEC, else SHELL, else /bin/sh.
std::string commandInterpreterPath();

// A line cut before its first blank or "/" (whichever comes first): the program part and the
// parameter part (which keeps the blank or "/" it starts with).
struct SplitCommand {
    std::string program;
    std::string parameters;
};
SplitCommand splitCommand(std::string_view line);

// The first of name.COM, name.EXE, name.BAT in the working directory, then in it and the
// directories of PATH: its full path.
std::optional<std::string> findProgram(std::string_view name);

}  // namespace workbench
