#include "workbench/profitstats/pass_feedback.hpp"

#include <gtest/gtest.h>

#include "platform/console/headless_console.hpp"
#include "platform/speaker/headless_speaker.hpp"

namespace workbench::profitstats {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A clock that stands still until the test moves it.
struct FakeClock {
    Clock::time_point now{};
    PassClock reader() {
        return [this] { return now; };
    }
};

class PassFeedbackTest : public ::testing::Test {
  protected:
    int clicks() const {
        int n = 0;
        for (const auto& tone : speaker.tones()) {
            EXPECT_EQ(tone, (speaker::Tone{kClickHertz, 0}));  // on and straight off
            ++n;
        }
        return n;
    }
    std::string progressRow() const {
        return console.screen().text(kProgressColumn, kProgressRow, 40);
    }

    console::HeadlessConsole console;
    speaker::HeadlessSpeaker speaker;
    FakeClock clock;
    PassFeedback feedback{console, speaker, clock.reader()};
};

TEST_F(PassFeedbackTest, StepsCloserThanTheSpeakerCanSoundMergeIntoOneClick) {
    feedback.started(100000);
    feedback.progress(4096, 4000);
    EXPECT_EQ(clicks(), 1);  // the first step sounds at once
    clock.now += 10ms;
    feedback.progress(8192, 8000);
    clock.now += 10ms;
    feedback.progress(12288, 12000);
    EXPECT_EQ(clicks(), 1);  // merged into the first
    clock.now += kClickGap;
    feedback.progress(16384, 16000);
    EXPECT_EQ(clicks(), 2);
    clock.now += kClickGap;
    feedback.progress(16384, 16000);  // no new step, no click
    EXPECT_EQ(clicks(), 2);
    // No time went by in the speaker: the clicks cost the pass nothing.
    EXPECT_EQ(speaker.elapsed(), 0);
}

TEST_F(PassFeedbackTest, ProgressShowsOnRowTenAFewTimesASecondAtMost) {
    feedback.started(293000);
    EXPECT_EQ(progressRow(), "  0% (0 OF 293000 RECORDS)              ");
    EXPECT_EQ(console.colorsAt(kProgressColumn, kProgressRow),
              (console::Colors{formats::YELLOW, formats::BLACK}));
    const int presents = console.presentCount();

    clock.now += 100ms;
    feedback.progress(123456, 1);
    EXPECT_EQ(progressRow(), "  0% (0 OF 293000 RECORDS)              ");  // too soon
    clock.now += kProgressEvery;
    feedback.progress(123456, 2);
    EXPECT_EQ(progressRow(), " 42% (123456 OF 293000 RECORDS)         ");
    EXPECT_EQ(console.presentCount(), presents + 1);  // shown as soon as it is written

    feedback.clear();
    EXPECT_EQ(progressRow(), std::string(40, ' '));
}

TEST(ProgressText, PercentOfTheCountedRecords) {
    EXPECT_EQ(progressText(293000, 293000), "100% (293000 OF 293000 RECORDS)");
    EXPECT_EQ(progressText(10, 0), "  0% (10 OF 0 RECORDS)");
    EXPECT_EQ(progressText(500, 400), "100% (500 OF 400 RECORDS)");  // a file that grew
}

}  // namespace
}  // namespace workbench::profitstats
