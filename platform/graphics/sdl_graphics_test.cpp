/*
 * Tests the SDL window from outside, on a virtual X display, and the error reported when there is
 * no display. The window tests read pixels, move the pointer and press keys through an X11 reader,
 * and compare the result with a headless screen given the same drawing calls. The window reacts
 * while its own methods handle events, so checks go through eventually(), which keeps those events
 * moving. The last test needs no X server and changes environment variables instead.
 */
#include "platform/graphics/sdl_graphics.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/graphics/graphics_mouse.hpp"
#include "platform/graphics/headless_graphics.hpp"
#include "platform/graphics/palette.hpp"
#include "platform/graphics/x11_window_reader.hpp"
#include "platform/graphics/xvfb_display.hpp"

namespace graphics {
namespace {

using std::chrono::milliseconds;

// A chart-like picture: frames, a dotted cross-hair, a readout text and a bar per colour.
void drawPicture(Canvas& canvas) {
    // A background other than 0 shows whether entry 0 of the palette really follows the background
    // colour.
    canvas.setBackgroundColor(8);
    canvas.setColor(7);
    canvas.rectangle(0, 1, 639, 359);
    canvas.rectangle(0, 359, 639, 479);
    canvas.setColor(3);
    canvas.setLineStyle(LineStyle::Dotted, 1);
    canvas.line(300, 20, 300, 478);
    canvas.setLineStyle(LineStyle::Solid, 1);
    canvas.setColor(14);
    canvas.outTextXY(5, 10, "MARKET    = SP_M---P.05M");
    // The bars stand at x = 20, 24, ... 80, one for each colour number, so a wrong palette entry
    // shows up as differing pixels.
    for (int c = 0; c < 16; ++c) {
        canvas.setColor(c);
        canvas.line(20 + 4 * c, 100, 20 + 4 * c, 140);
    }
}

// Pixels of the window that differ from the framebuffer shown at the given scale; -1 when
// the window cannot be read.
long mismatches(const testing::X11WindowReader& reader, const Framebuffer& fb, int background,
                int scale) {
    long wrong = 0;
    const bool read = reader.readPixels(
        fb.width() * scale, fb.height() * scale, [&](int x, int y, testing::WindowPixel p) {
            // Dividing by the scale leads each window pixel back to its source, so every pixel of
            // an enlarged block is checked, not just one.
            const Rgb want = displayColor(fb.at(x / scale, y / scale), background);
            if (!(Rgb{p.r, p.g, p.b} == want)) {
                ++wrong;
            }
        });
    // A failed read must not return 0, which would pass for a perfect match.
    return read ? wrong : -1;
}

// Polls until the condition holds or two seconds pass, letting the window handle events.
template <typename Condition>
bool eventually(SdlGraphics& screen, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        // This call does more than pause: it handles the window's events and redraws after a
        // change. A plain sleep would leave the window as it was.
        screen.waitForInput(milliseconds(20));
        if (condition()) {
            return true;
        }
    }
    // One last try, for a condition that came true during the final wait.
    return condition();
}

// Gives each test a fresh virtual display, an open but still hidden window and a reader for that
// window. Without Xvfb the tests are skipped, not failed.
class SdlWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto program = testing::XvfbDisplay::program();
        if (!program) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        // 1600x1200 leaves room for the 640x480 screen at twice its size.
        xvfb.emplace(*program, "1600x1200x24");
        ASSERT_TRUE(xvfb->ok()) << xvfb->error();
        // The display has to be running by now, because open() looks for one and fails without it.
        auto opened = SdlGraphics::open();
        ASSERT_TRUE(opened) << opened.error().report();
        screen = std::move(*opened);
        reader = std::make_unique<testing::X11WindowReader>(screen->window());
        ASSERT_TRUE(reader->ok());
    }

    // Members are destroyed in reverse order: the reader first, then the window it reads, and the
    // display last. Keep this order.
    std::optional<testing::XvfbDisplay> xvfb;
    std::unique_ptr<SdlGraphics> screen;
    std::unique_ptr<testing::X11WindowReader> reader;
};

TEST_F(SdlWindowTest, WindowShowsTheHeadlessPictureScaledAndHidesInTextMode) {
    EXPECT_EQ(screen->scale(), 2);
    EXPECT_FALSE(reader->mapped());

    screen->enterGraphics();
    drawPicture(screen->canvas());
    HeadlessGraphics headless;
    headless.enterGraphics();
    drawPicture(headless.canvas());
    const Framebuffer& expected = headless.canvas().framebuffer();

    // Nothing calls present() after drawing; the picture gets to the window because the waiting
    // notices the changed framebuffer.
    EXPECT_TRUE(
        eventually(*screen, [&] { return mismatches(*reader, expected, 8, screen->scale()) == 0; }))
        << mismatches(*reader, expected, 8, screen->scale()) << " pixels differ";
    EXPECT_TRUE(reader->mapped());

    screen->restoreText();
    EXPECT_TRUE(eventually(*screen, [&] { return !reader->mapped(); }));
    screen->enterGraphics();  // shown again, cleared
    HeadlessGraphics cleared;
    cleared.enterGraphics();
    EXPECT_TRUE(eventually(*screen, [&] {
        // The expected background is 0, so entering graphics mode again must also undo the 8 set
        // by drawPicture().
        return mismatches(*reader, cleared.canvas().framebuffer(), 0, screen->scale()) == 0;
    }));
}

TEST_F(SdlWindowTest, MouseFollowsTheWindowPointerAndDrawsTheArrowAtScale) {
    screen->enterGraphics();
    GraphicsMouse mouse(screen->mouseDriver());
    mouse.reset();
    // The user moves the pointer to window pixel (201, 101): screen pixel (100, 50).
    reader->movePointer(201, 101);
    EXPECT_TRUE(eventually(*screen,
                           [&] {
                               // GraphicsMouse counts from 1 and the screen from 0, so screen
                               // pixel (100, 50) is read as (101, 51).
                               return mouse.read() == MouseState{101, 51, 0};
                           }))
        << mouse.read().x << "," << mouse.read().y;

    // Moving the pointer from the program moves the real one too.
    mouse.moveTo(320, 136);
    // moveTo(320, 136) means pixel (319, 135) counted from 0. The pointer is sent to window pixel
    // (639, 271), and halving that gives 319 and 135 again.
    EXPECT_TRUE(eventually(*screen, [&] {
        int x = 0;
        int y = 0;
        reader->pointer(x, y);
        return x / 2 == 319 && y / 2 == 135;
    }));
    EXPECT_EQ(mouse.read(), (MouseState{320, 136, 0}));

    // The arrow shown at (319, 135): its tip is black (shown as the background colour),
    // the pixel below and to the right of it white, each as a 2x2 block in the window.
    mouse.setShape(1);
    mouse.show();
    HeadlessGraphics expected;
    expected.enterGraphics();
    std::vector<std::uint8_t> pixels = expected.composedPixels();
    // The expected picture is an empty headless screen with the arrow laid over it at the same
    // place.
    overlayPointer(pixels, 640, 480, pointerShape(1), 319, 135);
    // These two checks make sure that the expected picture really holds an arrow. The second pixel
    // is cleared to 0 and then XORed with 15, which gives 15.
    ASSERT_EQ(pixels[135 * 640 + 319], 0);
    ASSERT_EQ(pixels[136 * 640 + 320], 15);
    // mismatches() takes a Framebuffer, so the composed pixels are copied into one.
    Framebuffer withPointer;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            withPointer.set(x, y, pixels[static_cast<std::size_t>(y * 640 + x)]);
        }
    }
    EXPECT_TRUE(eventually(
        *screen, [&] { return mismatches(*reader, withPointer, 0, screen->scale()) == 0; }));
}

TEST_F(SdlWindowTest, KeysOfTheWindowArriveInThePcKeyModel) {
    screen->enterGraphics();
    // The keys are sent once the window is up, since a hidden window cannot receive them.
    ASSERT_TRUE(eventually(*screen, [&] { return reader->mapped(); }));
    reader->pressKey('c', false);
    reader->pressKey(0xff51, false);  // Left
    reader->pressKey(0xff53, true);   // Ctrl+Right
    reader->pressKey(0xff1b, false);  // Esc
    std::vector<int> keys;
    // Esc ends the loop. Should a key get lost, two seconds without input end it too, and the
    // comparison fails instead of the test hanging.
    while (auto key = screen->readKey(milliseconds(2000))) {
        keys.push_back(*key);
        if (*key == 27) {
            break;
        }
    }
    // Left and Ctrl+Right take two entries each, 0 and then the code, so four key presses give six
    // numbers.
    EXPECT_EQ(keys, (std::vector<int>{'c', 0, 75, 0, 116, 27}));
}

// What this process writes on standard error while the object lives.
class StandardErrorCapture {
  public:
    // The descriptor itself is redirected, not just the C++ stream, so text written by libraries
    // is caught too. Flushing first sends earlier buffered text to the old target.
    StandardErrorCapture() : file_(std::tmpfile()), saved_(::dup(STDERR_FILENO)) {
        std::fflush(stderr);
        ::dup2(::fileno(file_), STDERR_FILENO);
    }
    ~StandardErrorCapture() {
        restore();
        std::fclose(file_);
    }
    // Ends the capture before reading: restore() flushes what is still buffered into the file, and
    // later output goes to the real standard error.
    std::string text() {
        restore();
        std::string out;
        std::rewind(file_);
        // The int is needed to tell EOF from a byte of value 255.
        for (int c; (c = std::fgetc(file_)) != EOF;) {
            out += static_cast<char>(c);
        }
        return out;
    }

  private:
    void restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            // Marks the work as done, so the destructor can call restore() again after text()
            // without closing the descriptor twice.
            saved_ = -1;
        }
    }
    std::FILE* file_;
    int saved_;
};

TEST(SdlGraphicsOpen, NoDisplayIsAGraphicsInitErrorWithNothingOnStandardError) {
    struct Case {
        const char* driver;   // SDL_VIDEODRIVER, or nullptr for SDL's own choice
        const char* display;  // DISPLAY, or nullptr for none
        const char* message;  // nullptr: SDL's own words, whatever they are
    };
    // Copied into a string because the pointer from getenv may no longer hold after setenv or
    // unsetenv.
    const std::optional<std::string> display =
        std::getenv("DISPLAY") ? std::optional<std::string>(std::getenv("DISPLAY")) : std::nullopt;
    ::unsetenv("WAYLAND_DISPLAY");
    // The cases fail at different steps of open(). With no variables SDL is not asked at all;
    // offscreen and dummy start up and are then turned down as no real display; with ":4711",
    // where no server is expected, SDL's own start fails.
    for (const Case c :
         {Case{nullptr, nullptr, "No available video device"},
          Case{"offscreen", nullptr, "No available video device"},
          Case{"dummy", nullptr, "No available video device"}, Case{nullptr, ":4711", nullptr}}) {
        const std::string name = std::string(c.driver ? c.driver : "default") + " " +
                                 (c.display ? c.display : "no display");
        c.driver ? ::setenv("SDL_VIDEODRIVER", c.driver, 1) : ::unsetenv("SDL_VIDEODRIVER");
        c.display ? ::setenv("DISPLAY", c.display, 1) : ::unsetenv("DISPLAY");
        // Made anew for each case and before open(), so text found later belongs to this case
        // alone.
        StandardErrorCapture standardError;
        auto opened = SdlGraphics::open();
        ASSERT_FALSE(opened) << name;
        EXPECT_TRUE(opened.error().report().starts_with("Graphics init error: ")) << name;
        if (c.message != nullptr) {
            EXPECT_EQ(opened.error().message, c.message) << name;
        }
        EXPECT_EQ(standardError.text(), "") << name;
        EXPECT_EQ(GraphicsInitError::kExitCode, 1);
    }
    ::unsetenv("SDL_VIDEODRIVER");
    // Puts DISPLAY back as it was, so later tests in the same process are not affected.
    display ? ::setenv("DISPLAY", display->c_str(), 1) : ::unsetenv("DISPLAY");
}

}  // namespace
}  // namespace graphics
