#pragma once
// Notices shown on the text console, with the warning beep on the speaker and the terminal's
// bell, and lines on the stream that stands for standard output (std::cout at the program's
// edge).

#include <ostream>

#include "platform/console/console.hpp"
#include "platform/speaker/speaker.hpp"
#include "workbench/common/notices.hpp"

namespace workbench {

class ConsoleNotices : public Notices {
  public:
    ConsoleNotices(console::Console& console, speaker::Speaker& speaker, std::ostream& out)
        : console_(console), speaker_(speaker), out_(out) {}

    void centred(int row, std::string_view text, formats::Color foreground,
                 formats::Color background) override {
        console_.screen().writeCentered(row, text, {foreground, background});
    }
    // Flushed at once, so that the line is out before whatever the program does next.
    void line(std::string_view text) override { out_ << text << std::endl; }
    // The terminal's bell as well: without a sound device the tones are silent, and a
    // refusal would go unnoticed.
    void beep() override {
        console_.ringBell();
        speaker::warningBeep(speaker_);
    }

  private:
    console::Console& console_;
    speaker::Speaker& speaker_;
    std::ostream& out_;
};

}  // namespace workbench
