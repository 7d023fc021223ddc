// The game's typeface: a font that covers Chinese, found through fontconfig ("WenQuanYi Micro
// Hei" first, then any font with Chinese coverage), opened by SDL_ttf once per weight and set
// to the pixel size each text asks for. Each SDL renderer owns one; without a usable font it
// logs one error and every lookup answers null, so the game runs on without text instead of
// failing.
#pragma once

#include <string>
#include <utility>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace eng {

struct FontFile {
    std::string path;
    int index = 0;  // face inside a collection (.ttc)
};

// The font file to use, looked up once per process; empty path when there is none.
const FontFile& FindCjkFont();

// Hands the pages of the mapped font file back to the system: the glyphs FreeType has read
// would otherwise stay in the game's resident memory (some 3 MB of the 5 MB file after a few
// screens). They are read again from the system's file cache when needed. The window's frame
// loop calls it with its periodic release of free memory.
void ReleaseFontPages();

class FontLibrary {
  public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    bool Ok() const { return ok_; }
    // The font at a pixel size (clamped to 4..512), bold synthesised when asked; null without
    // a font. The answer is good until the next call. Every size open at once held some 300 kB
    // of FreeType's tables (4-5 MB for the sixteen sizes of the level screen), so each weight
    // keeps a few fonts and sets the least recently used one to a size it has none at. A font
    // set to another size loses the glyphs it had cached: with a single font per weight, the
    // score's numbers lost theirs to every floating score in between.
    TTF_Font* Get(int pixelSize, bool bold);

  private:
    struct Sized {
        TTF_Font* font = nullptr;
        int px = 0;              // the size it is set to
        unsigned long used = 0;  // when it was last asked for
    };
    static constexpr int kSizesKept = 2;
    bool ok_ = false;
    bool ttfInit_ = false;
    Sized weights_[2][kSizesKept];  // regular, bold
    unsigned long asked_ = 0;
};

}  // namespace eng
