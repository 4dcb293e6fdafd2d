#pragma once
// Saves a screen of colour numbers as an RGB PNG, in the colours the screen shows.

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace graphics {

std::expected<void, std::string> writeIndexedPng(const std::string& path,
                                                 std::span<const std::uint8_t> pixels, int width,
                                                 int height, int background);

}  // namespace graphics
