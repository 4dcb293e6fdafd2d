#pragma once
// A square-wave tone on the sound device, as the PC speaker gave it. Without a sound device
// the tone is silent and the call returns at once.

namespace quoteimport {

void playTone(int hertz, int milliseconds);

}  // namespace quoteimport
