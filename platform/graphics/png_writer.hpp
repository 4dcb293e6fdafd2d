#pragma once
// Saves a screen of colour numbers as a 16-colour palette PNG: each pixel its colour number,
// the palette the standard EGA one with entry 0 shown as the background colour.

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace graphics {

std::expected<void, std::string> writeIndexedPng(const std::string& path,
                                                 std::span<const std::uint8_t> pixels, int width,
                                                 int height, int background);

}  // namespace graphics
