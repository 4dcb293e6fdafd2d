#pragma once
// The text console: the 80x25 screen model and the keyboard and mouse, behind one
// interface with a terminal backend and a headless one for tests.
//
// Waiting for input calls the idle hook first and then at least once a second until a key
// or click arrives; in between the wait blocks (no busy polling). Before each block the
// backend shows the screen, so what was drawn is visible while the program waits.

#include <functional>
#include <optional>
#include <stdexcept>

#include "platform/console/console_stream.hpp"
#include "platform/console/keys.hpp"
#include "platform/console/screen.hpp"

namespace console {

// The terminal's input has ended (hang-up, closed pipe): no key can come any more.
class InputClosed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Console {
  public:
    using IdleHook = std::function<void()>;

    virtual ~Console() = default;

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }

    // Console output: what goes through this buffer lands at the cursor, with its own text
    // colours and window. The terminal backend sends std::cout here while it shows the
    // screen; tests can do the same with CoutOnScreen.
    ConsoleStreamBuf& output() { return output_; }

    // The hook runs during every wait for input from now on (an empty one removes it).
    void setIdleHook(IdleHook hook) { idle_ = std::move(hook); }

    // Whether Esc followed at once by a letter counts as Alt with that letter. A terminal
    // sends Alt keys that way, but it also sends a quick Esc and a letter so: only where
    // Esc alone means nothing may the two be taken together (see EscLetterAsAlt).
    void setEscLetterIsAlt(bool on) { escLetterIsAlt_ = on; }
    bool escLetterIsAlt() const { return escLetterIsAlt_; }

    // Rings the terminal's bell, for a refusal that the speaker may not be heard with.
    virtual void ringBell() = 0;

    // Waits for the next key or mouse click. Throws InputClosed when input has ended.
    InputEvent waitEvent();
    // Waits for the next key; mouse clicks on the way are dropped.
    Key waitKey();
    // Waits for a key or click at most about timeoutMs (in steps of the idle hook's second);
    // nothing when the time ran out.
    std::optional<InputEvent> waitEventFor(int timeoutMs);
    // A key or click that is already waiting, without blocking.
    std::optional<InputEvent> pollEvent();
    // Drops every key and click typed ahead.
    void flushTypeAhead();

    // Shows the screen model now (waits do this by themselves).
    virtual void present() = 0;
    // Shows the screen, then pauses (for animations such as a growing box).
    virtual void pause(int milliseconds) = 0;

    // Hands the terminal to a child program, and takes it back with the screen shown again.
    virtual void suspend() = 0;
    virtual void resume() = 0;

  protected:
    // The next event, waiting at most timeoutMs; nothing when the time ran out.
    virtual std::optional<InputEvent> nextEvent(int timeoutMs) = 0;
    virtual void discardInput() = 0;

  private:
    Screen screen_;
    ConsoleStreamBuf output_{screen_};
    IdleHook idle_;
    bool escLetterIsAlt_ = false;
};

// Esc and a letter as Alt with the letter (or not) for the lifetime of this object.
class EscLetterAsAlt {
  public:
    EscLetterAsAlt(Console& console, bool on)
        : console_(console), previous_(console.escLetterIsAlt()) {
        console_.setEscLetterIsAlt(on);
    }
    ~EscLetterAsAlt() { console_.setEscLetterIsAlt(previous_); }
    EscLetterAsAlt(const EscLetterAsAlt&) = delete;
    EscLetterAsAlt& operator=(const EscLetterAsAlt&) = delete;

  private:
    Console& console_;
    bool previous_;
};

// Hands the terminal to a child for the lifetime of this object.
class SuspendedConsole {
  public:
    explicit SuspendedConsole(Console& console) : console_(console) { console_.suspend(); }
    ~SuspendedConsole() { console_.resume(); }
    SuspendedConsole(const SuspendedConsole&) = delete;
    SuspendedConsole& operator=(const SuspendedConsole&) = delete;

  private:
    Console& console_;
};

}  // namespace console
