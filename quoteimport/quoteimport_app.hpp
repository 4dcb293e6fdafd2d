#pragma once
// quoteimport: brings the quotes of the data service into the raw data files of the current
// directory, stock by stock as STOCKS.DAT lists them, through the service's own utility.

#include <ostream>
#include <string>
#include <vector>

#include "platform/dos/child_process.hpp"
#include "platform/dos/command_interpreter.hpp"

namespace quoteimport {

// The user at the terminal: one key press awaited, one tone at the end.
class User {
  public:
    virtual ~User() = default;
    virtual void waitForKey() = 0;
    virtual void tone(int hertz, int milliseconds) = 0;
};

// Everything quoteimport does outside its own files.
struct Outside {
    dos::ProcessRunner& programs;          // the editor and the data service's utility
    dos::CommandInterpreter& interpreter;  // the deletes and renames
    User& user;
};

struct Settings {
    std::string utility = "/sl/util.EXE";
    std::string editor = "OEDIT.EDI";
};

// Runs the whole program; returns its exit code (0, 1 or 2). The utility's output passes
// through to standard output, so out must be standard output or stand for it.
int runQuoteImport(const std::vector<std::string>& args, const Settings& settings,
                   std::ostream& out, const Outside& outside);

}  // namespace quoteimport
