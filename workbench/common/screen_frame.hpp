#pragma once
// The frame the chartable and raw data screens share: a growing box over rows 1-5 with the screen's title
// on row 3 and the level's description on row 4, and the prompt rows 23-24.

#include <string_view>

#include "platform/console/console.hpp"

namespace workbench {

inline constexpr console::Colors kHeaderColors{formats::BLACK, formats::LIGHTGRAY};
inline constexpr console::Colors kPromptColors{formats::YELLOW, formats::RED};
inline constexpr console::Colors kPlainColors{formats::WHITE, formats::BLACK};

// Rows 1-24 cleared, the box grown, title and description centred inside it.
void drawScreenHeader(console::Console& console, std::string_view title,
                      std::string_view description);
// Rows 23 and 24 cleared.
void clearPromptRows(console::Screen& screen);

}  // namespace workbench
