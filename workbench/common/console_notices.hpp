#pragma once
// Notices shown on the text console, with the warning beep on the speaker.

#include "platform/console/console.hpp"
#include "platform/speaker/speaker.hpp"
#include "workbench/common/notices.hpp"

namespace workbench {

class ConsoleNotices : public Notices {
  public:
    ConsoleNotices(console::Console& console, speaker::Speaker& speaker)
        : console_(console), speaker_(speaker) {}

    void centred(int row, std::string_view text, formats::Color foreground,
                 formats::Color background) override {
        console_.screen().writeCentered(row, text, {foreground, background});
    }
    void beep() override { speaker::warningBeep(speaker_); }

  private:
    console::Console& console_;
    speaker::Speaker& speaker_;
};

}  // namespace workbench
