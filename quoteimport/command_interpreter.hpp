#pragma once
// The command interpreter stand-in: the delete and rename commands that the system hands to
// the DOS command interpreter, carried out through the file system, never through a shell.
//
// Tails understood (case-blind): "/C DEL name", "/C ERASE name", "/C RENAME old new". A new
// name without a directory is taken in the old file's directory, as DOS does; a rename onto
// an existing file is refused, as DOS does.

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
