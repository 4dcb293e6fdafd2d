// quoteimport 05|15|30|60|CL
//   QUOTEIMPORT_UTIL names the data service's utility in place of /sl/util.EXE.

#include <cstdlib>
#include <iostream>

#include "platform/speaker/speaker.hpp"
#include "quoteimport/child_process.hpp"
#include "quoteimport/command_interpreter.hpp"
#include "quoteimport/key_wait.hpp"
#include "quoteimport/quoteimport_app.hpp"

namespace {

class RealOutside : public quoteimport::Outside {
  public:
    void waitForKey() override { quoteimport::waitForKey(); }
    void runEditor(const quoteimport::ChildCommand& command) override {
        (void)quoteimport::runChild(command.program, command.args);  // its exit code is ignored
    }
    quoteimport::UtilityOutput runUtility(const quoteimport::ChildCommand& command) override {
        const auto result = quoteimport::runChildWatchingOutput(command.program, command.args);
        return {result.wroteOutput, result.lastOutput};
    }
    void runInterpreter(const quoteimport::ChildCommand& command) override {
        (void)interpreter_.run(command.program, command.tail);  // success is never tested
    }
    // Opened only for the tone at the end: without a sound device it waits silently.
    void tone(int hertz, int milliseconds) override {
        speaker::openSpeaker()->tone(hertz, milliseconds);
    }

  private:
    quoteimport::FileSystemInterpreter interpreter_;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    quoteimport::Settings settings;
    if (const char* utility = std::getenv("QUOTEIMPORT_UTIL"); utility != nullptr && *utility) {
        settings.utility = utility;
    }
    RealOutside outside;
    const int code = quoteimport::runQuoteImport(args, settings, std::cout, outside);
    std::cout.flush();
    return code;
}
