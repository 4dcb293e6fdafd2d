#pragma once
// The workbench's devices, all headless, for driving its screens in tests: a scripted
// console, a recording speaker, a headless graphics screen, a process runner that records
// what was started, and the screen-model shell.

#include <sstream>

#include "platform/console/console_stream.hpp"
#include "platform/console/headless_console.hpp"
#include "platform/dos/child_process.hpp"
#include "platform/dos/command_interpreter.hpp"
#include "platform/graphics/headless_graphics.hpp"
#include "platform/speaker/headless_speaker.hpp"
#include "workbench/common/console_notices.hpp"
#include "workbench/common/read_style.hpp"
#include "workbench/common/shell_io.hpp"
#include "workbench/common/workbench_context.hpp"

namespace testsupport {

struct HeadlessWorkbench {
    // Programs are only recorded, or recorded and then really started by passOn.
    explicit HeadlessWorkbench(dos::ProcessRunner* passOn = nullptr) : programs(passOn) {}

    // The two-tone warning, as often as it sounded.
    int warningBeeps() const {
        int n = 0;
        const auto& tones = speaker.tones();
        for (std::size_t i = 0; i + 1 < tones.size(); ++i) {
            if (tones[i] == speaker::Tone{800, 150} && tones[i + 1] == speaker::Tone{600, 100}) {
                ++n;
            }
        }
        return n;
    }

    console::HeadlessConsole console;
    speaker::HeadlessSpeaker speaker;
    graphics::HeadlessGraphics graphics;
    dos::RecordingProcessRunner programs;
    dos::CommandInterpreter interpreter;
    // What the workbench writes to standard output (the "REWRITING" line of a new chart list
    // file, say), kept here in place of the program's std::cout.
    std::ostringstream standardOutput;
    workbench::ConsoleNotices notices{console, speaker, standardOutput};
    workbench::ScreenShellIo shellIo{console, programs};
    workbench::Devices devices{console,     speaker, graphics, programs,
                               interpreter, notices, shellIo,  workbench::workbenchReadStyle()};
};

}  // namespace testsupport
