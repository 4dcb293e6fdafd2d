#pragma once
// Stands in for the command interpreter where the system asks it to delete or rename a file:
// tails such as " /C ERASE path", " /C DEL name", "/c del name" and " /C RENAME old new".
// The command is carried out through the file system, never through a shell, so a file name
// can do nothing but name the one file to delete or rename: no wildcards, no other commands,
// no moving a file elsewhere by renaming it.

#include <string>
#include <string_view>
#include <vector>

namespace dos {

class CommandInterpreter {
  public:
    // Returns 0 when the command was carried out, 1 when it failed or was not understood.
    int run(std::string_view tail);

    // Every tail received, exactly as given.
    const std::vector<std::string>& log() const { return log_; }

  private:
    std::vector<std::string> log_;
};

// The tails as callers build them.
std::string eraseTail(std::string_view path);                                // " /C ERASE " + path
std::string deleteTail(std::string_view name);                               // " /C DEL " + name
std::string renameTail(std::string_view oldPath, std::string_view newName);  // " /C RENAME old new"

}  // namespace dos
