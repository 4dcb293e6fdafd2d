/*
 * Plays a falling two-tone warning on whichever speaker the caller passes.
 */
#include "platform/speaker/speaker.hpp"

namespace speaker {

void warningBeep(Speaker& speaker) {
    speaker.tone(800, 150);
    speaker.tone(600, 100);
}

}  // namespace speaker
