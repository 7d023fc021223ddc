#include "engine/Font.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "engine/Log.h"

namespace eng {
namespace {

bool FamilyMatches(FcPattern* font, const char* family) {
    FcChar8* got = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &got) == FcResultMatch; ++i)
        if (got && FcStrCmpIgnoreCase(got, reinterpret_cast<const FcChar8*>(family)) == 0) return true;
    return false;
}

bool CoversChinese(FcPattern* font) {
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) != FcResultMatch || !langs) return false;
    return FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) != FcLangDifferentLang;
}

FontFile FileOf(FcPattern* font) {
    FontFile f;
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch && file)
        f.path = reinterpret_cast<char*>(file);
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) f.index = index;
    return f;
}

FontFile Search(FcConfig* config) {
    FontFile found;
    // The preferred family, but only when fontconfig really has it (it always answers a match).
    for (const char* family :
         {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Sans SC", "Source Han Sans SC"}) {
        FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family));
        FcConfigSubstitute(config, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pat, &res);
        if (match && res == FcResultMatch && FamilyMatches(match, family) && CoversChinese(match))
            found = FileOf(match);
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pat);
        if (!found.path.empty()) return found;
    }
    // Any scalable font that covers Chinese.
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn:scalable=true"));
    FcObjectSet* os = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_LANG, nullptr);
    if (FcFontSet* set = FcFontList(config, pat, os)) {
        for (int i = 0; i < set->nfont && found.path.empty(); ++i) {
            FontFile f = FileOf(set->fonts[i]);
            if (!f.path.empty()) found = f;
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    return found;
}

// A private configuration, dropped after the one lookup: fontconfig's caches are large and
// the game needs nothing more from it.
FontFile Lookup() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    FontFile found = Search(config);
    FcConfigDestroy(config);
    return found;
}

// The font file mapped into memory once for the whole process. Every size opens over the same
// pages, which are shared with other programs using the font and read only as glyphs need
// them; opening through a file instead costs thousands of small seeks and reads per size
// (FreeType reads each glyph's advance two bytes at a time: 5,000 reads for the first frame).
struct MappedFont {
    const void* data = nullptr;
    size_t size = 0;
};

std::atomic<const MappedFont*> gMappedFont{nullptr};

const MappedFont& Mapped(const FontFile& f) {
    static MappedFont mapped;
    static std::once_flag once;
    std::call_once(once, [&] {
        int fd = ::open(f.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            void* p = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                mapped = {p, size_t(st.st_size)};
                gMappedFont = &mapped;
            }
        }
        ::close(fd);
    });
    return mapped;
}

TTF_Font* Open(const FontFile& f, int pixelSize) {
    const MappedFont& m = Mapped(f);
    if (!m.data) return TTF_OpenFontIndex(f.path.c_str(), pixelSize, f.index);
    SDL_RWops* rw = SDL_RWFromConstMem(m.data, int(m.size));
    return rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, f.index) : nullptr;
}

}  // namespace

void ReleaseFontPages() {
    const MappedFont* m = gMappedFont.load();
    // The mapping is never written, so its pages come back from the file (from the system's
    // cache) when FreeType reads them again.
    if (m && m->data) ::madvise(const_cast<void*>(m->data), m->size, MADV_DONTNEED);
}

const FontFile& FindCjkFont() {
    static FontFile file;
    static std::once_flag once;
    std::call_once(once, [] { file = Lookup(); });
    return file;
}

FontLibrary::FontLibrary() {
    if (TTF_Init() != 0) {
        log::Error("text is off: SDL_ttf does not start ({})", TTF_GetError());
        return;
    }
    ttfInit_ = true;
    const FontFile& f = FindCjkFont();
    if (f.path.empty()) {
        log::Error("text is off: no font with Chinese coverage found (install fonts-wqy-microhei)");
        return;
    }
    // Open one size now so a broken file shows up once, here, not on every label. It is not
    // kept: a size the screens may never use would hold some 300 kB of FreeType's tables.
    if (TTF_Font* probe = Open(f, 24)) {
        TTF_CloseFont(probe);
        ok_ = true;
    } else {
        log::Error("text is off: cannot open the font {} ({})", f.path, TTF_GetError());
    }
}

FontLibrary::~FontLibrary() {
    for (auto& weight : weights_)
        for (Sized& s : weight)
            if (s.font) TTF_CloseFont(s.font);
    if (ttfInit_) TTF_Quit();
}

TTF_Font* FontLibrary::Get(int pixelSize, bool bold) {
    if (!ok_) return nullptr;
    pixelSize = std::clamp(pixelSize, 4, 512);
    Sized* least = nullptr;
    for (Sized& s : weights_[bold ? 1 : 0]) {
        if (s.font && s.px == pixelSize) {
            s.used = ++asked_;
            return s.font;
        }
        if (!least || (least->font && (!s.font || s.used < least->used))) least = &s;
    }
    Sized& s = *least;
    if (!s.font) {
        s.font = Open(FindCjkFont(), pixelSize);
        if (!s.font) return nullptr;
        if (bold) TTF_SetFontStyle(s.font, TTF_STYLE_BOLD);
        TTF_SetFontHinting(s.font, TTF_HINTING_LIGHT);
    } else if (TTF_SetFontSize(s.font, pixelSize) != 0) {
        log::Error("text: the font cannot take the size {} px ({})", pixelSize, TTF_GetError());
        TTF_SetFontSize(s.font, s.px);
        return nullptr;
    }
    s.px = pixelSize;
    s.used = ++asked_;
    return s.font;
}

}  // namespace eng
