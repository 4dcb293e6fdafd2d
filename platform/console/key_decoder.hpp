#pragma once
// Turns the bytes a terminal sends into keys and mouse clicks of the PC key model.
// Pure: no terminal, no clock. The caller feeds bytes as they arrive and, when no byte
// followed a lone Esc within a short pause, calls escapeTimeout() so it counts as the Esc key.
//
// Understood: UTF-8 text (mapped to CP437), Enter (CR or LF), Backspace (BS or DEL), Tab,
// Shift+Tab, the cursor block and F1..F10 in the xterm, VT220, rxvt and Linux-console
// forms, Ctrl+Left/Right, and xterm mouse reports (SGR and the older X10 form). Esc
// followed by anything but the start of such a sequence is the Esc key and then that key;
// when asked, Esc followed at once by a letter is Alt with that letter instead (the way a
// terminal sends Alt keys).

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console/keys.hpp"

namespace console {

class KeyDecoder {
  public:
    void feed(std::string_view bytes);
    // A lone Esc waiting for more bytes becomes the Esc key (or an unfinished sequence
    // is dropped).
    void escapeTimeout();
    // True while the last bytes fed may be the start of a longer sequence.
    bool waitingForMore() const { return !pending_.empty(); }

    // Whether the bytes fed from now on read Esc and a letter as Alt with the letter.
    void setEscLetterIsAlt(bool on) { escLetterIsAlt_ = on; }

    std::optional<InputEvent> next();
    bool hasEvents() const { return !events_.empty(); }
    void clear();

  private:
    void decode();
    // Each returns the number of bytes used, 0 when more bytes are needed, or -1 when the
    // bytes are not such a sequence.
    int decodeEscape(std::string_view s);
    int decodeCsi(std::string_view s);
    int decodeSs3(std::string_view s);
    int decodeUtf8(std::string_view s);
    void emit(Key key) { events_.push_back(InputEvent::ofKey(key)); }

    std::string pending_;
    std::deque<InputEvent> events_;
    bool escLetterIsAlt_ = false;
};

}  // namespace console
