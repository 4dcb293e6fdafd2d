/*
 * Lets the user edit the chart list of the current level on two screens, one that adds chartables
 * and one that removes an indicator. Adding goes round in a loop: point to a position, choose a
 * type, choose a file, store it, and show the new list again. Both screens read the stored list,
 * change it through a ChartList and then copy the result to the session, so that the session holds
 * what was stored. When they end normally, both clear the screen and drop keys typed ahead, so
 * that none reaches the next screen.
 */
#include "workbench/chartables/chart_list_screens.hpp"

#include <array>
#include <string>
#include <vector>

#include "platform/kit/bounce_menu.hpp"
#include "platform/kit/box.hpp"
#include "platform/kit/list_picker.hpp"
#include "platform/kit/prompts.hpp"
#include "runtime/formats/names.hpp"
#include "workbench/common/chart_list_file.hpp"
#include "workbench/common/file_choice.hpp"
#include "workbench/chartables/chartable_source.hpp"
#include "workbench/common/screen_frame.hpp"

namespace workbench {

namespace {

using console::Colors;
using formats::ChartListRecord;

constexpr std::string_view kAddTitle = "SELECT CHARTABLES TO CHART";
constexpr std::string_view kRemoveTitle = "SELECT CHARTABLES TO REMOVE FROM CHART";
constexpr std::string_view kSelectedSoFar = "THESE ARE THE CHARTABLES SELECTED SO FAR, ...";
constexpr std::string_view kPointToLocation =
    "POINT TO LOCATION TO INSERT NEW CHARTABLE AND PRESS ENTER TO CONTINUE.";
// Character 17 of the PC character set; put before a label, it points left at the box the label
// belongs to.
constexpr std::uint8_t kLeftTriangle = 17;

constexpr Colors kSlotBox{formats::BROWN, formats::BLACK};
constexpr Colors kSlotName{formats::LIGHTGRAY, formats::BLACK};
constexpr Colors kIndicatorLabel{formats::YELLOW, formats::BLACK};
constexpr Colors kSlotLabel{formats::BLUE, formats::BLACK};

const std::array<std::string, 2> kTypeTitles = {"SELECT", "CHARTABLE TYPE"};
// The first three items must stay in the order of kTypes in addChartables, because the item number
// picks the type; Quit has to come after them.
const std::array<std::string, 4> kTypeItems = {"  Market", "Indicators", "  Profit", "Quit"};

std::vector<std::string> indicatorLines(const ChartListRecord& list) {
    std::vector<std::string> lines;
    // Empty slots give empty lines and are not skipped, so the line the user picks has the same
    // number as the slot.
    for (int p = 1; p <= ChartListRecord::kIndicatorSlots; ++p) {
        lines.push_back(list.entry(p).str());
    }
    return lines;
}

std::string triangle(std::string_view label) {
    return std::string(1, static_cast<char>(kLeftTriangle)) + std::string(label);
}

// Every text of the type menu, its title lines too, is light gray on black.
kit::BounceStyle typeMenuStyle() {
    kit::BounceStyle style;
    style.borderStyle = 3;
    style.text = {formats::LIGHTGRAY, formats::BLACK};
    // Title and border copy the text colours, so those have to be set first.
    style.title = style.text;
    style.border = style.text;
    style.highlight = {formats::WHITE, formats::BLACK};
    return style;
}

// The list with market and profit beside it; the position the user points at (1..18).
int pickInsertPosition(Devices& devices, const ChartListRecord& list, int start) {
    auto& console = devices.console;
    auto& screen = console.screen();
    clearPromptRows(screen);
    screen.writeCentered(23, kSelectedSoFar, kPromptColors);
    screen.writeCentered(24, kPointToLocation, kPromptColors);
    screen.write(64, 13, triangle(" INDICATORS"), kIndicatorLabel);

    // Three boxes stand on top of one another: the market on rows 6 to 8 and the profit on rows 20
    // to 22, with the indicator list between them.
    kit::growBox(console, 45, 6, 63, 8, kSlotBox, 3);
    screen.write(49, 7, list.entry(ChartListRecord::kMarketSlot).view(), kSlotName);
    screen.write(64, 7, triangle(" MARKET"), kSlotLabel);
    kit::growBox(console, 45, 20, 63, 22, kSlotBox, 4);
    screen.write(49, 21, list.entry(ChartListRecord::kProfitSlot).view(), kSlotName);
    screen.write(64, 21, triangle(" PROFIT"), kSlotLabel);

    kit::ListStyle style;
    style.left = 45;
    style.top = 9;
    // Rows 9 to 19 are free for the list: nine lines and a border row above and below. The 18
    // slots therefore do not all show at once.
    style.visibleLines = 9;
    style.itemWidth = 12;
    style.borderStyle = 4;
    style.border = {formats::CYAN, formats::BLACK};
    style.item = {formats::WHITE, formats::BLACK};
    style.highlight = style.item;  // marked by its frame alone
    style.frameLeft = 212;
    style.frameRight = 190;
    const auto lines = indicatorLines(list);
    return kit::pickFromList(console, lines, style, start).position;
}

}  // namespace

OrFatal<void> addChartables(Devices& devices, Session& session) {
    auto& console = devices.console;
    auto& screen = console.screen();
    const auto& s = session.settings;
    std::array<std::string, 3> masks;
    constexpr std::array<char, 3> kTypes = {formats::kMarketType, formats::kIndicatorType,
                                            formats::kProfitType};
    // The masks depend only on the settings and the type, so they are made once, before the loop.
    for (std::size_t t = 0; t < masks.size(); ++t) {
        masks[t] = chartableMask(s.chartablesPath.view(), s.timeIncrement.view(), kTypes[t]);
    }

    screen.setCursorVisible(false);
    drawScreenHeader(console, kAddTitle, s.description.view());
    // Kept outside the loop, so that after each stored chartable the pointer starts where the user
    // left it.
    int position = 1;
    for (bool done = false; !done;) {
        // Read anew on each round, so the list shown includes what the round before stored.
        auto record = readChartList(session.level, devices.notices);
        if (!record) {
            return std::unexpected(record.error());
        }
        ChartList list(session.level, *record, devices.notices);
        position = pickInsertPosition(devices, list.record(), position);

        // Repeats the type menu until a file is confirmed or the user quits; the position chosen
        // above stays in force meanwhile.
        for (;;) {
            clearPromptRows(screen);
            const int type = kit::bounceMenu(console, kTypeTitles, kTypeItems, typeMenuStyle());
            // There are three types, so item 4, Quit, is the one beyond them. The break leaves
            // only the inner loop; done ends the outer one.
            if (type > static_cast<int>(kTypes.size())) {
                done = true;
                break;
            }
            // Menu items count from 1 and the masks from 0: Indicators is item 2 and uses
            // masks[1].
            const ChosenFile chosen = pickAndConfirm(devices, masks[type - 1]);
            if (!chosen.confirmed) {
                continue;
            }
            // A list name has at most 12 characters, as in "MACD---P.05I"; a shorter name is kept
            // whole.
            const std::string name = chosen.name.substr(0, 12);
            // Only an indicator uses the position. Market and profit have one slot each, and a new
            // name replaces the old one there.
            OrFatal<void> stored = kTypes[type - 1] == formats::kMarketType ? list.setMarket(name)
                                   : kTypes[type - 1] == formats::kProfitType
                                       ? list.setProfit(name)
                                       : list.insertIndicator(name, position);
            if (!stored) {
                return stored;
            }
            // Copied only after the change was stored, so that a failure leaves the session's list
            // as it was.
            session.chartList = list.record();
            break;
        }
    }
    screen.clearAll(kPlainColors);
    console.flushTypeAhead();
    return {};
}

OrFatal<void> deleteChartables(Devices& devices, Session& session) {
    auto& console = devices.console;
    auto& screen = console.screen();
    screen.setCursorVisible(false);
    drawScreenHeader(console, kRemoveTitle, session.settings.description.view());

    auto record = readChartList(session.level, devices.notices);
    if (!record) {
        return std::unexpected(record.error());
    }
    ChartList list(session.level, *record, devices.notices);
    clearPromptRows(screen);
    screen.writeCentered(23, kSelectChartable, kPromptColors);

    kit::ListStyle style;
    style.left = 0;
    style.top = 6;
    // Fifteen lines with a border row above and below fill rows 6 to 22, which leaves row 23 for
    // the prompt.
    style.visibleLines = 15;
    style.itemWidth = 12;
    style.borderStyle = 4;
    style.border = {formats::CYAN, formats::BLACK};
    style.item = {formats::LIGHTGRAY, formats::BLACK};
    style.highlight = {formats::WHITE, formats::RED};
    style.frameLeft = 16;
    style.frameRight = 17;
    // Only the indicators are listed, so market and profit cannot be removed on this screen.
    const auto lines = indicatorLines(list.record());
    // The line number serves directly as the slot number, both in the question and in the removal.
    const int p = kit::pickFromList(console, lines, style).position;

    clearPromptRows(screen);
    const std::string question = "You chose Chartable " + std::to_string(p) + " ---( " +
                                 list.record().entry(p).str() + " )--- ARE YOU SURE? ";
    // Without a yes, neither the list nor the session changes, and the screen ends in the same
    // way. One call removes at most one chartable.
    if (kit::askYesNo(console, 15, 23, question, false, devices.readStyle)) {
        if (auto removed = list.removeEntry(p); !removed) {
            return removed;
        }
        session.chartList = list.record();
    }
    screen.clearAll(kPlainColors);
    console.flushTypeAhead();
    return {};
}

}  // namespace workbench
