#pragma once
// A length-prefixed string of fixed capacity: a count byte, then the characters, in a field
// of capacity + 1 bytes. Bytes past the count keep whatever the field held, so a record read
// and written back comes out byte for byte as it went in.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace formats {

template <std::size_t Capacity>
class PString {
    static_assert(Capacity >= 1 && Capacity <= 255);

  public:
    static constexpr std::size_t kCapacity = Capacity;
    static constexpr std::size_t kSize = Capacity + 1;

    PString() = default;
    explicit PString(std::string_view text) { assign(text); }
    // Assigning text keeps the bytes past the new count, as assign() does.
    PString& operator=(std::string_view text) {
        assign(text);
        return *this;
    }

    // A count byte beyond the capacity reads as the whole field.
    std::size_t length() const { return std::min<std::size_t>(bytes_[0], Capacity); }
    bool empty() const { return length() == 0; }
    std::string_view view() const {
        return {reinterpret_cast<const char*>(bytes_.data() + 1), length()};
    }
    std::string str() const { return std::string(view()); }

    // Sets count and characters, cut to the capacity; the bytes past them stay as they were.
    void assign(std::string_view text) {
        const std::size_t n = std::min(text.size(), Capacity);
        bytes_[0] = static_cast<std::uint8_t>(n);
        std::memcpy(bytes_.data() + 1, text.data(), n);
    }
    void clear() { bytes_[0] = 0; }

    void readFrom(std::span<const std::uint8_t> field) {
        std::memcpy(bytes_.data(), field.data(), kSize);
    }
    void writeTo(std::span<std::uint8_t> field) const {
        std::memcpy(field.data(), bytes_.data(), kSize);
    }
    const std::array<std::uint8_t, kSize>& raw() const { return bytes_; }

    friend bool operator==(const PString& a, const PString& b) { return a.view() == b.view(); }
    friend bool operator==(const PString& a, std::string_view b) { return a.view() == b; }

  private:
    std::array<std::uint8_t, kSize> bytes_{};
};

}  // namespace formats
