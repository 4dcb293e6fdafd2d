#include "platform/graphics/graphics_text_device.hpp"

#include <string_view>

namespace graphics {

void GraphicsTextDevice::routeToGraphics() {
    if (routed_) {
        return;
    }
    std::cout.flush();
    buffer_.empty();
    previous_ = std::cout.rdbuf(&buffer_);
    // Every output operation ends like a write statement: its text is drawn at once.
    previousFlags_ = std::cout.flags();
    std::cout.setf(std::ios::unitbuf);
    routed_ = true;
}

void GraphicsTextDevice::routeToConsole() {
    if (!routed_) {
        return;
    }
    std::cout.flush();
    std::cout.rdbuf(previous_);
    std::cout.flags(previousFlags_);
    routed_ = false;
}

CanvasTextBuffer::int_type CanvasTextBuffer::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) {
        return traits_type::not_eof(ch);
    }
    const char c = traits_type::to_char_type(ch);
    if (c == '\n') {
        transfer(true);
        return ch;
    }
    chars_[count_++] = c;
    if (count_ == kBufferSize) {
        transfer(false);
    }
    return ch;
}

int CanvasTextBuffer::sync() {
    if (count_ > 0) {
        transfer(false);
    }
    return 0;
}

void CanvasTextBuffer::transfer(bool lineEnded) {
    std::string_view text(chars_, count_);
    // A line end written as carriage return and line feed ends the line just the same.
    if (lineEnded && !text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
    }
    const Point at = canvas_.position();
    if (!text.empty()) {
        canvas_.outTextXY(at.x, at.y, text);
    }
    if (lineEnded) {
        canvas_.moveTo(0, at.y + canvas_.textHeight() + 1);
    } else {
        canvas_.moveTo(at.x + canvas_.textWidth(text), at.y);
    }
    count_ = 0;
}

}  // namespace graphics
