// An idle game wakes some twenty times a second for its slow looks, and an animation draws up
// to sixty frames a second. Pumping SDL looks at every event source (the display, controllers,
// the clipboard, mouse and keyboard state) and cost an idle wake more than its drawing; so on X
// the window waits on the display's socket itself and pumps SDL when the display has something
// to say, or now and then for the controllers. Kept apart because Xlib's header defines names
// (None, Bool, KeyPress) the game uses.
#pragma once

struct SDL_Window;

namespace eng {

// The X display (a Display*) the window is on; null when it is not on X.
void* X11DisplayOf(SDL_Window* window);

// Waits up to `ms` for the X display (a Display*) to send anything. True when it stayed
// silent and nothing is queued from it: there is nothing to pump.
bool X11SilentFor(void* display, int ms);

}  // namespace eng
