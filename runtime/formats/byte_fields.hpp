/*
 * Reads and writes little-endian 32-bit integers and Real6 values inside a byte span. No offset is
 * checked: the caller must make sure that the whole field lies within the span.
 */
#pragma once
// Little helpers for reading and writing fields of a record image at a byte offset.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>

#include "runtime/formats/real6.hpp"

namespace formats {

inline std::uint32_t readU32le(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // Widening each byte first keeps the shift by 24 unsigned; a promoted int could overflow
    // there. Bytes 01 02 00 00 give 1 + 2 * 256 = 513.
    return std::uint32_t{bytes[offset]} | std::uint32_t{bytes[offset + 1]} << 8 |
           std::uint32_t{bytes[offset + 2]} << 16 | std::uint32_t{bytes[offset + 3]} << 24;
}

inline void writeU32le(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    bytes[offset + 2] = static_cast<std::uint8_t>(value >> 16);
    bytes[offset + 3] = static_cast<std::uint8_t>(value >> 24);
}

inline double readReal6(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return decodeReal6(bytes.data() + offset);
}

inline std::expected<void, Real6Error> writeReal6(std::span<std::uint8_t> bytes, std::size_t offset,
                                                  double value) {
    // An encoding error is passed on for the caller to check.
    return encodeReal6(value, bytes.data() + offset);
}

}  // namespace formats
