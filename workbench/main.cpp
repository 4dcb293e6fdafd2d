// The workbench: the interactive program, started in the user's working directory.

#include <iostream>
#include <memory>
#include <optional>

#include <unistd.h>

#include "platform/console/console_stream.hpp"
#include "platform/console/headless_console.hpp"
#include "platform/console/terminal_console.hpp"
#include "platform/dos/child_process.hpp"
#include "platform/dos/command_interpreter.hpp"
#include "platform/graphics/sdl_graphics.hpp"
#include "platform/speaker/speaker.hpp"
#include "workbench/shell/console_handoff.hpp"
#include "workbench/common/console_notices.hpp"
#include "workbench/common/read_style.hpp"
#include "workbench/shell/main_menu.hpp"
#include "workbench/common/shell_io.hpp"
#include "workbench/shell/standard_input.hpp"
#include "workbench/shell/standard_output.hpp"

namespace {

// A line that ends the program, said on the terminal below the screen left behind, starts
// on a line of its own.
void startLineAfterScreen(const console::TerminalConsole* terminal) {
    if (terminal != nullptr && terminal->leftOnItsLastRow() && ::isatty(STDOUT_FILENO)) {
        std::cout << '\n';
    }
}

}  // namespace

// Said on standard error after the graphics error line (which is the graphics system's own
// words alone), so that the user knows what to do next.
constexpr std::string_view kNoDisplayAdvice =
    "workbench: start it under an X display, or run backtest for the chart as a picture and "
    "the statistics without one (see README.md)";

int main() {
    auto graphics = graphics::SdlGraphics::open();
    if (!graphics) {
        std::cout << graphics.error().report() << std::endl;
        std::cerr << kNoDisplayAdvice << std::endl;
        return graphics::GraphicsInitError::kExitCode;
    }
    workbench::StandardOutputOnTerminal onTerminal;
    workbench::StandardInputFromTerminal keysFromTerminal;
    // Started with no terminal at all (from a script, say), the start-up still runs, on a
    // screen in memory: the settings files are checked, made and reported on as ever (what
    // goes to standard output goes there), and the first wait for a key ends the program.
    const bool noTerminal = !::isatty(STDIN_FILENO) && !::isatty(STDOUT_FILENO);
    std::unique_ptr<console::HeadlessConsole> inMemory;
    std::unique_ptr<console::TerminalConsole> terminal;
    if (noTerminal) {
        inMemory = std::make_unique<console::HeadlessConsole>();
    } else if (auto opened = console::TerminalConsole::open()) {
        terminal = std::move(*opened);
    } else {
        onTerminal.giveBack();
        std::cout << opened.error() << std::endl;
        return 1;
    }
    auto speaker = speaker::openSpeaker();

    console::Console& console = terminal ? static_cast<console::Console&>(*terminal) : *inMemory;
    // Standard output shows on the text screen; with no terminal it stays standard output.
    std::optional<console::CoutOnScreen> coutOnScreen;
    if (terminal) {
        coutOnScreen.emplace(console.output());
    }
    workbench::ConsoleHandoff handoff(console);
    dos::SystemProcessRunner programs(&handoff);
    dos::CommandInterpreter interpreter;
    // Its lines go to std::cout: on the text screen while there, standard output otherwise.
    workbench::ConsoleNotices notices(console, *speaker, std::cout);
    workbench::TerminalShellIo shellIo(console);

    workbench::Devices devices{console,     *speaker, **graphics, programs,
                               interpreter, notices,  shellIo,    workbench::workbenchReadStyle()};
    workbench::Session session;
    std::optional<decltype(workbench::runWorkbench(devices, session))> result;
    try {
        result = workbench::runWorkbench(devices, session);
    } catch (const console::ScriptExhausted&) {  // only the screen in memory runs out of keys
        coutOnScreen.reset();
        std::cout << "The workbench needs a terminal: neither standard input nor standard "
                     "output is one."
                  << std::endl;
        return 1;
    } catch (const console::InputClosed&) {  // the terminal went away under the session
        coutOnScreen.reset();
        if (terminal) {
            terminal->close();
        }
        onTerminal.giveBack();
        startLineAfterScreen(terminal.get());
        std::cout << "The workbench stopped: the terminal's input has ended." << std::endl;
        return 1;
    }

    // What ends the program is said on the terminal as it was before the workbench.
    coutOnScreen.reset();
    if (terminal) {
        terminal->close();
    }
    onTerminal.giveBack();
    if (!*result) {
        // A fatal chart error has said everything on the screens already.
        if (result->error().line.empty()) {
            return result->error().exitCode;
        }
        startLineAfterScreen(terminal.get());
        return workbench::report(result->error());
    }
    return **result;
}
