#pragma once
// The drawing side of the graphics screen: the framebuffer plus the drawing state the chart
// works with (drawing and background colour, line style and thickness, the current
// position, the text size), and the operations the chart draws with: lines, rectangles,
// stroked text, and saving a rectangle of the screen and putting it back.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/framebuffer.hpp"

namespace graphics {

enum class LineStyle { Solid, Dotted };
enum class PutMode { Copy, Xor };

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// A saved rectangle of the screen, row by row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// One text as it was drawn, for tests and logs that read readouts without pixels.
struct DrawnText {
    std::string text;
    int x = 0;
    int y = 0;
    int color = 0;
    friend bool operator==(const DrawnText&, const DrawnText&) = default;
};

class Canvas {
  public:
    static constexpr int kDefaultTextSize = 3;

    explicit Canvas(ScreenMode mode = ScreenMode::Vga640x480);

    Framebuffer& framebuffer() { return screen_; }
    const Framebuffer& framebuffer() const { return screen_; }
    int maxX() const { return screen_.width() - 1; }
    int maxY() const { return screen_.height() - 1; }

    // What entering graphics mode does: clear the screen and reset every setting
    // (colour 15, background 0, solid thin lines, position (0, 0), text size 3).
    void reset();
    // Fills the screen with colour 0, which shows as the background colour.
    void clear();

    void setColor(int color) { color_ = static_cast<std::uint8_t>(color & 15); }
    int color() const { return color_; }
    // The colour that colour number 0 shows as.
    void setBackgroundColor(int color) { background_ = color & 15; }
    int backgroundColor() const { return background_; }
    void setLineStyle(LineStyle style, int thickness);
    LineStyle lineStyle() const { return style_; }
    int lineThickness() const { return thickness_; }

    void moveTo(int x, int y) { position_ = {x, y}; }
    Point position() const { return position_; }

    void putPixel(int x, int y, int color) { screen_.set(x, y, static_cast<std::uint8_t>(color)); }
    int getPixel(int x, int y) const { return screen_.at(x, y); }
    // Lines and rectangles in the drawing colour, line style and thickness.
    void line(int x1, int y1, int x2, int y2);
    void rectangle(int x1, int y1, int x2, int y2);

    // Bytes needed to hold the image of a rectangle (corners included).
    std::size_t imageSize(int x1, int y1, int x2, int y2) const;
    // Pixels outside the screen are saved as colour 0.
    Image getImage(int x1, int y1, int x2, int y2) const;
    // Puts the image with its top left corner at (x, y); XOR twice restores the screen.
    void putImage(int x, int y, const Image& image, PutMode mode);

    // Stroked text, horizontal, justified left and top, in the drawing colour.
    void setTextSize(int size) { textSize_ = size < 1 ? 1 : size; }
    int textSize() const { return textSize_; }
    void outTextXY(int x, int y, std::string_view text);
    int textWidth(std::string_view text) const;
    int textHeight() const;

    // Called with every text drawn (the headless screen keeps a log of them).
    void setTextObserver(std::function<void(const DrawnText&)> observer) {
        textObserver_ = std::move(observer);
    }

  private:
    Framebuffer screen_;
    std::uint8_t color_ = 15;
    int background_ = 0;
    LineStyle style_ = LineStyle::Solid;
    int thickness_ = 1;
    Point position_;
    int textSize_ = kDefaultTextSize;
    std::function<void(const DrawnText&)> textObserver_;
};

}  // namespace graphics
