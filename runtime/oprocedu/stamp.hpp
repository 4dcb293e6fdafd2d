#pragma once
// Time stamps YYYYMMDDHHMM as the runtime steps them: fixed-size text, compared as text
// (text order is time order), with the minute and day arithmetic of the stepping clock.

#include <array>
#include <compare>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace oprocedu {

class Stamp {
  public:
    static constexpr std::size_t kLength = 12;

    Stamp() = default;
    // Longer text is cut to twelve characters.
    explicit Stamp(std::string_view text) {
        length_ = static_cast<std::uint8_t>(text.size() < kLength ? text.size() : kLength);
        std::memcpy(text_.data(), text.data(), length_);
    }

    std::string_view view() const { return {text_.data(), length_}; }
    bool empty() const { return length_ == 0; }
    // Characters 1-8, as far as the stamp reaches.
    std::string_view date() const { return view().substr(0, 8); }
    // Characters 9-12, as far as the stamp reaches.
    std::string_view timeOfDay() const {
        return length_ > 8 ? view().substr(8) : std::string_view{};
    }
    // Characters 1-4.
    std::string_view year() const { return view().substr(0, 4); }

    friend bool operator==(const Stamp& a, const Stamp& b) { return a.view() == b.view(); }
    friend std::strong_ordering operator<=>(const Stamp& a, const Stamp& b) {
        return a.view() <=> b.view();
    }

  private:
    std::array<char, kLength> text_{};
    std::uint8_t length_ = 0;
};

// The decimal value of characters [first, first + count) of a text; text that is missing or
// not all digits counts as 0, as the settings' own readers take it.
int numberAt(std::string_view text, std::size_t first, std::size_t count);

// Adds (or, negative, subtracts) minutes to the time of day, without any day roll-over: an
// hour of 24 or more stays in the text. A time before midnight of the stamp's date is held
// at 0000 of that date (match windows of records stamped just after midnight).
Stamp addMinutes(const Stamp& stamp, int minutes);

// The calendar day after the stamp's date at the given HHMM. Leap years are every fourth.
Stamp nextDay(const Stamp& stamp, std::string_view timeOfDay);

// Two texts joined into a stamp (a date and a time of day, a year and the rest), cut to 12.
Stamp makeStamp(std::string_view date, std::string_view timeOfDay);

}  // namespace oprocedu
