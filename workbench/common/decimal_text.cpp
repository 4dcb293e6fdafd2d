#include "workbench/common/decimal_text.hpp"

#include <cmath>
#include <cstdio>

namespace workbench {

namespace {

// The largest stored value has 39 digits before the point.
constexpr std::size_t kLongestText = 400;

// A double exactly halfway between two texts of `decimals` digits is an odd multiple of
// 2^-(decimals + 1): (2k + 1) / (2 * 10^d) is a binary fraction only when 5^d divides 2k + 1.
// Scaling by a power of two is exact, so the test is too.
bool halfway(double value, int decimals) {
    const double scaled = std::ldexp(value, decimals + 1);
    return std::isfinite(scaled) && scaled == std::trunc(scaled) && std::fmod(scaled, 2) != 0;
}

}  // namespace

std::string fixedDecimals(double value, int decimals) {
    if (halfway(value, decimals)) {
        // value * 10^d is then exactly k + 0.5 (10^d is exact up to 10^22): rounded away from
        // zero it is the wanted text's integer, and dividing back lands nearest its value.
        const double scale = std::pow(10.0, decimals);
        value = std::round(value * scale) / scale;
    }
    char text[kLongestText];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace workbench
