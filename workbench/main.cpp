// The workbench: the interactive program, started in the user's working directory.

#include <iostream>
#include <memory>
#include <optional>

#include "platform/console/console_stream.hpp"
#include "platform/console/terminal_console.hpp"
#include "platform/dos/child_process.hpp"
#include "platform/dos/command_interpreter.hpp"
#include "platform/graphics/sdl_graphics.hpp"
#include "platform/speaker/speaker.hpp"
#include "workbench/shell/console_handoff.hpp"
#include "workbench/shell/console_notices.hpp"
#include "workbench/shell/main_menu.hpp"
#include "workbench/shell/shell_io.hpp"
#include "workbench/shell/standard_output.hpp"

int main() {
    auto graphics = graphics::SdlGraphics::open();
    if (!graphics) {
        std::cout << graphics.error().report() << std::endl;
        return graphics::GraphicsInitError::kExitCode;
    }
    workbench::StandardOutputOnTerminal onTerminal;
    auto terminal = console::TerminalConsole::open();
    if (!terminal) {
        onTerminal.giveBack();
        std::cout << terminal.error() << std::endl;
        return 1;
    }
    auto speaker = speaker::openSpeaker();

    auto& console = **terminal;
    std::optional<console::CoutOnScreen> coutOnScreen(std::in_place, console.output());
    workbench::ConsoleHandoff handoff(console);
    dos::SystemProcessRunner programs(&handoff);
    dos::CommandInterpreter interpreter;
    workbench::ConsoleNotices notices(console, *speaker);
    workbench::TerminalShellIo shellIo(console);
    kit::ReadStyle readStyle;
    readStyle.escCancels = false;
    readStyle.answer = {formats::WHITE, formats::RED};

    workbench::Devices devices{console,     *speaker, **graphics, programs,
                               interpreter, notices,  shellIo,    readStyle};
    workbench::Session session;
    const auto result = workbench::runWorkbench(devices, session);

    // What ends the program is said on the terminal as it was before the workbench.
    coutOnScreen.reset();
    (*terminal)->close();
    onTerminal.giveBack();
    if (!result) {
        return workbench::report(result.error());
    }
    return *result;
}
