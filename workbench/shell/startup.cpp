/*
 * Takes the session from device checks to a loaded level. startUp reads the current level, then
 * loadLevel uses session.level to fill in the settings and the chart list, so the level must be
 * set before loadLevel is called. During start-up both report through a counting wrapper, which
 * tells startUp whether there is anything on the screen worth pausing for. The first error ends
 * the sequence and is returned.
 */
#include "workbench/shell/startup.hpp"

#include "platform/dos/system_info.hpp"
#include "workbench/common/chart_list_file.hpp"
#include "workbench/common/settings_files.hpp"

namespace workbench {

namespace {

constexpr unsigned kOpenFileLimit = 60;
// How long what a first start said about the files it made stays up unless a key is pressed.
constexpr int kFirstStartNoticeMs = 2000;

// Passes every notice on and counts the messages and lines among them.
class CountingNotices : public Notices {
  public:
    explicit CountingNotices(Notices& inner) : inner_(inner) {}
    void centred(int row, std::string_view text, formats::Color foreground,
                 formats::Color background) override {
        ++said_;
        inner_.centred(row, text, foreground, background);
    }
    void line(std::string_view text) override {
        ++said_;
        inner_.line(text);
    }
    // A beep leaves nothing to read, so it isn't counted.
    void beep() override { inner_.beep(); }
    int said() const { return said_; }

  private:
    Notices& inner_;
    int said_ = 0;
};

}  // namespace

OrFatal<void> startUp(Devices& devices, Session& session) {
    auto& graphics = devices.graphics;
    const bool mousePresent = graphics.mouseDriver().reset();

    graphics.enterGraphics();
    if (!mousePresent) {
        auto& canvas = graphics.canvas();
        canvas.setColor(formats::WHITE);
        canvas.outTextXY(10, 10, kMouseNotInstalled);
        graphics.present();
        devices.notices.beep();
    }
    dos::raiseOpenFileLimit(kOpenFileLimit);
    graphics.restoreText();

    session.menu = {1, 1};
    session.level = 1;
    CountingNotices notices(devices.notices);
    // Everything but the notices is the caller's own, so messages from inside loadLevel are
    // counted too. The values are positional and must follow the order Devices expects.
    Devices counted{devices.console,  devices.speaker,     devices.graphics,
                    devices.programs, devices.interpreter, notices,
                    devices.shellIo,  devices.readStyle,   devices.clock};
    auto level = readCurrentLevel(notices);
    if (!level) {
        return std::unexpected(level.error());
    }
    session.level = *level;
    if (auto loaded = loadLevel(counted, session); !loaded) {
        return loaded;
    }
    // A first start says which files it made; the menu's screen would wipe that at once.
    if (notices.said() > 0) {
        devices.console.waitEventFor(kFirstStartNoticeMs);
        // Keys pressed during the pause are dropped so that the menu doesn't take them as input.
        devices.console.flushTypeAhead();
    }
    return {};
}

OrFatal<void> loadLevel(Devices& devices, Session& session) {
    auto settings = readLevelSettings(session.level, devices.notices);
    if (!settings) {
        return std::unexpected(settings.error());
    }
    session.settings = *settings;
    auto list = readChartList(session.level, devices.notices);
    if (!list) {
        return std::unexpected(list.error());
    }
    ChartList chartList(session.level, *list, devices.notices);
    if (auto ok = chartList.removeMissingChartables(session.settings.chartablesPath.view()); !ok) {
        return ok;
    }
    // The session gets the list only after the missing entries are gone; on an earlier failure it
    // keeps its old list, though the settings may already be new.
    session.chartList = chartList.record();
    return {};
}

}  // namespace workbench
