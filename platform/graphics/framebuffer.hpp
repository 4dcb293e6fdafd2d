#pragma once
// The graphics screen in memory: one colour number (0..15) per pixel. Everything is drawn
// here; a backend only shows it. Writes outside the screen are dropped (clipping).

#include <cstdint>
#include <span>
#include <vector>

namespace graphics {

// The two screens the chart can lay itself out on.
enum class ScreenMode { Vga640x480, Ega640x350 };

class Framebuffer {
  public:
    explicit Framebuffer(ScreenMode mode = ScreenMode::Vga640x480);

    ScreenMode mode() const { return mode_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Colour number at (x, y); 0 outside the screen.
    std::uint8_t at(int x, int y) const {
        return contains(x, y) ? pixels_[index(x, y)] : std::uint8_t{0};
    }
    void set(int x, int y, std::uint8_t color) {
        if (contains(x, y)) {
            pixels_[index(x, y)] = color & 15;
            ++generation_;
        }
    }
    void fill(std::uint8_t color);

    std::span<const std::uint8_t> pixels() const { return pixels_; }
    // Grows with every change, so a backend can tell whether the screen needs showing again.
    std::uint64_t generation() const { return generation_; }

  private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    ScreenMode mode_;
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t generation_ = 0;
};

}  // namespace graphics
