#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/speaker/headless_speaker.hpp"

namespace speaker {
namespace {

TEST(Speaker, WarningBeepIsTwoTonesOfTheRightPitchAndLength) {
    HeadlessSpeaker speaker;
    warningBeep(speaker);
    EXPECT_EQ(speaker.tones(), (std::vector<Tone>{{800, 150}, {600, 100}}));
    EXPECT_EQ(speaker.elapsed(), 250);
}

TEST(Speaker, RecordsClicksAndSilenceBetweenTones) {
    HeadlessSpeaker speaker;
    speaker.sound(30);
    speaker.noSound();  // a click: on and straight off
    speaker.delay(40);  // silence
    speaker.sound(440);
    speaker.delay(10);
    speaker.sound(880);  // a new pitch ends the tone before it
    speaker.delay(5);
    speaker.noSound();
    speaker.noSound();
    EXPECT_EQ(speaker.tones(), (std::vector<Tone>{{30, 0}, {440, 10}, {880, 5}}));
}

TEST(Speaker, RealSpeakerWithoutAnAudioDeviceIsSilentNotAnError) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // the test machine may have no sound card
    std::unique_ptr<Speaker> real = openSpeaker();
    ASSERT_NE(real, nullptr);
    warningBeep(*real);  // must neither throw nor hang
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::unique_ptr<Speaker> none = openSpeaker();
    none->tone(800, 10);
}

// Threads of this process that SDL plays sound from.
int audioThreads() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        count += name.rfind("SDLAudio", 0) == 0 ? 1 : 0;
    }
    return count;
}

// The count of audio threads once it is `expected`, or after a few seconds whatever it is:
// SDL starts and ends its threads without waiting for them to name themselves or finish.
int audioThreadsOnceThey(int expected) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (audioThreads() != expected && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return audioThreads();
}

TEST(Speaker, RealSpeakerPlaysFromAThreadOnlyWhileTonesSound) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<Speaker> real = openSpeaker();
    EXPECT_EQ(audioThreads(), 0) << "a speaker that never sounded";
    real->sound(800);
    if (audioThreadsOnceThey(1) == 0) {
        GTEST_SKIP() << "SDL has no dummy sound driver here";
    }
    real->noSound();
    real->sound(600);  // the next tone of a beep plays on the same device
    EXPECT_EQ(audioThreads(), 1);
    real->noSound();
    // Silent a while: the device and its thread are gone.
    EXPECT_EQ(audioThreadsOnceThey(0), 0);
    warningBeep(*real);  // and it opens again for the next one
    EXPECT_EQ(audioThreadsOnceThey(1), 1);
}

}  // namespace
}  // namespace speaker
