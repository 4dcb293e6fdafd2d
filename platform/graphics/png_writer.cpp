#include "platform/graphics/png_writer.hpp"

#include <png.h>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/graphics/palette.hpp"

namespace graphics {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::expected<void, std::string> writeIndexedPng(const std::string& path,
                                                 std::span<const std::uint8_t> pixels, int width,
                                                 int height, int background) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return std::unexpected("bad image size for " + path);
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        return std::unexpected("cannot create " + path);
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        return std::unexpected("out of memory writing " + path);
    }
    // Pixels keep their colour numbers as palette indexes; entry 0 holds the colour that
    // number 0 shows as, so a viewer sees the screen as it looked.
    std::array<png_color, 16> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const Rgb c = displayColor(static_cast<std::uint8_t>(i), background);
        palette[i] = png_color{c.r, c.g, c.b};
    }
    std::vector<png_byte> row(static_cast<std::size_t>(width));
    // libpng reports its errors by jumping back here; nothing with a destructor is created
    // between this point and the end of the writing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::unexpected("cannot write " + path);
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_write_info(png, info);
    png_set_packing(png);  // one byte a pixel in, two pixels a byte in the file
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            row[static_cast<std::size_t>(x)] =
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)] &
                15;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fflush(file.get()) != 0) {
        return std::unexpected("cannot write " + path);
    }
    return {};
}

}  // namespace graphics
