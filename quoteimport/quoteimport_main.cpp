// quoteimport 05|15|30|60|CL
//   The data service's utility is /sl/util.EXE, in any case of the directory's and the
//   program's names; QUOTEIMPORT_UTIL names another program in its place.

#include <cstdlib>
#include <iostream>

#include "platform/dos/child_process.hpp"
#include "platform/dos/command_interpreter.hpp"
#include "platform/speaker/speaker.hpp"
#include "quoteimport/key_wait.hpp"
#include "quoteimport/quoteimport_app.hpp"
#include "quoteimport/service_utility.hpp"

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
    } else {
        settings.utility =
            quoteimport::findServiceUtility().value_or(std::string(quoteimport::kServiceUtility));
    }
    dos::SystemProcessRunner programs;  // no screen of ours to hand over: plain text only
    dos::CommandInterpreter interpreter;
    TerminalUser user;
    const int code =
        quoteimport::runQuoteImport(args, settings, std::cout, {programs, interpreter, user});
    std::cout.flush();
    return code;
}
