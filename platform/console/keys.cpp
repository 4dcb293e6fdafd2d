/*
 * Names keys of the PC model and converts between letters and the scan codes of Alt keys. One
 * string, indexed by scan code less 16, serves both directions, so altScanCode and altLetter undo
 * each other. keyName turns to altLetter for extended keys that have no fixed name.
 */
#include "platform/console/keys.hpp"

#include <cctype>
#include <string_view>

namespace console {

namespace {
// The letters by PC scan code, starting at code 16 (Q).
constexpr std::string_view kLettersByScan = "QWERTYUIOP....ASDFGHJKL.....ZXCVBNM";
constexpr std::uint8_t kFirstLetterScan = 16;
}  // namespace

std::string keyName(Key key) {
    if (key.isExtended()) {
        if (key.scan >= 59 && key.scan <= 68) {
            return "F" + std::to_string(key.scan - 58);
        }
        switch (key.scan) {
            case 71:
                return "Home";
            case 72:
                return "Up";
            case 73:
                return "PgUp";
            case 75:
                return "Left";
            case 77:
                return "Right";
            case 79:
                return "End";
            case 80:
                return "Down";
            case 81:
                return "PgDn";
            case 82:
                return "Ins";
            case 83:
                return "Del";
            default:
                break;
        }
        // Ctrl+Left (115) lies past the letter table, so altLetter gives 0 and the name becomes
        // "0+115".
        if (char letter = keys::altLetter(key)) {
            return std::string("Alt+") + letter;
        }
        return "0+" + std::to_string(key.scan);
    }
    if (key.ch >= 32 && key.ch < 127) {
        return std::string("'") + static_cast<char>(key.ch) + "'";
    }
    return std::to_string(key.ch);
}

namespace keys {

std::uint8_t altScanCode(char letter) {
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (upper < 'A' || upper > 'Z') {
        return 0;
    }
    // All 26 letters are in the table, so this search finds one: 'S' is at 15, which gives 16 + 15
    // = 31.
    std::size_t at = kLettersByScan.find(upper);
    return static_cast<std::uint8_t>(kFirstLetterScan + at);
}

char altLetter(Key key) {
    if (!key.isExtended() || key.scan < kFirstLetterScan) {
        return 0;
    }
    std::size_t at = key.scan - kFirstLetterScan;
    // A dot marks a code between the letter rows, such as 26, which has no letter.
    if (at >= kLettersByScan.size() || kLettersByScan[at] == '.') {
        return 0;
    }
    return kLettersByScan[at];
}

}  // namespace keys
}  // namespace console
