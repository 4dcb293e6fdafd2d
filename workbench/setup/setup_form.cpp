#include "workbench/setup/setup_form.hpp"

#include <optional>

#include "platform/kit/cursor_shown.hpp"
#include "platform/kit/input_form.hpp"
#include "platform/kit/prompts.hpp"
#include "workbench/setup/setup_checks.hpp"
#include "workbench/setup/setup_screen.hpp"
#include "workbench/common/settings_files.hpp"

namespace workbench {

namespace {

using console::Colors;
using console::Key;
namespace keys = console::keys;

constexpr std::string_view kSaveQuestion =
    "SAVING WILL CAUSE  CHART TO \"REBUILD\" ARE YOU SURE YOU WANT TO SAVE ? ";
constexpr Colors kMessageColors{formats::YELLOW, formats::RED};
constexpr Colors kClosedColors{formats::WHITE, formats::BLACK};
constexpr int kMessageRow = 23;
constexpr int kQuestionCol = 3;
constexpr int kQuestionRow = 22;

// The level an F1..F6 key chooses, or 0 for any other key.
int levelKey(Key key) {
    if (key.isExtended() && key.scan >= keys::F1.scan && key.scan <= keys::F6.scan) {
        return key.scan - keys::F1.scan + 1;
    }
    return 0;
}

// One showing of the form, from the stored record of the current level to F10 or Esc.
class SetupPass {
  public:
    SetupPass(Devices& devices, Session& session) : devices_(devices), session_(session) {}

    // Whether the form is to start again (F10 or a level key, not Esc), or what ended the
    // program.
    OrFatal<bool> run() {
        session_.settings = formats::LevelSettings{};
        setup::drawSetupScreen(devices_.console, session_.level);
        kit::InputForm form(setup::setupFormStyle());
        setup::addSetupFields(form, session_.settings);
        auto stored = readLevelSettings(session_.level, devices_.notices);
        if (!stored) {
            return std::unexpected(stored.error());
        }
        session_.settings = *stored;
        form.setKeyHook([this](kit::InputForm& f, Key key) { return onKey(f, key); });
        form.run(devices_.console);
        if (fatal_) {
            return std::unexpected(*fatal_);
        }
        return restart_;
    }

  private:
    Key onKey(kit::InputForm& form, Key key) {
        if (int level = levelKey(key)) {
            // Unsaved edits of the level shown are dropped without a question.
            session_.level = static_cast<std::uint8_t>(level);
            restart_ = true;
            return keys::F10;
        }
        if (key == keys::F10) {
            form.storeAll();
            checkAndSave();
            restart_ = true;
        }
        return key;
    }

    void checkAndSave() {
        auto& console = devices_.console;
        const std::vector<std::string> failed = setup::failedChecks(session_.settings);
        if (!failed.empty()) {
            // Each message overwrites the one before on the same row.
            for (const std::string& message : failed) {
                console.screen().writeCentered(kMessageRow, message, kMessageColors);
            }
            devices_.notices.beep();
            console.waitKey();
            console.flushTypeAhead();
            return;
        }
        if (kit::askYesNo(console, kQuestionCol, kQuestionRow, kSaveQuestion, false,
                          devices_.readStyle)) {
            if (auto ok = writeLevelSettings(session_.level, session_.settings, devices_.notices);
                !ok) {
                fatal_ = ok.error();
            }
        }
    }

    Devices& devices_;
    Session& session_;
    bool restart_ = false;
    std::optional<Fatal> fatal_;
};

}  // namespace

OrFatal<void> runSetupForm(Devices& devices, Session& session) {
    auto& screen = devices.console.screen();
    {
        // The text cursor shows while the form is edited, and is as it was afterwards.
        kit::CursorShown cursor(screen);
        for (;;) {
            SetupPass pass(devices, session);
            auto restart = pass.run();
            if (!restart) {
                return std::unexpected(restart.error());
            }
            if (!*restart) {
                break;
            }
        }
    }
    screen.clearAll(kClosedColors);
    devices.console.flushTypeAhead();
    return {};
}

}  // namespace workbench
