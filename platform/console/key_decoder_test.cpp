#include "platform/console/key_decoder.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace console {
namespace {

std::vector<InputEvent> decodeAll(std::string_view bytes, bool pauseAtEnd = true) {
    KeyDecoder decoder;
    decoder.feed(bytes);
    if (pauseAtEnd) {
        decoder.escapeTimeout();
    }
    std::vector<InputEvent> out;
    while (auto event = decoder.next()) {
        out.push_back(*event);
    }
    return out;
}

std::vector<InputEvent> keysOf(std::initializer_list<Key> keys) {
    std::vector<InputEvent> out;
    for (Key k : keys) {
        out.push_back(InputEvent::ofKey(k));
    }
    return out;
}

TEST(KeyDecoder, MapsTerminalSequencesToPcKeys) {
    struct Case {
        const char* bytes;
        Key key;
    };
    const Case cases[] = {
        {"\x1b[A", keys::Up},
        {"\x1bOA", keys::Up},
        {"\x1b[B", keys::Down},
        {"\x1b[C", keys::Right},
        {"\x1b[D", keys::Left},
        {"\x1b[H", keys::Home},
        {"\x1b[F", keys::End},
        {"\x1b[1~", keys::Home},
        {"\x1b[4~", keys::End},
        {"\x1b[2~", keys::Ins},
        {"\x1b[3~", keys::Del},
        {"\x1b[5~", keys::PgUp},
        {"\x1b[6~", keys::PgDn},
        {"\x1bOP", keys::F1},
        {"\x1bOS", keys::F4},
        {"\x1b[11~", keys::F1},
        {"\x1b[15~", keys::F5},
        {"\x1b[17~", keys::F6},
        {"\x1b[21~", keys::F10},
        {"\x1b[[A", keys::F1},
        {"\x1b[[E", keys::F5},
        {"\x1b[1;5C", keys::CtrlRight},
        {"\x1b[1;5D", keys::CtrlLeft},
        {"\x1bO5D", keys::CtrlLeft},
        {"\x1b[Z", keys::ShiftTab},
        {"\r", keys::Enter},
        {"\n", keys::Enter},
        {"\x7f", keys::Backspace},
        {"\b", keys::Backspace},
        {"\t", keys::Tab},
        {"\x1b", keys::Esc},
        {"a", Key::character('a')},
        {"\xe2\x95\x90", Key::character(205)},  // UTF-8 box character typed or pasted
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeAll(c.bytes), keysOf({c.key})) << keyName(c.key);
    }
    EXPECT_EQ(keys::altLetter(Key::extended(31)), 'S');
    EXPECT_EQ(keyName(keys::F10), "F10");
}

TEST(KeyDecoder, LoneEscWaitsForThePauseButASequenceDoesNot) {
    KeyDecoder decoder;
    decoder.feed("\x1b");
    EXPECT_FALSE(decoder.hasEvents());
    EXPECT_TRUE(decoder.waitingForMore());
    decoder.feed("[");  // the sequence arrives in pieces
    decoder.feed("2");
    EXPECT_FALSE(decoder.hasEvents());
    decoder.feed("1~x");
    EXPECT_EQ(decoder.next(), InputEvent::ofKey(keys::F10));
    EXPECT_EQ(decoder.next(), InputEvent::ofKey(Key::character('x')));
    EXPECT_FALSE(decoder.waitingForMore());
    decoder.feed("\x1b\x1b");  // Esc twice: the first one is clear at once
    EXPECT_EQ(decoder.next(), InputEvent::ofKey(keys::Esc));
    decoder.escapeTimeout();
    EXPECT_EQ(decoder.next(), InputEvent::ofKey(keys::Esc));
}

TEST(KeyDecoder, EscFollowedAtOnceByAKeyIsEscThenThatKey) {
    // Keys typed fast, or sent by a script, arrive together; the Esc must not get lost.
    EXPECT_EQ(decodeAll("\x1bq", false), keysOf({keys::Esc, Key::character('q')}));
    EXPECT_EQ(decodeAll("\x1b\r", false), keysOf({keys::Esc, keys::Enter}));
    EXPECT_EQ(decodeAll("\x1bO"), keysOf({keys::Esc, Key::character('O')}));
    KeyDecoder decoder;
    decoder.feed("\x1b");
    decoder.feed("N");
    EXPECT_EQ(decoder.next(), InputEvent::ofKey(keys::Esc));
    EXPECT_EQ(decoder.next(), InputEvent::ofKey(Key::character('N')));
    EXPECT_FALSE(decoder.waitingForMore());
}

TEST(KeyDecoder, ReadsMouseReportsInBothForms) {
    // SGR: press of the left button at column 12, row 3; its release gives nothing.
    EXPECT_EQ(decodeAll("\x1b[<0;12;3M\x1b[<0;12;3m"),
              (std::vector{InputEvent::ofMouse({12, 3, 1})}));
    EXPECT_EQ(decodeAll("\x1b[<2;80;25M"), (std::vector{InputEvent::ofMouse({80, 25, 3})}));
    EXPECT_TRUE(decodeAll("\x1b[<32;5;5M").empty());  // a drag is not a click
    // X10: button, column and row each plus 32; release (button 3) gives nothing.
    EXPECT_EQ(decodeAll("\x1b[M !#\x1b[M#!#"), (std::vector{InputEvent::ofMouse({1, 3, 1})}));
}

TEST(KeyDecoder, DropsWhatItDoesNotKnowAndGoesOn) {
    EXPECT_EQ(decodeAll("\x1b[99~a"), keysOf({Key::character('a')}));
    EXPECT_EQ(decodeAll("\x80z"), keysOf({Key::character('z')}));  // stray byte
    EXPECT_EQ(decodeAll("\xe2\x82\xac"
                        "b"),
              keysOf({Key::character('b')}));         // no CP437 form
    EXPECT_EQ(decodeAll("\x1b[", true), keysOf({}));  // cut off, then a pause
}

TEST(KeyDecoder, NumbersPastTheLargestIntStayAtIt) {
    // 4294967296000005 is 5 past a multiple of 2^32: a number that wrapped round would read
    // as the Ctrl modifier 5. Held at the largest int it is no modifier of ours.
    EXPECT_EQ(decodeAll("\x1b[1;4294967296000005C"), keysOf({keys::Right}));
    EXPECT_EQ(decodeAll("\x1b[4294967296000002~"), keysOf({}));  // no Ins from 2 either
    // A mouse report far off the screen is still one click, at the largest position.
    const auto click = decodeAll("\x1b[<0;99999999999999;3M");
    ASSERT_EQ(click.size(), 1u);
    EXPECT_EQ(click[0], InputEvent::ofMouse({std::numeric_limits<int>::max(), 3, 1}));
}

TEST(KeyDecoder, SurvivesRandomBytesAndAlwaysSettlesAfterAPause) {
    std::uint32_t seed = 12345;
    auto nextByte = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        std::uint32_t r = seed >> 24;
        // Mostly the bytes that start and fill sequences, to reach deep into the parser.
        static const char kInteresting[] = "\x1b[O<;M~0123456789ABCDHFPQRSZm\xe2\x95\x80";
        return r < 200 ? kInteresting[r % (sizeof kInteresting - 1)] : static_cast<char>(r);
    };
    KeyDecoder decoder;
    std::size_t events = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string chunk;
        seed = seed * 1664525u + 1013904223u;
        for (std::uint32_t n = (seed >> 16) % 7; n > 0; --n) {
            chunk.push_back(nextByte());
        }
        decoder.feed(chunk);
        if (round % 3 == 0) {
            decoder.escapeTimeout();
            EXPECT_FALSE(decoder.waitingForMore());
        }
        while (auto event = decoder.next()) {
            ++events;
            if (event->kind == InputEvent::Kind::Mouse) {
                EXPECT_GE(event->mouse.button, 1);
                EXPECT_LE(event->mouse.button, 3);
            }
        }
    }
    EXPECT_GT(events, 1000u);
}

}  // namespace
}  // namespace console
