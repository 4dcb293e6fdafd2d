#include "runtime/formats/real6.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "runtime/formats/indicator_record.hpp"

namespace formats {
namespace {

struct Example {
    double value;
    Real6 bytes;
};

class Real6Examples : public ::testing::TestWithParam<Example> {};

TEST_P(Real6Examples, EncodesToTheGivenBytesAndDecodesBackExactly) {
    const auto& [value, bytes] = GetParam();
    auto encoded = encodeReal6(value);
    ASSERT_TRUE(encoded.has_value());
    EXPECT_EQ(*encoded, bytes);
    EXPECT_NEAR(decodeReal6(bytes), value, std::abs(value) * 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    DocumentedValues, Real6Examples,
    ::testing::Values(Example{1.0, {0x81, 0, 0, 0, 0, 0}}, Example{-1.0, {0x81, 0, 0, 0, 0, 0x80}},
                      Example{0.5, {0x80, 0, 0, 0, 0, 0}}, Example{50.0, {0x86, 0, 0, 0, 0, 0x48}},
                      Example{100.0, {0x87, 0, 0, 0, 0, 0x48}},
                      Example{500.0, {0x89, 0, 0, 0, 0, 0x7A}},
                      Example{0.12, {0x7D, 0x29, 0x5C, 0x8F, 0xC2, 0x75}},
                      Example{2.0, {0x82, 0, 0, 0, 0, 0}}, Example{3.0, {0x82, 0, 0, 0, 0, 0x40}},
                      Example{4.0, {0x83, 0, 0, 0, 0, 0}}, Example{0.0, {0, 0, 0, 0, 0, 0}}));

TEST(Real6, ExactValuesDecodeToThemselves) {
    EXPECT_EQ(decodeReal6(Real6{0x89, 0, 0, 0, 0, 0x7A}), 500.0);
    EXPECT_EQ(decodeReal6(Real6{0x81, 0, 0, 0, 0, 0x80}), -1.0);
    EXPECT_NEAR(decodeReal6(Real6{0x7D, 0x29, 0x5C, 0x8F, 0xC2, 0x75}), 0.12, 1e-12);
}

TEST(Real6, ExponentZeroIsZeroWhateverTheOtherBytesHold) {
    EXPECT_EQ(decodeReal6(Real6{0, 0, 0, 0, 0, 0}), 0.0);
    EXPECT_EQ(decodeReal6(Real6{0, 0xFF, 0x12, 0x34, 0x56, 0xFF}), 0.0);
    EXPECT_FALSE(std::signbit(decodeReal6(Real6{0, 0, 0, 0, 0, 0x80})));
}

TEST(Real6, NegativeZeroIsWrittenAsSixZeroBytes) {
    EXPECT_EQ(encodeReal6(-0.0).value(), (Real6{}));
}

TEST(Real6, RangeLimits) {
    const double smallest = std::ldexp(1.0, -128);
    EXPECT_EQ(encodeReal6(smallest).value(), (Real6{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(decodeReal6(Real6{1, 0, 0, 0, 0, 0}), smallest);

    // Below 2^-128 after rounding: zero. Just below, but rounding up to 2^-128: kept.
    EXPECT_EQ(encodeReal6(std::ldexp(1.5, -129)).value(), (Real6{}));
    EXPECT_EQ(encodeReal6(-std::ldexp(1.0, -200)).value(), (Real6{}));
    EXPECT_EQ(encodeReal6(std::nextafter(smallest, 0.0)).value(), (Real6{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(encodeReal6(std::numeric_limits<double>::denorm_min()).value(), (Real6{}));

    EXPECT_EQ(encodeReal6(kReal6Max).value(), (Real6{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}));
    EXPECT_EQ(decodeReal6(Real6{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), kReal6Max);
    EXPECT_EQ(decodeReal6(Real6{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), -kReal6Max);
}

TEST(Real6, MagnitudesThatDoNotFitAreErrors) {
    EXPECT_EQ(encodeReal6(std::ldexp(1.0, 127)).error(), Real6Error::Overflow);
    EXPECT_EQ(encodeReal6(-1e39).error(), Real6Error::Overflow);
    EXPECT_EQ(encodeReal6(1e300).error(), Real6Error::Overflow);
    // Rounds up to 2^127, one past the largest exponent.
    EXPECT_EQ(encodeReal6(std::nextafter(std::ldexp(1.0, 127), 0.0)).error(), Real6Error::Overflow);
    EXPECT_EQ(encodeReal6(std::numeric_limits<double>::infinity()).error(), Real6Error::NotANumber);
    EXPECT_EQ(encodeReal6(std::nan("")).error(), Real6Error::NotANumber);
}

TEST(Real6, RoundingCarriesIntoTheExponent) {
    // 2 - 2^-45 has all 39 kept fraction bits set and a dropped part above one half.
    EXPECT_EQ(encodeReal6(2.0 - std::ldexp(1.0, -45)).value(), (Real6{0x82, 0, 0, 0, 0, 0}));
    // Just under one half of the last place is dropped, just over is rounded up.
    EXPECT_EQ(encodeReal6(1.0 + std::ldexp(1.0, -40) - std::ldexp(1.0, -52)).value(),
              (Real6{0x81, 0, 0, 0, 0, 0}));
    EXPECT_EQ(encodeReal6(1.0 + std::ldexp(1.0, -40) + std::ldexp(1.0, -52)).value(),
              (Real6{0x81, 1, 0, 0, 0, 0}));
}

// The nearest Real6 to x: no other Real6 lies closer than the encoded one.
TEST(Real6, RoundTripGivesTheNearestReal6) {
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    std::uniform_int_distribution<int> exponent(-127, 126);
    for (int i = 0; i < 200000; ++i) {
        const double x = (i % 2 ? -1 : 1) * std::ldexp(mantissa(random), exponent(random));
        auto encoded = encodeReal6(x);
        ASSERT_TRUE(encoded.has_value()) << x;
        const double y = decodeReal6(*encoded);
        int k;
        std::frexp(x, &k);
        const double unit = std::ldexp(1.0, k - 40);  // one step of the 39-bit fraction
        ASSERT_LE(std::abs(y - x), unit / 2) << x;
        ASSERT_EQ(encodeReal6(y).value(), *encoded) << "decoded values re-encode unchanged";
    }
}

// The conversions written out from the format's definition, one field at a time, to hold the
// word-wise ones against.
double decodeByDefinition(const Real6& bytes) {
    if (bytes[0] == 0) {
        return 0.0;
    }
    double fraction = bytes[5] & 0x7F;
    for (int i = 4; i >= 1; --i) {
        fraction = fraction * 256 + bytes[static_cast<std::size_t>(i)];
    }
    const double magnitude = std::ldexp(1.0 + std::ldexp(fraction, -39), bytes[0] - 129);
    return bytes[5] & 0x80 ? -magnitude : magnitude;
}

std::expected<Real6, Real6Error> encodeByDefinition(double x) {
    if (std::isnan(x) || std::isinf(x)) {
        return std::unexpected(Real6Error::NotANumber);
    }
    if (x == 0) {
        return Real6{};
    }
    int k;
    const double m = std::frexp(std::fabs(x), &k);  // x = m * 2^k, 0.5 <= m < 1
    // (2m - 1) * 2^39, halves away from zero; every step of it is exact in a long double.
    long double f = std::floor((2.0L * m - 1.0L) * 0x1p39L + 0.5L);
    int e = k - 1 + 129;
    if (f == 0x1p39L) {
        f = 0;
        ++e;
    }
    if (e <= 0) {
        return Real6{};
    }
    if (e > 255) {
        return std::unexpected(Real6Error::Overflow);
    }
    auto fraction = static_cast<std::uint64_t>(f);
    Real6 bytes{static_cast<std::uint8_t>(e)};
    for (std::size_t i = 1; i <= 5; ++i, fraction >>= 8) {
        bytes[i] = static_cast<std::uint8_t>(fraction & 0xFF);
    }
    bytes[5] |= x < 0 ? 0x80 : 0;
    return bytes;
}

TEST(Real6, WordWiseConversionsAgreeWithTheDefinitionOnAnyBits) {
    std::mt19937_64 random(15);
    for (int i = 0; i < 2000000; ++i) {
        // Any double: every exponent, subnormals, infinities and NaNs included; every third
        // one close to the halfway point of the last kept place, where rounding decides.
        std::uint64_t bits = random();
        if (i % 3 == 0) {
            bits = (bits & ~std::uint64_t{0x1FFF}) | (0x1000 + (bits % 3) - 1);
        }
        double x;
        std::memcpy(&x, &bits, sizeof x);
        EXPECT_EQ(encodeReal6(x), encodeByDefinition(x)) << std::hexfloat << x;
        // An indicator record written with one word: the same seven bytes, or the same error.
        const IndicatorRecord record{x, static_cast<std::uint8_t>(i)};
        std::array<std::uint8_t, 8> wide;
        wide.fill(0xEE);
        const auto narrow = record.encode();
        ASSERT_EQ(record.encodeWithSlackTo(wide.data()).has_value(), narrow.has_value());
        if (narrow) {
            ASSERT_TRUE(std::equal(narrow->begin(), narrow->end(), wide.begin()))
                << std::hexfloat << x;
        }

        Real6 bytes;
        const std::uint64_t image = random();
        std::memcpy(bytes.data(), &image, bytes.size());
        const double decoded = decodeReal6(bytes), expected = decodeByDefinition(bytes);
        ASSERT_EQ(std::memcmp(&decoded, &expected, sizeof decoded), 0) << std::hexfloat << expected;
        // Inside a record, behind two bytes of anything.
        std::array<std::uint8_t, 8> field;
        const auto before = static_cast<std::uint16_t>(random());
        std::memcpy(field.data(), &before, sizeof before);
        std::memcpy(field.data() + 2, bytes.data(), bytes.size());
        const double inRecord = decodeReal6AfterTwo(field.data() + 2);
        ASSERT_EQ(std::memcmp(&inRecord, &expected, sizeof inRecord), 0)
            << std::hexfloat << expected;
    }
}

}  // namespace
}  // namespace formats
