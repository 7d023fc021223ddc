// Shows the software-drawn picture in a window on a local X display without waiting for the
// display on every frame. SDL puts its window surface with MIT-SHM and then asks the display for
// a reply (XSync), so each frame sleeps until the display has read the picture and wakes again:
// on an idle game that round trip cost about as much as drawing the blink. Here the picture is
// drawn into shared memory of our own, put with a completion notice on a display connection of
// our own, and the notice is collected only before the next drawing touches that memory, long
// after the display has sent it. Kept apart because Xlib's header defines names (None, Bool)
// the game uses.
#pragma once

#include <memory>

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;

namespace eng {

class X11Presenter {
  public:
    // A presenter for `window` at width x height pixels; null when the window is not on a local
    // X display with MIT-SHM and a 24-bit true-colour visual, or when the display refuses the
    // shared memory (the caller then shows the picture through SDL).
    static std::unique_ptr<X11Presenter> Open(SDL_Window* window, int width, int height);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // The picture to draw into, in SDL_PIXELFORMAT_RGB888, as large as the window was.
    SDL_Surface* Surface() const;
    int Width() const;
    int Height() const;
    // Returns once the display has read everything put so far, so the picture may be drawn on;
    // false when it did not say so in time (the picture is then drawn on anyway).
    bool Settle();
    // Shows these rectangles of the picture in the window (clipped to the picture).
    void Put(const SDL_Rect* rects, int count);

  private:
    struct X;
    explicit X11Presenter(std::unique_ptr<X> x);
    std::unique_ptr<X> x_;
};

}  // namespace eng
