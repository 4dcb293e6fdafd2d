#pragma once
// The DOS shell's line input on a terminal, as a pure class: bytes typed go in, what the
// terminal should show comes out. The line takes no more characters than the shell runs:
// a key past the limit rings the bell and is not echoed, so what is seen is what runs.
// Backspace (BS or DEL) takes back the last character, Ctrl+U the whole line; Enter (CR or
// LF) ends the line; Ctrl+D on an empty line ends the input. Cursor and function keys
// (escape sequences) and other control keys are dropped. A UTF-8 character counts as one.

#include <string>
#include <string_view>

namespace workbench {

class ShellLine {
  public:
    explicit ShellLine(int maxLength) : maxLength_(maxLength) {}

    // One byte typed; returns what to write to the terminal for it.
    std::string feed(char byte);

    bool done() const { return done_; }
    // Ctrl+D on an empty line: no more input comes.
    bool endOfInput() const { return endOfInput_; }
    const std::string& line() const { return line_; }

  private:
    std::string eraseLast();
    // Adds a whole character if there is room; returns its echo, or the bell.
    std::string keep(const std::string& character);

    int maxLength_;
    std::string line_;
    int length_ = 0;        // characters in the line (UTF-8 sequences count once)
    std::string partial_;   // the bytes so far of a UTF-8 character being typed
    int continuation_ = 0;  // its bytes still to come
    int escape_ = 0;        // 0 none, 1 after Esc, 2 inside "Esc [" or "Esc O"
    bool done_ = false;
    bool endOfInput_ = false;
};

}  // namespace workbench
