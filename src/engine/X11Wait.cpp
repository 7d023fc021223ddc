#include "engine/X11Wait.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace eng {

void* X11DisplayOf(SDL_Window* window) {
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;
    return wm.info.x11.display;
}

bool X11SilentFor(void* display, int ms) {
    auto* d = static_cast<Display*>(display);
    // Requests still in the buffer are sent first, as SDL's wait does.
    XFlush(d);
    if (XEventsQueued(d, QueuedAlready) > 0) return false;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    return ::poll(&fd, 1, ms) == 0;
}

}  // namespace eng
