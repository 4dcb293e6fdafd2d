#pragma once
// The directory and file picker over a file mask such as "/data/chartables/???????P.05M":
// the directory part says where to look, the name part which files to list ("?" stands
// for any one character, "*" for any run of them; letters match in either case). The
// directory's subdirectories are listed too (ending in "/", ".." for the one above), and
// Enter on one moves there with the same name pattern.
//
// Names stand in columns; the arrows move the highlight, PgUp/PgDn a window, Home/End to
// the ends. Enter takes the highlighted file, Esc leaves with none, the space bar shows
// the highlighted file's size, date and time until the next key. A click highlights a
// name; a click on the highlighted one takes it.

#include <optional>
#include <string>
#include <string_view>

#include "platform/console/console.hpp"

namespace kit {

using console::Colors;

struct FilePickerStyle {
    int top = 7;  // rows of the box's borders
    int bottom = 21;
    int borderStyle = 1;
    Colors border{formats::LIGHTCYAN, formats::BLACK};
    Colors names{formats::LIGHTGRAY, formats::BLACK};
    Colors highlight{formats::BLACK, formats::LIGHTGRAY};
    Colors detail{formats::YELLOW, formats::RED};
    bool showDirectories = true;
};

// The full path (directory of the mask, as typed, then the name) of the chosen file, or
// nothing after Esc. The screen under the picker is as it was when it returns.
std::optional<std::string> pickFile(console::Console& console, std::string_view mask,
                                    const FilePickerStyle& style = {});

// Whether a file name matches a name pattern of the mask ("?" one character, "*" any run),
// letters compared case-blind.
bool maskMatches(std::string_view pattern, std::string_view name);

}  // namespace kit
