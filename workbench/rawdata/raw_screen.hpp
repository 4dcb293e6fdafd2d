#pragma once
// What the raw data editor's screens share: their colours, the header (a growing box over
// rows 1-5 with the title and the level's description), the prompt rows 23-24 and the line
// that tells why a request did nothing.

#include <string_view>

#include "platform/console/console.hpp"
#include "workbench/common/workbench_context.hpp"

namespace workbench::rawdata {

inline constexpr console::Colors kHeaderColors{formats::BLACK, formats::LIGHTGRAY};
inline constexpr console::Colors kPromptColors{formats::YELLOW, formats::RED};
inline constexpr console::Colors kPlainColors{formats::WHITE, formats::BLACK};
inline constexpr console::Colors kTextColors{formats::LIGHTGRAY, formats::BLACK};

inline constexpr std::string_view kTitle = "SELECT RAW DATA TO EDIT";
inline constexpr int kNoticeRow = 24;

// Cursor hidden, the screen cleared with the status line, the box grown, the title and the
// level's description centred inside it.
void drawHeader(Devices& devices, const Session& session);
// Rows 23 and 24 cleared.
void clearPromptRows(console::Screen& screen);
// The line on row 24, with the warning.
void showNotice(Devices& devices, std::string_view text);

}  // namespace workbench::rawdata
