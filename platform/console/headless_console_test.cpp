/*
 * Checks the scripted console through the wait, poll and flush calls, and with std::cout
 * redirected to its screen. Each test has its own console, and input is queued before the wait
 * that uses it, because a wait on an empty script throws.
 */
#include "platform/console/headless_console.hpp"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(HeadlessConsole, ReplaysTheScriptAndCallsTheIdleHookWhileWaiting) {
    HeadlessConsole console;
    int idleCalls = 0;
    console.setIdleHook([&] { ++idleCalls; });
    console.pushClick(3, 4);
    console.pushIdleSecond();
    console.pushIdleSecond();
    console.pushKey(keys::F10);
    EXPECT_EQ(console.waitKey(), keys::F10);  // the click is dropped by a key wait
    EXPECT_EQ(idleCalls, 4);                  // once at the start, once per idle second and
                                              // once after the click
    EXPECT_EQ(console.pollEvent(), std::nullopt);
}

TEST(HeadlessConsole, RunningOutOfKeysFailsWithTheScreenInTheMessage) {
    HeadlessConsole console;
    console.screen().write(1, 1, "WAITING HERE", {});
    try {
        console.waitKey();
        FAIL() << "the wait should have thrown";
    } catch (const ScriptExhausted& e) {
        EXPECT_NE(std::string(e.what()).find("WAITING HERE"), std::string::npos);
    }
}

TEST(HeadlessConsole, FlushDropsOnlyKeysTypedAhead) {
    HeadlessConsole console;
    console.pushTypeAhead(Key::character('x'));
    console.pushTypeAhead(Key::character('y'));
    console.pushKey(keys::Enter);
    console.flushTypeAhead();
    // Enter was pushed as an ordinary key, so the flush removed x and y and stopped before it.
    EXPECT_EQ(console.waitKey(), keys::Enter);
    EXPECT_EQ(console.flushCount(), 1);
}

TEST(HeadlessConsole, CoutCanBeSentToItsScreen) {
    HeadlessConsole console;
    console.screen().setCursor(1, 24);
    console.output().setTextColors({formats::LIGHTCYAN, formats::RED});
    {
        CoutOnScreen redirect(console.output());
        // The 32 characters stay on row 24. The newline moves the cursor to row 25, still inside
        // the default window, so nothing scrolls.
        std::cout << "CAN'T FINE THE COMPILER - /x/TPC\n";
    }
    EXPECT_EQ(console.screen().text(1, 24, 32), "CAN'T FINE THE COMPILER - /x/TPC");
    EXPECT_EQ(console.colorsAt(1, 24), (Colors{formats::LIGHTCYAN, formats::RED}));
    EXPECT_EQ(console.screen().cursorRow(), 25);
}

}  // namespace
}  // namespace console
