/*
 * Shows the Screen model on a real terminal through ncurses and reads keys and mouse clicks from
 * it directly. open sets up curses, the colour pairs, the guard and the redirected std::cout;
 * close undoes this, and suspend and resume lend the terminal to a child process in between.
 * present sends the cells that differ from shown_, while nextEvent polls the input and feeds the
 * raw bytes to decoder_. A signal handler only marks a resize; followResize acts on it later,
 * called from present or resume, and a set tooSmall_ puts a notice in place of the screen.
 */
#include "platform/console/terminal_console.hpp"

// Has to come before curses.h, which declares setcchar and mvadd_wch only when wide characters are
// asked for.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <iostream>
#include <thread>

#include "platform/console/cp437.hpp"
#include "platform/console/screen_left_behind.hpp"
#include "platform/console/terminal_guard.hpp"

// term.h defines macros with everyday names; the code below needs none of them.
#undef lines
#undef columns

namespace console {

namespace {

// After a lone Esc byte, a sequence's next byte arrives within this time or not at all.
constexpr int kEscapeDelayMs = 25;

constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1000l";

volatile sig_atomic_t resized = 0;
TerminalConsole* openConsole = nullptr;
termios savedModes{};

// Runs as a signal handler, where curses must not be called, so it only leaves a flag for
// followResize.
void onResize(int) {
    resized = 1;
}

// The PC colour order (blue before red) in the terminal's ANSI order.
short ansiColour(int pc) {
    static constexpr short kAnsi[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                       COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    // The bright bit is carried over: PC colour 12 becomes ANSI red 1 plus 8, which is 9.
    return static_cast<short>(kAnsi[pc & 7] + (pc & 8));
}

std::string capability(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    // tigetstr gives null for a missing capability and -1 for a name that is not a string
    // capability; both become an empty string, which adds nothing to the reset text.
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) {
        return {};
    }
    return value;
}

std::string tooSmallMessage(int cols, int rows) {
    return "This program needs a terminal of at least 80 columns and 25 rows; this one has " +
           std::to_string(cols) + " columns and " + std::to_string(rows) + " rows.";
}

// Shown in place of the screen while the terminal is too small; it has to fit a narrow one.
std::string enlargeNotice(int cols, int rows) {
    return "Enlarge the terminal to 80x25 to go on (it is " + std::to_string(cols) + "x" +
           std::to_string(rows) + ")";
}

void restoreAtExit() {
    if (openConsole != nullptr) {
        openConsole->close();
    }
}

}  // namespace

std::expected<std::unique_ptr<TerminalConsole>, std::string> TerminalConsole::open(
    TerminalOptions options) {
    if (openConsole != nullptr) {
        return std::unexpected("a terminal console is already open");
    }
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        return std::unexpected(std::string("TERM is not set, so the terminal cannot be used"));
    }
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
        std::setlocale(LC_CTYPE, "C.UTF-8");  // the box characters need UTF-8 output
    }
    std::unique_ptr<TerminalConsole> console(new TerminalConsole(options));
    console->inFd_ = fileno(options.in);
    console->outFd_ = fileno(options.out);
    if (options.guardProcess) {
        // Read before newterm, which changes the modes; the guard is given these.
        tcgetattr(console->inFd_, &savedModes);
    }
    SCREEN* screen = newterm(term, options.out, options.in);
    if (screen == nullptr) {
        return std::unexpected("the terminal type \"" + std::string(term) + "\" is not known");
    }
    console->screenHandle_ = screen;
    if (COLS < kColumns || LINES < kRows) {
        std::string message = tooSmallMessage(COLS, LINES);
        console->close();
        return std::unexpected(message);
    }
    typeahead(-1);  // input is ours to read; ncurses must not look at it mid-update
    cbreak();       // Ctrl+C still interrupts: the guard restores the terminal on the way out
    noecho();
    nonl();
    start_color();
    // Sixteen by sixteen colours take pairs 1 to 256, as pair 0 belongs to curses, so more than
    // 256 must exist.
    console->fullColours_ = COLORS >= 16 && COLOR_PAIRS > 256;
    for (int bg = 0; bg < 16; ++bg) {
        for (int fg = 0; fg < 16; ++fg) {
            if (console->fullColours_) {
                // present computes the same number, so the two must change together: 14 on 1 is
                // pair 1 + 16 + 14 = 31.
                init_pair(static_cast<short>(1 + bg * 16 + fg), ansiColour(fg), ansiColour(bg));
            } else if (bg < 8 && fg < 8) {
                init_pair(static_cast<short>(1 + bg * 8 + fg), ansiColour(fg), ansiColour(bg));
            }
        }
    }
    console->shown_.assign(kColumns * kRows, Cell{});
    openConsole = console.get();
    if (options.guardProcess) {
        // Looked up now, while the terminal description is loaded, so the guard is handed finished
        // bytes rather than capability names.
        std::string reset =
            std::string(kMouseOff) + capability("sgr0") + capability("cnorm") + capability("rmcup");
        armTerminalGuard(restoreAtExit, console->outFd_, console->inFd_, savedModes, reset);
        // Takes SIGWINCH over from curses. The signal breaks off the poll in nextEvent, which then
        // calls present and so follows the new size.
        struct sigaction action {};
        action.sa_handler = onResize;
        sigemptyset(&action.sa_mask);
        sigaction(SIGWINCH, &action, nullptr);
    }
    console->setMouseReporting(true);
    console->previousCout_ = std::cout.rdbuf(&console->output());
    return console;
}

TerminalConsole::TerminalConsole(TerminalOptions options) : options_(options) {}

TerminalConsole::~TerminalConsole() {
    close();
}

void TerminalConsole::close() {
    // A null handle means closed already, so the destructor can follow restoreAtExit or an
    // explicit close without ending curses twice.
    if (screenHandle_ == nullptr) {
        return;
    }
    if (openConsole == this) {
        if (options_.guardProcess) {
            disarmTerminalGuard();
            std::signal(SIGWINCH, SIG_DFL);
        }
        openConsole = nullptr;
    }
    if (previousCout_ != nullptr) {
        std::cout.rdbuf(previousCout_);
        previousCout_ = nullptr;
    }
    setMouseReporting(false);
    if (!isendwin()) {
        endwin();
    }
    delscreen(static_cast<SCREEN*>(screenHandle_));
    screenHandle_ = nullptr;
    if (options_.leaveScreenOnClose && !tooSmall_) {  // a screen too large would not fit
        // Must come after endwin, which can switch back from the alternate screen and would take
        // the text away with it.
        leaveScreenBehind();
    }
}

void TerminalConsole::leaveScreenBehind() {
    winsize size{};
    const int terminalRows = ::ioctl(outFd_, TIOCGWINSZ, &size) == 0 ? size.ws_row : 0;
    const ScreenLeftBehind left = screenLeftBehind(screen(), terminalRows, fullColours_);
    leftOnItsLastRow_ = left.onItsLastRow;
    std::fwrite(left.text.data(), 1, left.text.size(), options_.out);
    std::fflush(options_.out);
}

void TerminalConsole::setMouseReporting(bool on) {
    const char* sequence = on ? kMouseOn : kMouseOff;
    // The write below goes past stdio, so what is buffered is sent first to keep the bytes in
    // order.
    std::fflush(options_.out);
    ssize_t ignored = ::write(outFd_, sequence, std::strlen(sequence));
    (void)ignored;
}

void TerminalConsole::present() {
    if (suspended_ || screenHandle_ == nullptr) {
        return;
    }
    // Comes before the version check, since a resize needs a repaint even when the model has not
    // changed.
    followResize();
    if (tooSmall_) {
        showTooSmallNotice();
        return;
    }
    const Screen& model = screen();
    if (!forceRepaint_ && model.version() == shownVersion_) {
        return;
    }
    for (int row = 1; row <= kRows; ++row) {
        for (int col = 1; col <= kColumns; ++col) {
            const Cell& cell = model.cell(col, row);
            Cell& shown = shown_[static_cast<std::size_t>((row - 1) * kColumns + col - 1)];
            if (!forceRepaint_ && cell == shown) {
                continue;
            }
            shown = cell;
            ++cellsSent_;
            Colors colors = cell.colors();
            attr_t attrs = A_NORMAL;
            short pair;
            if (fullColours_) {
                pair = static_cast<short>(1 + colors.bg * 16 + colors.fg);
            } else {
                // With eight colours a bright background loses its bright bit, and a bright
                // foreground turns into bold: 14 is shown as colour 6 with A_BOLD.
                pair = static_cast<short>(1 + (colors.bg & 7) * 8 + (colors.fg & 7));
                attrs = (colors.fg & 8) ? A_BOLD : A_NORMAL;
            }
            wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.ch)), L'\0'};
            cchar_t glyph;
            setcchar(&glyph, text, attrs, pair, nullptr);
            mvadd_wch(row - 1, col - 1, &glyph);
        }
    }
    int cursor = model.cursorVisible() ? 1 : 0;
    if (cursor != shownCursor_) {
        curs_set(cursor);
        shownCursor_ = cursor;
    }
    move(model.cursorRow() - 1, model.cursorCol() - 1);
    refresh();
    forceRepaint_ = false;
    shownVersion_ = model.version();
}

void TerminalConsole::pause(int milliseconds) {
    present();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void TerminalConsole::ringBell() {
    if (suspended_ || screenHandle_ == nullptr) {
        return;
    }
    ssize_t ignored = ::write(outFd_, "\a", 1);
    (void)ignored;
}

void TerminalConsole::suspend() {
    if (suspended_) {
        return;
    }
    // Mouse reports go off first, or clicks would reach the child as stray input.
    setMouseReporting(false);
    endwin();
    std::cout.rdbuf(previousCout_);  // the terminal is the child's: nothing of ours on it
    if (options_.guardProcess) {
        holdInterruptsForChild(true);
    }
    suspended_ = true;
}

void TerminalConsole::resume() {
    if (!suspended_) {
        return;
    }
    suspended_ = false;
    if (options_.guardProcess) {
        holdInterruptsForChild(false);
    }
    std::cout.rdbuf(&output());
    resized = 1;  // the child may have left the terminal at another size
    followResize();
    setMouseReporting(true);
    if (tooSmall_) {
        // The child may have drawn over the notice, so it must be shown again.
        tooSmallShown_ = false;
        present();
        return;
    }
    // Curses assumes the terminal still looks as it left it; clearok makes the next refresh redraw
    // it whole.
    clearok(curscr, TRUE);
    forceRepaint_ = true;
    // Matches neither 0 nor 1, so present sets the cursor's visibility anew.
    shownCursor_ = -1;
    refresh();
    present();
}

void TerminalConsole::followResize() {
    if (!resized) {
        return;
    }
    // Cleared before the size is read, so a resize that comes in between sets it again and is not
    // lost.
    resized = 0;
    winsize size{};
    if (ioctl(outFd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
        return;
    }
    resizeterm(size.ws_row, size.ws_col);
    clearok(curscr, TRUE);
    if (size.ws_col < kColumns || size.ws_row < kRows) {
        tooSmall_ = enlargeNotice(size.ws_col, size.ws_row);
        tooSmallShown_ = false;
        return;
    }
    tooSmall_.reset();
    // The notice may have wiped the cells, which shown_ does not record, so all of them are sent
    // again.
    forceRepaint_ = true;
}

void TerminalConsole::showTooSmallNotice() {
    if (tooSmallShown_) {
        return;
    }
    erase();
    mvaddnstr(0, 0, tooSmall_->c_str(), COLS);
    curs_set(0);
    shownCursor_ = 0;
    refresh();
    tooSmallShown_ = true;
}

// Hands out events already decoded before it waits for more input. A timeout of 0 or less still
// polls once.
std::optional<InputEvent> TerminalConsole::nextEvent(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    decoder_.setEscLetterIsAlt(escLetterIsAlt());
    for (;;) {
        if (std::optional<InputEvent> event = decoder_.next()) {
            if (tooSmall_) {
                continue;  // typed blind: dropped
            }
            return event;
        }
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        bool escapeWait = decoder_.waitingForMore();
        // An unfinished sequence gets its own short wait, even past the deadline: with a timeout
        // of 0, a lone Esc still comes back as a key after 25 ms.
        int wait = escapeWait ? kEscapeDelayMs : std::max(left, 0);
        pollfd fd{inFd_, POLLIN, 0};
        int ready = ::poll(&fd, 1, wait);
        if (ready < 0) {
            present();  // interrupted, most likely by a resize
            continue;
        }
        if (ready == 0) {
            if (escapeWait) {
                decoder_.escapeTimeout();
                continue;
            }
            return std::nullopt;
        }
        char bytes[256];
        ssize_t got = ::read(inFd_, bytes, sizeof bytes);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            throw InputClosed("the terminal's input has closed");
        }
        decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(got)));
        // Bytes that give no event, such as a mouse release, must not hold the call once its time
        // is up.
        if (!decoder_.hasEvents() && !decoder_.waitingForMore() && left <= 0) {
            return std::nullopt;
        }
    }
}

void TerminalConsole::discardInput() {
    decoder_.clear();
    tcflush(inFd_, TCIFLUSH);
    pollfd fd{inFd_, POLLIN, 0};
    char bytes[256];
    // tcflush works only on a terminal, so this loop empties what can still be read, for example
    // from a pipe. The zero timeout keeps it from blocking, and end of input stops it.
    while (::poll(&fd, 1, 0) > 0 && ::read(inFd_, bytes, sizeof bytes) > 0) {
    }
}

}  // namespace console
