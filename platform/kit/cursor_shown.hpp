#pragma once
// Shows the text cursor for the lifetime of this object (while a question or form is being
// edited) and leaves its visibility as it was before.

#include "platform/console/screen.hpp"

namespace kit {

class CursorShown {
  public:
    explicit CursorShown(console::Screen& screen)
        : screen_(screen), wasVisible_(screen.cursorVisible()) {
        screen_.setCursorVisible(true);
    }
    ~CursorShown() { screen_.setCursorVisible(wasVisible_); }
    CursorShown(const CursorShown&) = delete;
    CursorShown& operator=(const CursorShown&) = delete;

  private:
    console::Screen& screen_;
    bool wasVisible_;
};

}  // namespace kit
