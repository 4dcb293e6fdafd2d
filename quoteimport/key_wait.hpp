#pragma once
// Waits for one key press on standard input and consumes it.

namespace quoteimport {

// On a terminal one key, without echo and without waiting for Enter; a key that sends several
// bytes (arrows, function keys) is consumed whole. Otherwise one byte, or nothing at the end
// of the input.
void waitForKey();

}  // namespace quoteimport
