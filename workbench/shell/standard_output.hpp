#pragma once
// Standard output may be redirected to catch the line that ends the program. The screen, the
// DOS shell and the child programs still belong on the terminal, so for the session the
// terminal stands in as standard output, and the redirected one comes back for that line.

namespace workbench {

class StandardOutputOnTerminal {
  public:
    // Nothing changes when standard output is the terminal already, or there is no terminal.
    StandardOutputOnTerminal();
    ~StandardOutputOnTerminal() { giveBack(); }
    StandardOutputOnTerminal(const StandardOutputOnTerminal&) = delete;
    StandardOutputOnTerminal& operator=(const StandardOutputOnTerminal&) = delete;

    // Standard output as it was at the start, what was written so far flushed first.
    void giveBack();

  private:
    int saved_ = -1;
};

}  // namespace workbench
