#pragma once
// Date and time texts of the status line.

#include <ctime>
#include <string>

namespace kit {

// Weekday name, month name, day of month, a comma and the four-digit year:
// "Tuesday December 22, 2026".
std::string dateText(const std::tm& when);
// Hours of the 12-hour clock, minutes and seconds, then " a.m." or " p.m.": "2:05:09 p.m.",
// "12:00:00 a.m.". Twelve or thirteen characters.
std::string timeText(const std::tm& when);
// The local time now.
std::tm localNow();

}  // namespace kit
