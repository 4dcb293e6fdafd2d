#pragma once
// A palette PNG read back as colour numbers, for tests of the pictures the chart writes.

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

struct PngImage {
    int width = 0;
    int height = 0;
    int colorType = 0;
    std::vector<png_color> palette;
    std::vector<std::uint8_t> pixels;  // the palette index of each pixel, row by row
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The image, or one of size 0 when there is no such file.
inline PngImage readPngImage(const std::string& path) {
    PngImage image;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return image;
    }
    png_structp read = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(read);
    png_init_io(read, file);
    png_read_info(read, info);
    image.width = static_cast<int>(png_get_image_width(read, info));
    image.height = static_cast<int>(png_get_image_height(read, info));
    image.colorType = png_get_color_type(read, info);
    png_colorp colors = nullptr;
    int count = 0;
    if (png_get_PLTE(read, info, &colors, &count) != 0) {
        image.palette.assign(colors, colors + count);
    }
    png_set_packing(read);
    image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
    for (int y = 0; y < image.height; ++y) {
        png_read_row(read, image.pixels.data() + static_cast<std::size_t>(y * image.width),
                     nullptr);
    }
    png_destroy_read_struct(&read, &info, nullptr);
    std::fclose(file);
    return image;
}

}  // namespace testsupport
