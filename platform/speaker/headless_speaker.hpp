#pragma once
// A speaker for tests: keeps every tone with its length, on a clock of its own that only
// delay() advances, so tests run at full speed.

#include <vector>

#include "platform/speaker/speaker.hpp"

namespace speaker {

struct Tone {
    int hertz = 0;
    int milliseconds = 0;  // 0 for a click (switched on and straight off)
    bool operator==(const Tone&) const = default;
};

class HeadlessSpeaker : public Speaker {
  public:
    void sound(int hertz) override;
    void noSound() override;
    void delay(int milliseconds) override { now_ += milliseconds; }

    const std::vector<Tone>& tones() const { return tones_; }
    // Milliseconds passed in delays.
    long elapsed() const { return now_; }
    void clear() { tones_.clear(); }

  private:
    std::vector<Tone> tones_;
    int playing_ = 0;
    long startedAt_ = 0;
    long now_ = 0;
};

}  // namespace speaker
