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

void drawStatus(console::Screen& screen, int level) { drawStatus(screen, level, kit::localNow()); }

void drawStatus(console::Screen& screen, int level, const std::tm& now) {
    screen.writeCentered(1, kit::dateText(now), kStatusColors);
    screen.write(kTimeColumn, 25, kit::timeText(now), kStatusColors);
    screen.writeCentered(25, "LEVEL=" + std::to_string(level), kStatusColors);
}

}  // namespace workbench
