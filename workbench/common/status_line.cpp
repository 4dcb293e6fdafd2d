#include "workbench/common/status_line.hpp"

#include <string>

#include "platform/kit/datetime.hpp"

namespace workbench {

namespace {

constexpr console::Colors kStatusColors{formats::BLACK, formats::LIGHTGRAY};
constexpr int kTimeColumn = 68;

}  // namespace

void drawEscapeLine(console::Screen& screen) {
    std::string line(kEscapeLine);
    line.resize(console::kColumns, ' ');
    screen.write(1, 25, line, kStatusColors);
}

void drawStatus(console::Screen& screen, int level, const std::tm& now) {
    screen.writeCentered(1, kit::dateText(now), kStatusColors);
    // Blank to the end of the row: a shorter time (1:00:00 after 12:59:59) leaves nothing of
    // the longer one behind.
    std::string time = kit::timeText(now);
    time.resize(static_cast<std::size_t>(console::kColumns - kTimeColumn + 1), ' ');
    screen.write(kTimeColumn, 25, time, kStatusColors);
    screen.writeCentered(25, "LEVEL=" + std::to_string(level), kStatusColors);
}

}  // namespace workbench
