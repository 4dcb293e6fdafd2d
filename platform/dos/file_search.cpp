/*
 * Lists the entries of one directory whose names fit a mask, with size, time and kind taken from
 * stat. searchDirectory does the work and reports an unreadable directory as an error, while
 * findFiles turns that error into an empty list. Both rely on matchesMask, which handles the ".*"
 * ending before the general wildcard match.
 */
#include "platform/dos/file_search.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace dos {

namespace {

bool sameLetter(char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) ==
           std::toupper(static_cast<unsigned char>(b));
}

}  // namespace

namespace {

bool matchesPattern(std::string_view name, std::string_view mask) {
    // Iterative wildcard match with one backtrack point for the latest "*".
    std::size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        // A "*" in the mask is kept out of this branch even when the name has a "*" at the same
        // place, so it always acts as a wildcard.
        if (m < mask.size() &&
            (mask[m] == '?' || (mask[m] != '*' && sameLetter(mask[m], name[n])))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (starMask != std::string_view::npos) {
            // On a mismatch the latest "*" takes one more character and matching resumes behind
            // it. For "ABXC" and "A*C" the star first takes nothing, then "B", then "BX", after
            // which "C" fits. Earlier stars need no second try, since the latest can absorb
            // whatever they could.
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "*" fits even an empty name. Anything else left over means
    // the name was too short.
    while (m < mask.size() && mask[m] == '*') {
        ++m;
    }
    return m == mask.size();
}

}  // namespace

bool matchesMask(std::string_view name, std::string_view mask) {
    // A name without an extension has an empty one, which an extension of "*" matches:
    // "DATA*.*" finds the directory DATA.
    if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos) {
        // "AB" against "*.*" is thus matched with "*", while "A.B.C" contains a dot and is matched
        // with the full mask.
        return matchesPattern(name, mask.substr(0, mask.size() - 2));
    }
    return matchesPattern(name, mask);
}

std::vector<FoundFile> findFiles(std::string_view directory, std::string_view mask,
                                 Attributes attributes) {
    return searchDirectory(directory, mask, attributes).value_or(std::vector<FoundFile>{});
}

std::expected<std::vector<FoundFile>, std::error_code> searchDirectory(std::string_view directory,
                                                                       std::string_view mask,
                                                                       Attributes attributes) {
    std::vector<FoundFile> found;
    // Entry names are appended directly to this string, so it has to end in "/". An empty
    // directory becomes "./" because opendir does not accept an empty path.
    const std::string dir = directory.empty() ? std::string("./") : std::string(directory);
    DIR* stream = ::opendir(dir.c_str());
    if (stream == nullptr) {
        return std::unexpected(std::error_code(errno, std::generic_category()));
    }
    while (const dirent* entry = ::readdir(stream)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || !matchesMask(name, mask)) {
            continue;
        }
        struct stat st {};
        // stat follows symbolic links, so a link to a regular file counts as one. An entry that is
        // gone by now, or a link leading nowhere, is left out without failing the search.
        if (::stat((dir + std::string(name)).c_str(), &st) != 0) {
            continue;
        }
        const bool isDirectory = S_ISDIR(st.st_mode);
        if (attributes == Attributes::NormalFilesOnly && !S_ISREG(st.st_mode)) {
            continue;
        }
        found.push_back(
            {std::string(name), static_cast<std::int64_t>(st.st_size), st.st_mtime, isDirectory});
    }
    ::closedir(stream);
    // readdir promises no order. The comparison is by bytes, so upper-case names come before
    // lower-case ones although masks ignore case.
    std::sort(found.begin(), found.end(),
              [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
    return found;
}

bool isNormalFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace dos
