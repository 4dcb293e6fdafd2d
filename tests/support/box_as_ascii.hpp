#pragma once
// Screen text with the double-line box drawn as + = |, so golden screens read as plain text.

#include <string>

namespace testsupport {

inline std::string boxAsAscii(std::string text) {
    for (char& c : text) {
        switch (static_cast<unsigned char>(c)) {
            case 0xC9:
            case 0xBB:
            case 0xC8:
            case 0xBC:
                c = '+';
                break;
            case 0xCD:
                c = '=';
                break;
            case 0xBA:
                c = '|';
                break;
            default:
                break;
        }
    }
    return text;
}

}  // namespace testsupport
