/*
 * Parses dates, times of day and numbers from text views, answering nullopt where a text does not
 * fit, and converts dates to day counts and back. Parsing goes in two steps: the shape of each
 * part is checked first, digits and length, and only then is it converted and tested for range.
 * The layout of a date is a separate question, to be settled by name or by detectDateFormat before
 * parseDate is called.
 */
#include "quoteimport/csv/csv_fields.hpp"

#include <charconv>
#include <cmath>

namespace csvimport {

namespace {

bool digits(std::string_view text, std::size_t count) {
    if (text.size() != count) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Makes no check of its own: callers first make sure that the text is all digits. They pass at
// most four of them, so the int cannot overflow.
int value(std::string_view text) {
    int v = 0;
    for (char c : text) {
        v = v * 10 + (c - '0');
    }
    return v;
}

// One or two digits, as in 1/2/2019 or 01/02/2019.
bool shortNumber(std::string_view text) {
    return digits(text, 1) || digits(text, 2);
}

bool leapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table; valid tests the month before it calls here.
int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : kDays[m - 1];
}

// The order of the tests matters: the month is known to be in range by the time daysInMonth uses
// it. A year such as 0999 is refused although it has four digits.
std::optional<CivilDate> valid(int y, int m, int d) {
    if (y < 1000 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) {
        return std::nullopt;
    }
    return CivilDate{y, m, d};
}

struct Parts {
    std::string_view a, b, c;
    bool ok = false;
};

// Wants exactly two separators: "1/2" and "1/2/3/4" both come back with ok false. The parts
// themselves may be empty or hold letters, so callers still test them.
Parts threeParts(std::string_view text, char separator) {
    const auto first = text.find(separator);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto second = text.find(separator, first + 1);
    if (second == std::string_view::npos || text.find(separator, second + 1) != text.npos) {
        return {};
    }
    return {text.substr(0, first), text.substr(first + 1, second - first - 1),
            text.substr(second + 1), true};
}

}  // namespace

std::optional<DateFormat> dateFormatFromName(std::string_view name) {
    // Detect is left out of the list, so its display name "detected" is not accepted as a layout.
    for (DateFormat f : {DateFormat::IsoDashes, DateFormat::Compact, DateFormat::IsoSlashes,
                         DateFormat::MonthFirst, DateFormat::DayFirst}) {
        if (name == dateFormatName(f)) {
            return f;
        }
    }
    return std::nullopt;
}

const char* dateFormatName(DateFormat format) {
    switch (format) {
        case DateFormat::Detect:
            return "detected";
        case DateFormat::IsoDashes:
            return "YYYY-MM-DD";
        case DateFormat::Compact:
            return "YYYYMMDD";
        case DateFormat::IsoSlashes:
            return "YYYY/MM/DD";
        case DateFormat::MonthFirst:
            return "MM/DD/YYYY";
        case DateFormat::DayFirst:
            return "DD/MM/YYYY";
    }
    return "?";
}

// Looks at the shape alone: 2019-13-01 counts as IsoDashes, and it is parseDate that refuses month
// 13. DayFirst is never the answer, since 1/2/2019 fits both orders; a caller who wants it must
// ask for it.
std::optional<DateFormat> detectDateFormat(std::string_view date) {
    if (digits(date, 8)) {
        return DateFormat::Compact;
    }
    if (const Parts p = threeParts(date, '-'); p.ok && digits(p.a, 4)) {
        return DateFormat::IsoDashes;
    }
    if (const Parts p = threeParts(date, '/'); p.ok) {
        if (digits(p.a, 4)) {
            return DateFormat::IsoSlashes;
        }
        if (digits(p.c, 4)) {
            return DateFormat::MonthFirst;
        }
    }
    return std::nullopt;
}

// The format must be a definite layout, because Detect has no branch here. Year-first layouts need
// a four-digit year but take one or two digits for month and day, so 2019/1/2 is read as 2
// January.
std::optional<CivilDate> parseDate(std::string_view text, DateFormat format) {
    if (format == DateFormat::Compact) {
        if (!digits(text, 8)) {
            return std::nullopt;
        }
        return valid(value(text.substr(0, 4)), value(text.substr(4, 2)), value(text.substr(6, 2)));
    }
    const Parts p = threeParts(text, format == DateFormat::IsoDashes ? '-' : '/');
    if (!p.ok) {
        return std::nullopt;
    }
    if (format == DateFormat::IsoDashes || format == DateFormat::IsoSlashes) {
        if (!digits(p.a, 4) || !shortNumber(p.b) || !shortNumber(p.c)) {
            return std::nullopt;
        }
        return valid(value(p.a), value(p.b), value(p.c));
    }
    if (!shortNumber(p.a) || !shortNumber(p.b) || !digits(p.c, 4)) {
        return std::nullopt;
    }
    return format == DateFormat::MonthFirst ? valid(value(p.c), value(p.a), value(p.b))
                                            : valid(value(p.c), value(p.b), value(p.a));
}

std::optional<int> parseTime(std::string_view text) {
    std::string_view h, m, s;
    if (const auto colon = text.find(':'); colon != std::string_view::npos) {
        h = text.substr(0, colon);
        m = text.substr(colon + 1);
        if (const auto second = m.find(':'); second != std::string_view::npos) {
            s = m.substr(second + 1);
            m = m.substr(0, second);
            if (!digits(s, 2)) {
                return std::nullopt;
            }
        }
        if (!shortNumber(h) || !digits(m, 2)) {
            return std::nullopt;
        }
    } else if (digits(text, 4) || digits(text, 6)) {
        h = text.substr(0, 2);
        m = text.substr(2, 2);
        // For four digits this is the empty rest of the text, which counts as second 0 below.
        s = text.substr(4);
    } else {
        return std::nullopt;
    }
    const int hour = value(h), minute = value(m), second = s.empty() ? 0 : value(s);
    if (hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    // 09:30:45 gives 9 * 60 + 30 = 570; the seconds were needed only for the range test.
    return hour * 60 + minute;
}

// Without a separator the whole text is the date and the time stays empty. Further blanks before
// the time are skipped, as in a date and time set apart by two spaces.
DateTimeText splitDateTime(std::string_view text) {
    const auto at = text.find_first_of(" T");
    if (at == std::string_view::npos) {
        return {text, {}};
    }
    std::string_view time = text.substr(at + 1);
    while (!time.empty() && time.front() == ' ') {
        time.remove_prefix(1);
    }
    return {text.substr(0, at), time};
}

std::optional<double> parseNumber(std::string_view text) {
    // from_chars does not accept a leading plus sign, so it is taken off first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end test refuses trailing text, as in 1.5x, where from_chars stops early and reports
    // success. The isfinite test is needed because from_chars reads "inf" and "nan" as numbers.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

// After H. Hinnant's civil-date algorithms.
long daysFromCivil(const CivilDate& date) {
    // Years are counted from March, which puts the leap day at the end of the year. For 1970-01-01
    // that gives y 1969, era 4, yoe 369 and doy 306, so doe is 135080, and 4 * 146097 + 135080 -
    // 719468 = 0.
    const int y = date.year - (date.month <= 2 ? 1 : 0);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long mp = (date.month + 9) % 12;
    const long doy = (153 * mp + 2) / 5 + date.day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Undoes daysFromCivil step by step. Day 0 becomes 719468, which is era 4 and doe 135080; from
// there yoe is 369, doy 306 and mp 10, so the month is January, and y gains the 1 that January and
// February lost on the way in.
CivilDate civilFromDays(long days) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long doe = days - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    return {y, m, d};
}

}  // namespace csvimport
