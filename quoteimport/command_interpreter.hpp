#pragma once
// The command interpreter stand-in: the delete and rename commands that the system hands to
// the DOS command interpreter, carried out through the file system, never through a shell.
//
// Tails understood (case-blind): "/C DEL name", "/C ERASE name", "/C RENAME old new": those of
// platform/dos/command_interpreter.hpp, which carries them out.

#include <string>
#include <string_view>
#include <vector>

namespace quoteimport {

class CommandInterpreter {
  public:
    virtual ~CommandInterpreter() = default;
    // Carries out one command; 0 when done, 1 when refused or failed.
    virtual int run(std::string_view program, std::string_view tail) = 0;
};

class FileSystemInterpreter : public CommandInterpreter {
  public:
    int run(std::string_view program, std::string_view tail) override;
};

// The words of a tail, split at blanks.
std::vector<std::string> tailWords(std::string_view tail);

}  // namespace quoteimport
