/*
 * Runs a menu loop that leads from a chartable type, or a newly written template, through a file
 * picker to one edit, compile and install cycle. Both routes end in a file mask: NEW returns the
 * mask of the type it was asked for, the type items use masks built once at the start, and the
 * picker works from that mask. A confirmed pick goes to editAndCompile, which takes over the whole
 * screen and so redraws the header, escape and status lines before the menu returns. Installation
 * is tried only after the compiler ended with exit code 0.
 */
#include "workbench/chartables/chartable_sources_screen.hpp"

#include <array>
#include <cctype>
#include <optional>
#include <ostream>

#include "platform/dos/file_search.hpp"
#include "platform/kit/bounce_menu.hpp"
#include "platform/kit/prompts.hpp"
#include "runtime/formats/names.hpp"
#include "workbench/common/file_choice.hpp"
#include "workbench/chartables/chartable_source.hpp"
#include "workbench/common/screen_frame.hpp"
#include "workbench/common/outside_programs.hpp"
#include "workbench/common/status_line.hpp"

namespace workbench {

namespace {

constexpr std::string_view kTitle = "SELECT CHARTABLE TO EDIT & COMPILE";
constexpr std::string_view kNewChosen = "YOU CHOSE   !!! NEW !!!   NOW SELECT TYPE.";
constexpr std::string_view kNamePrompt = "ENTER NEW CHARTABLE NAME ";
constexpr std::string_view kCompileQuestion = "DO YOU WANT TO COMPILE THE CHARTABLE ? ";
constexpr std::string_view kNoCompiler = "CAN'T FINE THE COMPILER - ";
constexpr std::string_view kPressAnyKey = "!!!! PRESS ANY KEY TO CONTINUE !!!!!!";
// Names are filled with '-' to seven characters, so a name of full length still has one '-' before
// the "P" or "C" in the eighth place.
constexpr int kNameLength = 6;

const std::array<std::string, 2> kFirstTitles = {"SELECT", "CHARTABLE TYPE"};
const std::array<std::string, 5> kFirstItems = {"NEW", "Market", "Indicators", "Profit", "Quit"};
const std::array<std::string, 2> kNewTitles = {"  SELECT NEW  ", "CHARTABLE TYPE"};
const std::array<std::string, 4> kNewItems = {"Market", "Indicators", "Profit", "Quit"};
// The order must match Market, Indicators, Profit in both menus, because the menu answers are
// turned into indexes: answer - 1 in the NEW menu, answer - 2 in the first menu, where NEW comes
// before them.
constexpr std::array<char, 3> kTypes = {formats::kMarketType, formats::kIndicatorType,
                                        formats::kProfitType};

std::string upper(std::string text) {
    for (char& c : text) {
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char above 127 can be.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

void drawHeader(Devices& devices, const Session& session) {
    drawScreenHeader(devices.console, kTitle, session.settings.description.view());
}

// NEW: a type, a name, the template written. The mask of the new source's type, or nothing
// when the user quit or the name was refused.
std::optional<std::string> makeNewSource(Devices& devices, const Session& session) {
    auto& screen = devices.console.screen();
    screen.writeCentered(23, kNewChosen, kPromptColors);
    const int type = kit::bounceMenu(devices.console, kNewTitles, kNewItems);
    // Items 1 to 3 are the types and Quit is 4, so anything above the type count leaves before
    // kTypes is indexed.
    if (type > static_cast<int>(kTypes.size())) {
        return std::nullopt;
    }
    const auto& s = session.settings;
    const std::string mask =
        chartableMask(s.chartablesPath.view(), s.timeIncrement.view(), kTypes[type - 1]);
    clearPromptRows(screen);
    const auto typed =
        kit::readLine(devices.console, 23, 23, kNamePrompt, kNameLength, {}, devices.readStyle);
    // An abandoned input becomes an empty name, which the check below refuses like any other bad
    // name.
    const std::string name = upper(typed.value_or(""));
    // Only plain names: a name can never reach outside the chartables directory.
    if (!isValidChartableName(name)) {
        devices.notices.beep();
        return std::nullopt;
    }
    if (createSource(newSourcePath(mask, name)) != CreateSourceResult::Created) {
        devices.notices.beep();  // a source of that name is there already (or cannot be made)
    }
    clearPromptRows(screen);
    // The mask goes back even when the source already existed: after the beep the user can pick
    // the existing one.
    return mask;
}

// The first menu.
int firstMenu(console::Console& console) {
    kit::BounceMenu menu(kFirstTitles, kFirstItems);
    console::Screen& screen = console.screen();
    // The area is saved before the first draw, so that restoring it removes the menu. The loop
    // redraws after every event that does not settle the choice.
    const console::SavedRect under = kit::saveArea(screen, menu.area());
    for (;;) {
        menu.draw(screen);
        const console::InputEvent event = console.waitEvent();
        if (std::optional<int> taken = menu.handle(event)) {
            screen.restore(under);
            return *taken;
        }
    }
}

}  // namespace

// Works on a bare file name from the picker. For SP_M---P.05M the compiler writes SP_M---P.EXE,
// which is then installed as SP_M---C.05M. A missing compiler, a No to the question or a failed
// compile all skip the installation and wait for a key, so the messages can be read.
void editAndCompile(Devices& devices, const Session& session, const std::string& pickedName) {
    auto& console = devices.console;
    auto& screen = console.screen();
    std::ostream out(&devices.console.output());
    const auto& s = session.settings;
    const CompileNames names = compileNames(s.chartablesPath.view(), pickedName);

    // The editor has the whole screen; what the cycle reports starts at the top.
    screen.clearAll(kPlainColors);
    screen.setCursor(1, 1);
    screen.setCursorVisible(true);
    const auto edited = devices.programs.run("./" + std::string(kEditorProgram), {names.source});
    out << edited.exitCode << "#### DONE WITH EDIT ####" << names.source;

    bool install = false;
    int lastExitCode = edited.started() ? edited.exitCode : -1;
    const std::string compiler = s.compilerName.str();
    if (!dos::isNormalFile(compiler)) {
        out << '\n' << kNoCompiler << compiler << '\n';
    } else {
        screen.clearAll(kPlainColors);
        screen.setCursor(1, 1);
        if (kit::askYesNo(console, 13, 13, kCompileQuestion, true, devices.readStyle)) {
            // The compiler's output starts on row 14, just below the question on row 13.
            screen.setCursor(1, 14);
            // The compiler's messages show as they come: a long compile is seen to work.
            const auto compiled = devices.programs.runShowingOutput(
                compiler, {"/E", s.chartablesPath.str(), names.source},
                [&](std::string_view piece) {
                    out << piece;
                    out.flush();
                    console.present();
                });
            out << '\n' << "#### DONE WITH COMPILE ####" << names.source << '\n';
            lastExitCode = compiled.started() ? compiled.exitCode : -1;
            // Set even when the compiler could not be started; the exit code of -1 then prevents
            // the installation.
            install = true;
        } else {
            screen.clearAll(kPlainColors);
            screen.setCursor(1, 1);
        }
    }
    out << kPressAnyKey << '\n';
    out.flush();

    if (!install || lastExitCode != 0) {
        console.waitKey();
        console.flushTypeAhead();
    } else {
        // Whether these succeed is not looked at: with no new program the old one is gone.
        devices.interpreter.run(dos::eraseTail(names.compiledPath));
        devices.interpreter.run(dos::renameTail(names.compilerOutput, names.compiledName));
    }

    // runChartableSources draws the header only once, before its loop, so everything the cycle
    // wiped is put back here.
    screen.setCursorVisible(false);
    screen.clearAll(kPlainColors);
    drawEscapeLine(screen);
    drawStatus(screen, session.level, devices.clock());
    drawHeader(devices, session);
}

void runChartableSources(Devices& devices, const Session& session) {
    auto& console = devices.console;
    auto& screen = console.screen();
    const auto& s = session.settings;
    std::array<std::string, 3> masks;
    for (std::size_t t = 0; t < kTypes.size(); ++t) {
        masks[t] = chartableMask(s.chartablesPath.view(), s.timeIncrement.view(), kTypes[t]);
    }
    screen.setCursorVisible(false);
    drawHeader(devices, session);

    for (;;) {
        clearPromptRows(screen);
        const int pick = firstMenu(console);
        std::string mask;
        if (pick == 1) {
            auto made = makeNewSource(devices, session);
            // Quit in the type menu or a refused name leads back to the first menu, without a
            // picker.
            if (!made) {
                continue;
            }
            mask = *made;
        } else if (pick >= 2 && pick <= 4) {
            // Market, Indicators and Profit are items 2 to 4 and map to masks 0 to 2.
            mask = masks[static_cast<std::size_t>(pick - 2)];
        } else {
            break;
        }
        const ChosenFile chosen = pickAndConfirm(devices, mask);
        if (chosen.confirmed) {
            editAndCompile(devices, session, chosen.name);
        }
    }
    screen.clearAll(kPlainColors);
    console.flushTypeAhead();
}

}  // namespace workbench
