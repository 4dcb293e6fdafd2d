/*
 * Covers the list picker and the bounce menu in two ways. The blocking calls run on a headless
 * console with the input queued beforehand; the state objects are driven directly with handle and
 * drawn on a bare Screen. Both compare results as positions from 1 and the drawing as characters
 * and colours at columns and rows that also count from 1. The expected places follow from the box
 * sizes, so a change to a width or a top row shifts many of them together.
 */
#include <gtest/gtest.h>

#include "platform/console/headless_console.hpp"
#include "platform/kit/bounce_menu.hpp"
#include "platform/kit/list_picker.hpp"

namespace kit {
namespace {

using console::Key;
namespace keys = console::keys;

std::vector<std::string> chartList() {
    // The 16 entries left empty still count as entries: they take up lines and can be highlighted.
    std::vector<std::string> entries(18);
    entries[0] = "STOCAS-P.05I";
    entries[1] = "MACD---P.05I";
    return entries;
}

ListStyle addFlowStyle() {
    ListStyle style;
    style.left = 45;
    style.top = 9;
    style.visibleLines = 9;
    style.itemWidth = 12;
    style.border = {formats::CYAN, formats::BLACK};
    style.item = {formats::WHITE, formats::BLACK};
    // With the highlight coloured like any other entry, only the framing characters mark it. 212
    // and 190 are the \xD4 and \xBE in the expected lines.
    style.highlight = style.item;
    style.frameLeft = 212;
    style.frameRight = 190;
    return style;
}

TEST(ListPicker, DrawsTheBoxAndFramesTheHighlightedEntry) {
    console::HeadlessConsole console;
    console.pushKey(keys::Down);
    console.pushKey(keys::Enter);
    ListPick pick = pickFromList(console, chartList(), addFlowStyle());
    EXPECT_EQ(pick.position, 2);
    EXPECT_FALSE(pick.escaped);
    const console::Screen& s = console.screen();
    EXPECT_EQ(s.text(45, 9, 1), "\xD5");  // style 4 corner
    // The box is 12 + 7 = 19 columns wide and 9 + 2 = 11 rows high, so from (45, 9) its far corner
    // is at (63, 19).
    EXPECT_EQ(s.text(63, 19, 1), "\xBE");
    EXPECT_EQ(s.text(45, 10, 19), "\xB3   STOCAS-P.05I  \xB3");
    EXPECT_EQ(s.text(45, 11, 19), "\xB3  \xD4MACD---P.05I\xBE \xB3");
    EXPECT_EQ(s.text(45, 12, 19), "\xB3                 \xB3");  // an empty entry
    EXPECT_EQ(console.colorsAt(45, 10), (Colors{formats::CYAN, formats::BLACK}));
    EXPECT_EQ(console.colorsAt(49, 11), (Colors{formats::WHITE, formats::BLACK}));
}

TEST(ListPicker, ScrollsToKeepTheHighlightInView) {
    struct Case {
        std::vector<Key> keys;
        // 0 marks the case that gets its own checks in the loop below.
        int position;
        std::string firstLine;  // entry shown on the window's first line
    };
    std::vector<std::string> entries;
    for (int i = 1; i <= 18; ++i) {
        entries.push_back("ENTRY " + std::string(i < 10 ? "0" : "") + std::to_string(i));
    }
    // In the fifth case the highlight goes 1, 10, 18, 9, because the second PgDn stops at the last
    // entry. The window starts at 1, 10, 10, 1, as 10 is the last start that still fills nine
    // lines with 18 entries.
    const Case cases[] = {
        {{keys::Up, keys::Enter}, 1, "ENTRY 01"},  // no wrap at the top
        {{keys::End, keys::Down, keys::Enter}, 18, "ENTRY 10"},
        {std::vector<Key>(9, keys::Down), 0, ""},
        {{keys::PgDn, keys::Esc}, 10, "ENTRY 10"},
        {{keys::PgDn, keys::PgDn, keys::PgUp, keys::Enter}, 9, "ENTRY 01"},
        {{keys::End, keys::Home, keys::Enter}, 1, "ENTRY 01"},
    };
    for (const Case& c : cases) {
        console::HeadlessConsole console;
        for (Key k : c.keys) {
            console.pushKey(k);
        }
        if (c.position == 0) {  // nine Downs: the tenth entry scrolls the window by one
            console.pushKey(keys::Enter);
            EXPECT_EQ(pickFromList(console, entries, addFlowStyle()).position, 10);
            EXPECT_EQ(console.screen().text(49, 10, 8), "ENTRY 02");
            continue;
        }
        ListPick pick = pickFromList(console, entries, addFlowStyle());
        EXPECT_EQ(pick.position, c.position);
        EXPECT_EQ(pick.escaped, c.keys.back() == keys::Esc);
        EXPECT_EQ(console.screen().text(49, 10, 8), c.firstLine);
    }
}

TEST(ListPicker, CentresWhenNoLeftEdgeIsGivenAndTakesAClick) {
    console::HeadlessConsole console;
    ListStyle style;
    style.top = 6;
    style.visibleLines = 15;
    style.itemWidth = 12;
    // The first click only moves the highlight to entry 2; the second finds it there and ends the
    // picker.
    console.pushClick(40, 8);  // second entry (the first is on row 7)
    console.pushClick(40, 8);  // again: taken
    ListPick pick = pickFromList(console, chartList(), style);
    EXPECT_EQ(pick.position, 2);
    EXPECT_EQ(console.screen().text(31, 6, 1), "\xD5");  // 40 - 19 div 2
    // Column 34 is the left edge plus 3, the place of the framing character; \x10 and \x11 are the
    // default 16 and 17.
    EXPECT_EQ(console.screen().text(34, 8, 14), "\x10MACD---P.05I\x11");
    EXPECT_EQ(console.colorsAt(35, 8), (Colors{formats::WHITE, formats::RED}));
}

TEST(ListPicker, HandleScrollsTheWindowThatDrawShows) {
    std::vector<std::string> entries;
    for (int i = 1; i <= 18; ++i) {
        entries.push_back("ENTRY " + std::string(i < 10 ? "0" : "") + std::to_string(i));
    }
    ListPicker picker(entries, addFlowStyle(), 17);
    // Entry 17 has to be on the last of nine lines, so the window starts at 17 - 9 + 1 = 9.
    EXPECT_EQ(picker.firstShown(), 9) << "the start entry is in view from the first draw";
    EXPECT_EQ(picker.handle(keys::PgUp), std::nullopt);
    // PgUp takes the highlight from 17 to 8, while the window start, 9 - 9 = 0, is held at 1.
    // Entry 8 is then on row 10 + 7 = 17.
    EXPECT_EQ(picker.current(), 8);
    console::Screen screen;
    picker.draw(screen);
    EXPECT_EQ(screen.text(45, 10, 19), "\xB3   ENTRY 01      \xB3");
    // The literal is split because E is a hex digit and would otherwise be read as part of the
    // \xD4 escape.
    EXPECT_EQ(screen.text(45, 17, 19),
              "\xB3  \xD4"
              "ENTRY 08    \xBE \xB3");
    // A click on another entry moves the highlight; one on the highlighted entry takes it.
    EXPECT_EQ(picker.handle(console::InputEvent::ofMouse({50, 11})), std::nullopt);
    // Row 11 is the window's second line, and the window starts at entry 1.
    EXPECT_EQ(picker.current(), 2);
    EXPECT_EQ(picker.handle(console::InputEvent::ofMouse({50, 11})), (ListPick{2, false}));
    EXPECT_EQ(picker.handle(keys::Esc), (ListPick{2, true}));
    // An empty list can still be left, with position 0.
    EXPECT_EQ(ListPicker({}, addFlowStyle()).handle(keys::Enter), (ListPick{0, false}));
}

const std::vector<std::string> kTitles = {"SELECT", "CHARTABLE TYPE"};
const std::vector<std::string> kItems = {"NEW", "Market", "Indicators", "Profit", "Quit"};

TEST(BounceMenu, ArrowsBounceRoundLettersAndEscPick) {
    struct Case {
        std::vector<Key> keys;
        int chosen;
    };
    // Up from the first item goes to the last, and Down from the last to the first. A letter picks
    // its item at once in either case, without Enter; Esc gives the last item, 5.
    const Case cases[] = {
        {{keys::Enter}, 1},
        {{keys::Up, keys::Enter}, 5},
        {{keys::End, keys::Down, keys::Down, keys::Enter}, 2},
        {{Key::character('i')}, 3},
        {{Key::character('P')}, 4},
        {{Key::character('z'), keys::Esc}, 5},
    };
    for (const Case& c : cases) {
        console::HeadlessConsole console;
        for (Key k : c.keys) {
            console.pushKey(k);
        }
        EXPECT_EQ(bounceMenu(console, kTitles, kItems), c.chosen);
        // Nothing may be left in the queue: had the unmatched z ended the menu, the Esc behind it
        // would still be there.
        EXPECT_EQ(console.pendingInput(), 0u);
    }
    console::HeadlessConsole console;
    console.pushKey(keys::Esc);
    // The last argument is the item Esc gives in place of the last one.
    EXPECT_EQ(bounceMenu(console, kTitles, kItems, {}, 1, 2), 2);
}

TEST(BounceMenu, ShowsTitlesAndItemsAndTakesAClick) {
    console::HeadlessConsole console;
    std::vector<std::string> items = {"  Market", "Indicators", "  Profit", "Quit"};
    console.pushKey(keys::Down);
    std::string screen;
    Colors highlighted, plain;
    // The picture is taken while the menu waits, since the box is gone again when bounceMenu
    // returns.
    console.setIdleHook([&] {
        screen = console.screenText();
        highlighted = console.colorsAt(33, 12);
        plain = console.colorsAt(33, 11);
    });
    // One click takes the item although the bar is on the second; the list picker would need two.
    console.pushClick(40, 13);  // third item
    const std::string before = console.screenText();
    EXPECT_EQ(bounceMenu(console, kTitles, items), 3);
    // Box of 14 + 4 columns centred: columns 31..48; title rows 8-9, items from row 11.
    auto row = [&](int r) { return screen.substr(static_cast<std::size_t>((r - 1) * 81), 80); };
    EXPECT_EQ(row(7).substr(30, 18), "\xD6" + std::string(16, '\xC4') + "\xB7");
    EXPECT_EQ(row(8).substr(31, 16), "     SELECT     ");
    EXPECT_EQ(row(9).substr(31, 16), " CHARTABLE TYPE ");
    EXPECT_EQ(row(11).substr(32, 8), "  Market");
    EXPECT_EQ(row(12).substr(32, 10), "Indicators");
    EXPECT_EQ(highlighted, (Colors{formats::WHITE, formats::BLACK}));
    EXPECT_EQ(plain, (Colors{formats::LIGHTGRAY, formats::BLACK}));
    EXPECT_EQ(console.screenText(), before) << "the menu takes itself away";
}

TEST(BounceMenu, HandleMovesTheBarThatDrawShowsAndTellsTheItemTaken) {
    BounceMenu menu(kTitles, kItems, {}, 2);
    EXPECT_EQ(menu.area().col1, 31);  // 14 + 4 columns centred, rows 7..16
    // Five items from row 11 end on row 15, which puts the bottom border on 16.
    EXPECT_EQ(menu.area().row2, 16);
    EXPECT_EQ(menu.handle(keys::Down), std::nullopt);
    console::Screen screen;
    menu.draw(screen);
    // The bar started on item 2, so Down brings it to item 3, on row 11 + 2 = 13.
    EXPECT_EQ(screen.text(33, 13, 10), "Indicators");
    EXPECT_EQ(screen.cell(33, 13).colors(), (Colors{formats::WHITE, formats::BLACK}));
    EXPECT_EQ(screen.cell(33, 12).colors(), (Colors{formats::LIGHTGRAY, formats::BLACK}));
    EXPECT_EQ(menu.handle(Key::character('z')), std::nullopt) << "no item starts with Z";
    EXPECT_EQ(menu.handle(console::InputEvent::ofMouse({31, 13})), std::nullopt) << "border";
    EXPECT_EQ(menu.handle(keys::Enter), 3);
    // The bar is on item 3, but Esc still gives the last one.
    EXPECT_EQ(menu.handle(keys::Esc), 5);
    EXPECT_EQ(menu.handle(Key::character('m')), 2);
}

}  // namespace
}  // namespace kit
