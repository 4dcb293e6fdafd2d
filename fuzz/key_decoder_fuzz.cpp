// The terminal key decoder on any bytes, fed in the pieces a terminal may deliver them in:
// it never waits for more once the pause has come, and every event it gives is a key or a
// click of a button 1..3.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/broken.hpp"
#include "platform/console/key_decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte says where the bytes after it are cut into pieces.
    const std::size_t piece = 1 + data[0] % 16;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    console::KeyDecoder decoder;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        decoder.feed(bytes.substr(at, piece));
        if (data[0] & 0x80) {
            decoder.escapeTimeout();  // a pause between the pieces
        }
        while (decoder.next()) {
        }
    }
    decoder.escapeTimeout();
    if (decoder.waitingForMore()) {
        fuzzing::broken("still waiting for more after the pause");
    }
    while (const auto event = decoder.next()) {
        if (!event->isKey() && (event->mouse.button < 1 || event->mouse.button > 3)) {
            fuzzing::broken("a click of a button not 1..3");
        }
    }
    return 0;
}
