#pragma once
// A console for tests: the test scripts the keys and clicks, the screen is read back as
// text and colours. A wait with nothing left in the script throws ScriptExhausted, so a
// component that asks for more input than the test planned fails the test instead of
// hanging it.
//
// Keys in the script are what the user types later, when the program asks; a type-ahead
// flush therefore drops only keys pushed with pushTypeAhead (typed before the flush).

#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/console/console.hpp"

namespace console {

class ScriptExhausted : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class HeadlessConsole : public Console {
  public:
    void pushKey(Key key);
    // Each character of the text as an ordinary key.
    void pushText(std::string_view text);
    void pushClick(int col, int row, int button = 1);
    // A second passes with no input: the wait calls the idle hook once more.
    void pushIdleSecond();
    // A key typed ahead: dropped by the next type-ahead flush that finds it first in line.
    void pushTypeAhead(Key key);
    std::size_t pendingInput() const { return script_.size(); }

    // The whole screen as 25 lines of 80 characters, each ended by "\n".
    std::string screenText() const;
    std::string rowText(int row) const { return screen().rowText(row); }
    Colors colorsAt(int col, int row) const { return screen().cell(col, row).colors(); }

    int presentCount() const { return presents_; }
    int bellCount() const { return bells_; }
    int suspendCount() const { return suspends_; }
    int flushCount() const { return flushes_; }
    bool suspended() const { return suspended_; }

    void present() override { ++presents_; }
    void pause(int) override { present(); }
    void ringBell() override { ++bells_; }
    void suspend() override;
    void resume() override;

  protected:
    std::optional<InputEvent> nextEvent(int timeoutMs) override;
    void discardInput() override;

  private:
    struct Step {
        bool idleSecond = false;
        InputEvent event;
        bool typedAhead = false;
    };
    std::deque<Step> script_;
    int presents_ = 0;
    int bells_ = 0;
    int suspends_ = 0;
    int flushes_ = 0;
    bool suspended_ = false;
};

}  // namespace console
