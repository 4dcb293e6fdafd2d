/*
 * Computes a square wave in memory, queues it on a newly opened audio device and blocks until the
 * queue is empty. Device and audio subsystem are acquired and released within one call. openDevice
 * shuts the subsystem down itself when no device opens, so playTone releases both only after a
 * nonzero id.
 */
#include "quoteimport/tone.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace quoteimport {

namespace {

// The sound libraries complain on standard error about every missing device they probe; a
// machine without sound is normal here, so those complaints are kept off the user's screen.
class QuietStandardError {
  public:
    // The redirection affects the whole process, other threads included, so the object should live
    // only as long as the probing.
    QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            ::dup2(null, STDERR_FILENO);
            ::close(null);
        }
    }
    ~QuietStandardError() {
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    // A copy would restore and close the same descriptor a second time.
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_;
};

SDL_AudioDeviceID openDevice(SDL_AudioSpec& got) {
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return 0;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = 22050;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    // With no changes allowed SDL converts for the hardware itself, so 16-bit mono samples suit
    // any device. The null callback in wanted is what permits queueing.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return device;
}

}  // namespace

void playTone(int hertz, int milliseconds) {
    if (hertz <= 0 || milliseconds <= 0) {
        return;
    }
    SDL_AudioSpec got{};
    const SDL_AudioDeviceID device = openDevice(got);
    if (device == 0) {
        return;
    }
    const int samples = got.freq * milliseconds / 1000;
    // At 22050 samples a second, 1000 Hz gives 22050 / 2000 = 11 samples per half wave. The
    // minimum of 1 prevents a division by zero for very high tones.
    const int halfPeriod = std::max(1, got.freq / (2 * hertz));
    std::vector<Sint16> wave(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        wave[static_cast<std::size_t>(i)] = (i / halfPeriod) % 2 == 0 ? 6000 : -6000;
    }
    SDL_QueueAudio(device, wave.data(), static_cast<Uint32>(wave.size() * sizeof(Sint16)));
    // SDL opens devices paused; nothing sounds until this call.
    SDL_PauseAudioDevice(device, 0);
    SDL_Delay(static_cast<Uint32>(milliseconds));
    // Closing the device discards queued samples, so a late start is waited out here.
    while (SDL_GetQueuedAudioSize(device) > 0) {
        SDL_Delay(5);
    }
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace quoteimport
