/*
 * Runs the prompts against a headless console and checks the answer, the screen text and the
 * colours. The keys are queued before the call, because a prompt returns only once a key has
 * settled it. What is visible only during the wait is copied by an idle hook and compared after
 * the prompt has returned. The number tests share a range of 1990 to 1991, so 1989 serves as the
 * refused value.
 */
#include "platform/kit/prompts.hpp"

#include <gtest/gtest.h>

#include "platform/console/headless_console.hpp"

namespace kit {
namespace {

using console::Key;
namespace keys = console::keys;

// The last member turns Esc off; a test that needs Esc to cancel sets it or uses the default
// style.
const ReadStyle kWorkbenchStyle{
    {formats::YELLOW, formats::RED}, {formats::WHITE, formats::RED}, false};

TEST(YesNo, PresetAnswerLettersAndEsc) {
    struct Case {
        bool preset;
        std::vector<Key> keys;
        bool escCancels;
        bool answer;
    };
    const Case cases[] = {
        {false, {keys::Enter}, true, false},
        {true, {keys::Enter}, true, true},
        {false, {Key::character('y')}, true, true},
        {true, {Key::character('N')}, true, false},
        {true, {Key::character('x'), keys::Left, keys::Enter}, true, true},  // other keys wait
        {true, {keys::Esc}, true, false},
        {true, {keys::Esc, keys::Enter}, false, true},  // Esc ignored when it may not cancel
    };
    for (const Case& c : cases) {
        console::HeadlessConsole console;
        for (Key k : c.keys) {
            console.pushKey(k);
        }
        ReadStyle style = kWorkbenchStyle;
        style.escCancels = c.escCancels;
        EXPECT_EQ(askYesNo(console, 15, 23, "ARE YOU SURE? ", c.preset, style), c.answer);
        // No key may be left over: a prompt that ended too early, at the x or the Left of the
        // fifth case, would leave some in the queue.
        EXPECT_EQ(console.pendingInput(), 0u);
    }
}

TEST(YesNo, ShowsTheQuestionAndThePresetInTheAnswerColours) {
    console::HeadlessConsole console;
    std::string row;
    console.setIdleHook([&] { row = console.rowText(22); });
    console.pushKey(keys::Enter);
    // Hidden beforehand, so that the last check can tell restoring the cursor from merely leaving
    // it shown.
    console.screen().setCursorVisible(false);
    askYesNo(console, 3, 22, "SAVE ? ", false, kWorkbenchStyle);
    // Column 3 of the row is offset 2 of the string. The question has seven characters, which puts
    // the answer in column 10.
    EXPECT_EQ(row.substr(2, 8), "SAVE ? N");
    EXPECT_EQ(console.colorsAt(3, 22), (Colors{formats::YELLOW, formats::RED}));
    EXPECT_EQ(console.colorsAt(10, 22), (Colors{formats::WHITE, formats::RED}));
    EXPECT_FALSE(console.screen().cursorVisible()) << "the cursor is hidden again afterwards";
}

TEST(LineInput, EditsWithinTheLengthAndEscFollowsTheStyle) {
    console::HeadlessConsole console;
    console.pushText("SP_MXYZ");  // seven typed, six kept
    // From SP_MXY, Home and Del give P_MXY, End and Backspace give P_MX, and Left puts the cursor
    // before the X, where the ! goes in.
    console.pushKey(keys::Home);
    console.pushKey(keys::Del);
    console.pushKey(keys::End);
    console.pushKey(keys::Backspace);
    console.pushKey(keys::Left);
    console.pushText("!");
    console.pushKey(keys::Enter);
    EXPECT_EQ(readLine(console, 1, 23, "ENTER NEW CHARTABLE NAME ", 6, "", kWorkbenchStyle),
              "P_M!X");
    // The prompt takes 25 columns, so the field starts at column 26 and the whole comes to 30.
    EXPECT_EQ(console.screen().text(1, 23, 30), "ENTER NEW CHARTABLE NAME P_M!X");

    // Esc is ignored under this style and leaves the text as it was for Enter.
    console.pushKey(keys::Esc);
    console.pushKey(keys::Enter);
    EXPECT_EQ(readLine(console, 1, 23, "> ", 10, "kept", kWorkbenchStyle), "kept");
    console.pushKey(keys::Esc);
    EXPECT_EQ(readLine(console, 1, 23, "> ", 10, "gone"), std::nullopt);
}

TEST(NumberInput, OutOfRangeShowsTheKitsMessageAndThePromptStays) {
    console::HeadlessConsole console;
    console.screen().write(1, 24, "ROW 24 BEFORE", {});
    std::string messageRow, promptRow;
    console.setIdleHook([&] {
        if (messageRow.empty() && console.rowText(24).find("NUMBER") != std::string::npos) {
            messageRow = console.rowText(24);  // the first wait after Enter on "1989"
            promptRow = console.rowText(23);
        }
    });
    // The first Backspace keeps the preset for editing, so four are needed to empty the field.
    for (int i = 0; i < 4; ++i) {
        console.pushKey(keys::Backspace);
    }
    console.pushText("1989");
    console.pushKey(keys::Enter);
    for (int i = 0; i < 4; ++i) {
        console.pushKey(keys::Backspace);
    }
    console.pushText("abc");
    console.pushKey(keys::Enter);  // not a number: refused the same way
    // The refused abc would go at the first typed character; Backspace keeps it and removes it
    // letter by letter.
    for (int i = 0; i < 3; ++i) {
        console.pushKey(keys::Backspace);
    }
    console.pushText("1990");
    console.pushKey(keys::Enter);
    std::optional<long> year = readNumber(console, 23, 23, "ENTER NEW RAW YEAR ie.\"1991\" >> ", 4,
                                          1990, 1991, 1991, kWorkbenchStyle);
    EXPECT_EQ(year, 1990);
    EXPECT_EQ(rangeMessage(1990, 1991), "NUMBER MUST BE FROM 1990 TO 1991");
    EXPECT_NE(messageRow.find("NUMBER MUST BE FROM 1990 TO 1991"), std::string::npos);
    // The refused 1989 is still in the field at that moment.
    EXPECT_NE(promptRow.find("ENTER NEW RAW YEAR ie.\"1991\" >> 1989"), std::string::npos);
    EXPECT_EQ(console.screen().text(1, 24, 13), "ROW 24 BEFORE") << "the message is taken away";
}

TEST(NumberInput, TypingReplacesThePresetAndARefusedValue) {
    console::HeadlessConsole console;
    std::string refusedRow;
    console.setIdleHook([&] {
        if (refusedRow.empty() && console.rowText(24).find("NUMBER") != std::string::npos) {
            refusedRow = console.rowText(24);
        }
    });
    console.pushText("1989");  // over the preset 1991: out of range
    console.pushKey(keys::Enter);
    console.pushText("1990");  // over the refused value
    console.pushKey(keys::Enter);
    EXPECT_EQ(readNumber(console, 23, 23, "YEAR >> ", 4, 1990, 1991, 1991, kWorkbenchStyle), 1990);
    EXPECT_NE(refusedRow.find("NUMBER MUST BE FROM 1990 TO 1991"), std::string::npos);

    console.pushKey(keys::End);  // an editing key first: the preset stays to be edited
    // 1991 becomes 199, and the 0 then makes 1990.
    console.pushKey(keys::Backspace);
    console.pushText("0");
    console.pushKey(keys::Enter);
    EXPECT_EQ(readNumber(console, 23, 23, "YEAR >> ", 4, 1990, 1991, 1991, kWorkbenchStyle), 1990);

    // The n clears old, and e and w are then plain inserts.
    console.pushText("new");
    console.pushKey(keys::Enter);
    EXPECT_EQ(readLine(console, 1, 23, "> ", 10, "old", kWorkbenchStyle), "new");
}

TEST(NumberInput, EnterTakesThePresetAndEscCancels) {
    console::HeadlessConsole console;
    console.pushKey(keys::Enter);
    EXPECT_EQ(readNumber(console, 1, 25, "YEAR ", 4, 1990, 1991, 1991), 1991);
    console.pushKey(keys::Esc);
    EXPECT_EQ(readNumber(console, 1, 25, "YEAR ", 4, 1990, 1991, 1991), std::nullopt);
}

}  // namespace
}  // namespace kit
