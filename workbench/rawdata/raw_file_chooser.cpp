#include "workbench/rawdata/raw_file_chooser.hpp"

#include "platform/kit/file_picker.hpp"
#include "platform/kit/prompts.hpp"
#include "workbench/rawdata/raw_screen.hpp"

namespace workbench::rawdata {

namespace {

std::string maskIn(std::string_view directory, std::string_view increment, char type) {
    return std::string(directory) + "????????." + std::string(increment) + type;
}

}  // namespace

std::string rawMask(const formats::LevelSettings& settings) {
    return maskIn(settings.rawDataSourcePath.view(), settings.timeIncrement.view(), 'R');
}

std::string marketMask(const formats::LevelSettings& settings) {
    return maskIn(settings.rawDataDestinationPath.view(), settings.timeIncrement.view(), 'M');
}

std::optional<std::string> chooseFile(Devices& devices, std::string_view mask,
                                      const NameRule& refused) {
    auto& screen = devices.console.screen();
    kit::FilePickerStyle style;
    style.showDirectories = false;  // the file must come from the mask's own directory
    for (;;) {
        screen.writeCentered(23, kSelectPrompt, kPromptColors);
        screen.writeCentered(24, kSpaceBarForDetail, kPromptColors);
        const auto path = kit::pickFile(devices.console, mask, style);
        if (!path) {
            clearPromptRows(screen);
            return std::nullopt;
        }
        const auto slash = path->rfind('/');
        std::string name = slash == std::string::npos ? *path : path->substr(slash + 1);
        clearPromptRows(screen);
        const bool confirmed = kit::askYesNo(devices.console, 15, 23,
                                             "YOU CHOSE FILE ---( " + name + " )--- ARE YOU SURE? ",
                                             true, devices.readStyle);
        clearPromptRows(screen);
        if (!confirmed) {
            continue;
        }
        if (refused && refused(name)) {
            devices.notices.beep();
            continue;
        }
        return name;
    }
}

}  // namespace workbench::rawdata
