/*
 * Draws the header shared by several screens and blanks their prompt rows.
 */
#include "workbench/common/screen_frame.hpp"

#include "platform/kit/box.hpp"

namespace workbench {

void drawScreenHeader(console::Console& console, std::string_view title,
                      std::string_view description) {
    auto& screen = console.screen();
    // Clearing comes first, since it also covers the rows of the box and its text.
    screen.clear(1, 1, 80, 24, kPlainColors);
    kit::growBox(console, 1, 1, 80, 5, kHeaderColors, 3);
    screen.writeCentered(3, title, kHeaderColors);
    screen.writeCentered(4, description, kHeaderColors);
}

void clearPromptRows(console::Screen& screen) {
    screen.clear(1, 23, 80, 24, kPlainColors);
}

}  // namespace workbench
