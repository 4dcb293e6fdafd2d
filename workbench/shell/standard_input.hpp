#pragma once
// Standard input may be redirected (from /dev/null, say) while the program runs on a
// terminal. The keyboard is the terminal's all the same, as it is for the child programs and
// the DOS shell, so for the session the terminal stands in as standard input.

namespace workbench {

class StandardInputFromTerminal {
  public:
    // Nothing changes when standard input is the terminal already, or there is no terminal.
    StandardInputFromTerminal();
    ~StandardInputFromTerminal() { giveBack(); }
    StandardInputFromTerminal(const StandardInputFromTerminal&) = delete;
    StandardInputFromTerminal& operator=(const StandardInputFromTerminal&) = delete;

    // Standard input as it was at the start.
    void giveBack();

  private:
    int saved_ = -1;
};

}  // namespace workbench
