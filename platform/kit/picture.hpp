#pragma once
// A picture mask of an input field. "#" takes a character of a number (a digit, "-", ".",
// "E" or "e"); "!" takes any printable character and turns letters into capitals unless
// the field keeps case; every other character of the mask is shown in place and skipped.
// The value of a field holds only the characters of its "#" and "!" places (its slots),
// so "####/##/##" stores eight characters.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class Picture {
  public:
    explicit Picture(std::string mask);

    const std::string& mask() const { return mask_; }
    int slotCount() const { return static_cast<int>(slots_.size()); }
    // The slot's offset in the mask (0 for the first character).
    int slotOffset(int slot) const { return slots_[static_cast<std::size_t>(slot)]; }
    // The slot at a mask offset, or the first slot after it.
    int slotAtOrAfter(int offset) const;

    // The character as it goes into the slot, or nothing when the slot refuses it.
    std::optional<char> accept(int slot, char ch, bool keepCase) const;
    // The mask with the slots filled from a value of slotCount() characters.
    std::string display(std::string_view slots) const;

  private:
    std::string mask_;
    std::vector<int> slots_;
};

}  // namespace kit
