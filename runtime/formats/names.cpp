/*
 * Builds file names by character position. A list name is put together from a base name and fixed
 * parts, and the year file and program names are cut from it by column. This relies on the base
 * being exactly six characters, which puts the extension, dot included, at columns 9 to 12.
 */
#include "runtime/formats/names.hpp"

namespace formats {

namespace {

// Characters first..last (1-based, inclusive) of a text, as far as the text reaches.
std::string_view chars(std::string_view text, std::size_t first, std::size_t last) {
    // substr throws when its start lies past the end, so a short text gives an empty piece
    // instead; a count that reaches too far is merely clipped.
    if (first > text.size()) {
        return {};
    }
    return text.substr(first - 1, last - first + 1);
}

// Of the year's four-digit text: a year before 1000 is written with leading zeros there.
std::string lastTwoYearDigits(int year) {
    std::string text = std::to_string(year);
    if (year >= 0 && text.size() < 4) {
        text.insert(0, 4 - text.size(), '0');
    }
    return std::string(chars(text, 3, 4));
}

}  // namespace

std::string baseName(std::string_view name) {
    std::string base(name.substr(0, 6));
    // Only pads, as the cut is already done; an empty name becomes six dashes.
    base.resize(6, '-');
    return base;
}

std::string listName(std::string_view name, std::string_view increment, char type) {
    return baseName(name) + "-P." + std::string(increment) + type;
}

std::string yearFileName(std::string_view listName, int year) {
    return std::string(chars(listName, 1, 6)) + lastTwoYearDigits(year) +
           std::string(chars(listName, 9, 12));
}

std::string rawFileName(std::string_view directory, std::string_view stockName, int year,
                        std::string_view increment) {
    return std::string(directory) + baseName(stockName) + lastTwoYearDigits(year) + "." +
           std::string(increment) + kRawType;
}

std::string programFileName(std::string_view listName) {
    return std::string(chars(listName, 1, 7)) + "C" + std::string(chars(listName, 9, 12));
}

std::string rebuildStateFileName(int level) {
    return "OCHRTRE" + std::to_string(level) + ".SET";
}

}  // namespace formats
