#pragma once
// The PC character set (code page 437) and its Unicode forms: the screen model keeps CP437
// bytes, the terminal shows their Unicode characters, and typed Unicode maps back.

#include <cstdint>
#include <optional>

namespace console {

// The Unicode character the terminal shows for a CP437 byte (0 shows as a blank).
char32_t cp437ToUnicode(std::uint8_t ch);

// The CP437 byte of a Unicode character, if the code page has one.
std::optional<std::uint8_t> unicodeToCp437(char32_t ch);

}  // namespace console
