#pragma once
// Reading the fields of a bar: dates in the common layouts, times of day, numbers.

#include <optional>
#include <string_view>

namespace csvimport {

enum class DateFormat { Detect, IsoDashes, Compact, IsoSlashes, MonthFirst, DayFirst };

// "YYYY-MM-DD", "YYYYMMDD", "YYYY/MM/DD", "MM/DD/YYYY", "DD/MM/YYYY".
std::optional<DateFormat> dateFormatFromName(std::string_view name);
const char* dateFormatName(DateFormat format);

// The layout a date text has; slashes with the year last are taken month first.
std::optional<DateFormat> detectDateFormat(std::string_view date);

struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

std::optional<CivilDate> parseDate(std::string_view text, DateFormat format);

// HH:MM, HH:MM:SS, HHMM or HHMMSS; the minutes of the day. Seconds must be 0..59 and are
// dropped.
std::optional<int> parseTime(std::string_view text);

// A date and a time in one field, separated by a blank or a 'T'.
struct DateTimeText {
    std::string_view date;
    std::string_view time;
};
DateTimeText splitDateTime(std::string_view text);

// A finite decimal number.
std::optional<double> parseNumber(std::string_view text);

// Days since 1970-01-01 and back, for the proleptic Gregorian calendar.
long daysFromCivil(const CivilDate& date);
CivilDate civilFromDays(long days);

}  // namespace csvimport
