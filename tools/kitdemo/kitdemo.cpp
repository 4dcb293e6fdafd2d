// A tour of the text-mode kit on the real terminal: every component behind a pull-down
// menu, with the clock kept on screen by the idle hook. Run it in an 80x25 (or larger)
// terminal; Quit, Quit leaves. With --fatal-error it draws the menu and then dies of an
// uncaught exception, to show that the terminal is restored on that path too.

#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console/console_stream.hpp"
#include "platform/console/terminal_console.hpp"
#include "platform/kit/kit.hpp"
#include "platform/speaker/speaker.hpp"

namespace {

using console::Colors;
using console::Console;
namespace keys = console::keys;

constexpr Colors kWhiteOnBlack{formats::WHITE, formats::BLACK};
constexpr Colors kStatus{formats::BLACK, formats::LIGHTGRAY};
constexpr Colors kMessage{formats::YELLOW, formats::RED};

// An entry with a leading backslash opens a main menu, the entries after it are its items, and the
// double backslash ends the list. Both levels count from 1 in the switch of runDemo, so "List
// picker", second under the first heading, arrives there as 12. Inserting or moving an entry
// renumbers those after it, and the case labels have to follow.
const std::vector<std::string> kMenu = {"\\  Menus     ",
                                        "Bounce-bar menu ",
                                        "List picker     ",
                                        "File picker     ",
                                        "\\  Input     ",
                                        "Input form      ",
                                        "Yes/no question ",
                                        "Line input      ",
                                        "Number input    ",
                                        "\\  Screen    ",
                                        "Boxes           ",
                                        "Console output  ",
                                        "Child program   ",
                                        "Warning beep    ",
                                        "\\  Quit    ",
                                        "Quit            ",
                                        "\\\\"};

// One method for each menu item that needs the screen. Most clear their part of the body, run one
// kit component until it returns, and report the outcome through result(). Console and speaker are
// borrowed and must outlive the Demo; readStyle keeps its default because runDemo initialises only
// the two references.
struct Demo {
    Console& console;
    speaker::Speaker& speaker;
    kit::ReadStyle readStyle{kMessage, {formats::WHITE, formats::RED}, false};

    console::Screen& screen() { return console.screen(); }

    // Stops short of rows 1 to 3 and of row 25, so the date at the top and the status row at the
    // bottom survive a change of item.
    void clearBody() { screen().clear(1, 4, 80, 24, kWhiteOnBlack); }

    // Clears row 24 as well as the row it writes, because files() leaves a second prompt line
    // there.
    void result(const std::string& text) {
        screen().clear(1, 23, 80, 24, kWhiteOnBlack);
        screen().writeCentered(23, text, kMessage);
    }

    // Clears first, so anything an item writes in rows 4 to 24, prompts included, has to come
    // after this call.
    void header(const std::string& title) {
        clearBody();
        kit::growBox(console, 1, 5, 80, 9, kStatus, 3);
        screen().writeCentered(7, title, kStatus);
    }

    void bounce() {
        header("BOUNCE-BAR MENU");
        std::vector<std::string> titles = {"SELECT", "CHARTABLE TYPE"};
        std::vector<std::string> items = {"NEW", "Market", "Indicators", "Profit", "Quit"};
        kit::BounceStyle style;
        style.top = 11;
        int chosen = kit::bounceMenu(console, titles, items, style);
        // The choice counts from 1: 2 gives items[1], "Market".
        result("YOU CHOSE " + items[static_cast<std::size_t>(chosen - 1)]);
    }

    void list() {
        header("LIST PICKER");
        std::vector<std::string> entries;
        for (int i = 1; i <= 18; ++i) {
            // Six names of exactly 12 characters, the itemWidth below, then twelve empty entries.
            // The 18 together are more than the 11 visible lines, so the list has something to
            // scroll.
            entries.push_back(i <= 6 ? "INDIC" + std::to_string(i) + "-P.05I" : "");
        }
        kit::ListStyle style;
        style.top = 10;
        style.visibleLines = 11;
        style.itemWidth = 12;
        kit::ListPick pick = kit::pickFromList(console, entries, style);
        result("POSITION " + std::to_string(pick.position) + (pick.escaped ? " (ESC)" : ""));
    }

    void files() {
        header("FILE PICKER");
        screen().writeCentered(23, "SELECT A FILE", kMessage);
        screen().writeCentered(24, "PRESS SPACE BAR FOR MORE DETAIL", kMessage);
        kit::FilePickerStyle style;
        style.top = 10;
        style.bottom = 21;
        std::optional<std::string> file = kit::pickFile(console, "*", style);
        result(file ? "YOU CHOSE " + *file : "NO FILE CHOSEN");
    }

    void form() {
        header("INPUT FORM  (F10 SAVES, F2 SAVES TOO, ESC LEAVES)");
        // The fields are bound to these locals, which are read again for the result line, so they
        // have to live until the form has finished.
        std::string description = "DESCRIPTION FOR 1", day = "19910612", time = "0630";
        std::string path = "/home/User/";
        Colors label{formats::LIGHTGRAY, formats::BLACK};
        screen().write(14, 12, "DESCRIPTION...........", label);
        screen().write(14, 13, "DAY START.............", label);
        screen().write(14, 14, "TIME START............", label);
        screen().write(14, 15, "PATH (KEEPS CASE)", label);
        kit::FormStyle style;
        style.helpRow = 20;
        kit::InputForm form(style);
        form.addField({41, 12, std::string(20, '!'), "Enter a description.",
                       kit::bindTo(description), false, 1, 0, 0, 0});
        // The eight digits of day fill the eight # places, so 19910612 belongs to the mask as
        // 1991/06/12; the slashes are not part of the stored text.
        form.addField({41, 13, "####/##/##", "Enter the day.", kit::bindTo(day)});
        form.addField({41, 14, "##:##", "Enter the time in 24 hour time.", kit::bindTo(time)});
        form.addField(
            {36, 15, std::string(40, '!'), "Enter a path.", kit::bindTo(path), true, 0, 1, 0, 0});
        // F2 is turned into F10 before the form acts on it, so both keys take the same saving
        // path; other keys pass unchanged.
        form.setKeyHook(
            [](kit::InputForm&, console::Key key) { return key == keys::F2 ? keys::F10 : key; });
        kit::FormEnd end = form.run(console);
        result(end == kit::FormEnd::Escaped ? "LEFT WITH ESC"
                                            : description + " " + day + " " + time + " " + path);
    }

    void yesNo() {
        screen().clear(1, 23, 80, 24, kWhiteOnBlack);
        bool yes = kit::askYesNo(console, 15, 23, "ARE YOU SURE? ", true, readStyle);
        result(yes ? "ANSWER: YES" : "ANSWER: NO");
    }

    void line() {
        screen().clear(1, 23, 80, 24, kWhiteOnBlack);
        std::optional<std::string> name =
            kit::readLine(console, 23, 23, "ENTER NEW CHARTABLE NAME ", 6, "", readStyle);
        // No name at all and an empty name both show as a pair of quotes.
        result("NAME: \"" + name.value_or("") + "\"");
    }

    void number() {
        screen().clear(1, 23, 80, 24, kWhiteOnBlack);
        std::optional<long> year = kit::readNumber(console, 23, 23, "ENTER NEW RAW YEAR >> ", 4,
                                                   1990, 1991, 1991, readStyle);
        result("YEAR: " + (year ? std::to_string(*year) : std::string("NONE")));
    }

    void boxes() {
        clearBody();
        for (int style = 0; style <= 4; ++style) {
            // Each box is 14 columns wide with a gap of 2, hence the step of 16. Style 1 spans
            // columns 19 to 32 and style 4 ends at 67 + 13 = 80, the last column, so a sixth box
            // would not fit.
            int col = 3 + style * 16;
            kit::growBox(console, col, 8, col + 13, 14, {formats::BROWN, formats::BLACK}, style);
            screen().write(col + 3, 11, "STYLE " + std::to_string(style), kWhiteOnBlack);
        }
        screen().write(3, 16, std::string("TRIANGLES \x10 \x11   FRAMES \xD4 \xBE"), kWhiteOnBlack);
        result("PRESS ANY KEY");
        console.waitKey();
        result("");
    }

    void output() {
        clearBody();
        console::ConsoleStreamBuf buffer(screen());
        buffer.setWindow({10, 6, 70, 20});
        buffer.setTextColors({formats::LIGHTGREEN, formats::BLACK});
        {
            // std::cout goes to the window only while this object lives. The buffer is declared
            // outside the block so that it outlasts the redirection.
            console::CoutOnScreen onScreen(buffer);
            // Each line has more than 80 characters and the window about 60 columns, so a line
            // takes two rows; twenty of them overrun the window's 15 rows and make it scroll.
            for (int i = 1; i <= 20; ++i) {
                std::cout << "LINE " << i << " OF STANDARD OUTPUT, WRAPPING AT THE WINDOW EDGE "
                          << "AND SCROLLING AT ITS BOTTOM\n";
            }
            // Pushes out what is still buffered while the window is the target.
            std::cout << std::flush;
        }
        result("PRESS ANY KEY");
        console.waitKey();
        clearBody();
    }

    void child() {
        {
            // The terminal belongs to the child only inside this block. std::system waits for the
            // shell, which waits for Enter, and result() has to stay outside, where the screen is
            // back.
            console::SuspendedConsole away(console);
            int status = std::system(
                "echo 'A child program has the terminal now.'; "
                "printf 'Press Enter to go back: '; read answer");
            (void)status;
        }
        result("THE SCREEN IS BACK");
    }
};

// Runs as the idle hook, so it is called again and again and only rewrites its own places on rows
// 1 and 25.
void drawStatus(Console& console) {
    console::Screen& screen = console.screen();
    std::tm now = kit::localNow();
    screen.writeCentered(1, kit::dateText(now), kStatus);
    std::string time = kit::timeText(now);
    // 13 characters from column 68 end exactly at column 80.
    time.resize(13, ' ');  // to the end of the row, over a longer time before it
    screen.write(68, 25, time, kStatus);
}

// Runs the menu until Quit; returns the exit code.
int runDemo(Console& console, bool fatalError) {
    // Declared before demo, which keeps a reference to it.
    std::unique_ptr<speaker::Speaker> speaker = speaker::openSpeaker();
    Demo demo{console, *speaker};

    console.screen().setCursorVisible(false);
    console.screen().clearAll(kWhiteOnBlack);
    // 20 characters of text and 60 blanks colour the whole row of 80.
    console.screen().write(1, 25, std::string("ESC = EXIT NO CHANGE") + std::string(60, ' '),
                           kStatus);
    console.setIdleHook([&] { drawStatus(console); });

    kit::MenuStyle style;
    style.escCloses = false;
    kit::PulldownMenu menu(kMenu, style);
    kit::MenuPosition position;
    if (fatalError) {
        // Replaces the hook set above. The status is drawn first, then the exception leaves
        // through menu.run; neither runDemo nor main catches it, so the program ends in
        // std::terminate.
        console.setIdleHook([&] {
            drawStatus(console);
            throw std::runtime_error("a fatal error, on purpose");
        });
    }
    // Only Quit returns from this loop. The position is declared outside it, so each run of the
    // menu is handed the one left by the run before.
    for (;;) {
        menu.run(console, position);
        // Main menu in the tens, item in the units: main 2 with item 3 gives 23, the line input.
        // This holds for up to nine items a menu, since an eleventh item of menu 1 would also give
        // 21.
        switch (position.main * 10 + position.sub) {
            case 11:
                demo.bounce();
                break;
            case 12:
                demo.list();
                break;
            case 13:
                demo.files();
                break;
            case 21:
                demo.form();
                break;
            case 22:
                demo.yesNo();
                break;
            case 23:
                demo.line();
                break;
            case 24:
                demo.number();
                break;
            case 31:
                demo.boxes();
                break;
            case 32:
                demo.output();
                break;
            case 33:
                demo.child();
                break;
            case 34:
                console.ringBell();
                speaker::warningBeep(*speaker);
                break;
            case 41:
                return 0;
            default:
                break;
        }
        // Keys typed while an item was running are dropped, so they do not steer the menu that
        // comes next.
        console.flushTypeAhead();
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool fatalError = argc > 1 && std::string(argv[1]) == "--fatal-error";
    auto opened = console::TerminalConsole::open();
    if (!opened) {
        std::cerr << opened.error() << std::endl;
        return 1;
    }
    // The first star reaches the owner of the console, the second the console itself. The owner
    // stays in main, so the console outlives everything in runDemo that refers to it.
    return runDemo(**opened, fatalError);
}
