/*
 * Stands in for the workbench's notices and keeps what it is told, in call order within each kind;
 * the order between a message, a line and a beep is not kept.
 */
#pragma once
// Notices that remember what was shown, for tests.

#include <string>
#include <vector>

#include "workbench/common/notices.hpp"

namespace testsupport {

class RecordingNotices : public workbench::Notices {
  public:
    struct Message {
        int row;
        std::string text;
        formats::Color foreground;
        formats::Color background;
    };

    void centred(int row, std::string_view text, formats::Color foreground,
                 formats::Color background) override {
        // Copied out of the view, since the caller's text may be gone when the test looks.
        messages.push_back({row, std::string(text), foreground, background});
    }
    void line(std::string_view text) override { lines.emplace_back(text); }
    void beep() override { ++beeps; }

    std::vector<Message> messages;
    std::vector<std::string> lines;  // of standard output
    int beeps = 0;
};

}  // namespace testsupport
