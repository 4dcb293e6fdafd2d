/*
 * Works out names, time stamps and record numbers for the raw data editor as plain functions that
 * share no state. Time stamps are handled as digit strings, year, month, day, hour and minute in
 * turn, so they are cut by position and compared as text.
 */
#include "workbench/rawdata/raw_records.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace workbench::rawdata {

namespace {

constexpr int kMinutesPerDay = 24 * 60;

// Whole numbers with leading zeros, each of at least `width` digits.
std::string zeroFilled(int width, int value) {
    // The callers ask for two or four digits; even the longest 32-bit int, eleven characters with
    // its sign, fits with the terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

// The number of the two characters at `at`, 0 when they are missing or not digits.
int twoDigits(std::string_view text, std::size_t at) {
    if (text.size() < at + 2 || !std::isdigit(static_cast<unsigned char>(text[at])) ||
        !std::isdigit(static_cast<unsigned char>(text[at + 1]))) {
        return 0;
    }
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// The increment in minutes, or nothing for closing values and anything not a number.
std::optional<int> incrementMinutes(std::string_view increment) {
    int minutes = 0;
    const auto [end, error] =
        std::from_chars(increment.data(), increment.data() + increment.size(), minutes);
    // The whole text must be used up: "05" gives 5, while "5x" stops early and is refused, as is
    // "0", which would never move the time on.
    if (error != std::errc{} || end != increment.data() + increment.size() || minutes <= 0) {
        return std::nullopt;
    }
    return minutes;
}

}  // namespace

std::optional<std::string> stockName(std::string_view typed) {
    if (typed.empty() || typed.size() > static_cast<std::size_t>(kStockNameLength)) {
        return std::nullopt;
    }
    std::string name;
    for (char c : typed) {
        // isalnum and toupper are undefined for negative values, which a plain char above 127 can
        // be.
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '_') {
            return std::nullopt;
        }
        name += static_cast<char>(std::toupper(u));
    }
    return name;
}

int yearOf(std::string_view date) {
    // A shorter date is read as far as it goes, so "19" gives 19 and an empty one 0.
    const std::string_view digits = date.substr(0, std::min<std::size_t>(4, date.size()));
    int year = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), year);
    return error == std::errc{} && end == digits.data() + digits.size() ? year : 0;
}

formats::QuoteRecord firstRecord(int year, const formats::LevelSettings& settings) {
    // Year 1991, day start "19910612" and market start "0630" give "199106120630". The min keeps
    // substr from throwing on a day start shorter than four characters.
    const std::string_view dayStart = settings.backTestDayStart.view();
    formats::QuoteRecord record;
    record.timestamp = zeroFilled(4, year) +
                       std::string(dayStart.substr(std::min<std::size_t>(4, dayStart.size()), 4)) +
                       settings.marketTimeStart.str();
    return record;
}

AppendedTime appendedTimestamp(std::string_view previous, const formats::LevelSettings& settings) {
    const std::string date(previous.substr(0, std::min<std::size_t>(8, previous.size())));
    const auto step = incrementMinutes(settings.timeIncrement.view());
    if (!step) {
        return {std::string(previous), false};
    }
    // Counting in minutes carries into the hour: 0655 and a step of 5 make 420, which is "0700".
    const int minutes = twoDigits(previous, 8) * 60 + twoDigits(previous, 10) + *step;
    const std::string time = zeroFilled(2, minutes / 60) + zeroFilled(2, minutes % 60);
    // A time past midnight is past any market end, whatever its text says.
    if (minutes >= kMinutesPerDay || time > settings.marketTimeEnd.view()) {
        return {date + settings.marketTimeStart.str(), true};
    }
    return {date + time, false};
}

std::int32_t clampToFile(std::int64_t number, std::int64_t count) {
    // Clamping in 64 bits comes before the narrowing, and the inner max keeps the upper bound from
    // falling below 0 when count is 0.
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(number, 0, std::max<std::int64_t>(count - 1, 0)));
}

bool isNotAYearFile(std::string_view pickedName) {
    // Counted from the end, the sixth character is the same place whatever the name's length; the
    // size test stops the subtraction from wrapping on "A.05M".
    return pickedName.size() >= 6 && pickedName[pickedName.size() - 6] == '-';
}

}  // namespace workbench::rawdata
