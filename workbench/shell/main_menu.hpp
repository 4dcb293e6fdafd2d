#pragma once
// The main pull-down menu, its status line, and the hand-over of every pick to the screen
// that owns it.

#include <array>
#include <string>

#include "platform/kit/pulldown_menu.hpp"
#include "workbench/common/fatal.hpp"
#include "workbench/common/status_line.hpp"
#include "workbench/common/workbench_context.hpp"

namespace workbench {

// The menu definition; trailing spaces set the widths.
const std::array<std::string, 15>& mainMenuDefinition();
kit::MenuStyle mainMenuStyle();

inline constexpr std::string_view kVersionBanner = "Version 1.0";

// The headings and picks by their place in the definition.
enum class MenuPick {
    Setup,
    ProfitStats,
    HelpAndInfo,
    DosShell,
    Quit,
    AddChartables,
    DeleteChartables,
    Chartables,
    RawData,
    DoChart,
    None
};
MenuPick menuPickAt(kit::MenuPosition position);

// Runs the menu until Quit: the exit code to end with, or what ended the program.
OrFatal<int> runMainMenu(Devices& devices, Session& session);

// The start-up sequence, then the menu.
OrFatal<int> runWorkbench(Devices& devices, Session& session);

}  // namespace workbench
