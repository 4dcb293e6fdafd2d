#include "workbench/shell/dos_shell.hpp"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "platform/dos/file_search.hpp"
#include "platform/dos/system_info.hpp"

namespace workbench {

namespace {

using console::Colors;

constexpr Colors kPromptColors{formats::LIGHTGRAY, formats::BLACK};
constexpr Colors kExitColors{formats::BLACK, formats::LIGHTGRAY};
constexpr std::string_view kExtensions[] = {".COM", ".EXE", ".BAT"};
// The prompt shows this much of the current directory at most.
constexpr std::size_t kPromptDirectoryLength = 79;

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(' ');
    return std::string(s.substr(first, last - first + 1));
}

// Surrounding blanks and letter case do not matter, but the word must stand alone: "Exit" leaves,
// "exit 1" goes to the interpreter.
bool isExit(std::string_view line) {
    const std::string t = trimmed(line);
    if (t.size() != 4) {
        return false;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::toupper(static_cast<unsigned char>(t[i])) != "EXIT"[i]) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> existing(const std::string& path) {
    if (dos::isNormalFile(path)) {
        return path;
    }
    return std::nullopt;
}

// The normal file of this name (the program's name and an extension) in the directory (ending
// in '/'), in whatever case it was written: a name typed at the prompt matches file names
// case-blind, as on DOS (a name with wildcards only as it stands).
std::optional<std::string> programIn(const std::string& dir, std::string_view name,
                                     std::string_view extension) {
    const std::string wanted = std::string(name) + std::string(extension);
    if (auto found = existing(dir + wanted)) {
        return found;
    }
    if (wanted.find_first_of("*?") != std::string::npos) {
        return std::nullopt;
    }
    const auto files = dos::findFiles(dir, wanted);
    if (files.empty()) {
        return std::nullopt;
    }
    return dir + files.front().name;
}

// Splits at white space only. Quotes have no meaning here, so a quoted argument with a blank in it
// becomes two words.
std::vector<std::string> wordsOf(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// "cd DIR" (also "chdir", "cd..") moves the workbench's own directory, as it moved the
// system's under DOS: a child shell's cd would end with the child. Without a directory the
// current one is shown. False when the line is no plain directory change.
bool changedDirectory(ShellIo& io, const std::string& line) {
    std::size_t nameLength = 0;
    for (std::string_view name : {"chdir", "cd"}) {
        // The length is compared first because std::equal reads as many characters from the line
        // as the name has.
        if (line.size() >= name.size() &&
            std::equal(name.begin(), name.end(), line.begin(), [](char a, char b) {
                return a == std::tolower(static_cast<unsigned char>(b));
            })) {
            nameLength = name.size();
            break;
        }
    }
    // The character after the name must be a blank, a dot or a slash. So "cd..", "cd/tmp" and a
    // bare "cd" are accepted, while "cdrecord" is left to the interpreter.
    if (nameLength == 0 ||
        (line.size() > nameLength &&
         std::string_view(" ./").find(line[nameLength]) == std::string_view::npos)) {
        return false;
    }
    const std::string target = trimmed(std::string_view(line).substr(nameLength));
    // A line with more than a directory in it ("cd X && make") is the interpreter's.
    if (target.find_first_of(";&|<>`$()*?\"'") != std::string::npos) {
        // The interpreter then runs the line in a child process, so a directory change in it does
        // not move the workbench.
        return false;
    }
    if (target.empty()) {
        io.write(dos::currentDirectory(), kPromptColors);
        io.newLine();
    } else if (!dos::changeDirectory(target)) {
        io.write("Invalid directory", kPromptColors);
        io.newLine();
    }
    // True even when the directory was invalid: the message has been shown, and the interpreter
    // must not try the line again.
    return true;
}

void runOne(ShellIo& io, const std::string& line) {
    if (changedDirectory(io, line)) {
        return;
    }
    auto& programs = io.programs();
    const std::string interpreter = commandInterpreterPath();
    const dos::ChildOutcome outcome = programs.run(interpreter, {"-c", line});
    if (!outcome.started() || outcome.exitCode == 0) {
        return;
    }
    const SplitCommand split = splitCommand(line);
    const auto program = findProgram(split.program);
    if (!program) {
        return;
    }
    if (dos::matchesMask(*program, "*.BAT")) {
        // The interpreter reads the batch file itself, so it needs no permission to run.
        std::vector<std::string> arguments{*program};
        for (auto& word : wordsOf(split.parameters)) {
            arguments.push_back(std::move(word));
        }
        (void)programs.run(interpreter, arguments);
    } else {
        (void)programs.run(*program, wordsOf(split.parameters));
    }
}

}  // namespace

// An empty variable counts as unset, so the result is never empty.
std::string commandInterpreterPath() {
    for (const char* variable : {"COMSPEC", "SHELL"}) {
        if (auto value = dos::environmentVariable(variable); value && !value->empty()) {
            return *value;
        }
    }
    return "/bin/sh";
}

SplitCommand splitCommand(std::string_view line) {
    const auto blank = line.find(' ');
    const auto slash = line.find('/');
    // The first blank or slash ends the name, as DOS allowed switches without a blank: "FOO/X a"
    // gives "FOO" and "/X a". A missing separator is npos, the largest value, so the smaller of
    // the two is right even if only one is present.
    const auto at = std::min(blank, slash);
    if (at == std::string_view::npos) {
        return {std::string(line), {}};
    }
    return {std::string(line.substr(0, at)), std::string(line.substr(at))};
}

std::optional<std::string> findProgram(std::string_view name) {
    const std::string cwd = dos::currentDirectory();
    const std::string here = cwd == "/" ? "/" : cwd + "/";
    for (auto extension : kExtensions) {
        if (auto found = programIn(here, name, extension)) {
            return found;
        }
    }
    std::vector<std::string> directories{here};
    std::istringstream path(dos::environmentVariable("PATH").value_or(""));
    for (std::string dir; std::getline(path, dir, ':');) {
        if (!dir.empty()) {
            // A hit is started by its full name, also from a relative entry.
            const std::string full = dir.front() == '/' ? dir : here + dir;
            directories.push_back(full.back() == '/' ? full : full + "/");
        }
    }
    for (auto extension : kExtensions) {
        for (const auto& dir : directories) {
            if (auto found = programIn(dir, name, extension)) {
                return found;
            }
        }
    }
    return std::nullopt;
}

OrFatal<void> visitDosShell(ShellIo& io, std::string_view returnName) {
    if (dos::freeMemoryKb() <= kShellMinimumFreeKb) {
        return {};
    }
    const std::string savedDirectory = dos::currentDirectory();
    io.begin();
    for (;;) {
        const std::string cwd = dos::currentDirectory();
        io.write(
            "Temporarily in DOS (" + std::to_string(dos::freeMemoryKb()) + "K available) ... Type ",
            kPromptColors);
        io.write("EXIT", kExitColors);
        io.write(" to return to " + std::string(returnName), kPromptColors);
        io.newLine();
        io.write(cwd.substr(0, kPromptDirectoryLength) + ">", kPromptColors);
        // The line is passed on as typed: upper-casing it would break every command here.
        const std::string line = trimmed(io.readLine(kShellLineLength));
        if (isExit(line)) {
            io.newLine();
            break;
        }
        runOne(io, line);  // an empty line too: the interpreter gets "-c" and nothing
        io.newLine();
    }
    if (!dos::changeDirectory(savedDirectory)) {
        io.end();
        return std::unexpected(
            Fatal{kExitIoError, "I/O ERROR: cannot return to directory " + savedDirectory});
    }
    io.end();
    return {};
}

OrFatal<void> visitDosShell(Devices& devices, std::string_view returnName) {
    return visitDosShell(devices.shellIo, returnName);
}

}  // namespace workbench
