#pragma once
// Standard output on the graphics screen. While routed to graphics, everything written to
// std::cout is drawn at the canvas's current position in its current colour and text
// size, and the position moves on as text output would: after a line end to x 0 and one
// text height plus one pixel lower, otherwise right by the width of the text. Output is
// gathered in pieces of at most 127 characters and drawn at the end of every output
// operation, so a move-to between two writes takes effect where it is written.

#include <iostream>
#include <streambuf>

#include "platform/graphics/canvas.hpp"

namespace graphics {

// The drawing side of the device: a stream buffer that draws what is written to it on the
// canvas as described above. Usable on its own for a stream of the chart's text that is not
// std::cout.
class CanvasTextBuffer final : public std::streambuf {
  public:
    static constexpr std::size_t kBufferSize = 127;

    explicit CanvasTextBuffer(Canvas& canvas) : canvas_(canvas) {}
    void empty() { count_ = 0; }

  protected:
    int_type overflow(int_type ch) override;
    int sync() override;

  private:
    void transfer(bool lineEnded);

    Canvas& canvas_;
    char chars_[kBufferSize] = {};
    std::size_t count_ = 0;
};

// An output stream drawing on the canvas, each output operation at once.
class CanvasTextStream : public std::ostream {
  public:
    explicit CanvasTextStream(Canvas& canvas) : std::ostream(nullptr), buffer_(canvas) {
        rdbuf(&buffer_);
        setf(std::ios::unitbuf);
    }

  private:
    CanvasTextBuffer buffer_;
};

class GraphicsTextDevice {
  public:
    static constexpr std::size_t kBufferSize = CanvasTextBuffer::kBufferSize;

    explicit GraphicsTextDevice(Canvas& canvas) : buffer_(canvas) {}
    // Gives std::cout back if it is still routed here.
    ~GraphicsTextDevice() { routeToConsole(); }
    GraphicsTextDevice(const GraphicsTextDevice&) = delete;
    GraphicsTextDevice& operator=(const GraphicsTextDevice&) = delete;

    // Makes std::cout draw on the graphics screen; the buffer starts empty.
    void routeToGraphics();
    // Gives std::cout back to whatever it wrote to before.
    void routeToConsole();
    bool routedToGraphics() const { return routed_; }

  private:
    CanvasTextBuffer buffer_;
    bool routed_ = false;
    std::streambuf* previous_ = nullptr;
    std::ios_base::fmtflags previousFlags_ = {};
};

}  // namespace graphics
