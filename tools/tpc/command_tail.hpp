#pragma once
// What the workbench asks of the chartable compiler: the command tail " /E <chartables path>
// <source path>", and the name the compiled program must get.

#include <expected>
#include <string>
#include <vector>

namespace tpc {

struct CompileRequest {
    std::string chartablesPath;  // ends in "/"
    std::string sourcePath;
    std::string outputPath;  // chartables path + source name less its last four characters + ".EXE"
};

// Reads the arguments after the program name: "/E", the chartables path, the source path.
// The tail may also come as one argument, as a DOS program gets it. On a usage error the
// text says what is wrong.
std::expected<CompileRequest, std::string> parseCommandTail(const std::vector<std::string>& args);

// The source's name (the part after the last "/") with its last four characters replaced by
// ".EXE", in the chartables directory: SP_M---P.05M -> <dir>SP_M---P.EXE.
std::string outputPathFor(const std::string& chartablesPath, const std::string& sourcePath);

}  // namespace tpc
