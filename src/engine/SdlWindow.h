// The game window: a resizable, high-DPI aware SDL window with its renderer, and the
// translation of SDL's events into the engine's input (pointer, navigation keys, back key, pause and resume,
// resize, close). The app's frame loop owns one; the engine never sees SDL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Camera.h"
#include "engine/SdlRenderer.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace eng {

class Engine;
class Resources;
class SdlKeys;
class X11Presenter;

class SdlWindow {
  public:
    // Opens the window (SDL video must be initialised). Null, with `error` set, on failure.
    static std::unique_ptr<SdlWindow> Open(const std::string& title, int width, int height,
                                           const Resources* resources, std::string* error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // What the events of one pump asked for.
    struct Events {
        bool quit = false;    // the window was closed
        bool redraw = false;  // exposed or resized: the picture must be drawn again
        bool input = false;   // a press, release, key or pause change reached the engine
    };
    // Hands every pending event to the engine; first waits up to `waitSeconds` for one when
    // that is above zero (the idle game sleeps here).
    Events Pump(Engine& engine, double waitSeconds);

    // The size of the game's picture in pixels: the window's drawable area (larger than the
    // window on high-DPI screens), narrowed to portrait when the window is wider than 9:16.
    ScreenSize DrawableSize() const;
    bool Minimised() const;
    // Draws what changed in the scene since the last frame and shows it; false when nothing
    // had changed (nothing drawn, nothing shown).
    bool Present(const Scene& scene);
    // On waking: the memory the next frame's drawing reads starts coming back into the caches
    // while the frame is stepped (SdlRenderer::Prefetch).
    void Prefetch() const { renderer_->Prefetch(); }
    SdlRenderer& Renderer() { return *renderer_; }
    bool VSync() const { return vsync_; }
    // The picture is drawn into shared memory of our own and put on the X display from there.
    bool SharedMemory() const { return presenter_ != nullptr; }

  private:
    SdlWindow() = default;
    void Handle(const SDL_Event& e, Engine& engine, Events& out);
    Vec2 ToPixels(int x, int y) const;
    // Where the game's picture sits in the drawable area: all of it, or a centred portrait
    // column with the scene's background on both sides.
    struct Area {
        int x, width, height;
    };
    Area GameArea() const;
    // On X the window waits on the display's socket itself (see X11Wait.h): true when SDL must
    // be pumped, after waiting up to `ms` for the display to say something.
    bool HasNews(int ms);
    // Draws into a picture of our own shown on the X display (X11Present.h); false when that
    // is not to be had, and SDL's renderer for the window is used instead.
    bool OpenPresenter();
    // SDL's renderer for the window, accelerated when it can be.
    bool OpenSdlRenderer();
    // The game's renderer over sdl_, fresh; drawing only what changed when the picture is
    // kept between frames, then in `format`.
    void UseRenderer(bool keepsPicture, uint32_t format);

    const Resources* resources_ = nullptr;
    std::unique_ptr<X11Presenter> presenter_;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    bool vsync_ = false;
    bool software_ = false;
    long long finger_ = -1;          // the touch that acts as the pointer
    std::unique_ptr<SdlKeys> keys_;  // keyboard and controllers as navigation keys
    void* x11_ = nullptr;            // the X display the window is on, when it is on X
    uint64_t lastPump_ = 0;          // SDL's ticks when SDL was last pumped
};

}  // namespace eng
