#include "workbench/chart/chart_console.hpp"

#include <chrono>

namespace chart {

namespace {

constexpr int kEnter = 13;
// How long one look at the chart window may block before the terminal is looked at again.
constexpr std::chrono::milliseconds kWindowWait{50};

}  // namespace

WorkbenchChartConsole::WorkbenchChartConsole(console::Console& console,
                                             graphics::GraphicsDevice& graphics)
    : console_(console), graphics_(graphics), out_(&console.output()) {}

void WorkbenchChartConsole::clearScreen() {
    const console::Colors colors = console_.output().textColors();
    console_.screen().clearAll(colors);
    console_.output().setWindow(console_.output().window());  // the cursor to the top left
    console_.present();
}

void WorkbenchChartConsole::pressEnterToContinue() {
    out_ << '\n' << kPressEnter << std::endl;
    console_.present();
    const char enter[] = {static_cast<char>(kEnter)};
    waitForKeyFromEither(console_, graphics_, std::string_view(enter, 1));
}

int waitForKeyFromEither(console::Console& console, graphics::GraphicsDevice& graphics,
                         std::string_view wanted) {
    const auto isWanted = [&](int key) {
        return key > 0 && wanted.find(static_cast<char>(key)) != std::string_view::npos;
    };
    for (;;) {
        while (auto event = console.pollEvent()) {
            if (event->isKey() && isWanted(event->key.ch)) {
                return event->key.ch;
            }
        }
        // Sleeps until the window has input (the headless screen, whose input is all
        // scripted, says so at once or fails).
        if (!graphics.waitForInput(kWindowWait)) {
            continue;
        }
        while (graphics.keyPressed()) {
            const int key = graphics.readKey();
            if (key == 0) {
                graphics.readKey();  // an extended key's code
            } else if (isWanted(key)) {
                return key;
            }
        }
    }
}

ChartTextStream::ChartTextStream(graphics::Canvas& canvas, ChartConsole& console)
    : std::ostream(nullptr), buffer_(canvas, console) {
    rdbuf(&buffer_);
    setf(std::ios::unitbuf);  // each output operation is drawn where it is written
}

ChartTextStream::Buffer::int_type ChartTextStream::Buffer::overflow(int_type ch) {
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        piece_ += traits_type::to_char_type(ch);
    }
    return traits_type::not_eof(ch);
}

int ChartTextStream::Buffer::sync() {
    if (piece_.empty()) {
        return 0;
    }
    if (canvas_.position() != lineEnd_ || canvas_.color() != lineColor_) {
        line_.clear();
    }
    for (char c : piece_) {
        drawn_.sputc(c);
        if (c == '\n') {
            console_.chartLine(line_);
            line_.clear();
        } else {
            line_ += c;
        }
    }
    piece_.clear();
    drawn_.pubsync();
    lineEnd_ = canvas_.position();
    lineColor_ = canvas_.color();
    return 0;
}

}  // namespace chart
