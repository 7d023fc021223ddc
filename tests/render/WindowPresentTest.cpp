// The window on a real X display (a private Xvfb): the picture drawn in shared memory of our own
// reaches the window whole on the first frame and, after a move, in the changed rectangles only,
// so the window shows what a fresh drawing of the scene shows. Read back from the display.
#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>

#include "engine/Engine.h"
#include "engine/SdlRenderer.h"
#include "engine/SdlWindow.h"
#include "support/TestWorld.h"

// Last: Xlib's header (SDL_syswm.h includes it too) defines names (None, Bool) that the headers
// above use.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// SDL's X11 video talks to D-Bus (the screensaver, input methods), and libdbus keeps a
// connection's buffers for the life of the process on purpose; LeakSanitizer is told so.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

// An Xvfb on a display number it picks itself; stopped with the fixture.
class PrivateDisplay {
  public:
    PrivateDisplay() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            // -noreset: a server resets when its last client leaves (SDL's first look at the
            // display does), writes its number again to the closed pipe, and dies of it.
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", "900x1000x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // The server writes its number and the line's end in two writes, and dies when the
        // second finds the pipe closed: so the whole line is read before the pipe is let go.
        std::string line;
        pollfd p{fds[0], POLLIN, 0};
        char buf[16];
        ssize_t got = 0;
        while (pid_ > 0 && line.find('\n') == std::string::npos && ::poll(&p, 1, 10000) == 1 &&
               (got = ::read(fds[0], buf, sizeof buf)) > 0)
            line.append(buf, size_t(got));
        if (const size_t end = line.find('\n'); end != std::string::npos)
            name_.assign(1, ':').append(line, 0, end);
        ::close(fds[0]);
    }
    ~PrivateDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Name() const { return name_; }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

class WindowPresent : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
        display_ = std::make_unique<PrivateDisplay>();
        ASSERT_FALSE(display_->Name().empty()) << "Xvfb did not start";
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::setenv("DISPLAY", display_->Name().c_str(), 1);
        ::unsetenv("SDL_RENDER_DRIVER");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        std::string error;
        window_ = eng::SdlWindow::Open("test", windowWidth_, 960, nullptr, &error);
        ASSERT_NE(window_, nullptr) << error;
        reader_ = XOpenDisplay(display_->Name().c_str());
        ASSERT_NE(reader_, nullptr);
    }
    void TearDown() override {
        if (reader_) XCloseDisplay(reader_);
        window_.reset();
        SDL_Quit();
        ::unsetenv("SDL_VIDEODRIVER");
    }
    // Columns [left, left + width) of the window as the display holds them (null if unreadable);
    // the caller destroys the image.
    XImage* Shown(int left, int width) {
        SDL_SysWMinfo wm;
        SDL_VERSION(&wm.version);
        if (!SDL_GetWindowWMInfo(SDL_GetWindowFromID(1), &wm)) return nullptr;
        return XGetImage(reader_, wm.info.x11.window, left, 0, width, 960, AllPlanes, ZPixmap);
    }
    // The window's pixels as the display holds them, against a fresh drawing of the scene: the
    // largest difference of a channel and how many pixels differ by more than a rounding.
    std::pair<int, int> ShownAgainst(const eng::Scene& scene) {
        // A frame with nothing new returns once the display has read every picture put.
        EXPECT_FALSE(window_->Present(scene));
        auto fresh = eng::RenderSnapshot(scene, nullptr);
        EXPECT_TRUE(fresh.has_value());
        // A window wider than 9:16 shows the game in a centred column.
        XImage* image = Shown((windowWidth_ - 540) / 2, 540);
        EXPECT_NE(image, nullptr);
        if (!image || !fresh) return {255, 540 * 960};
        int worst = 0, off = 0;
        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 540; ++x) {
                const unsigned long shown = XGetPixel(image, x, y);
                const uint32_t want = fresh->At(x, y);
                int d = 0;
                for (int shift : {16, 8, 0})
                    d = std::max(d, std::abs(int((shown >> shift) & 0xff) - int((want >> shift) & 0xff)));
                worst = std::max(worst, d);
                off += d > 3;
            }
        XDestroyImage(image);
        return {worst, off};
    }

    // A tile moved about: the picture put first, then six frames that each redraw only where it was
    // and is. The display must show what a fresh drawing shows.
    void MoveATileAbout() {
        ASSERT_TRUE(window_->SharedMemory()) << "a local Xvfb takes the shared memory";
        testing_support::TestWorld world;
        auto& engine = world.E();
        engine.SetScreen(window_->DrawableSize());
        auto scene = std::make_shared<eng::Scene>("S");
        scene->canvas->referenceResolution = {540, 960};
        scene->background = eng::Color::Hex(0x102030);
        auto tile = scene->canvas->Create<eng::Sprite>("T", eng::Shape::RoundRect, eng::Vec2{60, 60},
                                                       eng::Color::Hex(0xe5484d));
        auto label = scene->canvas->Create<eng::Label>("L", "消除方块", 40, eng::Color::Hex(0xffe66b));
        label->position = {0, 300};
        engine.SetScene(scene);
        engine.ApplyPendingChanges();
        // What is put before the window is mapped is lost; its first exposure asks for it again.
        bool exposed = false;
        for (int i = 0; i < 500 && !exposed; ++i) exposed = window_->Pump(engine, 0.01).redraw;
        ASSERT_TRUE(exposed) << "the window was never shown";
        window_->Present(*scene);
        auto [worst, off] = ShownAgainst(*scene);
        EXPECT_EQ(off, 0) << "first picture; worst " << worst;

        for (int f = 1; f <= 6; ++f) {
            tile->position = {-200.f + 70.f * float(f), -100.f + 15.f * float(f)};
            ASSERT_TRUE(window_->Present(*scene)) << "frame " << f;
            EXPECT_FALSE(window_->Renderer().LastFrame().whole) << "frame " << f << " redraws only the tile";
        }
        std::tie(worst, off) = ShownAgainst(*scene);
        EXPECT_EQ(off, 0) << "after the moves; worst " << worst;
    }

    int windowWidth_ = 540;
    std::unique_ptr<PrivateDisplay> display_;
    std::unique_ptr<eng::SdlWindow> window_;
    Display* reader_ = nullptr;
};

class WideWindowPresent : public WindowPresent {
  protected:
    WideWindowPresent() { windowWidth_ = 800; }
};

}  // namespace

TEST_F(WindowPresent, TheDisplayShowsWhatWasDrawnWholeThenOnlyWhereItChanged) {
    MoveATileAbout();
}

// The game's column stands 130 pixels in: what a frame redraws is cleared and drawn there, and
// the bars at both sides keep the background.
TEST_F(WideWindowPresent, TheColumnIsRedrawnWhereItStands) {
    MoveATileAbout();
    XImage* image = Shown(0, 800);
    ASSERT_NE(image, nullptr);
    for (int x : {0, 129, 670, 799})
        for (int y : {0, 380, 959}) EXPECT_EQ(XGetPixel(image, x, y) & 0xffffff, 0x102030u) << x << "," << y;
    XDestroyImage(image);
}
