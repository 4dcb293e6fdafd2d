#include "platform/speaker/headless_speaker.hpp"

namespace speaker {

void HeadlessSpeaker::sound(int hertz) {
    noSound();  // a new frequency ends the tone before it
    playing_ = hertz;
    startedAt_ = now_;
}

void HeadlessSpeaker::noSound() {
    if (playing_ != 0) {
        tones_.push_back({playing_, static_cast<int>(now_ - startedAt_)});
        playing_ = 0;
    }
}

}  // namespace speaker
