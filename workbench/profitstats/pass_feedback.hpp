#pragma once
// What the user hears and sees while the report reads the profit data: a click of the
// speaker per step, and on row 10 how many of the counted records have been read.
//
// A click is a 30 Hz tone switched on and straight off, which the speaker cannot sound
// more often than once per period of the tone; the clicks of steps closer together than
// that are merged into one, so a pass over years of data is not slowed by the audio.
// The progress line is redrawn a few times a second at most.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/console/console.hpp"
#include "platform/speaker/speaker.hpp"
#include "workbench/profitstats/profit_pass.hpp"

namespace workbench::profitstats {

using PassClock = std::function<std::chrono::steady_clock::time_point()>;

inline constexpr int kClickHertz = 30;
inline constexpr std::chrono::milliseconds kClickGap{34};  // a period of 30 Hz, rounded up
inline constexpr std::chrono::milliseconds kProgressEvery{250};
// Where the progress stands: after "READING DATA ---- YES IT'S NOISY" on row 10.
inline constexpr int kProgressRow = 10;
inline constexpr int kProgressColumn = 39;

// "  42% (123456 OF 293000 RECORDS)"
std::string progressText(std::int64_t recordsRead, std::int64_t totalRecords);

class PassFeedback : public PassObserver {
  public:
    PassFeedback(console::Console& console, speaker::Speaker& speaker, PassClock clock)
        : console_(console), speaker_(speaker), clock_(std::move(clock)) {}

    void started(std::int64_t totalRecords) override;
    void progress(std::int64_t recordsRead, std::int64_t steps) override;
    // Takes the progress line off the screen again.
    void clear();

  private:
    void show(std::int64_t recordsRead);

    console::Console& console_;
    speaker::Speaker& speaker_;
    PassClock clock_;
    std::int64_t total_ = 0;
    std::int64_t clickedSteps_ = 0;
    std::optional<std::chrono::steady_clock::time_point> lastClick_, lastShown_;
};

}  // namespace workbench::profitstats
