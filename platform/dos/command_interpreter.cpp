/*
 * Takes a command tail apart into a switch, a command word and an argument, then deletes or
 * renames one file with a direct system call. CommandInterpreter::run logs the tail, cuts the
 * words off the front with takeWord and gives the rest, uncut, to erase or rename, so a path may
 * contain blanks. The builders at the end produce the tails that run accepts.
 */
#include "platform/dos/command_interpreter.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cctype>

namespace dos {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') {
        s.remove_prefix(1);
    }
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    return s;
}

bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter because toupper is undefined for negative values, which a plain char
        // above 127 can have.
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Cuts the first blank-separated word off text.
std::string_view takeWord(std::string_view& text) {
    // Advances the caller's view as well as returning the word: from " /C DEL A B" it returns "/C"
    // and leaves "DEL A B". The last word leaves an empty view.
    text = trim(text);
    const auto blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view{} : trim(text.substr(blank));
    return word;
}

bool hasWildcard(std::string_view s) {
    return s.find_first_of("*?") != std::string_view::npos;
}

int erase(std::string_view argument) {
    const std::string path(argument);
    if (path.empty() || hasWildcard(path)) {
        return 1;
    }
    // unlink does not remove directories, so a directory's name gives 1 like a missing file.
    return ::unlink(path.c_str()) == 0 ? 0 : 1;
}

// RENAME old new: the new name is a bare file name in the old file's directory, and an existing
// file of that name is not replaced.
int rename(std::string_view argument) {
    // The last blank divides the names, so the old path may contain blanks but the new name may
    // not: "MY FILE.TXT NEW.TXT" gives "MY FILE.TXT" and "NEW.TXT".
    const auto blank = argument.rfind(' ');
    if (blank == std::string_view::npos) {
        return 1;
    }
    const std::string oldPath(trim(argument.substr(0, blank)));
    const std::string newName(argument.substr(blank + 1));
    if (oldPath.empty() || newName.empty() || newName == "." || newName == ".." ||
        newName.find('/') != std::string::npos || hasWildcard(oldPath) || hasWildcard(newName)) {
        return 1;
    }
    const auto slash = oldPath.rfind('/');
    const std::string newPath =
        (slash == std::string::npos ? std::string() : oldPath.substr(0, slash + 1)) + newName;
    // RENAME_NOREPLACE makes the check for an existing file and the rename one step, so no file
    // created in between can be overwritten.
    return ::renameat2(AT_FDCWD, oldPath.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE) == 0
               ? 0
               : 1;
}

}  // namespace

int CommandInterpreter::run(std::string_view tail) {
    // Logged before any parsing, so refused tails are in the log too.
    log_.emplace_back(tail);
    std::string_view rest = tail;
    if (!sameWord(takeWord(rest), "/C")) {
        return 1;
    }
    const std::string_view command = takeWord(rest);
    if (sameWord(command, "ERASE") || sameWord(command, "DEL")) {
        return erase(rest);
    }
    if (sameWord(command, "RENAME") || sameWord(command, "REN")) {
        return rename(rest);
    }
    return 1;
}

std::string eraseTail(std::string_view path) {
    return " /C ERASE " + std::string(path);
}

std::string deleteTail(std::string_view name) {
    return " /C DEL " + std::string(name);
}

// newName must not contain a blank, because rename would count everything before its last blank as
// part of the old path.
std::string renameTail(std::string_view oldPath, std::string_view newName) {
    return " /C RENAME " + std::string(oldPath) + " " + std::string(newName);
}

}  // namespace dos
