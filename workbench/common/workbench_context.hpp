#pragma once
// What the screens of the workbench work with: the devices, passed explicitly, and the
// in-memory state of the session (current level, its settings and chart list, the menu
// position).

#include <cstdint>
#include <ctime>
#include <functional>

#include "platform/console/console.hpp"
#include "platform/console/console_stream.hpp"
#include "platform/dos/child_process.hpp"
#include "platform/dos/command_interpreter.hpp"
#include "platform/graphics/graphics_device.hpp"
#include "platform/kit/datetime.hpp"
#include "platform/kit/prompts.hpp"
#include "platform/kit/pulldown_menu.hpp"
#include "platform/speaker/speaker.hpp"
#include "runtime/formats/chart_list_record.hpp"
#include "runtime/formats/level_settings.hpp"
#include "workbench/common/notices.hpp"

namespace workbench {

class ShellIo;  // where the DOS shell talks to the user (shell_io.hpp)

struct Devices {
    console::Console& console;
    speaker::Speaker& speaker;
    graphics::GraphicsDevice& graphics;
    dos::ProcessRunner& programs;
    dos::CommandInterpreter& interpreter;
    Notices& notices;
    ShellIo& shellIo;
    // How every yes/no question and line input of the workbench looks and behaves.
    kit::ReadStyle readStyle;
    // The local time the status line shows.
    std::function<std::tm()> clock = kit::localNow;
};

struct Session {
    std::uint8_t level = 1;
    formats::LevelSettings settings;
    formats::ChartListRecord chartList;
    kit::MenuPosition menu;
};

}  // namespace workbench
