#include "engine/Font.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include "engine/Log.h"

namespace eng {
namespace {

// Sizes in use at once: a screen uses a handful; scale tweens do not change the size (the
// glyphs are scaled as geometry), so this bounds only odd layouts.
constexpr size_t kOpenFontLimit = 24;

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

// The font file is opened once for the whole process and every size reads it with pread: no
// seeks, and no stdio buffer thrown away on each of FreeType's jumps. SDL_ttf hands FreeType
// a stream that copies every table it reads, so a mapping of the file would gain nothing,
// while the glyphs read from a mapping stay in the game's resident memory (some 3 MB of the
// 5 MB file after a few screens); read this way they stay in the system's file cache only.
int FontFd(const FontFile& f) {
    static int fd = -1;
    static std::once_flag once;
    std::call_once(once, [&] { fd = ::open(f.path.c_str(), O_RDONLY | O_CLOEXEC); });
    return fd;
}

struct FontReader {
    int fd;
    Sint64 size;
    Sint64 pos = 0;
};

FontReader& ReaderOf(SDL_RWops* rw) {
    return *static_cast<FontReader*>(rw->hidden.unknown.data1);
}

Sint64 ReaderSize(SDL_RWops* rw) {
    return ReaderOf(rw).size;
}

Sint64 ReaderSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    FontReader& r = ReaderOf(rw);
    Sint64 to = whence == RW_SEEK_SET ? offset : whence == RW_SEEK_CUR ? r.pos + offset : r.size + offset;
    if (to < 0) return SDL_SetError("seek before the start of the font file");
    r.pos = to;
    return to;
}

size_t ReaderRead(SDL_RWops* rw, void* ptr, size_t size, size_t count) {
    FontReader& r = ReaderOf(rw);
    if (size == 0 || count == 0) return 0;
    size_t want = size * count, got = 0;
    while (got < want) {
        ssize_t n = ::pread(r.fd, static_cast<char*>(ptr) + got, want - got, off_t(r.pos) + off_t(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    r.pos += Sint64(got);
    return got / size;
}

size_t ReaderWrite(SDL_RWops*, const void*, size_t, size_t) {
    return 0;
}

int ReaderClose(SDL_RWops* rw) {
    delete &ReaderOf(rw);  // the file itself stays open for the other sizes
    SDL_FreeRW(rw);
    return 0;
}

SDL_RWops* FontStream(const FontFile& f) {
    int fd = FontFd(f);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size <= 0) return nullptr;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = ReaderSize;
    rw->seek = ReaderSeek;
    rw->read = ReaderRead;
    rw->write = ReaderWrite;
    rw->close = ReaderClose;
    rw->hidden.unknown.data1 = new FontReader{fd, Sint64(st.st_size)};
    return rw;
}

TTF_Font* Open(const FontFile& f, int pixelSize) {
    SDL_RWops* rw = FontStream(f);
    if (!rw) return TTF_OpenFontIndex(f.path.c_str(), pixelSize, f.index);
    return TTF_OpenFontIndexRW(rw, 1, pixelSize, f.index);
}

}  // namespace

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
    // Open one size now so a broken file shows up once, here, not on every label.
    if (TTF_Font* probe = Open(f, 24)) {
        TTF_SetFontHinting(probe, TTF_HINTING_LIGHT);
        open_.push_front({24, false, probe});
        ok_ = true;
    } else {
        log::Error("text is off: cannot open the font {} ({})", f.path, TTF_GetError());
    }
}

FontLibrary::~FontLibrary() {
    for (auto& e : open_) TTF_CloseFont(e.font);
    open_.clear();
    if (ttfInit_) TTF_Quit();
}

TTF_Font* FontLibrary::Get(int pixelSize, bool bold) {
    if (!ok_) return nullptr;
    pixelSize = std::clamp(pixelSize, 4, 512);
    for (auto it = open_.begin(); it != open_.end(); ++it) {
        if (it->size == pixelSize && it->bold == bold) {
            if (it != open_.begin()) open_.splice(open_.begin(), open_, it);
            return open_.front().font;
        }
    }
    const FontFile& f = FindCjkFont();
    TTF_Font* font = Open(f, pixelSize);
    if (!font) return nullptr;
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    open_.push_front({pixelSize, bold, font});
    while (open_.size() > kOpenFontLimit) {
        TTF_CloseFont(open_.back().font);
        open_.pop_back();
    }
    return font;
}

}  // namespace eng
