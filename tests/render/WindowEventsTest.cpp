// The window's events as the engine sees them, through SDL's dummy video driver (no display
// needed): a click reaches the button under it, Escape is the back key, losing focus or being
// minimised pauses the game and coming back resumes it, closing the window asks to quit.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/Engine.h"
#include "engine/SdlWindow.h"
#include "support/TestWorld.h"

namespace {

class WindowEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        // Drawn in software: nothing here needs a GPU.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        std::string error;
        window = eng::SdlWindow::Open("test", 540, 960, nullptr, &error);
        ASSERT_NE(window, nullptr) << error;
        auto& e = world.E();
        e.SetScreen(window->DrawableSize());
        auto scene = std::make_shared<eng::Scene>("S");
        e.SetScene(scene);
        e.ApplyPendingChanges();
        // The canvas is 1080 units wide on 540 pixels: this button covers pixels 200..300 × 100..200.
        button = scene->canvas->Create<eng::Button>("B", eng::Vec2{200, 200});
        button->position = eng::Vec2{2 * (250 - 270), 2 * (480 - 150)};
        button->onClick.Add([this] { ++clicks; });
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        window.reset();
        SDL_Quit();
        ::unsetenv("SDL_VIDEODRIVER");
    }
    void Push(SDL_Event e) { SDL_PushEvent(&e); }
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.windowID = 1;
        Push(e);
    }
    void WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        Push(e);
    }
    eng::SdlWindow::Events PumpAndStep() {
        auto ev = window->Pump(world.E(), 0);
        world.E().Step(1.0 / 60.0);
        return ev;
    }

    testing_support::TestWorld world;
    std::unique_ptr<eng::SdlWindow> window;
    std::shared_ptr<eng::Button> button;
    int clicks = 0;
};

TEST_F(WindowEvents, ReachTheEngine) {
    ASSERT_EQ(window->DrawableSize().width, 540);

    Mouse(SDL_MOUSEBUTTONDOWN, 250, 150);
    Mouse(SDL_MOUSEBUTTONUP, 252, 151);
    EXPECT_TRUE(PumpAndStep().input);
    world.E().Step(1.0 / 60.0);  // the release of a press in the same frame lands in the next
    EXPECT_EQ(clicks, 1) << "a click on the button";

    Mouse(SDL_MOUSEBUTTONDOWN, 400, 800);
    Mouse(SDL_MOUSEBUTTONUP, 400, 800);
    PumpAndStep();
    world.E().Step(1.0 / 60.0);
    EXPECT_EQ(clicks, 1) << "a click beside it";

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    Push(key);
    window->Pump(world.E(), 0);
    EXPECT_TRUE(world.E().input.BackPressed());
    world.E().Step(1.0 / 60.0);

    bool paused = false;
    world.E().onApplicationPause.Add([&](bool p) { paused = p; });
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PumpAndStep();
    EXPECT_TRUE(paused);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PumpAndStep();
    EXPECT_FALSE(paused);
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PumpAndStep();
    EXPECT_TRUE(paused);
    WindowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(PumpAndStep().redraw);
    EXPECT_FALSE(paused);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_TRUE(window->Pump(world.E(), 0).quit);
}

}  // namespace

TEST(WindowShape, AWideWindowShowsAPortraitColumn) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        testing_support::TestWorld world;
        std::string error;
        auto window = eng::SdlWindow::Open("wide", 960, 540, nullptr, &error);
        ASSERT_NE(window, nullptr) << error;
        eng::ScreenSize game = window->DrawableSize();
        EXPECT_EQ(game.width, 304);  // 540 × 9 / 16
        EXPECT_EQ(game.height, 540);
        // The column is centred: the window's middle is the game's middle.
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 480;
        e.button.y = 270;
        SDL_PushEvent(&e);
        window->Pump(world.E(), 0);
        EXPECT_FLOAT_EQ(world.E().input.MousePosition().x, 152);
        EXPECT_FLOAT_EQ(world.E().input.MousePosition().y, 270);
    }
    SDL_Quit();
    ::unsetenv("SDL_VIDEODRIVER");
}

namespace {

// The keyboard's and a controller's buttons as the engine's navigation keys, in order; a held
// arrow repeats, a held Enter does not press again.
TEST_F(WindowEvents, KeysAndControllerButtonsBecomeNavigationKeys) {
    auto key = [&](SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        Push(e);
    };
    auto pad = [&](Uint8 button) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = button;
        Push(e);
    };
    key(SDLK_LEFT);
    key(SDLK_LEFT, KMOD_NONE, 1);
    key(SDLK_TAB);
    key(SDLK_TAB, KMOD_LSHIFT);
    key(SDLK_SPACE);
    key(SDLK_RETURN, KMOD_NONE, 1);
    key(SDLK_a);  // not a key of the game
    pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    pad(SDL_CONTROLLER_BUTTON_A);
    pad(SDL_CONTROLLER_BUTTON_B);
    auto ev = window->Pump(world.E(), 0);
    EXPECT_TRUE(ev.input);
    using K = eng::Key;
    EXPECT_EQ(world.E().input.Keys(), (std::vector<K>{K::Left, K::Left, K::Next, K::Previous, K::Confirm,
                                                      K::Down, K::Confirm, K::Back}));
    EXPECT_TRUE(world.E().input.BackPressed()) << "B is the back key";
    EXPECT_TRUE(world.E().input.KeyboardActive());
    world.E().Step(1.0 / 60.0);
    EXPECT_TRUE(world.E().input.Keys().empty()) << "keys last one frame";
}

}  // namespace
