#pragma once
// Where the chart's console side goes. A chart runs on two screens: the chart screen, where
// its texts are drawn, and the text console, which Do chart clears first, where the rebuild
// state update reports a missing program and where a fatal chart error asks for Enter. The
// workbench's console is the terminal, with Enter taken from the terminal or the chart
// window; a program with no screen at all (backtest) sends it all to a stream and waits for
// nothing.

#include <ostream>
#include <string>
#include <string_view>

#include "platform/console/console.hpp"
#include "platform/graphics/canvas.hpp"
#include "platform/graphics/graphics_device.hpp"
#include "platform/graphics/graphics_text_device.hpp"

namespace chart {

inline constexpr std::string_view kPressEnter = "            ##### PRESS ENTER TO CONTINUE #####";

class ChartConsole {
  public:
    virtual ~ChartConsole() = default;
    // Do chart starts on a cleared text screen.
    virtual void clearScreen() = 0;
    // Standard output while it belongs to the console.
    virtual std::ostream& out() = 0;
    // A line the chart ended on its screen (its error messages are such lines), for a
    // console that cannot see the chart screen.
    virtual void chartLine(std::string_view line) = 0;
    // The end of a fatal chart error: an empty line, the Enter prompt and a line read.
    virtual void pressEnterToContinue() = 0;
};

// The terminal of the workbench, with the chart window beside it.
class WorkbenchChartConsole final : public ChartConsole {
  public:
    WorkbenchChartConsole(console::Console& console, graphics::GraphicsDevice& graphics);

    void clearScreen() override;
    std::ostream& out() override { return out_; }
    // The chart window shows it.
    void chartLine(std::string_view) override {}
    void pressEnterToContinue() override;

  private:
    console::Console& console_;
    graphics::GraphicsDevice& graphics_;
    std::ostream out_;
};

// No screen: everything said goes to one stream (standard error), nothing is waited for.
class StreamChartConsole final : public ChartConsole {
  public:
    explicit StreamChartConsole(std::ostream& out) : out_(out) {}

    void clearScreen() override {}
    std::ostream& out() override { return out_; }
    void chartLine(std::string_view line) override { out_ << line << std::endl; }
    void pressEnterToContinue() override {}

  private:
    std::ostream& out_;
};

// Waits for a key among `wanted` from the chart window or the terminal, whichever the user
// is in; the other keys are dropped. Returns the key as the window reports it.
int waitForKeyFromEither(console::Console& console, graphics::GraphicsDevice& graphics,
                         std::string_view wanted);

// The chart's texts drawn on the canvas (graphics text output), with every line that is
// ended there passed to the console as well. A line is what is written at one place in one
// colour up to its line end: moving the position or changing the colour in between starts
// a new one, so the status texts and their erasing never make up a line.
class ChartTextStream final : public std::ostream {
  public:
    ChartTextStream(graphics::Canvas& canvas, ChartConsole& console);

  private:
    class Buffer final : public std::streambuf {
      public:
        Buffer(graphics::Canvas& canvas, ChartConsole& console)
            : canvas_(canvas), console_(console), drawn_(canvas) {}

      protected:
        int_type overflow(int_type ch) override;
        int sync() override;

      private:
        graphics::Canvas& canvas_;
        ChartConsole& console_;
        graphics::CanvasTextBuffer drawn_;
        std::string piece_;  // written since the last flush
        std::string line_;   // of the line under way
        graphics::Point lineEnd_{-1, -1};
        int lineColor_ = -1;
    };
    Buffer buffer_;
};

}  // namespace chart
