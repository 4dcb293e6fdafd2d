#pragma once
// The PC speaker: a tone sounds from sound() until noSound(); delay() waits with the
// tone going on. tone() is the three together.

#include <memory>

namespace speaker {

class Speaker {
  public:
    virtual ~Speaker() = default;
    virtual void sound(int hertz) = 0;
    virtual void noSound() = 0;
    virtual void delay(int milliseconds) = 0;

    void tone(int hertz, int milliseconds) {
        sound(hertz);
        delay(milliseconds);
        noSound();
    }
};

// The warning tone wherever a request is refused: 800 Hz for 150 ms, then 600 Hz for 100 ms.
void warningBeep(Speaker& speaker);

// The real speaker: an SDL2 audio square wave. Without an audio device it stays silent and
// only keeps the delays.
std::unique_ptr<Speaker> openSpeaker();

}  // namespace speaker
