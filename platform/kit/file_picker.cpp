#include "platform/kit/file_picker.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/dos/file_search.hpp"

#include "platform/kit/box.hpp"
#include "platform/kit/datetime.hpp"

namespace kit {

namespace fs = std::filesystem;
namespace keys = console::keys;

namespace {

constexpr int kColumnsOfNames = 4;
constexpr int kNameWidth = 16;
constexpr int kCellWidth = kNameWidth + 2;

struct Entry {
    std::string name;
    bool directory = false;
};

struct Listing {
    std::vector<Entry> entries;
    std::string error;
};

// The mask's directory as it will prefix the chosen name ("" for the working directory).
std::string directoryOf(std::string_view mask) {
    std::size_t slash = mask.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(mask.substr(0, slash + 1));
}

Listing list(const std::string& directory, std::string_view pattern, bool withDirectories) {
    Listing out;
    std::error_code error;
    fs::directory_iterator it(directory.empty() ? "." : directory, error);
    if (error) {
        out.error = "CANNOT READ DIRECTORY " + directory;
        return out;
    }
    std::vector<Entry> directories, files;
    for (const fs::directory_entry& entry : it) {
        std::string name = entry.path().filename().string();
        std::error_code ignored;
        if (entry.is_directory(ignored)) {
            if (withDirectories) {
                directories.push_back({name + "/", true});
            }
        } else if (maskMatches(pattern, name)) {
            files.push_back({name, false});
        }
    }
    auto byName = [](const Entry& a, const Entry& b) { return a.name < b.name; };
    std::sort(directories.begin(), directories.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    if (withDirectories && fs::path(directory.empty() ? "." : directory).has_relative_path()) {
        out.entries.push_back({"../", true});
    }
    out.entries.insert(out.entries.end(), directories.begin(), directories.end());
    out.entries.insert(out.entries.end(), files.begin(), files.end());
    return out;
}

std::string detailText(const std::string& path, const std::string& name) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return name + "  (NO DETAILS)";
    }
    std::tm local{};
    localtime_r(&info.st_mtime, &local);
    char date[40];
    std::snprintf(date, sizeof date, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900);
    return name + "   " + std::to_string(static_cast<long long>(info.st_size)) + " BYTES   " +
           date + "  " + timeText(local);
}

// The directory above, written the way the mask wrote its directory.
std::string parentOf(const std::string& directory) {
    if (directory.empty() || directory == "./") {
        return "../";
    }
    std::string trimmed = directory.substr(0, directory.size() - 1);  // without the last "/"
    if (trimmed.empty()) {
        return "/";  // the root has no parent
    }
    std::size_t slash = trimmed.rfind('/');
    std::string last = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    if (last == "..") {
        return directory + "../";
    }
    return slash == std::string::npos ? std::string() : trimmed.substr(0, slash + 1);
}

}  // namespace

bool maskMatches(std::string_view pattern, std::string_view name) {
    return dos::matchesMask(name, pattern);
}

std::optional<std::string> pickFile(console::Console& console, std::string_view mask,
                                    const FilePickerStyle& style) {
    std::string directory = directoryOf(mask);
    const std::string pattern(mask.substr(directory.size()));
    const int boxWidth = kColumnsOfNames * kCellWidth + 2;
    const int left = console::centredColumn(boxWidth);
    const int right = left + boxWidth - 1;
    const int lines = std::max(style.bottom - style.top - 1, 1);
    const int perWindow = lines * kColumnsOfNames;
    console::Screen& screen = console.screen();
    // The picker is a window over the caller's screen: whatever it covered comes back.
    struct PutBack {
        console::Screen& screen;
        console::SavedRect under;
        ~PutBack() { screen.restore(under); }
    } putBack{screen, screen.save(left, style.top, right, style.bottom)};

    Listing listing = list(directory, pattern, style.showDirectories);
    int current = 0;
    int firstLine = 0;
    for (;;) {
        const int count = static_cast<int>(listing.entries.size());
        drawBox(screen, left, style.top, right, style.bottom, style.border, style.borderStyle);
        std::string title =
            " " + (directory.empty() ? std::string("./") : directory) + pattern + " ";
        if (static_cast<int>(title.size()) > boxWidth - 4) {
            title = " ..." + title.substr(title.size() - static_cast<std::size_t>(boxWidth - 8));
        }
        screen.write(left + 2, style.top, title, style.border);
        if (count == 0) {
            std::string message =
                listing.error.empty() ? "NO FILES MATCH " + pattern : listing.error;
            screen.writeCentered((style.top + style.bottom) / 2, message.substr(0, 76),
                                 style.names);
        }
        current = std::clamp(current, 0, std::max(count - 1, 0));
        int line = current / kColumnsOfNames;
        firstLine = std::clamp(firstLine, std::max(0, line - lines + 1), line);
        for (int i = 0; i < perWindow; ++i) {
            int index = firstLine * kColumnsOfNames + i;
            if (index >= count) {
                break;
            }
            std::string name = listing.entries[static_cast<std::size_t>(index)].name;
            if (static_cast<int>(name.size()) > kNameWidth) {
                name = name.substr(0, kNameWidth - 1) + "~";
            }
            name.resize(kNameWidth, ' ');
            int col = left + 1 + (i % kColumnsOfNames) * kCellWidth;
            int row = style.top + 1 + i / kColumnsOfNames;
            screen.write(col, row, " " + name + " ",
                         index == current ? style.highlight : style.names);
        }

        console::InputEvent event = console.waitEvent();
        if (!event.isKey()) {
            int row = event.mouse.row - style.top - 1;
            int column = (event.mouse.col - left - 1) / kCellWidth;
            int index = (firstLine + row) * kColumnsOfNames + column;
            if (event.mouse.col > left && event.mouse.col < right && row >= 0 && row < lines &&
                index < count) {
                if (index != current) {
                    current = index;
                    continue;
                }
                event = console::InputEvent::ofKey(keys::Enter);
            } else {
                continue;
            }
        }
        console::Key key = event.key;
        if (key == keys::Esc) {
            return std::nullopt;
        }
        if (count == 0) {
            continue;
        }
        const Entry& entry = listing.entries[static_cast<std::size_t>(current)];
        if (key == keys::Enter) {
            if (!entry.directory) {
                return directory + entry.name;
            }
            directory = entry.name == "../" ? parentOf(directory) : directory + entry.name;
            listing = list(directory, pattern, style.showDirectories);
            current = 0;
            firstLine = 0;
        } else if (key == keys::Space) {
            if (!entry.directory) {
                std::string text = detailText(directory + entry.name, entry.name);
                int width = static_cast<int>(text.size()) + 4;
                int col1 = console::centredColumn(static_cast<std::size_t>(width));
                int row = (style.top + style.bottom) / 2;
                console::SavedRect under = screen.save(col1, row - 1, col1 + width - 1, row + 1);
                drawBox(screen, col1, row - 1, col1 + width - 1, row + 1, style.detail, 1);
                screen.write(col1 + 2, row, text, style.detail);
                console.waitKey();
                screen.restore(under);
            }
        } else if (key == keys::Left) {
            current = std::max(0, current - 1);
        } else if (key == keys::Right) {
            current = std::min(count - 1, current + 1);
        } else if (key == keys::Up) {
            current = current >= kColumnsOfNames ? current - kColumnsOfNames : current;
        } else if (key == keys::Down) {
            current = std::min(count - 1, current + kColumnsOfNames);
        } else if (key == keys::PgUp) {
            current = std::max(0, current - perWindow);
        } else if (key == keys::PgDn) {
            current = std::min(count - 1, current + perWindow);
        } else if (key == keys::Home) {
            current = 0;
        } else if (key == keys::End) {
            current = count - 1;
        }
    }
}

}  // namespace kit
