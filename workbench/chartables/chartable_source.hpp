#pragma once
// Chartable source files: their names, the masks that list them, and the template a new
// source starts from.
//
//   source    NAME filled with '-' to seven characters, "P.", increment, type  SP_M---P.05M
//   compiled  the source name with "C" as its eighth character               SP_M---C.05M
//   compiler  the source path less its last four characters, plus ".EXE"     SP_M---P.EXE

#include <string>
#include <string_view>

namespace workbench {

// chartables path + "???????P." + increment + type letter.
std::string chartableMask(std::string_view chartablesPath, std::string_view increment, char type);

// A new chartable's name: one to six letters, digits or "_" (after turning it to upper case).
bool isValidChartableName(std::string_view upperCaseName);

// The full path of the source called name in the directory and of the type of a mask.
std::string newSourcePath(std::string_view mask, std::string_view name);

// The template for a source of list name name12 (12 characters) and type letter, CR LF ended.
std::string sourceTemplate(std::string_view name12, char type);

enum class CreateSourceResult { Created, AlreadyExists, Failed };
// Writes the template unless a file of that name exists; an existing file is never touched.
CreateSourceResult createSource(const std::string& path);

// The names the edit-and-compile cycle works with, for a picked source name.
struct CompileNames {
    std::string source;          // chartables path + picked name
    std::string compilerOutput;  // source less its last four characters + ".EXE"
    std::string compiledName;    // first seven characters + "C" + last four, no directory
    std::string compiledPath;    // chartables path + compiled name
};
CompileNames compileNames(std::string_view chartablesPath, std::string_view pickedName);

}  // namespace workbench
