#pragma once
// The 6-byte floating-point number of every binary data file.
//
// byte 0: biased exponent e (bias 129), 0 means the value is zero;
// bytes 1..5: 39-bit fraction, least significant byte first; bit 7 of byte 5 is the sign.
// value = (-1)^sign * (1 + f / 2^39) * 2^(e - 129)

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <expected>
#include <string>

namespace formats {

using Real6 = std::array<std::uint8_t, 6>;

// The conversions move whole words; the byte order of the files is that of the machine.
static_assert(std::endian::native == std::endian::little);

inline constexpr double kReal6Max = 0x1.fffffffffep+126;  // (2 - 2^-39) * 2^126

enum class Real6Error {
    Overflow,    // the magnitude does not fit
    NotANumber,  // NaN or infinity has no encoding
};

std::string describe(Real6Error error);

// Every Real6 value is exactly a double, so decoding is pure bit moving.
inline double decodeReal6(const std::uint8_t* bytes) {
    const std::uint64_t e = bytes[0];
    if (e == 0) {
        return 0.0;
    }
    const std::uint64_t fraction = std::uint64_t{bytes[1]} | std::uint64_t{bytes[2]} << 8 |
                                   std::uint64_t{bytes[3]} << 16 | std::uint64_t{bytes[4]} << 24 |
                                   std::uint64_t{bytes[5] & 0x7Fu} << 32;
    const std::uint64_t sign = static_cast<std::uint64_t>(bytes[5] >> 7);
    const std::uint64_t bits = sign << 63 | (e - 129 + 1023) << 52 | fraction << 13;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline double decodeReal6(const Real6& bytes) {
    return decodeReal6(bytes.data());
}

// Rounds the 52-bit double fraction to 39 bits, nearest with halves away from zero,
// carrying into the exponent. Magnitudes that end up below 2^-128 become zero.
inline std::expected<void, Real6Error> encodeReal6(double value, std::uint8_t* out) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint64_t sign = bits >> 63;
    const std::int64_t exponent = static_cast<std::int64_t>((bits >> 52) & 0x7FF);
    if (exponent == 0x7FF) {
        return std::unexpected(Real6Error::NotANumber);
    }
    if (exponent == 0) {  // zero or a double subnormal: far below 2^-128
        std::memset(out, 0, 6);
        return {};
    }
    std::uint64_t fraction = ((bits & 0xFFFFFFFFFFFFFull) + (1ull << 12)) >> 13;
    std::int64_t e = exponent - 1023 + 129;
    if (fraction == (1ull << 39)) {
        fraction = 0;
        ++e;
    }
    if (e <= 0) {
        std::memset(out, 0, 6);
        return {};
    }
    if (e > 255) {
        return std::unexpected(Real6Error::Overflow);
    }
    // Little-endian image: exponent byte, then the fraction with the sign on top.
    const std::uint64_t image = static_cast<std::uint64_t>(e) | fraction << 8 | sign << 47;
    std::memcpy(out, &image, 6);
    return {};
}

inline std::expected<Real6, Real6Error> encodeReal6(double value) {
    Real6 bytes;
    if (auto ok = encodeReal6(value, bytes.data()); !ok) {
        return std::unexpected(ok.error());
    }
    return bytes;
}

}  // namespace formats
