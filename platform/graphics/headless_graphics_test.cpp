/*
 * Checks the scripted screen from the outside: saved pictures are read back through libpng and
 * compared by colour, while keys, mouse steps and text are checked through the calls a program
 * would make. Most of the input checks depend on order, since each read changes what stands at the
 * front of the script.
 */
#include "platform/graphics/headless_graphics.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <stdexcept>

#include "platform/graphics/palette.hpp"
#include "tests/support/temp_dir.hpp"

namespace graphics {
namespace {

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    // Pixels lie row by row, so (10, 10) in a picture 640 wide is element 6410.
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Decodes to three bytes a pixel whatever the file stores, so palette numbers come back as the
// colours a viewer would show. On failure the result keeps size 0 by 0, which the size checks in
// the caller catch.
PngImage readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    PngImage result;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return result;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        return result;
    }
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
        result.pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
    }
    return result;
}

TEST(HeadlessGraphics, SavesTheScreenAsItLooksWithThePointer) {
    testsupport::TempDir dir;
    HeadlessGraphics screen(ScreenMode::Ega640x350);
    screen.enterGraphics();
    Canvas& canvas = screen.canvas();
    canvas.setBackgroundColor(8);
    canvas.putPixel(10, 10, 14);
    // The reset has to come first, because it puts back the default shape, centres the pointer and
    // hides it. It leaves the show level at -1, so the single show() below is enough to make the
    // pointer visible.
    screen.mouse().reset();
    screen.mouse().setPointer(pointerShape(3));
    screen.mouse().setPosition(100, 100);
    screen.mouse().show();

    ASSERT_TRUE(screen.savePng(dir.file("screen.png")));
    const PngImage png = readPng(dir.file("screen.png"));
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 350);
    EXPECT_EQ(png.at(10, 10), (Rgb{0xFF, 0xFF, 0x55}));
    EXPECT_EQ(png.at(300, 300), (Rgb{0x55, 0x55, 0x55}));  // colour 0 shows as background
    EXPECT_EQ(png.at(94, 94), (Rgb{0xFF, 0xFF, 0xFF}));    // hourglass outline, white
    EXPECT_EQ(png.at(93, 93), (Rgb{0x55, 0x55, 0x55}));    // its black top, shown as colour 0
    EXPECT_EQ(canvas.getPixel(94, 94), 0);                 // the pointer is not in the pixels

    screen.mouse().hide();
    // Hiding changes only what is laid over the copy, so the same spot now shows background colour
    // 8.
    ASSERT_TRUE(screen.savePng(dir.file("hidden.png")));
    EXPECT_EQ(readPng(dir.file("hidden.png")).at(94, 94), (Rgb{0x55, 0x55, 0x55}));
}

TEST(HeadlessGraphics, SavingWhereNoFileCanBeMadeIsAnError) {
    HeadlessGraphics screen;
    // The picture size is valid here, so the error comes from opening the file and carries the
    // path.
    auto saved = screen.savePng("/nonexistent-dir/screen.png");
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), "cannot create /nonexistent-dir/screen.png");
}

TEST(HeadlessGraphics, KeysComeAsScriptedAndRunningOutIsAFault) {
    HeadlessGraphics screen;
    EXPECT_FALSE(screen.keyPressed());
    EXPECT_EQ(screen.readKey(std::chrono::milliseconds(10)), std::nullopt);
    // The 0 is an ordinary queue entry, read back as a key of its own before the 73.
    screen.pushKeys({'C', 0, 73});
    screen.pushTypedAhead({27, 27});
    screen.pushKeys({'x'});
    EXPECT_TRUE(screen.waitForInput(std::chrono::milliseconds(10)));
    EXPECT_EQ(screen.readKey(), 'C');
    EXPECT_EQ(screen.readKey(), 0);
    EXPECT_EQ(screen.readKey(std::chrono::milliseconds(10)), 73);
    // By now the first 27 is at the front. A flush before the three reads would have discarded
    // nothing, because 'C' was not typed ahead.
    screen.flushKeys();  // the keys typed ahead go, the one typed later stays
    EXPECT_EQ(screen.readKey(), 'x');
    EXPECT_FALSE(screen.keyPressed());
    EXPECT_THROW(screen.readKey(), std::logic_error);
    EXPECT_THROW(screen.waitForInput(std::chrono::milliseconds(10)), std::logic_error);
}

TEST(HeadlessGraphics, MouseStepsHappenInTurnWithTheKeys) {
    HeadlessGraphics screen;
    screen.pushMouse(10, 20, 0);
    screen.pushKeys({'a'});
    screen.pushMouse(30, 40, 3);
    screen.pushKeys({'b'});
    EXPECT_FALSE(screen.keyPressed()) << "the mouse moves first";
    // The script counts pixels from 1 and the driver from 0, so (10, 20) is reported as (9, 19).
    EXPECT_EQ(screen.mouseDriver().report(), (MouseReport{9, 19, 0}));
    EXPECT_TRUE(screen.keyPressed());
    EXPECT_EQ(screen.mouseDriver().report(), (MouseReport{9, 19, 0})) << "a key is next";
    EXPECT_EQ(screen.readKey(), 'a');
    EXPECT_EQ(screen.readKey(), 'b') << "waiting for a key lets the mouse step happen";
    // The script is empty by now, so this report returns the position that the wait for 'b' left
    // behind.
    EXPECT_EQ(screen.mouseDriver().report(), (MouseReport{29, 39, 3}));
}

TEST(HeadlessGraphics, EnteringGraphicsClearsTheScreenAndTheRestoreLeavesIt) {
    HeadlessGraphics screen;
    EXPECT_FALSE(screen.inGraphics());
    screen.canvas().putPixel(1, 1, 9);
    // A colour other than 15 is set so that the check below can tell a reset from a value that was
    // never touched.
    screen.canvas().setColor(3);
    screen.enterGraphics();
    EXPECT_TRUE(screen.inGraphics());
    EXPECT_EQ(screen.canvas().getPixel(1, 1), 0);
    EXPECT_EQ(screen.canvas().color(), 15);
    screen.canvas().outTextXY(10, 20, "MOUSE NOT INSTALLED");
    EXPECT_EQ(screen.textLog(), (std::vector<DrawnText>{{"MOUSE NOT INSTALLED", 10, 20, 15}}));
    screen.restoreText();
    EXPECT_FALSE(screen.inGraphics());
}

}  // namespace
}  // namespace graphics
