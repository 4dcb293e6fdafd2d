/*
 * Feeds strings of key bytes to a fresh ShellLine and compares the echo, the line kept and the two
 * end flags with what a user should see. Each test goes through one helper, which goes on feeding
 * after the line is done, so the tests can also show that bytes after Enter change nothing.
 */
#include "workbench/common/shell_line.hpp"

#include <gtest/gtest.h>

namespace workbench {
namespace {

struct Typed {
    std::string echo;
    std::string line;
    bool done = false;
    bool endOfInput = false;
};

Typed type(std::string_view bytes, int maxLength = 79) {
    ShellLine input(maxLength);
    Typed out;
    for (char byte : bytes) {
        out.echo += input.feed(byte);
    }
    out.line = input.line();
    out.done = input.done();
    out.endOfInput = input.endOfInput();
    return out;
}

TEST(ShellLine, TakesNoMoreThanItsLengthAndSaysSoWithTheBell) {
    // At a limit of 79, the last 21 of the 100 keys ring once each, and Enter still works on a
    // full line.
    const Typed t = type(std::string(100, 'x') + "\r");
    EXPECT_EQ(t.line, std::string(79, 'x'));
    EXPECT_EQ(t.echo, std::string(79, 'x') + std::string(21, '\a') + "\r\n");
    EXPECT_TRUE(t.done);
    // Room made by Backspace is room again.
    EXPECT_EQ(type("abcd\177e\r", 4).line, "abce");
    // The refused e never entered the line, so Backspace takes d and f fits in its place.
    EXPECT_EQ(type("abcde\bf\r", 4).line, "abcf");
}

TEST(ShellLine, EditingKeysAndKeysItDrops) {
    struct Case {
        std::string_view bytes;
        std::string_view line;
        std::string_view echo;
    };
    // Taking back a character echoes "\b \b": step left, blank it, step left again. Octal escapes
    // stand where a hex digit follows, since "\x1bbc" would read as one long hex escape.
    const Case cases[] = {
        {"ls\177\177pwd\r", "pwd", "ls\b \b\b \bpwd\r\n"},
        {"\177a\r", "a", "a\r\n"},                       // nothing to take back
        {"abc\025d\n", "d", "abc\b \b\b \b\b \bd\r\n"},  // Ctrl+U, then LF ends
        {"a\x1b[A\x1b[15~\x1bOPb\r", "ab", "ab\r\n"},    // Up, F5, F1 dropped
        {"a\033bc\r", "ac", "ac\r\n"},                   // Esc and a key: both dropped
        {"a\tb\001c\r", "abc", "abc\r\n"},               // Tab, Ctrl+A dropped
        {"caf\xc3\xa9\177e\r", "cafe", "caf\xc3\xa9\b \be\r\n"},
    };
    for (const Case& c : cases) {
        const Typed t = type(c.bytes);
        EXPECT_EQ(t.line, c.line) << c.line;
        EXPECT_EQ(t.echo, c.echo) << c.line;
        EXPECT_TRUE(t.done);
    }
}

TEST(ShellLine, AUtf8CharacterCountsOnceAndOnePastTheLimitIsDroppedWhole) {
    EXPECT_EQ(type("\xc3\xa9\xc3\xa9\xc3\xa9\r", 2).line, "\xc3\xa9\xc3\xa9");
    // The third character has two bytes but rings once.
    EXPECT_EQ(type("\xc3\xa9\xc3\xa9\xc3\xa9\r", 2).echo, "\xc3\xa9\xc3\xa9\a\r\n");
    EXPECT_EQ(type("\303a\r").line, "a") << "a broken character is dropped";
    EXPECT_EQ(type("\303a\r").echo, "a\r\n");
}

TEST(ShellLine, CtrlDOnAnEmptyLineEndsTheInputNothingAfterEnterCounts) {
    const Typed end = type("\x04");
    EXPECT_TRUE(end.done);
    EXPECT_TRUE(end.endOfInput);
    // Ctrl+D after a is dropped because the line is not empty.
    const Typed notEmpty = type("a\004b\rmore");
    EXPECT_FALSE(notEmpty.endOfInput);
    EXPECT_EQ(notEmpty.line, "ab");
    EXPECT_EQ(notEmpty.echo, "ab\r\n");
    EXPECT_FALSE(type("abc").done);
}

}  // namespace
}  // namespace workbench
