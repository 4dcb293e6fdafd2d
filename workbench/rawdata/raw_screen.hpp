#pragma once
// What the raw data editor's screens share: their colours, the header (a growing box over
// rows 1-5 with the title and the level's description), the prompt rows 23-24 and the line
// that tells why a request did nothing.

#include <string_view>

#include "platform/console/console.hpp"
#include "workbench/common/screen_frame.hpp"
#include "workbench/common/workbench_context.hpp"

namespace workbench::rawdata {

using workbench::clearPromptRows;
using workbench::kHeaderColors;
using workbench::kPlainColors;
using workbench::kPromptColors;
inline constexpr console::Colors kTextColors{formats::LIGHTGRAY, formats::BLACK};

inline constexpr std::string_view kTitle = "SELECT RAW DATA TO EDIT";
inline constexpr int kNoticeRow = 24;

// Cursor hidden, the screen cleared with the status line, the box grown, the title and the
// level's description centred inside it.
void drawHeader(Devices& devices, const Session& session);
// The line on row 24, with the warning.
void showNotice(Devices& devices, std::string_view text);

}  // namespace workbench::rawdata
