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

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.hpp"
#include "platform/kit/box.hpp"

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

struct FilePick {
    std::string path;  // the directory of the mask, as typed, then the file's name
    bool escaped = false;
    bool operator==(const FilePick&) const = default;
};

// The picker as state: `draw` shows it, `handle` takes one key or click. The blocking
// pickFile below is a loop over the two.
class FilePicker {
  public:
    // Lists the mask's directory.
    explicit FilePicker(std::string_view mask, const FilePickerStyle& style = {});

    // The box with its border.
    Area area() const { return {left_, style_.top, right_, style_.bottom}; }
    // Where the size, date and time of a file show after the space bar, until the next key
    // (empty while none shows). It may reach past the box's sides.
    Area detailArea() const;
    // The directory listed, written the way the mask wrote it ("" for the working one).
    const std::string& directory() const { return directory_; }

    void draw(console::Screen& screen) const;
    // The file Enter or a second click took, or Esc, or nothing while the picker runs.
    std::optional<FilePick> handle(const console::InputEvent& event);
    std::optional<FilePick> handle(console::Key key) {
        return handle(console::InputEvent::ofKey(key));
    }

  private:
    struct Entry {
        std::string name;  // a directory's ends in "/"
        bool directory = false;
        std::int64_t size = 0;
        std::time_t modified = 0;
    };
    int count() const { return static_cast<int>(entries_.size()); }
    void listDirectory(std::string directory);
    // Keeps the highlight on an entry and its line in the window.
    void keepInView();
    std::optional<FilePick> onKey(console::Key key);
    void drawDetail(console::Screen& screen) const;

    FilePickerStyle style_;
    std::string pattern_;  // the name part of the mask
    std::string directory_;
    std::vector<Entry> entries_;
    std::string error_;  // why the directory could not be listed
    int left_ = 0;
    int right_ = 0;
    int lines_ = 1;       // lines of names in the window
    int current_ = 0;     // the highlighted entry, from 0
    int firstLine_ = 0;   // the line of entries at the window's top, from 0
    std::string detail_;  // the size, date and time line while it shows
};

// The full path (directory of the mask, as typed, then the name) of the chosen file, or
// nothing after Esc. The screen under the picker is as it was when it returns.
std::optional<std::string> pickFile(console::Console& console, std::string_view mask,
                                    const FilePickerStyle& style = {});

// Whether a file name matches a name pattern of the mask ("?" one character, "*" any run),
// letters compared case-blind.
bool maskMatches(std::string_view pattern, std::string_view name);

}  // namespace kit
