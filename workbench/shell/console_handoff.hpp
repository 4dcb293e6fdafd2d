#pragma once
// Child programs get the terminal from the console while they run.

#include "platform/console/console.hpp"
#include "platform/dos/child_process.hpp"

namespace workbench {

class ConsoleHandoff : public dos::TerminalHandoff {
  public:
    explicit ConsoleHandoff(console::Console& console) : console_(console) {}
    void suspend() override { console_.suspend(); }
    void resume() override { console_.resume(); }

  private:
    console::Console& console_;
};

}  // namespace workbench
