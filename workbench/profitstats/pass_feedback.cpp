/*
 * Turns the reports of a running pass into speaker clicks and a redrawn progress line, both held
 * back by times from one injected clock. The pass calls started() first, because it stores the
 * total that show() later hands to progressText(). Each progress() call then decides separately
 * whether a click and a redraw are due.
 */
#include "workbench/profitstats/pass_feedback.hpp"

#include <algorithm>
#include <cstdio>

namespace workbench::profitstats {

namespace {

constexpr console::Colors kProgressColors{formats::YELLOW, formats::BLACK};
constexpr console::Colors kBlank{formats::WHITE, formats::BLACK};
constexpr int kProgressEndColumn = 78;

}  // namespace

std::string progressText(std::int64_t recordsRead, std::int64_t totalRecords) {
    // Multiplying before the integer division keeps the fraction until last: 123456 of 293000
    // gives 12345600 / 293000 = 42. The clamp covers more records than were counted, so 500 of 400
    // shows 100.
    const std::int64_t percent =
        totalRecords > 0 ? std::clamp<std::int64_t>(recordsRead * 100 / totalRecords, 0, 100) : 0;
    char text[80];
    std::snprintf(text, sizeof text, "%3lld%% (%lld OF %lld RECORDS)",
                  static_cast<long long>(percent), static_cast<long long>(recordsRead),
                  static_cast<long long>(totalRecords));
    return text;
}

void PassFeedback::started(std::int64_t totalRecords) {
    total_ = totalRecords;
    lastShown_ = clock_();
    show(0);
}

void PassFeedback::progress(std::int64_t recordsRead, std::int64_t steps) {
    const auto now = clock_();
    // A step that comes too soon leaves clickedSteps_ behind, so the next report after the gap
    // still clicks for it, even when steps has not risen again.
    if (steps > clickedSteps_ && (!lastClick_ || now - *lastClick_ >= kClickGap)) {
        speaker_.sound(kClickHertz);
        speaker_.noSound();
        lastClick_ = now;
        clickedSteps_ = steps;
    }
    if (!lastShown_ || now - *lastShown_ >= kProgressEvery) {
        lastShown_ = now;
        show(recordsRead);
    }
}

void PassFeedback::show(std::int64_t recordsRead) {
    auto& screen = console_.screen();
    // The old text goes first, or a shorter line would leave the end of a longer one standing.
    screen.clear(kProgressColumn, kProgressRow, kProgressEndColumn, kProgressRow, kBlank);
    screen.write(kProgressColumn, kProgressRow, progressText(recordsRead, total_), kProgressColors);
    console_.present();
}

void PassFeedback::clear() {
    console_.screen().clear(kProgressColumn, kProgressRow, kProgressEndColumn, kProgressRow,
                            kBlank);
}

}  // namespace workbench::profitstats
