/*
 * Builds the file masks for raw and built market files and runs the pick-and-confirm loop, which
 * ends with a confirmed name the rule admits or with nothing after Esc.
 */
#include "workbench/rawdata/raw_file_chooser.hpp"

#include "workbench/common/file_choice.hpp"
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
    for (;;) {
        const ChosenFile chosen = pickAndConfirm(devices, mask);
        if (chosen.name.empty()) {  // Esc in the picker
            clearPromptRows(devices.console.screen());
            return std::nullopt;
        }
        if (!chosen.confirmed) {
            continue;
        }
        // An empty rule tests false, so without one a confirmed name is returned at once.
        if (refused && refused(chosen.name)) {
            devices.notices.beep();
            continue;
        }
        return chosen.name;
    }
}

}  // namespace workbench::rawdata
