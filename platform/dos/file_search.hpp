#pragma once
// Finding files in a directory by a mask, as the pickers and list checks need it.
// Masks match case-blind: "?" stands for one character, "*" for any run of characters.

#include <cstdint>
#include <ctime>
#include <expected>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace dos {

struct FoundFile {
    std::string name;  // as stored, without directory
    std::int64_t size = 0;
    std::time_t modified = 0;
    bool isDirectory = false;
};

enum class Attributes {
    NormalFilesOnly,  // regular files
    Any,              // directories too
};

bool matchesMask(std::string_view name, std::string_view mask);

// The entries of directory (a path ending in "/", or empty for the working directory) whose
// names match the mask, sorted by name. "." and ".." are never listed.
std::vector<FoundFile> findFiles(std::string_view directory, std::string_view mask,
                                 Attributes attributes = Attributes::NormalFilesOnly);

// The same search, but a directory that cannot be read (missing, not a directory, not
// permitted) is an error instead of an empty list.
std::expected<std::vector<FoundFile>, std::error_code> searchDirectory(
    std::string_view directory, std::string_view mask,
    Attributes attributes = Attributes::NormalFilesOnly);

// True when path names an existing regular file.
bool isNormalFile(const std::string& path);

}  // namespace dos
