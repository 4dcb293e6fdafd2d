#include "workbench/rawdata/record_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "runtime/formats/real6.hpp"
#include "workbench/common/decimal_text.hpp"

namespace workbench::rawdata {

namespace {

constexpr std::size_t kRowLength = 80;

// Text at a column (from 1) of the row, cut at its end.
void putAt(std::string& row, int col, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t at = static_cast<std::size_t>(col - 1) + i;
        if (at < row.size()) {
            row[at] = text[i];
        }
    }
}

// The largest stored value has 39 digits before the point.
constexpr std::size_t kNumberText = 96;

// With `digits` digits after the point and an exponent: 1.5000E+10.
std::string exponent(double value, int digits) {
    char buffer[kNumberText];
    std::snprintf(buffer, sizeof buffer, "%.*E", digits, value);
    return buffer;
}

// Whether the text stands for exactly the value the file holds.
bool showsExactly(const std::string& text, double value) {
    const auto parsed = fieldNumber(text);
    return parsed && formats::encodeReal6(*parsed) == formats::encodeReal6(value);
}

}  // namespace

std::string listRow(const formats::QuoteRecord& record) {
    std::string row(kRowLength, ' ');
    const std::string_view t = record.timestamp.view();
    const auto part = [&](std::size_t from, std::size_t n) {
        return from < t.size() ? t.substr(from, n) : std::string_view{};
    };
    putAt(row, 1, part(0, 4));
    putAt(row, 5, "/");
    putAt(row, 6, part(4, 2));
    putAt(row, 8, "/");
    putAt(row, 9, part(6, 2));
    putAt(row, 18, part(8, 2));
    putAt(row, 20, ":");
    putAt(row, 21, part(10, 2));
    putAt(row, kLastCol, fixedDecimals(record.last, kPriceDecimals));
    putAt(row, kHighCol, fixedDecimals(record.high, kPriceDecimals));
    putAt(row, kLowCol, fixedDecimals(record.low, kPriceDecimals));
    putAt(row, kVolumeCol, fixedDecimals(record.volume, kVolumeDecimals));
    return row;
}

std::string fieldText(double value, int decimals, int width) {
    const auto fits = [&](const std::string& text) {
        return static_cast<int>(text.size()) <= width;
    };
    // Shown rounded, a value would be written back rounded when the user pages on: as many
    // decimals as it takes, or as the field has room for.
    std::string closest;
    for (int d = decimals; d < width; ++d) {
        std::string text = fixedDecimals(value, d);
        if (!fits(text)) {
            break;
        }
        if (showsExactly(text, value)) {
            return text;
        }
        closest = std::move(text);
    }
    if (!closest.empty()) {
        return closest;
    }
    for (int digits = 0; digits < width; ++digits) {
        std::string text = exponent(value, digits);
        std::erase(text, '+');  // the field takes digits, signs before them, '.' and 'E'
        if (!fits(text)) {
            break;
        }
        closest = std::move(text);
        if (showsExactly(closest, value)) {
            break;
        }
    }
    return closest;
}

std::optional<double> fieldNumber(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value) ||
        !formats::encodeReal6(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace workbench::rawdata
