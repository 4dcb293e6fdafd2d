// The real speaker on SDL2 audio: the device plays a square wave at the frequency set by
// sound() from its own thread, and is paused while silent; delays are plain sleeps.

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/speaker/speaker.hpp"

namespace speaker {

namespace {

constexpr int kSampleRate = 44100;
constexpr Sint16 kAmplitude = 4000;

// Sound libraries below SDL report a missing sound card on standard error, which would
// land in the middle of the text screen; while the device opens, that goes nowhere.
class QuietStandardError {
  public:
    QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
        int devNull = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && devNull >= 0) {
            ::dup2(devNull, STDERR_FILENO);
        }
        if (devNull >= 0) {
            ::close(devNull);
        }
    }
    ~QuietStandardError() {
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }

  private:
    int saved_;
};

class SdlSpeaker : public Speaker {
  public:
    SdlSpeaker() {
        QuietStandardError quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return;  // no audio: silent
        }
        SDL_AudioSpec wanted{};
        wanted.freq = kSampleRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = 512;
        wanted.callback = &SdlSpeaker::fill;
        wanted.userdata = this;
        SDL_AudioSpec got{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
        if (device_ == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        rate_ = got.freq;
    }
    ~SdlSpeaker() override {
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    // The device plays only while a tone sounds, so a silent speaker costs no CPU.
    void sound(int hertz) override {
        hertz_.store(hertz > 0 ? hertz : 0);
        if (device_ != 0) {
            SDL_PauseAudioDevice(device_, hertz > 0 ? 0 : 1);
        }
    }
    void noSound() override { sound(0); }
    void delay(int milliseconds) override {
        if (milliseconds > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        }
    }

  private:
    static void fill(void* self, Uint8* stream, int length) {
        auto* speaker = static_cast<SdlSpeaker*>(self);
        auto* samples = reinterpret_cast<Sint16*>(stream);
        int count = length / static_cast<int>(sizeof(Sint16));
        int hertz = speaker->hertz_.load();
        for (int i = 0; i < count; ++i) {
            Sint16 value = 0;
            if (hertz > 0) {
                speaker->phase_ += static_cast<double>(hertz) / speaker->rate_;
                if (speaker->phase_ >= 1.0) {
                    speaker->phase_ -= 1.0;
                }
                value = speaker->phase_ < 0.5 ? kAmplitude : static_cast<Sint16>(-kAmplitude);
            }
            samples[i] = value;
        }
    }

    SDL_AudioDeviceID device_ = 0;
    int rate_ = kSampleRate;
    double phase_ = 0;  // used only on the audio thread
    std::atomic<int> hertz_{0};
};

}  // namespace

std::unique_ptr<Speaker> openSpeaker() {
    return std::make_unique<SdlSpeaker>();
}

}  // namespace speaker
