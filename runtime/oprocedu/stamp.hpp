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
        const std::size_t length = text.size() < kLength ? text.size() : kLength;
        std::array<char, 16> image{};
        std::memcpy(image.data(), text.data(), length);
        image[kLength] = static_cast<char>(length);
        std::memcpy(&head_, image.data(), sizeof head_);
        std::memcpy(&tail_, image.data() + 8, sizeof tail_);
    }
    // From a length-prefixed field of capacity 12 (13 bytes), as records hold stamps.
    static Stamp fromField(const unsigned char* field) {
        if (field[0] >= kLength) [[likely]] {  // whole, as a writer of the system makes it
            std::uint64_t head;
            std::uint32_t tail;
            std::memcpy(&head, field + 1, sizeof head);
            std::memcpy(&tail, field + 9, sizeof tail);
            return Stamp(head, tail | std::uint64_t{kLength} << 32);
        }
        const unsigned length = field[0] < kLength ? field[0] : kLength;
        std::uint64_t head;
        std::uint32_t tail;
        std::memcpy(&head, field + 1, sizeof head);
        std::memcpy(&tail, field + 9, sizeof tail);
        if (length < 8) {  // bytes past the count carry no meaning: they become 0
            head &= length == 0 ? 0 : ~std::uint64_t{0} >> (64 - 8 * length);
            tail = 0;
        } else if (length < kLength) {
            tail &= length == 8 ? 0 : ~std::uint32_t{0} >> (32 - 8 * (length - 8));
        }
        return Stamp(head, tail | std::uint64_t{length} << 32);
    }

    // Into a length-prefixed field of capacity 12: the count and the characters; bytes past
    // the count stay as they were.
    void toField(unsigned char* field) const {
        if (complete()) [[likely]] {
            toCompleteField(field);
        } else {
            field[0] = static_cast<unsigned char>(length());
            std::memcpy(field + 1, this, length());
        }
    }

    // The same for a complete stamp, always inline (the loops of a lane's steps call it).
    [[gnu::always_inline]] void toCompleteField(unsigned char* field) const {
        field[0] = static_cast<unsigned char>(kLength);
        const auto tail = static_cast<std::uint32_t>(tail_);
        std::memcpy(field + 1, &head_, sizeof head_);
        std::memcpy(field + 9, &tail, sizeof tail);
    }

    std::string_view view() const { return {reinterpret_cast<const char*>(this), length()}; }
    bool empty() const { return length() == 0; }
    bool complete() const { return length() == kLength; }
    // Twelve characters, all digits: a stamp a writer of the system makes.
    bool completeDigits() const {
        // Per byte b: b below '0' borrows into bit 7 of b - '0', b above '9' (and below 0x80)
        // carries into bit 7 of b + 0x46, and b from 0x80 up has it already; a byte in range
        // does neither, so nothing crosses into its neighbour unless that byte is bad itself.
        const auto digits = [](std::uint64_t x, std::uint64_t ones) {
            return ((x | (x - 0x30 * ones) | (x + 0x46 * ones)) & 0x80 * ones) == 0;
        };
        constexpr std::uint64_t kOnes8 = 0x0101010101010101, kOnes4 = 0x01010101;
        return complete() && digits(head_, kOnes8) && digits(tail_ & 0xFFFFFFFF, kOnes4);
    }
    // Characters 1-8, as far as the stamp reaches.
    std::string_view date() const { return view().substr(0, 8); }
    // Characters 9-12, as far as the stamp reaches.
    std::string_view timeOfDay() const {
        return length() > 8 ? view().substr(8) : std::string_view{};
    }
    // Characters 1-4.
    std::string_view year() const { return view().substr(0, 4); }

    // The date, the time of day and the year as numbers in the order of their texts (the
    // characters big-endian, missing ones as 0), for comparisons on every step.
    std::uint64_t dateKey() const { return __builtin_bswap64(head_); }
    std::uint32_t timeKey() const { return __builtin_bswap32(static_cast<std::uint32_t>(tail_)); }
    std::uint32_t yearKey() const { return __builtin_bswap32(static_cast<std::uint32_t>(head_)); }
    // A complete stamp of the same date at the time of day of a time key.
    Stamp withTimeKey(std::uint32_t key) const {
        return Stamp(head_, __builtin_bswap32(key) | std::uint64_t{kLength} << 32);
    }

    // The same for a text of up to eight (date) or four (time, year) characters.
    static std::uint64_t dateKey(std::string_view date) { return Stamp(date).dateKey(); }
    static std::uint32_t textKey(std::string_view text) {
        return Stamp(text.substr(0, 4)).yearKey();
    }

    // The characters past the length, and the bytes past the length field, are 0.
    friend bool operator==(const Stamp& a, const Stamp& b) {
        return a.head_ == b.head_ && a.tail_ == b.tail_;
    }
    // Text order: the characters past the length are 0, so the words compare as the texts,
    // and the length decides between a text and its own prefix.
    friend std::strong_ordering operator<=>(const Stamp& a, const Stamp& b) {
        if (auto c = a.dateKey() <=> b.dateKey(); c != 0) {
            return c;
        }
        if (auto c = a.timeKey() <=> b.timeKey(); c != 0) {
            return c;
        }
        return a.length() <=> b.length();
    }

  private:
    Stamp(std::uint64_t head, std::uint64_t tail) : head_(head), tail_(tail) {}
    std::size_t length() const { return static_cast<std::size_t>(tail_ >> 32 & 0xFF); }

    // The text as it lies in memory, in two words that are built and compared whole in
    // registers (building a stamp a byte at a time in memory stalls the whole-word reads
    // that follow).
    std::uint64_t head_ = 0;  // characters 1-8
    std::uint64_t tail_ = 0;  // characters 9-12, the length, three bytes 0
};

static_assert(sizeof(Stamp) == 16);

// The decimal value of characters [first, first + count) of a text; text that is missing or
// not all digits counts as 0, as the settings' own readers take it.
int numberAt(std::string_view text, std::size_t first, std::size_t count);

// Minutes after midnight of a stamp's time of day; characters that are not digits count as 0
// (as numberAt reads them, a pair at a time).
int minutesOfPart(const Stamp& stamp);
inline int minutesOf(const Stamp& stamp) {
    if (!stamp.complete()) {
        return minutesOfPart(stamp);
    }
    // The time key holds HHMM as four bytes, big-endian: digit by digit, 0 if a pair is not.
    const std::uint32_t key = stamp.timeKey();
    const auto digits = [](std::uint32_t pair) {
        const unsigned tens = (pair >> 8) - '0', ones = (pair & 0xFF) - '0';
        return tens < 10 && ones < 10 ? static_cast<int>(tens * 10 + ones) : 0;
    };
    return digits(key >> 16) * 60 + digits(key & 0xFFFF);
}

// The same for a stamp of twelve digits (Stamp::completeDigits), with no checks to make.
inline int minutesOfDigits(const Stamp& stamp) {
    const std::uint32_t key = stamp.timeKey() - 0x30303030;
    return static_cast<int>(((key >> 24) * 10 + (key >> 16 & 0xFF)) * 60 +
                            (key >> 8 & 0xFF) * 10 + (key & 0xFF));
}

// The last year a stamp can hold.
inline constexpr int kLastYear = 9999;

// The latest time of day a stamp can hold: 99 hours and 59 minutes.
inline constexpr int kLatestMinute = 99 * 60 + 59;

namespace detail {

constexpr std::uint32_t computeTimeKey(int minutes) {
    const auto hour = static_cast<std::uint32_t>(minutes / 60);
    const auto minute = static_cast<std::uint32_t>(minutes % 60);
    return ('0' + hour / 10) << 24 | ('0' + hour % 10) << 16 | ('0' + minute / 10) << 8 |
           ('0' + minute % 10);
}

// Built by the compiler (the chartable library has no start-up code of its own): a look-up
// costs less than the divisions on every match.
inline constexpr auto kTimeKeys = [] {
    std::array<std::uint32_t, kLatestMinute + 1> keys{};
    for (int m = 0; m <= kLatestMinute; ++m) {
        keys[static_cast<std::size_t>(m)] = computeTimeKey(m);
    }
    return keys;
}();

}  // namespace detail

// The time key (Stamp::timeKey) of the time of day `minutes` after midnight, as addMinutes
// writes it: held at 0000 below, at 9959 above.
inline std::uint32_t timeKeyOf(int minutes) {
    const int m = minutes < 0 ? 0 : minutes > kLatestMinute ? kLatestMinute : minutes;
    return detail::kTimeKeys[static_cast<std::size_t>(m)];
}

// Adds (or, negative, subtracts) minutes to the time of day, without any day roll-over: an
// hour of 24 or more stays in the text. A time before midnight of the stamp's date is held
// at 0000 of that date (match windows of records stamped just after midnight).
Stamp addMinutesToPart(const Stamp& stamp, int minutes);
inline Stamp addMinutes(const Stamp& stamp, int minutes) {
    if (!stamp.complete()) {
        return addMinutesToPart(stamp, minutes);
    }
    // The date stays as it is: only the time of day is written anew.
    return stamp.withTimeKey(timeKeyOf(minutesOf(stamp) + minutes));
}

// The calendar day after the stamp's date at the given HHMM. Leap years are every fourth.
Stamp nextDay(const Stamp& stamp, std::string_view timeOfDay);

// Two texts joined into a stamp (a date and a time of day, a year and the rest), cut to 12.
Stamp makeStamp(std::string_view date, std::string_view timeOfDay);

}  // namespace oprocedu
