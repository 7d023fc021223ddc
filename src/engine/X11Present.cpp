#include "engine/X11Present.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

#include "engine/Log.h"

namespace eng {
namespace {

// How long the next drawing waits for the display to finish reading the last picture. It has
// always finished a frame later; a display that stays silent this long is stuck or gone, and
// drawing on is better than hanging the game.
constexpr int kSettleMs = 100;

// Shared memory reaches only a display on this machine.
bool IsLocal(const char* name) {
    return name && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
}

// A display that refuses to attach the memory answers with an X error, which Xlib's own
// handler turns into the end of the process. Errors on our connection are noted while it
// attaches; any other display's go to the handler that was there before.
Display* gAttaching = nullptr;
bool gRefused = false;
XErrorHandler gBefore = nullptr;
int NoteRefusal(Display* display, XErrorEvent* error) {
    if (display == gAttaching) {
        gRefused = true;
        return 0;
    }
    return gBefore ? gBefore(display, error) : 0;
}

}  // namespace

struct X11Presenter::X {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XShmSegmentInfo shm{};
    XImage* image = nullptr;
    bool attached = false;
    int completion = 0;    // the event type of a completion notice
    bool pending = false;  // a put whose notice has not come yet
    SDL_Surface* surface = nullptr;

    ~X() {
        if (surface) SDL_FreeSurface(surface);
        if (display && pending) {
            XEvent e;
            XSync(display, False);
            while (XCheckTypedEvent(display, completion, &e)) {
            }
        }
        if (attached) XShmDetach(display, &shm);
        if (image) {
            image->data = nullptr;  // the memory is ours, not Xlib's to free
            XDestroyImage(image);
        }
        if (shm.shmaddr && shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm.shmaddr);
        if (gc) XFreeGC(display, gc);
        if (display) XCloseDisplay(display);
    }
};

X11Presenter::X11Presenter(std::unique_ptr<X> x) : x_(std::move(x)) {}
X11Presenter::~X11Presenter() = default;

std::unique_ptr<X11Presenter> X11Presenter::Open(SDL_Window* window, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;
    const char* name = XDisplayString(wm.info.x11.display);
    if (!IsLocal(name)) return nullptr;
    auto x = std::make_unique<X>();
    x->display = XOpenDisplay(name);
    if (!x->display || !XShmQueryExtension(x->display)) return nullptr;
    x->window = wm.info.x11.window;
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(x->display, x->window, &attrs) || !attrs.visual) return nullptr;
    const Visual* v = attrs.visual;
    if (attrs.depth != 24 || v->red_mask != 0xff0000 || v->green_mask != 0xff00 || v->blue_mask != 0xff)
        return nullptr;
    x->image = XShmCreateImage(x->display, attrs.visual, unsigned(attrs.depth), ZPixmap, nullptr, &x->shm,
                               unsigned(width), unsigned(height));
    if (!x->image || x->image->bits_per_pixel != 32 || x->image->byte_order != LSBFirst) return nullptr;
    const size_t bytes = size_t(x->image->bytes_per_line) * size_t(height);
    // Readable and writable by this user only.
    x->shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (x->shm.shmid < 0) return nullptr;
    x->shm.shmaddr = static_cast<char*>(shmat(x->shm.shmid, nullptr, 0));
    if (x->shm.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(x->shm.shmid, IPC_RMID, nullptr);
        return nullptr;
    }
    x->image->data = x->shm.shmaddr;
    x->shm.readOnly = False;
    gAttaching = x->display;
    gRefused = false;
    gBefore = XSetErrorHandler(NoteRefusal);
    const bool asked = XShmAttach(x->display, &x->shm);
    XSync(x->display, False);
    XSetErrorHandler(gBefore);
    gAttaching = nullptr;
    // Marked for removal at once: the segment goes with its last user, even a killed game.
    shmctl(x->shm.shmid, IPC_RMID, nullptr);
    if (!asked || gRefused) {
        log::Info("the display refused shared memory; the window is shown through SDL");
        return nullptr;
    }
    x->attached = true;
    x->gc = XCreateGC(x->display, x->window, 0, nullptr);
    if (!x->gc) return nullptr;
    x->completion = XShmGetEventBase(x->display) + ShmCompletion;
    x->surface = SDL_CreateRGBSurfaceWithFormatFrom(x->shm.shmaddr, width, height, 32,
                                                    x->image->bytes_per_line, SDL_PIXELFORMAT_RGB888);
    if (!x->surface) return nullptr;
    return std::unique_ptr<X11Presenter>(new X11Presenter(std::move(x)));
}

SDL_Surface* X11Presenter::Surface() const {
    return x_->surface;
}
int X11Presenter::Width() const {
    return x_->surface->w;
}
int X11Presenter::Height() const {
    return x_->surface->h;
}

bool X11Presenter::Settle() {
    if (!x_->pending) return true;
    XEvent e;
    const Uint64 until = SDL_GetTicks64() + kSettleMs;
    for (;;) {
        if (XCheckTypedEvent(x_->display, x_->completion, &e)) break;
        const Uint64 now = SDL_GetTicks64();
        if (now >= until) {
            x_->pending = false;
            log::Warn("the display did not finish reading the last picture in {} ms", kSettleMs);
            return false;
        }
        pollfd fd{ConnectionNumber(x_->display), POLLIN, 0};
        ::poll(&fd, 1, int(until - now));
    }
    x_->pending = false;
    return true;
}

void X11Presenter::Put(const SDL_Rect* rects, int count) {
    const SDL_Rect all{0, 0, x_->surface->w, x_->surface->h};
    // Requests are carried out in order: the notice of the last put says all of them are read.
    int last = -1;
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        if (SDL_IntersectRect(&rects[i], &all, &r)) last = i;
    }
    for (int i = 0; i <= last; ++i) {
        SDL_Rect r;
        if (!SDL_IntersectRect(&rects[i], &all, &r)) continue;
        XShmPutImage(x_->display, x_->window, x_->gc, x_->image, r.x, r.y, r.x, r.y, unsigned(r.w),
                     unsigned(r.h), i == last ? True : False);
    }
    if (last < 0) return;
    XFlush(x_->display);
    x_->pending = true;
}

}  // namespace eng
