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
    // a font. Each weight is one font whose size this sets, so the answer is good until the
    // next call: every size open at once held some 300 kB of FreeType's tables (4-5 MB for the
    // sixteen sizes of the level screen).
    TTF_Font* Get(int pixelSize, bool bold);

  private:
    struct Weight {
        TTF_Font* font = nullptr;
        int px = 0;  // the size it is set to
    };
    bool ok_ = false;
    bool ttfInit_ = false;
    Weight weights_[2];  // regular, bold
};

}  // namespace eng
