/*
 * Draws the header shared by the editor's screens and the one-line notice.
 */
#include "workbench/rawdata/raw_screen.hpp"

#include "platform/kit/box.hpp"
#include "workbench/common/status_line.hpp"

namespace workbench::rawdata {

void drawHeader(Devices& devices, const Session& session) {
    auto& screen = devices.console.screen();
    screen.setCursorVisible(false);
    screen.clearAll(kPlainColors);
    drawEscapeLine(screen);
    drawStatus(screen, session.level, devices.clock());
    // The titles on rows 3 and 4 lie inside this box, so they are written after it has grown over
    // them.
    kit::growBox(devices.console, 1, 1, 80, 5, kHeaderColors, 3);
    screen.writeCentered(3, kTitle, kHeaderColors);
    screen.writeCentered(4, session.settings.description.view(), kHeaderColors);
}

void showNotice(Devices& devices, std::string_view text) {
    auto& screen = devices.console.screen();
    // Clearing first removes what a longer earlier line would leave at the sides.
    screen.clear(1, kNoticeRow, 80, kNoticeRow, kPlainColors);
    devices.notices.centred(kNoticeRow, text.substr(0, 80), formats::YELLOW, formats::RED);
    devices.notices.beep();
}

}  // namespace workbench::rawdata
