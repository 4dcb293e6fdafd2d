#include "runtime/oprocedu/stamp.hpp"

#include <algorithm>

namespace oprocedu {

namespace {

void putDigits(char*& out, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out += width;
}

Stamp compose(int year, int month, int day, int hour, int minute) {
    std::array<char, Stamp::kLength> text;
    char* out = text.data();
    putDigits(out, std::clamp(year, 0, 9999), 4);
    putDigits(out, std::clamp(month, 0, 99), 2);
    putDigits(out, std::clamp(day, 0, 99), 2);
    putDigits(out, std::clamp(hour, 0, 99), 2);
    putDigits(out, std::clamp(minute, 0, 99), 2);
    return Stamp(std::string_view(text.data(), text.size()));
}

bool isLeapYear(int year) {
    return year % 4 == 0;
}

int daysInMonth(int month, int year) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 31;
    }
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

int numberAt(std::string_view text, std::size_t first, std::size_t count) {
    if (first + count > text.size()) {
        return 0;
    }
    int value = 0;
    for (std::size_t i = first; i < first + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return 0;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

namespace {

// Two characters as a number, 0 unless both are digits (as numberAt reads them).
int twoDigits(char tens, char ones) {
    const unsigned t = static_cast<unsigned char>(tens) - '0';
    const unsigned o = static_cast<unsigned char>(ones) - '0';
    return t < 10 && o < 10 ? static_cast<int>(t * 10 + o) : 0;
}

}  // namespace

int minutesOf(const Stamp& stamp) {
    const std::string_view s = stamp.view();
    if (s.size() < Stamp::kLength) {
        return numberAt(s, 8, 2) * 60 + numberAt(s, 10, 2);
    }
    return twoDigits(s[8], s[9]) * 60 + twoDigits(s[10], s[11]);
}

namespace {

constexpr int kLatestMinute = 99 * 60 + 59;

constexpr std::uint32_t computeTimeKey(int minutes) {
    const auto hour = static_cast<std::uint32_t>(minutes / 60);
    const auto minute = static_cast<std::uint32_t>(minutes % 60);
    return ('0' + hour / 10) << 24 | ('0' + hour % 10) << 16 | ('0' + minute / 10) << 8 |
           ('0' + minute % 10);
}

// Built by the compiler: this library has no start-up code of its own (see c_api.cpp).
constexpr auto kTimeKeys = [] {
    std::array<std::uint32_t, kLatestMinute + 1> keys{};
    for (int m = 0; m <= kLatestMinute; ++m) {
        keys[static_cast<std::size_t>(m)] = computeTimeKey(m);
    }
    return keys;
}();

}  // namespace

std::uint32_t timeKeyOf(int minutes) {
    return kTimeKeys[static_cast<std::size_t>(std::clamp(minutes, 0, kLatestMinute))];
}

Stamp addMinutes(const Stamp& stamp, int minutes) {
    const std::string_view s = stamp.view();
    // No roll-over into the next day: the hour may pass 23.
    int total = minutesOf(stamp) + minutes;
    total = std::clamp(total, 0, 99 * 60 + 59);
    if (!stamp.complete()) {
        return compose(numberAt(s, 0, 4), numberAt(s, 4, 2), numberAt(s, 6, 2), total / 60,
                       total % 60);
    }
    // The date stays as it is: only the time of day is written anew.
    std::array<char, Stamp::kLength> text;
    std::memcpy(text.data(), s.data(), 8);
    const int hour = total / 60, minute = total % 60;
    text[8] = static_cast<char>('0' + hour / 10);
    text[9] = static_cast<char>('0' + hour % 10);
    text[10] = static_cast<char>('0' + minute / 10);
    text[11] = static_cast<char>('0' + minute % 10);
    return Stamp(std::string_view(text.data(), text.size()));
}

Stamp nextDay(const Stamp& stamp, std::string_view timeOfDay) {
    const std::string_view s = stamp.view();
    int year = numberAt(s, 0, 4);
    int month = numberAt(s, 4, 2);
    int day = numberAt(s, 6, 2) + 1;
    if (day > daysInMonth(month, year)) {
        day = 1;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return compose(year, month, day, numberAt(timeOfDay, 0, 2), numberAt(timeOfDay, 2, 2));
}

Stamp makeStamp(std::string_view date, std::string_view timeOfDay) {
    std::array<char, Stamp::kLength> text{};
    const std::size_t d = std::min<std::size_t>(date.size(), Stamp::kLength);
    const std::size_t t = std::min<std::size_t>(timeOfDay.size(), Stamp::kLength - d);
    std::copy_n(date.data(), d, text.data());
    std::copy_n(timeOfDay.data(), t, text.data() + d);
    return Stamp(std::string_view(text.data(), d + t));
}

}  // namespace oprocedu
