/*
 * Runs the menu with queued keys and clicks against one shared definition and compares the
 * position it ends on. Input is queued first, because run() returns only when a pick is taken or
 * the menu closes. The drop-down is gone by then, so its look is copied by an idle hook during the
 * wait. The last test calls handle() and draw() directly and needs a Screen but no console.
 */
#include "platform/kit/pulldown_menu.hpp"

#include <gtest/gtest.h>

#include "platform/console/headless_console.hpp"

namespace kit {
namespace {

using console::Key;
namespace keys = console::keys;

// Four headings with the hot keys S, I, E and C, starting at columns 2, 15, 38 and 58. C is also
// the hot key of the pick Chartables and S that of Setup, which lets the cases below tell a pick's
// hot key from a heading's. The empty strings after the end mark must be ignored.
const std::vector<std::string> kDefinition = {"\\   System    ",
                                              "Setup        ",
                                              "Profit stats ",
                                              "Help & info  ",
                                              "Dos Shell    ",
                                              "Quit         ",
                                              "\\  Items to chart       ",
                                              "Add chartables        ",
                                              "Delete chartables     ",
                                              "\\  Edit chartables   ",
                                              "Chartables        ",
                                              "Raw data          ",
                                              "\\   Chart    ",
                                              "Do chart     ",
                                              "\\\\",
                                              "",
                                              ""};

// Esc does nothing in this style, so a run can end only by taking a pick.
MenuStyle noEsc() {
    MenuStyle style;
    style.escCloses = false;
    return style;
}

TEST(PulldownMenu, ReadsHeadingsAndPicksFromTheDefinition) {
    PulldownMenu menu(kDefinition);
    ASSERT_EQ(menu.headings().size(), 4u);
    EXPECT_EQ(menu.headings()[1].text, "  Items to chart       ");
    EXPECT_EQ(menu.headings()[0].picks.size(), 5u);
    EXPECT_EQ(menu.headings()[3].picks, std::vector<std::string>{"Do chart     "});
    EXPECT_EQ(menu.headings()[1].col, 15);  // after the 13 columns of "   System    "
    // Setup stands before any heading and is dropped, so nothing is left to open.
    EXPECT_THROW(PulldownMenu(std::vector<std::string>{"Setup", "\\\\"}), std::invalid_argument);
}

TEST(PulldownMenu, DrawsTheBarAndTheOpenDropDownInTheirColours) {
    console::HeadlessConsole console;
    PulldownMenu menu(kDefinition, noEsc());
    MenuPosition position{1, 2};
    console.pushKey(keys::Enter);
    ASSERT_TRUE(menu.run(console, position));

    // Drawn again for a look at the screen while the menu waits.
    console.pushKey(keys::Enter);
    std::string shown;
    Colors highlighted, hot, normal, border;
    // Set after the first run, so it sees only the second, which opens on the position the first
    // one left.
    console.setIdleHook([&] {
        shown = console.screenText();
        // The second pick lies on row 6: the box starts on row 4 and its border takes one row.
        highlighted = console.colorsAt(2, 6);
        hot = console.colorsAt(2, 5);
        normal = console.colorsAt(3, 5);
        border = console.colorsAt(1, 1);
    });
    menu.run(console, position);
    EXPECT_EQ(console.rowText(1).substr(0, 3), "\xC9\xCD\xCD");  // double-line bar box
    // Each row takes 81 characters, 80 columns and a separator, so offset 82 is row 2, column 2.
    EXPECT_EQ(shown.substr(82, 29), "   System      Items to chart");
    EXPECT_EQ(shown.substr(5 * 81 + 1, 12), "Profit stats");  // opens on the last choice
    EXPECT_EQ(highlighted, (Colors{formats::LIGHTGRAY, formats::BLUE}));
    EXPECT_EQ(hot, (Colors{formats::WHITE, formats::LIGHTGRAY}));  // the S of Setup
    EXPECT_EQ(normal, (Colors{formats::BLACK, formats::LIGHTGRAY}));
    EXPECT_EQ(border, (Colors{formats::BLACK, formats::LIGHTGRAY}));
}

TEST(PulldownMenu, ArrowsWrapAndEnterTakesTheHighlightedPick) {
    struct Case {
        std::vector<Key> keys;
        MenuPosition start, chosen;
    };
    // Each case gives the keys, the position the menu opens on and the one it must end on. In the
    // fourth, Right leaves System for heading 2 and pick 4 becomes 1, so one Down ends on 2.
    const Case cases[] = {
        {{keys::Enter}, {1, 1}, {1, 1}},
        {{keys::Down, keys::Down, keys::Enter}, {1, 1}, {1, 3}},
        {{keys::Up, keys::Enter}, {1, 1}, {1, 5}},                 // wraps to Quit
        {{keys::Right, keys::Down, keys::Enter}, {1, 4}, {2, 2}},  // new heading starts at 1
        {{keys::Left, keys::Enter}, {1, 3}, {4, 1}},               // wraps to Chart
        {{keys::End, keys::Enter}, {1, 1}, {1, 5}},
        {{keys::Esc, keys::Esc, keys::Enter}, {3, 2}, {3, 2}},  // Esc does nothing here
        {{Key::character('q')}, {1, 1}, {1, 5}},                // hot key, either case
        {{Key::character('D')}, {1, 1}, {1, 4}},
        {{Key::extended(23), Key::character('d')}, {1, 1}, {2, 2}},  // Alt+I, then Delete
        {{Key::character('x'), keys::Enter}, {4, 1}, {4, 1}},        // no such hot key
        // A heading's hot key opens it where no pick of the open drop-down has that letter.
        {{Key::character('i'), Key::character('a')}, {1, 1}, {2, 1}},
        {{Key::character('E'), Key::character('r')}, {1, 1}, {3, 2}},
        {{Key::character('c'), keys::Enter}, {1, 3}, {4, 1}},          // System has no C pick
        {{Key::character('s'), Key::character('s')}, {4, 1}, {1, 1}},  // Chart has no S pick
        {{Key::character('c')}, {3, 2}, {3, 1}},                       // but Chartables is a pick
        {{Key::character('s')}, {1, 4}, {1, 1}},                       // and Setup here
    };
    for (const Case& c : cases) {
        console::HeadlessConsole console;
        for (Key k : c.keys) {
            console.pushKey(k);
        }
        // A new menu for each case, so no open heading is carried over; the start comes from
        // `position` alone.
        PulldownMenu menu(kDefinition, noEsc());
        MenuPosition position = c.start;
        EXPECT_TRUE(menu.run(console, position));
        EXPECT_EQ(position, c.chosen) << "after " << c.keys.size() << " keys from "
                                      << int(c.start.main) << "," << int(c.start.sub);
        EXPECT_EQ(console.pendingInput(), 0u);
    }
}

TEST(PulldownMenu, EscWithALetterIsAltOnlyWhileAMenuWithoutEscRuns) {
    // Both styles are run: the Esc-and-letter reading must be on only where Esc cannot close the
    // menu.
    for (bool escCloses : {false, true}) {
        console::HeadlessConsole console;
        MenuStyle style;
        style.escCloses = escCloses;
        PulldownMenu menu(kDefinition, style);
        bool duringRun = escCloses;  // the hook must run to set it
        console.setIdleHook([&] { duringRun = console.escLetterIsAlt(); });
        console.pushKey(keys::Enter);
        MenuPosition position;
        menu.run(console, position);
        EXPECT_EQ(duringRun, !escCloses);
        EXPECT_FALSE(console.escLetterIsAlt()) << "as it was before the menu";
    }
}

TEST(PulldownMenu, EscClosesWhenAllowedAndTheDropDownIsCleanedUp) {
    console::HeadlessConsole console;
    // The box of the System heading has five picks and covers rows 4 to 10, so this text lies
    // under its bottom border.
    console.screen().write(1, 10, "UNDER THE MENU", {});
    console.pushKey(keys::Down);
    console.pushKey(keys::Esc);
    PulldownMenu menu(kDefinition);
    MenuPosition position;
    EXPECT_FALSE(menu.run(console, position));
    EXPECT_EQ(position, (MenuPosition{1, 2}));
    EXPECT_EQ(console.screen().text(1, 10, 14), "UNDER THE MENU");
    EXPECT_EQ(console.screen().text(2, 5, 5), "     ");
}

TEST(PulldownMenu, MouseOpensAHeadingAndTakesAPick) {
    console::HeadlessConsole console;
    console.pushClick(60, 2);   // on "Chart" (columns 58..69 of the bar)
    console.pushClick(30, 20);  // nowhere: ignored
    // The box covers columns 57 to 71 from row 4, which puts the pick on row 5 and its first
    // letter in column 58.
    console.pushClick(58, 5);   // its single pick
    PulldownMenu menu(kDefinition, noEsc());
    MenuPosition position;
    EXPECT_TRUE(menu.run(console, position));
    EXPECT_EQ(position, (MenuPosition{4, 1}));
}

TEST(PulldownMenu, AnOutOfRangePositionStartsAtTheFirstPick) {
    console::HeadlessConsole console;
    console.pushKey(keys::Enter);
    PulldownMenu menu(kDefinition, noEsc());
    // Both numbers are too high: main falls back to 1, and 9 is then checked against the five
    // picks of System.
    MenuPosition position{9, 9};
    EXPECT_TRUE(menu.run(console, position));
    EXPECT_EQ(position, (MenuPosition{1, 1}));
}

TEST(PulldownMenu, HandleMovesTheOpenHeadingAndDrawShowsItsDropDown) {
    PulldownMenu menu(kDefinition);
    menu.start({1, 3});
    // Right moves from {1, 3} to {2, 1}, and Down then to {2, 2}.
    EXPECT_EQ(menu.handle(keys::Right), std::nullopt);
    EXPECT_EQ(menu.handle(keys::Down), std::nullopt);
    EXPECT_EQ(menu.position(), (MenuPosition{2, 2}));
    console::Screen screen;
    menu.draw(screen);
    // "Items to chart" starts at column 15; its drop-down box is columns 14..37, rows 4..7.
    EXPECT_EQ(menu.dropDownArea().col1, 14);
    EXPECT_EQ(menu.dropDownArea().col2, 37);
    EXPECT_EQ(menu.dropDownArea().row2, 7);
    // Second pick: row 4 is the border, row 5 the first pick.
    EXPECT_EQ(screen.text(15, 6, 17), "Delete chartables");
    EXPECT_EQ(screen.cell(15, 6).colors(), (Colors{formats::LIGHTGRAY, formats::BLUE}));
    EXPECT_EQ(screen.cell(15, 2).colors(), (Colors{formats::LIGHTGRAY, formats::BLUE}));
    EXPECT_EQ(screen.text(14, 8, 1), " ") << "nothing below the box";

    EXPECT_EQ(menu.handle(keys::Esc), MenuEnd::Closed);
    // Closed is only a result: the menu keeps its state and takes further keys. Here a takes Add
    // chartables, the first pick of heading 2.
    EXPECT_EQ(menu.handle(Key::character('a')), MenuEnd::Taken);
    EXPECT_EQ(menu.position(), (MenuPosition{2, 1}));
    PulldownMenu stays(kDefinition, noEsc());
    EXPECT_EQ(stays.handle(keys::Esc), std::nullopt);
}

}  // namespace
}  // namespace kit
