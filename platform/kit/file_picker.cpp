/*
 * Lists a directory as a grid of names and lets the user walk to a file. listDirectory fills
 * entries_ and puts the highlight on the first; handle turns a key or click into a new highlight,
 * a new listing, a detail line or a finished pick; draw paints the state as it stands. pickFile
 * alternates draw and handle until there is a pick, and looks after the screen underneath.
 */
#include "platform/kit/file_picker.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/dos/file_search.hpp"

#include "platform/kit/datetime.hpp"

namespace kit {

namespace keys = console::keys;

namespace {

constexpr int kColumnsOfNames = 4;
constexpr int kNameWidth = 16;
// A blank on each side of the name makes 18 columns, and four such cells with the two borders make
// a box of 74.
constexpr int kCellWidth = kNameWidth + 2;
constexpr int kBoxWidth = kColumnsOfNames * kCellWidth + 2;

// The mask's directory as it will prefix the chosen name ("" for the working directory).
std::string directoryOf(std::string_view mask) {
    std::size_t slash = mask.rfind('/');
    // The slash stays with the directory, so joining it to a name needs no separator:
    // "/data/X.05M" gives "/data/".
    return slash == std::string_view::npos ? std::string() : std::string(mask.substr(0, slash + 1));
}

// The directory above, written the way the mask wrote its directory.
std::string parentOf(const std::string& directory) {
    if (directory.empty() || directory == "./") {
        return "../";
    }
    // From here the directory is a real path ending in "/": "a/b/" leads to "a/", and "/a/" to
    // "/".
    std::string trimmed = directory.substr(0, directory.size() - 1);  // without the last "/"
    if (trimmed.empty()) {
        return "/";  // the root has no parent
    }
    std::size_t slash = trimmed.rfind('/');
    std::string last = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    // Cutting off a ".." would lead back down, so going up from "../" adds another: "../../".
    if (last == "..") {
        return directory + "../";
    }
    // A single relative name such as "OLD/" has the working directory above it, written as "".
    return slash == std::string::npos ? std::string() : trimmed.substr(0, slash + 1);
}

std::string detailText(const std::string& name, std::int64_t size, std::time_t modified) {
    std::tm local{};
    localtime_r(&modified, &local);
    char date[40];
    std::snprintf(date, sizeof date, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900);
    return name + "   " + std::to_string(static_cast<long long>(size)) + " BYTES   " + date + "  " +
           timeText(local);
}

}  // namespace

bool maskMatches(std::string_view pattern, std::string_view name) {
    // matchesMask takes the name first, the other way round from this function.
    return dos::matchesMask(name, pattern);
}

// The pattern is what follows the directory part and stays the same for the picker's whole life,
// while directory_ changes as the user moves.
FilePicker::FilePicker(std::string_view mask, const FilePickerStyle& style)
    : style_(style), pattern_(mask.substr(directoryOf(mask).size())) {
    left_ = console::centredColumn(kBoxWidth);
    right_ = left_ + kBoxWidth - 1;
    // Rows 7 and 21 leave 13 lines between the borders. At least one line is kept, as the
    // scrolling and paging count on it.
    lines_ = std::max(style_.bottom - style_.top - 1, 1);
    listDirectory(directoryOf(mask));
}

void FilePicker::listDirectory(std::string directory) {
    directory_ = std::move(directory);
    // Everything of the old listing goes before the search, so a directory that can't be read
    // shows as an empty list with its error and not as the previous names.
    entries_.clear();
    error_.clear();
    current_ = 0;
    firstLine_ = 0;
    // Every subdirectory is listed, whatever the name pattern, so the user can walk to the
    // files; the files are those of the pattern.
    auto found = dos::searchDirectory(directory_, "*", dos::Attributes::Any);
    if (!found) {
        error_ = "CANNOT READ DIRECTORY " + directory_;
        return;
    }
    // An empty path has no relative part, so the working directory is tested as "."; the root "/"
    // has none either and gets no "../".
    const std::string here = directory_.empty() ? "." : directory_;
    if (style_.showDirectories && std::filesystem::path(here).has_relative_path()) {
        entries_.push_back({"../", true});
    }
    std::vector<Entry> directories;
    for (const dos::FoundFile& file : *found) {
        if (file.isDirectory && style_.showDirectories) {
            directories.push_back({file.name + "/", true});
        }
    }
    // In the order of the names as shown, "/" and all ("A-B/" before "A/").
    std::sort(directories.begin(), directories.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    entries_.insert(entries_.end(), directories.begin(), directories.end());
    for (const dos::FoundFile& file : *found) {  // sorted by name
        if (!file.isDirectory && maskMatches(pattern_, file.name)) {
            entries_.push_back({file.name, false, file.size, file.modified});
        }
    }
}

void FilePicker::keepInView() {
    current_ = std::clamp(current_, 0, std::max(count() - 1, 0));
    const int line = current_ / kColumnsOfNames;
    firstLine_ = std::clamp(firstLine_, std::max(0, line - lines_ + 1), line);
}

Area FilePicker::detailArea() const {
    if (detail_.empty()) {
        return {};
    }
    // The text plus a border and a blank on each side. The area follows from detail_ alone, so it
    // is the same for saving, drawing and testing whether a detail shows.
    const int width = static_cast<int>(detail_.size()) + 4;
    const int col1 = console::centredColumn(static_cast<std::size_t>(width));
    const int row = (style_.top + style_.bottom) / 2;
    return {col1, row - 1, col1 + width - 1, row + 1};
}

void FilePicker::draw(console::Screen& screen) const {
    drawBox(screen, left_, style_.top, right_, style_.bottom, style_.border, style_.borderStyle);
    std::string title =
        " " + (directory_.empty() ? std::string("./") : directory_) + pattern_ + " ";
    // The title has 70 columns at most. A longer one keeps its last 66 characters after " ...",
    // since the end holds the pattern and the nearest directory.
    if (static_cast<int>(title.size()) > kBoxWidth - 4) {
        title = " ..." + title.substr(title.size() - static_cast<std::size_t>(kBoxWidth - 8));
    }
    screen.write(left_ + 2, style_.top, title, style_.border);
    if (count() == 0) {
        std::string message = error_.empty() ? "NO FILES MATCH " + pattern_ : error_;
        screen.writeCentered((style_.top + style_.bottom) / 2, message.substr(0, 76), style_.names);
    }
    for (int i = 0; i < lines_ * kColumnsOfNames; ++i) {
        int index = firstLine_ * kColumnsOfNames + i;
        if (index >= count()) {
            break;
        }
        std::string name = entries_[static_cast<std::size_t>(index)].name;
        // Names over 16 characters show 15 and a "~". Only this copy is cut; the entry keeps the
        // full name for the path and the detail line.
        if (static_cast<int>(name.size()) > kNameWidth) {
            name = name.substr(0, kNameWidth - 1) + "~";
        }
        // Padding gives the cells one width, so the highlight covers the full cell and old text
        // doesn't show through.
        name.resize(kNameWidth, ' ');
        int col = left_ + 1 + (i % kColumnsOfNames) * kCellWidth;
        int row = style_.top + 1 + i / kColumnsOfNames;
        screen.write(col, row, " " + name + " ",
                     index == current_ ? style_.highlight : style_.names);
    }
    // Drawn last so that it lies over the names.
    if (!detail_.empty()) {
        drawDetail(screen);
    }
}

void FilePicker::drawDetail(console::Screen& screen) const {
    const Area a = detailArea();
    drawBox(screen, a.col1, a.row1, a.col2, a.row2, style_.detail, 1);
    screen.write(a.col1 + 2, a.row1 + 1, detail_, style_.detail);
}

std::optional<FilePick> FilePicker::handle(const console::InputEvent& event) {
    if (!detail_.empty()) {
        // The detail shows until the next key, which does nothing else; clicks are lost.
        if (event.isKey()) {
            detail_.clear();
        }
        return std::nullopt;
    }
    if (event.isKey()) {
        return onKey(event.key);
    }
    const int row = event.mouse.row - style_.top - 1;
    // Division rounds toward zero, so a click on the left border also gives column 0; the test of
    // mouse.col below turns it away, along with the right border.
    const int column = (event.mouse.col - left_ - 1) / kCellWidth;
    const int index = (firstLine_ + row) * kColumnsOfNames + column;
    if (event.mouse.col <= left_ || event.mouse.col >= right_ || row < 0 || row >= lines_ ||
        index >= count()) {
        return std::nullopt;
    }
    // The first click only moves the highlight, even when the name under it is a directory.
    if (index != current_) {
        current_ = index;
        keepInView();
        return std::nullopt;
    }
    return onKey(keys::Enter);  // a click on the highlighted name takes it
}

std::optional<FilePick> FilePicker::onKey(console::Key key) {
    // Tested before the empty list, so that Esc still leaves when there is nothing to highlight.
    if (key == keys::Esc) {
        return FilePick{{}, true};
    }
    if (count() == 0) {
        return std::nullopt;
    }
    const int perWindow = lines_ * kColumnsOfNames;
    // This refers into entries_, which listDirectory clears and refills; it must not be used after
    // that call.
    const Entry& entry = entries_[static_cast<std::size_t>(current_)];
    if (key == keys::Enter) {
        if (!entry.directory) {
            return FilePick{directory_ + entry.name, false};
        }
        // Either way a new string is built before the call, so the old entry's name isn't needed
        // while the list is replaced.
        listDirectory(entry.name == "../" ? parentOf(directory_) : directory_ + entry.name);
    } else if (key == keys::Space) {
        if (!entry.directory) {
            detail_ = detailText(entry.name, entry.size, entry.modified);
        }
    } else if (key == keys::Left) {
        current_ = std::max(0, current_ - 1);
    } else if (key == keys::Right) {
        current_ = std::min(count() - 1, current_ + 1);
    } else if (key == keys::Up) {
        // Up on the top line stays where it is instead of jumping to the first entry.
        current_ = current_ >= kColumnsOfNames ? current_ - kColumnsOfNames : current_;
    } else if (key == keys::Down) {
        // Down past the end lands on the last entry, perhaps in another column: with 6 entries, 3
        // goes to 5.
        current_ = std::min(count() - 1, current_ + kColumnsOfNames);
    } else if (key == keys::PgUp) {
        current_ = std::max(0, current_ - perWindow);
    } else if (key == keys::PgDn) {
        current_ = std::min(count() - 1, current_ + perWindow);
    } else if (key == keys::Home) {
        current_ = 0;
    } else if (key == keys::End) {
        current_ = count() - 1;
    }
    keepInView();
    return std::nullopt;
}

std::optional<std::string> pickFile(console::Console& console, std::string_view mask,
                                    const FilePickerStyle& style) {
    FilePicker picker(mask, style);
    console::Screen& screen = console.screen();
    // The picker is a window over the caller's screen: whatever it covered comes back.
    struct PutBack {
        console::Screen& screen;
        console::SavedRect under;
        // Runs on each return and also if an exception leaves the loop.
        ~PutBack() { screen.restore(under); }
    } putBack{screen, saveArea(screen, picker.area())};
    // A long detail line reaches past the box; what it covered there comes back with it.
    std::optional<console::SavedRect> underDetail;
    for (;;) {
        // Saved after handle has set the detail but before draw paints it, and only once while it
        // shows; a later save would hold the detail itself.
        if (!underDetail && !picker.detailArea().empty()) {
            underDetail = saveArea(screen, picker.detailArea());
        }
        picker.draw(screen);
        std::optional<FilePick> pick = picker.handle(console.waitEvent());
        // What comes back includes the part of the picker that lay under the detail. The next draw
        // repaints the box, but the cells beside it have only this restore.
        if (underDetail && picker.detailArea().empty()) {
            screen.restore(*underDetail);
            underDetail.reset();
        }
        if (pick) {
            // Esc becomes an empty optional, so callers of pickFile never see the escaped flag.
            return pick->escaped ? std::nullopt : std::optional(pick->path);
        }
    }
}

}  // namespace kit
