#pragma once
// Where the DOS shell's prompt, input and commands go. On a real terminal the shell hands
// the terminal over for the whole visit, so that the output of the user's commands stays
// readable between prompts; on the screen model (tests, headless) everything is drawn
// there and commands go through the given process runner.

#include <string>
#include <string_view>

#include "platform/console/colors.hpp"
#include "platform/console/console.hpp"
#include "platform/console/console_stream.hpp"
#include "platform/dos/child_process.hpp"

namespace workbench {

class ShellIo {
  public:
    virtual ~ShellIo() = default;
    // The visit starts: colours light gray on black, the whole screen, cleared.
    virtual void begin() = 0;
    // The visit ends: the text colours and window as they were, the screen cleared.
    virtual void end() = 0;
    virtual void write(std::string_view text, console::Colors colors) = 0;
    virtual void newLine() = 0;
    // One line of at most maxLength characters; "EXIT" when the input has ended.
    virtual std::string readLine(int maxLength) = 0;
    virtual dos::ProcessRunner& programs() = 0;
};

// The shell on the screen model, reading keys from the console.
class ScreenShellIo : public ShellIo {
  public:
    ScreenShellIo(console::Console& console, dos::ProcessRunner& programs)
        : console_(console), text_(console.output()), programs_(programs) {}

    void begin() override;
    void end() override;
    void write(std::string_view text, console::Colors colors) override;
    void newLine() override;
    std::string readLine(int maxLength) override;
    dos::ProcessRunner& programs() override { return programs_; }

  private:
    console::Console& console_;
    console::ConsoleStreamBuf& text_;
    dos::ProcessRunner& programs_;
    console::Colors savedColors_;
    console::TextWindow savedWindow_;
};

// The shell on the real terminal, which it takes from the console for the visit.
class TerminalShellIo : public ShellIo {
  public:
    explicit TerminalShellIo(console::Console& console) : console_(console) {}

    void begin() override;
    void end() override;
    void write(std::string_view text, console::Colors colors) override;
    void newLine() override;
    std::string readLine(int maxLength) override;
    dos::ProcessRunner& programs() override { return programs_; }

  private:
    console::Console& console_;
    dos::SystemProcessRunner programs_;  // the terminal is already the children's
};

// The terminal escape sequence that selects a PC colour pair.
std::string ansiColors(console::Colors colors);

}  // namespace workbench
