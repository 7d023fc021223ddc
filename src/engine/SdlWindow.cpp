#include "engine/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SdlKeys.h"
#include "engine/X11Present.h"
#include "engine/X11Wait.h"

namespace eng {
namespace {

// A direct-rendering device node is what a hardware OpenGL driver needs.
bool HasGpuDevice() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const auto name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const std::string& title, int width, int height,
                                           const Resources* resources, std::string* error) {
    // Mouse and touch each report once: no synthesised duplicates either way.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Without a GPU, OpenGL is emulated on the CPU (llvmpipe): that maps some 60 MB of driver
    // and costs more per frame than SDL's own software renderer, so take the software renderer
    // and keep SDL from presenting it through OpenGL. The environment variables still win.
    const bool software = !HasGpuDevice();
    if (software) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->resources_ = resources;
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, 270, 480);
    w->x11_ = X11DisplayOf(w->window_);
    const char* driver = SDL_getenv("SDL_RENDER_DRIVER");
    const bool drawnInSoftware = driver ? std::string_view(driver) == "software" : software;
    if (!(drawnInSoftware && w->x11_ && w->OpenPresenter()) && !w->OpenSdlRenderer()) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(w->sdl_, &info) == 0)
        log::Info("window {}x{} drawn with {}{}{}", width, height, info.name ? info.name : "?",
                  w->vsync_ ? " (vsync)" : "", w->presenter_ ? ", shown through shared memory" : "");
    w->keys_ = std::make_unique<SdlKeys>();
    return w;
}

bool SdlWindow::OpenSdlRenderer() {
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    presenter_.reset();
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl_) return false;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(sdl_, &info) != 0) info = {};
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // SDL's software renderer draws into the window's own surface, which keeps the last
    // picture; so a frame redraws only what changed and shows only those rectangles.
    UseRenderer(info.name && std::string_view(info.name) == "software", SDL_GetWindowPixelFormat(window_));
    return true;
}

void SdlWindow::UseRenderer(bool keepsPicture, uint32_t format) {
    software_ = keepsPicture;
    renderer_ = std::make_unique<SdlRenderer>(sdl_, resources_);
    renderer_->SetKeepsPicture(keepsPicture);
    if (keepsPicture) renderer_->SetTargetFormat(format);
}

bool SdlWindow::OpenPresenter() {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    auto presenter = X11Presenter::Open(window_, width, height);
    SDL_Renderer* sdl = presenter ? SDL_CreateSoftwareRenderer(presenter->Surface()) : nullptr;
    if (!sdl) return false;
    // The textures of the old renderer go with it; the new one starts with empty caches.
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    presenter_ = std::move(presenter);
    sdl_ = sdl;
    vsync_ = false;
    // The picture is ours and kept between frames, like SDL's window surface.
    UseRenderer(true, SDL_PIXELFORMAT_RGB888);
    renderer_->SetTargetSurface(presenter_->Surface());
    return true;
}

SdlWindow::~SdlWindow() {
    keys_.reset();
    renderer_.reset();  // its textures belong to the SDL renderer
    if (sdl_) SDL_DestroyRenderer(sdl_);
    presenter_.reset();  // before the window it shows
    if (window_) SDL_DestroyWindow(window_);
}

SdlWindow::Area SdlWindow::GameArea() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl_, &w, &h) != 0 || w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    w = std::max(w, 1);
    h = std::max(h, 1);
    // The screens are laid out for portrait phones: a landscape window shows a portrait column
    // rather than cutting off the top and bottom of every screen.
    int widest = int(std::lround(h * 9.0 / 16.0));
    if (w > widest) return {(w - widest) / 2, widest, h};
    return {0, w, h};
}

ScreenSize SdlWindow::DrawableSize() const {
    Area a = GameArea();
    return {a.width, a.height};
}

bool SdlWindow::Minimised() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

Vec2 SdlWindow::ToPixels(int x, int y) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (SDL_GetRendererOutputSize(sdl_, &dw, &dh) != 0) dw = ww, dh = wh;
    float kx = ww > 0 ? float(dw) / float(ww) : 1.f, ky = wh > 0 ? float(dh) / float(wh) : 1.f;
    return {float(x) * kx - float(GameArea().x), float(y) * ky};
}

bool SdlWindow::Present(const Scene& scene) {
    Area a = GameArea();
    SDL_Rect view{a.x, 0, a.width, a.height};
    SDL_Rect current{};
    SDL_RenderGetViewport(sdl_, &current);
    if (!SDL_RectEquals(&current, &view)) {
        SDL_RenderSetViewport(sdl_, &view);
        renderer_->Invalidate();
    }
    // The display may still be reading the last picture put.
    if (presenter_) presenter_->Settle();
    if (!renderer_->RenderFrame(scene)) return false;
    const auto& rects = renderer_->ChangedRects();
    if (presenter_) {
        SDL_RenderFlush(sdl_);
        const SDL_Rect all{0, 0, presenter_->Width(), presenter_->Height()};
        if (renderer_->LastFrame().whole)
            presenter_->Put(&all, 1);
        else
            presenter_->Put(rects.data(), int(rects.size()));
    } else if (software_ && !renderer_->LastFrame().whole) {
        SDL_RenderFlush(sdl_);
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
    } else {
        SDL_RenderPresent(sdl_);
    }
    keys_->OpenControllers();
    return true;
}

SdlWindow::Events SdlWindow::Pump(Engine& engine, double waitSeconds) {
    Events out;
    SDL_Event e;
    const int ms = waitSeconds > 0 ? int(std::ceil(std::min(waitSeconds, 3600.0) * 1000.0)) : 0;
    if (x11_) {
        if (!HasNews(ms)) return out;
    } else if (ms > 0) {
        // A wait that ended with no event has just looked at the queue: asking the display
        // again at once would cost another round of reading its socket on every idle wake.
        if (!SDL_WaitEventTimeout(&e, ms)) return out;
        Handle(e, engine, out);
    }
    while (SDL_PollEvent(&e)) Handle(e, engine, out);
    lastPump_ = SDL_GetTicks64();
    return out;
}

// How often SDL is pumped while the display says nothing: controllers are read by the pump, so
// often while one is plugged in; otherwise only to notice one being plugged in.
constexpr Uint64 kControllerPumpMs = 30;
constexpr Uint64 kQuietPumpMs = 1000;

bool SdlWindow::HasNews(int ms) {
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
    const Uint64 due = lastPump_ + (SDL_NumJoysticks() > 0 ? kControllerPumpMs : kQuietPumpMs);
    const Uint64 now = SDL_GetTicks64();
    if (now >= due) return true;
    if (!X11SilentFor(x11_, int(std::min<Uint64>(Uint64(ms), due - now)))) return true;
    return SDL_GetTicks64() >= due;
}

void SdlWindow::Handle(const SDL_Event& e, Engine& engine, Events& out) {
    Input& in = engine.input;
    switch (e.type) {
        case SDL_QUIT:
            out.quit = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            in.PointerDown(ToPixels(e.button.x, e.button.y));
            out.input = true;
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            in.PointerUp(ToPixels(e.button.x, e.button.y));
            out.input = true;
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            in.PointerMove(ToPixels(e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // The first finger down is the pointer; others are ignored until it lifts.
            if (e.type == SDL_FINGERDOWN && finger_ < 0) finger_ = e.tfinger.fingerId;
            if (e.tfinger.fingerId != finger_) break;
            int dw = 0, dh = 0;
            SDL_GetRendererOutputSize(sdl_, &dw, &dh);
            Vec2 p{e.tfinger.x * float(dw) - float(GameArea().x), e.tfinger.y * float(dh)};
            if (e.type == SDL_FINGERDOWN) {
                in.PointerDown(p);
                out.input = true;
            } else if (e.type == SDL_FINGERUP) {
                in.PointerUp(p);
                finger_ = -1;
                out.input = true;
            } else {
                in.PointerMove(p);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
            if (auto key = keys_->Translate(e)) {
                in.KeyPress(*key);
                out.input = true;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            in.SetPaused(true);
            out.input = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            in.SetPaused(false);
            out.input = out.redraw = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    in.SetPaused(true);
                    out.input = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    renderer_->Invalidate();
                    [[fallthrough]];
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    in.SetPaused(false);
                    out.input = out.redraw = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    // Our own picture is as large as the window was: made again at the new size,
                    // or left to SDL if that fails.
                    if (presenter_ && !OpenPresenter() && !OpenSdlRenderer()) {
                        log::Error("the window lost its renderer: {}", SDL_GetError());
                        out.quit = true;
                        break;
                    }
                    engine.SetScreen(DrawableSize());
                    renderer_->Invalidate();
                    out.redraw = true;
                    break;
                }
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                    renderer_->Invalidate();
                    out.redraw = true;
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

}  // namespace eng
