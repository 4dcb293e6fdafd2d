// quoteimport 05|15|30|60|CL
//   QUOTEIMPORT_UTIL names the data service's utility in place of /sl/util.EXE.

#include <cstdlib>
#include <iostream>

#include "platform/dos/child_process.hpp"
#include "platform/dos/command_interpreter.hpp"
#include "platform/speaker/speaker.hpp"
#include "quoteimport/key_wait.hpp"
#include "quoteimport/quoteimport_app.hpp"

namespace {

class TerminalUser : public quoteimport::User {
  public:
    void waitForKey() override { quoteimport::waitForKey(); }
    // Opened only for the tone at the end: without a sound device it waits silently.
    void tone(int hertz, int milliseconds) override {
        speaker::openSpeaker()->tone(hertz, milliseconds);
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    quoteimport::Settings settings;
    if (const char* utility = std::getenv("QUOTEIMPORT_UTIL"); utility != nullptr && *utility) {
        settings.utility = utility;
    }
    dos::SystemProcessRunner programs;  // no screen of ours to hand over: plain text only
    dos::CommandInterpreter interpreter;
    TerminalUser user;
    const int code =
        quoteimport::runQuoteImport(args, settings, std::cout, {programs, interpreter, user});
    std::cout.flush();
    return code;
}
