/*
 * Shows two prompts, lets the user pick a file that fits the mask, then asks for confirmation. The
 * result carries the bare file name and the answer, so a caller must test confirmed before using
 * the name.
 */
#include "workbench/common/file_choice.hpp"

#include "platform/kit/file_picker.hpp"
#include "platform/kit/prompts.hpp"
#include "workbench/common/screen_frame.hpp"

namespace workbench {

ChosenFile pickAndConfirm(Devices& devices, std::string_view mask) {
    auto& screen = devices.console.screen();
    screen.writeCentered(23, kSelectChartable, kPromptColors);
    screen.writeCentered(24, kSpaceBarForDetail, kPromptColors);

    kit::FilePickerStyle style;
    style.showDirectories = false;  // the file must come from the chartables directory
    const auto path = kit::pickFile(devices.console, mask, style);
    ChosenFile chosen;
    // Nothing was picked: the name stays empty and confirmed false.
    if (!path) {
        return chosen;
    }
    // A path without a slash is already the bare name and is kept whole.
    const auto slash = path->rfind('/');
    chosen.name = slash == std::string::npos ? *path : path->substr(slash + 1);
    clearPromptRows(screen);
    chosen.confirmed = kit::askYesNo(devices.console, 15, 23,
                                     "YOU CHOSE FILE ---( " + chosen.name + " )--- ARE YOU SURE? ",
                                     true, devices.readStyle);
    clearPromptRows(screen);
    return chosen;
}

}  // namespace workbench
