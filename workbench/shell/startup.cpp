/*
 * Tries the mouse driver, passes through graphics mode and back to text, then fills the session in
 * order: level number, that level's settings, its chart list. The first fatal error returns to the
 * caller at once. loadLevel relies on session.level being set already.
 */
#include "workbench/shell/startup.hpp"

#include "platform/dos/system_info.hpp"
#include "workbench/common/chart_list_file.hpp"
#include "workbench/common/settings_files.hpp"

namespace workbench {

namespace {

constexpr unsigned kOpenFileLimit = 60;

}  // namespace

OrFatal<void> startUp(Devices& devices, Session& session) {
    auto& graphics = devices.graphics;
    const bool mousePresent = graphics.mouseDriver().reset();

    graphics.enterGraphics();
    // A missing mouse is reported but does not stop start-up.
    if (!mousePresent) {
        auto& canvas = graphics.canvas();
        canvas.setColor(formats::WHITE);
        canvas.outTextXY(10, 10, kMouseNotInstalled);
        graphics.present();
        devices.notices.beep();
    }
    dos::raiseOpenFileLimit(kOpenFileLimit);
    graphics.restoreText();

    // These values stay in the session if reading the current level fails.
    session.menu = {1, 1};
    session.level = 1;
    auto level = readCurrentLevel(devices.notices);
    if (!level) {
        return std::unexpected(level.error());
    }
    session.level = *level;
    // What a first start says about the files it made stays on the screen until the menu's
    // screen replaces it: nothing waits for a key.
    return loadLevel(devices, session);
}

OrFatal<void> loadLevel(Devices& devices, Session& session) {
    auto settings = readLevelSettings(session.level, devices.notices);
    if (!settings) {
        return std::unexpected(settings.error());
    }
    // Stored before the list is read, so a later failure leaves the new settings beside the old
    // chart list.
    session.settings = *settings;
    auto list = readChartList(session.level, devices.notices);
    if (!list) {
        return std::unexpected(list.error());
    }
    ChartList chartList(session.level, *list, devices.notices);
    if (auto ok = chartList.removeMissingChartables(session.settings.chartablesPath.view()); !ok) {
        return ok;
    }
    // Reached only once the missing chartables are dropped without error.
    session.chartList = chartList.record();
    return {};
}

}  // namespace workbench
