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

namespace real6_detail {

inline constexpr std::uint64_t kFraction = (std::uint64_t{1} << 39) - 1;  // 39 bits
inline constexpr std::uint64_t kBiasDifference = 1023 - 129;  // double's bias less Real6's
inline constexpr std::uint64_t kMagnitude = ~(std::uint64_t{1} << 63);

// The six bytes as the low 48 bits of a word, and back, in two moves each, put together in
// registers (through memory, the wider load would wait for the two narrower stores).
inline std::uint64_t load(const std::uint8_t* bytes) {
    std::uint32_t low;
    std::uint16_t high;
    std::memcpy(&low, bytes, sizeof low);
    std::memcpy(&high, bytes + 4, sizeof high);
    return std::uint64_t{low} | std::uint64_t{high} << 32;
}
inline void store(std::uint64_t image, std::uint8_t* out) {
    const auto low = static_cast<std::uint32_t>(image);
    const auto high = static_cast<std::uint16_t>(image >> 32);
    std::memcpy(out, &low, sizeof low);
    std::memcpy(out + 4, &high, sizeof high);
}

// Zeros, double subnormals, values that round below 2^-128, too large, NaN and infinity.
inline std::expected<void, Real6Error> encodeRare(std::uint64_t bits, std::uint8_t* out) {
    const std::int64_t exponent = static_cast<std::int64_t>((bits >> 52) & 0x7FF);
    if (exponent == 0x7FF) {
        return std::unexpected(Real6Error::NotANumber);
    }
    const std::uint64_t rounded = ((bits & kMagnitude) + (std::uint64_t{1} << 12)) >> 13;
    if (exponent == 0 || static_cast<std::int64_t>(rounded >> 39) <= 1023 - 129) {
        store(0, out);  // zero, or below 2^-128 once rounded
        return {};
    }
    return std::unexpected(Real6Error::Overflow);
}

}  // namespace real6_detail

// Every Real6 value is exactly a double, so decoding is pure bit moving, with no branch.
inline double decodeReal6(const std::uint8_t* bytes) {
    using namespace real6_detail;
    const std::uint64_t image = load(bytes);
    const std::uint64_t e = image & 0xFF;
    std::uint64_t bits =
        (image >> 47) << 63 | (e + kBiasDifference) << 52 | ((image >> 8) & kFraction) << 13;
    bits = e != 0 ? bits : 0;  // exponent 0 is zero whatever the other bytes hold
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The same for a Real6 with at least two readable bytes before it (a field inside a record,
// past its first two bytes): one 8-byte load, the six bytes on top of the word, so that the
// sign is in place already and the fraction one shift away.
inline double decodeReal6AfterTwo(const std::uint8_t* bytes) {
    using namespace real6_detail;
    std::uint64_t word;
    std::memcpy(&word, bytes - 2, sizeof word);
    const std::uint64_t e = bytes[0];  // a load of its own: no shift and mask of the word
    std::uint64_t bits = (word >> 63) << 63 | (e + kBiasDifference) << 52 |
                         ((word >> 11) & (kFraction << 13));
    bits = e != 0 ? bits : 0;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline double decodeReal6(const Real6& bytes) {
    return decodeReal6(bytes.data());
}

// Rounds the 52-bit double fraction to 39 bits, nearest with halves away from zero,
// carrying into the exponent. Magnitudes that end up below 2^-128 become zero.
//
// Adding half of the last kept place to the magnitude's bits rounds the fraction, and a carry
// out of it runs on into the exponent by itself; one test then tells the usual value (a
// Real6 exponent 1..255 after rounding) from the rare ones.
//
// encodeReal6Usual does the usual values alone: true, and the six bytes as the low 48 bits of
// image (the rest zero), for a Real6 exponent 1..255 after rounding; false for the rest.
inline bool encodeReal6Usual(double value, std::uint64_t& image) {
    using namespace real6_detail;
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint64_t rounded = ((bits & kMagnitude) + (std::uint64_t{1} << 12)) >> 13;
    const std::uint64_t e = (rounded >> 39) - kBiasDifference;  // wraps below 0
    // Little-endian image: exponent byte, then the fraction with the sign on top.
    image = e | (rounded & kFraction) << 8 | (bits >> 63) << 47;
    return e - 1 < 255;
}

inline std::expected<void, Real6Error> encodeReal6(double value, std::uint8_t* out) {
    using namespace real6_detail;
    if (std::uint64_t image; encodeReal6Usual(value, image)) [[likely]] {
        store(image, out);
        return {};
    }
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return encodeRare(bits, out);
}

inline std::expected<Real6, Real6Error> encodeReal6(double value) {
    Real6 bytes;
    if (auto ok = encodeReal6(value, bytes.data()); !ok) {
        return std::unexpected(ok.error());
    }
    return bytes;
}

}  // namespace formats
