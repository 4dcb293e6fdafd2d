/*
 * Finds the slots of a mask once, in the constructor, and keeps their offsets in ascending order.
 * The cursor search, the character check and the drawn text all work from that list. accept()
 * tests the slot number before it uses it as an index.
 */
#include "platform/kit/picture.hpp"

#include <cctype>

namespace kit {

namespace {
bool isSlotChar(char c) {
    return c == '#' || c == '!';
}
}  // namespace

Picture::Picture(std::string mask) : mask_(std::move(mask)) {
    for (std::size_t i = 0; i < mask_.size(); ++i) {
        if (isSlotChar(mask_[i])) {
            slots_.push_back(static_cast<int>(i));
        }
    }
}

int Picture::slotAtOrAfter(int offset) const {
    for (int slot = 0; slot < slotCount(); ++slot) {
        if (slotOffset(slot) >= offset) {
            return slot;
        }
    }
    // Past the last slot the last one is returned, and -1 for a mask without slots.
    return slotCount() - 1;
}

std::optional<char> Picture::accept(int slot, char ch, bool keepCase) const {
    if (slot < 0 || slot >= slotCount()) {
        return std::nullopt;
    }
    // The character functions need a non-negative value, and plain char may be signed.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 32 || c == 127) {
        return std::nullopt;
    }
    if (mask_[static_cast<std::size_t>(slotOffset(slot))] == '#') {
        if (std::isdigit(c) || ch == '-' || ch == '.' || ch == 'E' || ch == 'e') {
            return ch;
        }
        return std::nullopt;
    }
    return keepCase ? ch : static_cast<char>(std::toupper(c));
}

std::string Picture::display(std::string_view slots) const {
    std::string out = mask_;
    for (int slot = 0; slot < slotCount(); ++slot) {
        std::size_t at = static_cast<std::size_t>(slot);
        // A short value leaves the remaining slots blank.
        out[static_cast<std::size_t>(slotOffset(slot))] = at < slots.size() ? slots[at] : ' ';
    }
    return out;
}

}  // namespace kit
