#include "workbench/common/shell_line.hpp"

#include <utility>

namespace workbench {

namespace {

constexpr char kEsc = '\x1b';
constexpr char kBell = '\a';
constexpr char kCtrlD = '\x04';
constexpr char kCtrlU = '\x15';

bool isContinuation(unsigned char c) {
    return (c & 0xc0) == 0x80;
}

int continuationBytes(unsigned char lead) {
    return lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : 0;
}

}  // namespace

std::string ShellLine::eraseLast() {
    if (line_.empty()) {
        return {};
    }
    while (!line_.empty() && isContinuation(static_cast<unsigned char>(line_.back()))) {
        line_.pop_back();
    }
    if (!line_.empty()) {
        line_.pop_back();
    }
    --length_;
    return "\b \b";
}

std::string ShellLine::feed(char byte) {
    const auto c = static_cast<unsigned char>(byte);
    if (done_) {
        return {};
    }
    if (escape_ == 1) {  // Esc [ and Esc O start a key's sequence; Esc and a key is both dropped
        escape_ = byte == '[' || byte == 'O' ? 2 : 0;
        return {};
    }
    if (escape_ == 2) {  // the sequence ends with its final byte, @ to ~
        if (c >= 0x40 && c <= 0x7e) {
            escape_ = 0;
        }
        return {};
    }
    if (continuation_ > 0) {
        if (!isContinuation(c)) {
            continuation_ = 0;  // a broken character is dropped: start over with this byte
            partial_.clear();
            return feed(byte);
        }
        partial_.push_back(byte);
        if (--continuation_ > 0) {
            return {};
        }
        return keep(std::exchange(partial_, {}));
    }
    if (byte == '\r' || byte == '\n') {
        done_ = true;
        return "\r\n";
    }
    if (byte == '\b' || c == 0x7f) {
        return eraseLast();
    }
    if (byte == kCtrlU) {
        std::string echo;
        while (!line_.empty()) {
            echo += eraseLast();
        }
        return echo;
    }
    if (byte == kCtrlD && line_.empty()) {
        done_ = endOfInput_ = true;
        return "\r\n";
    }
    if (byte == kEsc) {
        escape_ = 1;
        return {};
    }
    if (c < 0x20 || isContinuation(c)) {
        return {};  // other control keys, a stray continuation byte
    }
    continuation_ = continuationBytes(c);
    if (continuation_ > 0) {
        partial_.assign(1, byte);  // echoed once the character is whole
        return {};
    }
    return keep(std::string(1, byte));
}

std::string ShellLine::keep(const std::string& character) {
    if (length_ >= maxLength_) {
        return std::string(1, kBell);
    }
    ++length_;
    line_ += character;
    return character;
}

}  // namespace workbench
