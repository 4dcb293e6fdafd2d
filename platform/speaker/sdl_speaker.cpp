// The real speaker on SDL2 audio: the device plays a square wave at the frequency set by
// sound() from its own thread, and is open only while tones sound; delays are plain sleeps.

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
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

// Linger: how long the device stays open after a tone, so that the tones of one beep follow
// each other without opening it again.
constexpr auto kLinger = std::chrono::milliseconds(500);

// SDL's audio thread wakes for every buffer it plays, silence included (about 90 times a
// second), paused or not. So the device is opened when a tone starts and closed again by the
// closer thread once the speaker has been silent for kLinger: a silent workbench has no SDL
// audio thread.
//
// SDL's audio subsystem is started with the first tone, on the caller's thread, and ended with
// the speaker: its start and end count references that the graphics share, so they must not
// run on the closer thread. (While it is up, SDL's ALSA driver looks for new sound cards ten
// times a second; other drivers wait for the system to tell them.)
class SdlSpeaker : public Speaker {
  public:
    SdlSpeaker() = default;
    ~SdlSpeaker() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (closer_.joinable()) {
            closer_.join();
        }
        closeDevice();
        if (audioStarted_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    void sound(int hertz) override {
        hertz_.store(hertz > 0 ? hertz : 0);
        std::lock_guard lock(mutex_);
        if (hertz > 0) {
            playing_ = true;
            if (openDevice()) {
                SDL_PauseAudioDevice(device_, 0);
            }
        } else if (playing_) {
            playing_ = false;
            silentSince_ = std::chrono::steady_clock::now();
            if (device_ != 0) {
                SDL_PauseAudioDevice(device_, 1);
            }
        }
        changed_.notify_all();
    }
    void noSound() override { sound(0); }
    void delay(int milliseconds) override {
        if (milliseconds > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        }
    }

  private:
    // With mutex_ held. False when there is no sound: then the speaker stays silent for good.
    bool openDevice() {
        if (device_ != 0) {
            return true;
        }
        if (unavailable_) {
            return false;
        }
        QuietStandardError quiet;
        if (!audioStarted_) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                unavailable_ = true;
                return false;
            }
            audioStarted_ = true;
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
            unavailable_ = true;
            return false;
        }
        rate_ = got.freq;
        if (!closer_.joinable()) {
            closer_ = std::thread([this] { closeWhenSilent(); });
        }
        return true;
    }

    // With mutex_ held, or from the destructor.
    void closeDevice() {
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_);  // ends the audio thread
            device_ = 0;
        }
    }

    // The closer thread: sleeps until the device is open and silent, then until kLinger
    // after the last tone, unless a tone starts in between.
    void closeWhenSilent() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            if (device_ == 0 || playing_) {
                changed_.wait(lock);
                continue;
            }
            const auto deadline = silentSince_ + kLinger;
            if (changed_.wait_until(lock, deadline) == std::cv_status::timeout && !playing_ &&
                std::chrono::steady_clock::now() >= deadline) {
                closeDevice();
            }
        }
    }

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

    std::mutex mutex_;  // guards everything below but hertz_ and phase_
    std::condition_variable changed_;
    std::thread closer_;
    SDL_AudioDeviceID device_ = 0;
    bool audioStarted_ = false;
    bool unavailable_ = false;  // opening failed once: no sound in this process
    bool playing_ = false;
    bool stopping_ = false;
    std::chrono::steady_clock::time_point silentSince_;
    int rate_ = kSampleRate;  // read by the audio thread, set before it starts
    double phase_ = 0;        // used only on the audio thread
    std::atomic<int> hertz_{0};
};

}  // namespace

std::unique_ptr<Speaker> openSpeaker() {
    return std::make_unique<SdlSpeaker>();
}

}  // namespace speaker
