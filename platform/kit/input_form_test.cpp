/*
 * Checks the picture masks directly and the form through a headless console. Each form test queues
 * its keys and clicks first, then calls run, which works through them, and afterwards compares the
 * bound strings, the screen cells or what a key hook recorded. The queue has to end with a key
 * that makes run return: F10, Esc, or one that the hook turns into F10.
 */
#include "platform/kit/input_form.hpp"

#include <gtest/gtest.h>

#include "platform/console/headless_console.hpp"

namespace kit {
namespace {

namespace keys = console::keys;

TEST(Picture, SlotsTakeWhatTheirCharacterAllows) {
    Picture date("####/##/##");
    EXPECT_EQ(date.slotCount(), 8);
    EXPECT_EQ(date.slotOffset(4), 5);  // the "/" is skipped
    // Seven characters for eight slots: the missing last one shows as a blank.
    EXPECT_EQ(date.display("1991061"), "1991/06/1 ");
    for (char c : std::string("0123456789-.Ee")) {
        EXPECT_EQ(date.accept(0, c, false), c);
    }
    for (char c : std::string("aZ /+")) {
        EXPECT_EQ(date.accept(0, c, false), std::nullopt) << c;
    }
    Picture text("!!");
    EXPECT_EQ(text.accept(0, 'c', false), 'C');
    EXPECT_EQ(text.accept(0, 'c', true), 'c');
    EXPECT_EQ(text.accept(1, ' ', false), ' ');
    // Slot 2 is past the end. The form relies on this refusal, since it writes to the slot at the
    // cursor whenever accept returns a character.
    EXPECT_EQ(text.accept(2, 'x', false), std::nullopt);
    EXPECT_EQ(text.accept(0, '\x07', false), std::nullopt);
}

// The bindings refer to this object's own strings, so a copy of it would still edit the strings of
// the original.
struct SetupLikeForm {
    std::string description = "DESCRIPTION FOR 1";
    std::string dayStart = "19910612";
    std::string time = "0630";
    std::string path = "/data/Raw/";
    InputForm form;

    SetupLikeForm() {
        form.addField({41, 3, std::string(20, '!'), "Enter a description.", bindTo(description),
                       false, 1, 0, 0, 0});  // up stays on field 1
        form.addField({41, 5, "####/##/##", "Enter the day.", bindTo(dayStart)});
        form.addField({41, 8, "##:##", "Enter the time.", bindTo(time)});
        // keepCase is on, and the down link leads to field 1; the other three links are 0 and
        // follow field order.
        form.addField({36, 14, std::string(40, '!'), "PATH.", bindTo(path), true, 0, 1, 0, 0});
    }
};

TEST(InputForm, PicturesSkipLiteralsAndUpperCaseUnlessTheFieldKeepsCase) {
    console::HeadlessConsole console;
    SetupLikeForm f;
    console.pushKey(keys::Down);
    console.pushText("20x01231");  // the x is refused; the "/" places are skipped
    console.pushKey(keys::Tab);
    console.pushText("1315");
    console.pushKey(keys::Enter);
    // The path fills 10 of the 40 slots, so End puts the cursor on slot 10 and the x is appended.
    console.pushKey(keys::End);
    console.pushText("x");
    console.pushKey(keys::Down);  // linked to field 1; leaving stores the path
    console.pushText("mine");
    console.pushKey(keys::F10);
    EXPECT_EQ(f.form.run(console), FormEnd::Finished);
    EXPECT_EQ(f.dayStart, "20012312");  // the seven accepted, then the old last one
    EXPECT_EQ(console.screen().text(41, 5, 10), "2001/23/12");
    EXPECT_EQ(f.time, "1315");
    EXPECT_EQ(console.screen().text(41, 8, 5), "13:15");
    EXPECT_EQ(f.path, "/data/Raw/x");  // keeps case
    EXPECT_EQ(f.description, "MINERIPTION FOR 1");
}

TEST(InputForm, NeighbourLinksAndColoursOfTheActiveField) {
    console::HeadlessConsole console;
    SetupLikeForm f;
    std::vector<int> visited;
    f.form.setKeyHook([&](InputForm& form, Key key) {
        // The hook runs before the form handles the key, so each entry is the field the key was
        // pressed in, not the one it led to.
        visited.push_back(form.currentField());
        return key;
    });
    for (Key k : {keys::Up, keys::Down, keys::Down, keys::Down, keys::Down, keys::Down,
                  keys::ShiftTab, keys::Left, keys::F10}) {
        console.pushKey(k);
    }
    f.form.run(console);
    // Up on field 1 stays; Down from field 4 is linked to field 1; Shift+Tab goes back
    // to 1; Left at the start of field 1 wraps to field 4.
    EXPECT_EQ(visited, (std::vector<int>{1, 1, 2, 3, 4, 1, 2, 1, 4}));
    EXPECT_EQ(f.form.currentField(), 4);
    EXPECT_EQ(console.colorsAt(36, 14), (Colors{formats::WHITE, formats::RED}));
    EXPECT_EQ(console.colorsAt(41, 3), (Colors{formats::LIGHTGRAY, formats::BLACK}));
    EXPECT_EQ(console.screen().text(38, 22, 5), "PATH.");
    EXPECT_EQ(console.colorsAt(38, 22), (Colors{formats::YELLOW, formats::RED}));
    // The centred help text starts at column 38, so column 37 still has the colours of the cleared
    // row.
    EXPECT_EQ(console.colorsAt(37, 22), (Colors{formats::LIGHTGRAY, formats::BLACK}));
}

TEST(InputForm, KeyHookTurnsAKeyIntoTheFinishKeyAndSeesTheShownValues) {
    console::HeadlessConsole console;
    SetupLikeForm f;
    std::string seenInHook;
    f.form.setKeyHook([&](InputForm& form, Key key) {
        if (key == keys::F3) {
            // Field 1 has not been left yet, so description still holds the old text; text(1)
            // reads the slots instead.
            seenInHook = form.text(1);
            return keys::F10;
        }
        if (key == keys::F9) {
            return Key{};  // swallowed
        }
        return key;
    });
    console.pushText("NEW");
    console.pushKey(keys::F9);
    console.pushKey(keys::F3);
    EXPECT_EQ(f.form.run(console), FormEnd::Finished);
    EXPECT_EQ(seenInHook, "NEWCRIPTION FOR 1");
    EXPECT_EQ(f.description, "NEWCRIPTION FOR 1");
}

TEST(InputForm, EscLeavesWithoutStoringTheCurrentField) {
    console::HeadlessConsole console;
    SetupLikeForm f;
    console.pushText("AB");
    console.pushKey(keys::Down);  // stores field 1
    console.pushText("1999");
    console.pushKey(keys::Esc);
    EXPECT_EQ(f.form.run(console), FormEnd::Escaped);
    EXPECT_EQ(f.description, "ABSCRIPTION FOR 1");
    // The typed "1999" reached only the slots of field 2, and Esc returns before anything stores
    // them.
    EXPECT_EQ(f.dayStart, "19910612");
}

TEST(InputForm, TypingPastTheEndOfAFieldIsRefused) {
    console::HeadlessConsole console;
    SetupLikeForm f;
    console.pushKey(keys::Down);
    // Eight digits bring the cursor to 8, past the last slot, and the ninth is refused there
    // instead of replacing the 2.
    console.pushText("199106120");  // one digit too many
    console.pushKey(keys::Tab);
    console.pushText("0930");
    console.pushKey(keys::End);  // a full field: End is past its end too
    console.pushText("5");
    // From 4 the cursor steps back to slot 3 and removes the 0, leaving "093 " for the 1 to
    // complete.
    console.pushKey(keys::Backspace);  // takes the last digit back
    console.pushText("1");
    console.pushKey(keys::F10);
    f.form.run(console);
    EXPECT_EQ(f.dayStart, "19910612");
    EXPECT_EQ(f.time, "0931");
    EXPECT_EQ(console.screen().cursorCol(), 46);  // just after "09:31"
}

TEST(InputForm, ALinkBackToTheSameFieldKeepsTheCursor) {
    console::HeadlessConsole console;
    std::string value = "ABCD";
    InputForm form;
    form.addField({10, 10, "!!!!", "", bindTo(value), false, 1, 0, 1, 0});
    // The empty binding has neither load nor store, so this field starts blank and its text goes
    // nowhere.
    form.addField({10, 12, "!!!", "", {}});
    console.pushKey(keys::Right);
    console.pushKey(keys::Up);  // stays on B
    // Lands on slot 1 and replaces B; had Up reset the cursor to 0, A would be replaced. In the
    // same way the y below would replace D if Left had jumped to the last place.
    console.pushText("x");
    console.pushKey(keys::Home);
    console.pushKey(keys::Left);  // stays on A, not its last place
    console.pushText("y");
    console.pushKey(keys::F10);
    form.run(console);
    EXPECT_EQ(value, "YXCD");
}

TEST(InputForm, EditingKeysAndMouseWithinAField) {
    console::HeadlessConsole console;
    std::string value = "ABCDEF";
    InputForm form;
    form.addField({10, 10, "!!!!!!!!", "", bindTo(value)});
    std::string other = "";
    form.addField({10, 12, "!!!", "", bindTo(other)});
    console.pushKey(keys::Right);
    console.pushKey(keys::Right);
    // The cursor goes from 2 to 1 and "ABCDEF" becomes "ACDEF"; Del then leaves "ADEF", so End
    // stops at slot 4.
    console.pushKey(keys::Backspace);  // deletes B
    console.pushKey(keys::Del);        // deletes C
    console.pushKey(keys::End);
    console.pushText("z");      // after the last character
    console.pushClick(11, 12);  // second field, second place
    console.pushText("q");
    console.pushKey(keys::F10);
    form.run(console);
    EXPECT_EQ(value, "ADEFZ");
    // The click put the cursor on slot 1. The blank before the Q is kept, as only trailing blanks
    // are removed.
    EXPECT_EQ(other, " Q");
}

}  // namespace
}  // namespace kit
