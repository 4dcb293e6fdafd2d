// What a repaint of the terminal backend costs: the whole screen changed, one status-line
// clock changed, and nothing changed. The terminal is an xterm-256color writing into a
// file, so the bytes sent can be counted; only changed cells should be sent.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/console/terminal_console.hpp"

namespace {

using console::Colors;

// An open console whose terminal is a temporary file. The three variables are set before open() so
// that the size is 80x25 wherever the benchmark runs; the two false options turn off the process
// guard and the screen left behind on closing. When opening fails, console stays null, which each
// benchmark checks first.
struct FileTerminal {
    std::FILE* out = std::tmpfile();
    std::FILE* in = std::fopen("/dev/null", "r");
    std::unique_ptr<console::TerminalConsole> console;

    FileTerminal() {
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("LINES", "25", 1);
        ::setenv("COLUMNS", "80", 1);
        auto opened = console::TerminalConsole::open({out, in, false, false});
        if (opened) {
            console = std::move(*opened);
        }
    }
    ~FileTerminal() {
        // Members are destroyed only after this body, so the console is closed by hand while its
        // two files are still open.
        console.reset();
        std::fclose(out);
        std::fclose(in);
    }
    long bytesWritten() const { return ::lseek(fileno(out), 0, SEEK_END); }
};

void fill(console::Screen& screen, char ch, Colors colors) {
    for (int row = 1; row <= console::kRows; ++row) {
        screen.write(1, row, std::string(console::kColumns, ch), colors);
    }
}

// Averages over the iterations what was added since the two starting readings. With 2000 cells
// sent in each of 500 repaints, the difference of 1000000 gives 2000 cells/repaint.
void report(benchmark::State& state, const FileTerminal& terminal, long bytesBefore,
            std::uint64_t cellsBefore) {
    double n = static_cast<double>(state.iterations());
    state.counters["bytes/repaint"] =
        static_cast<double>(terminal.bytesWritten() - bytesBefore) / n;
    state.counters["cells/repaint"] =
        static_cast<double>(terminal.console->cellsSent() - cellsBefore) / n;
}

void BM_RepaintWholeScreenChanged(benchmark::State& state) {
    FileTerminal terminal;
    if (!terminal.console) {
        state.SkipWithError("no terminal");
        return;
    }
    console::Screen& screen = terminal.console->screen();
    // The first paint comes before the readings, so the cost of opening is left out of the
    // averages.
    terminal.console->present();
    long bytes = terminal.bytesWritten();
    std::uint64_t cells = terminal.console->cellsSent();
    bool flip = false;
    for (auto _ : state) {
        // Character and colours both alternate, so all 80 x 25 = 2000 cells differ from the
        // repaint before.
        flip = !flip;
        fill(screen, flip ? 'A' : 'B',
             flip ? Colors{formats::YELLOW, formats::RED} : Colors{formats::WHITE, formats::BLUE});
        terminal.console->present();
    }
    report(state, terminal, bytes, cells);
}
BENCHMARK(BM_RepaintWholeScreenChanged);

void BM_RepaintClockOnly(benchmark::State& state) {
    FileTerminal terminal;
    if (!terminal.console) {
        state.SkipWithError("no terminal");
        return;
    }
    console::Screen& screen = terminal.console->screen();
    fill(screen, '.', {});
    terminal.console->present();
    long bytes = terminal.bytesWritten();
    std::uint64_t cells = terminal.console->cellsSent();
    int second = 0;
    for (auto _ : state) {
        // The 13 characters fill columns 68 to 80. Over a minute the last digit changes 60 times
        // and the tens digit 6 times, so after the first repaint about 66 / 60 = 1.1 cells change
        // per repaint.
        second = (second + 1) % 60;
        char text[16];
        std::snprintf(text, sizeof text, "12:00:%02d p.m.", second);
        screen.write(68, 25, text, {formats::BLACK, formats::LIGHTGRAY});
        terminal.console->present();
    }
    report(state, terminal, bytes, cells);
}
BENCHMARK(BM_RepaintClockOnly);

void BM_RepaintNothingChanged(benchmark::State& state) {
    FileTerminal terminal;
    if (!terminal.console) {
        state.SkipWithError("no terminal");
        return;
    }
    console::Screen& screen = terminal.console->screen();
    fill(screen, '.', {});
    terminal.console->present();
    // Read after the dots have been painted, so a cell counted from here on was sent without
    // having changed.
    long bytes = terminal.bytesWritten();
    std::uint64_t cells = terminal.console->cellsSent();
    for (auto _ : state) {
        screen.write(1, 1, ".", {});  // drawn again the same: nothing to send
        terminal.console->present();
    }
    report(state, terminal, bytes, cells);
}
BENCHMARK(BM_RepaintNothingChanged);

}  // namespace

BENCHMARK_MAIN();
