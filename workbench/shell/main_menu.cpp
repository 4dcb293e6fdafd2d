/*
 * Runs the main menu as a loop: it redraws the screen, lets the menu put the chosen position in
 * session.menu, turns that position into a MenuPick and calls the screen that owns it. The session
 * carries the level, the chart list and the menu position from one round to the next, so the menu
 * reopens on the last pick. An error handed back by a pick's screen goes straight up to the
 * caller; otherwise only Quit leaves the loop, after storing the level. runWorkbench puts the
 * start-up before all this and opens no menu if it fails.
 */
#include "workbench/shell/main_menu.hpp"

#include "workbench/chart/chart_console.hpp"
#include "workbench/chart/cross_hair_browsing.hpp"
#include "workbench/chart/do_chart.hpp"
#include "workbench/chartables/chart_list_screens.hpp"
#include "workbench/chartables/chartable_sources_screen.hpp"
#include "workbench/setup/setup_form.hpp"
#include "workbench/shell/dos_shell.hpp"
#include "workbench/common/outside_programs.hpp"
#include "workbench/common/settings_files.hpp"
#include "workbench/profitstats/profit_stats_screen.hpp"
#include "workbench/rawdata/raw_data_editor.hpp"
#include "workbench/shell/startup.hpp"

namespace workbench {

namespace {

using console::Colors;

constexpr Colors kScreenColors{formats::WHITE, formats::BLACK};
constexpr Colors kBannerColors{formats::GREEN, formats::BLACK};
constexpr std::string_view kReturnName = "ORLENTA";
// Do chart in the chart window, with the terminal as the chart's console. The terminal
// shows the cleared text screen meanwhile, without the status line's clock.
OrFatal<void> showChart(Devices& devices, Session& session, chart::CrossHairBrowsing& browsing) {
    // An empty hook stops the status line from being drawn during the chart; runMainMenu installs
    // its own again on the next round.
    devices.console.setIdleHook({});
    chart::WorkbenchChartConsole chartConsole(devices.console, devices.graphics);
    return chart::doChart(
        {devices.graphics, devices.speaker, devices.programs, devices.notices, chartConsole},
        session.level, browsing, session.chartList);
}

}  // namespace

const std::array<std::string, 15>& mainMenuDefinition() {
    // An entry that starts with a backslash is a heading, the entries after it are its picks, and
    // two backslashes end the list: 4 headings, 10 picks and the end mark make 15. Moving or
    // adding an entry means changing the table in menuPickAt as well, since picks are known by
    // place alone.
    static const std::array<std::string, 15> definition = {
        "\\   System    ",
        "Setup        ",
        "Profit stats ",
        "Help & info  ",
        "Dos Shell    ",
        "Quit         ",
        "\\  Items to chart       ",
        "Add chartables        ",
        "Delete chartables     ",
        "\\  Edit chartables   ",
        "Chartables        ",
        "Raw data          ",
        "\\   Chart    ",
        "Do chart     ",
        "\\\\",
    };
    return definition;
}

kit::MenuStyle mainMenuStyle() {
    kit::MenuStyle style;
    style.normal = {formats::BLACK, formats::LIGHTGRAY};
    style.hotKey = {formats::WHITE, formats::LIGHTGRAY};
    style.highlight = {formats::LIGHTGRAY, formats::BLUE};
    style.border = {formats::BLACK, formats::LIGHTGRAY};
    style.borderStyle = 2;
    style.topRow = 1;
    style.leftCol = 1;
    // Esc leaves the menu open, so the way out of the workbench is Quit.
    style.escCloses = false;
    return style;
}

MenuPick menuPickAt(kit::MenuPosition position) {
    // One row for each heading and one column for each pick, five wide because System has five;
    // shorter rows are filled up with None.
    static constexpr MenuPick table[4][5] = {
        {MenuPick::Setup, MenuPick::ProfitStats, MenuPick::HelpAndInfo, MenuPick::DosShell,
         MenuPick::Quit},
        {MenuPick::AddChartables, MenuPick::DeleteChartables, MenuPick::None, MenuPick::None,
         MenuPick::None},
        {MenuPick::Chartables, MenuPick::RawData, MenuPick::None, MenuPick::None, MenuPick::None},
        {MenuPick::DoChart, MenuPick::None, MenuPick::None, MenuPick::None, MenuPick::None},
    };
    // Positions count from 1, so both ends are checked before 1 is taken off. {2, 2} reads
    // table[1][1], DeleteChartables, while a 0 in either place gives None.
    if (position.main < 1 || position.main > 4 || position.sub < 1 || position.sub > 5) {
        return MenuPick::None;
    }
    return table[position.main - 1][position.sub - 1];
}

OrFatal<int> runMainMenu(Devices& devices, Session& session) {
    auto& console = devices.console;
    auto& screen = console.screen();
    kit::PulldownMenu menu(mainMenuDefinition(), mainMenuStyle());
    chart::CrossHairBrowsing browsing;  // of every Do chart until the program ends
    for (;;) {
        screen.setCursorVisible(false);
        screen.clear(1, 1, 80, 25, kScreenColors);
        drawEscapeLine(screen);
        // Set on every round because showChart removes it. The level is captured by reference, so
        // the status line shows a level changed in the setup form.
        console.setIdleHook([&] { drawStatus(screen, session.level, devices.clock()); });

        menu.run(console, session.menu);
        // Written after the menu returns, so it appears once a pick is made and is wiped by the
        // clear at the start of the next round.
        screen.write(11, 12, kVersionBanner, kBannerColors);

        switch (menuPickAt(session.menu)) {
            case MenuPick::Quit: {
                // The level is stored before the beep and the return; if writing fails, the error
                // goes up and there is no beep.
                if (auto ok = writeCurrentLevel(session.level, devices.notices); !ok) {
                    // The error is wrapped anew because the call gives an OrFatal<void> and this
                    // function returns an OrFatal<int>.
                    return std::unexpected(ok.error());
                }
                devices.notices.beep();
                return 0;
            }
            case MenuPick::HelpAndInfo:
                screen.setCursorVisible(true);
                openHelp(devices);
                screen.setCursorVisible(false);
                break;
            case MenuPick::DosShell:
                // The cursor is hidden for the menu, so it is switched on while the user types at
                // the prompt.
                screen.setCursorVisible(true);
                if (auto ok = visitDosShell(devices, kReturnName); !ok) {
                    return std::unexpected(ok.error());
                }
                screen.setCursorVisible(false);
                break;
            case MenuPick::AddChartables:
                if (auto ok = addChartables(devices, session); !ok) {
                    return std::unexpected(ok.error());
                }
                break;
            case MenuPick::DeleteChartables:
                if (auto ok = deleteChartables(devices, session); !ok) {
                    return std::unexpected(ok.error());
                }
                break;
            case MenuPick::Chartables:
                runChartableSources(devices, session);
                break;
            case MenuPick::RawData:
                if (auto ok = runRawDataEditor(devices, session); !ok) {
                    return std::unexpected(ok.error());
                }
                break;
            case MenuPick::Setup: {
                if (auto ok = runSetupForm(devices, session); !ok) {
                    return std::unexpected(ok.error());
                }
                // The form may have changed the level and left edits in memory.
                if (auto ok = loadLevel(devices, session); !ok) {
                    return std::unexpected(ok.error());
                }
                break;
            }
            case MenuPick::DoChart:
                // The same browsing object goes into every chart, so what it holds lasts from one
                // Do chart to the next.
                if (auto ok = showChart(devices, session, browsing); !ok) {
                    return std::unexpected(ok.error());
                }
                break;
            case MenuPick::ProfitStats:
                screen.setCursorVisible(false);
                if (auto ok = runProfitStats(devices, session); !ok) {
                    return std::unexpected(ok.error());
                }
                break;
            // Positions outside the table end up here, and the loop simply draws the menu again.
            case MenuPick::None:
                break;
        }
    }
}

OrFatal<int> runWorkbench(Devices& devices, Session& session) {
    if (auto ok = startUp(devices, session); !ok) {
        return std::unexpected(ok.error());
    }
    return runMainMenu(devices, session);
}

}  // namespace workbench
