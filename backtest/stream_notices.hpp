#pragma once
// The notices of the settings and list files for a program without a text screen: every
// message becomes a line on the stream, the beep nothing.

#include <ostream>
#include <string_view>

#include "workbench/common/notices.hpp"

namespace backtest {

class StreamNotices final : public workbench::Notices {
  public:
    explicit StreamNotices(std::ostream& out) : out_(out) {}
    void centred(int, std::string_view text, formats::Color, formats::Color) override {
        out_ << text << std::endl;
    }
    void line(std::string_view text) override { out_ << text << std::endl; }
    void beep() override {}

  private:
    std::ostream& out_;
};

}  // namespace backtest
