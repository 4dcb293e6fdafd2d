#include <gtest/gtest.h>

#include <cstdlib>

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

}  // namespace
}  // namespace speaker
