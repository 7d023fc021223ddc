#include "engine/SdlRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/PngLoad.h"
#include "engine/Resources.h"
#include "engine/RichText.h"
#include "engine/Scene.h"

namespace eng {
namespace {

// Bounds of the caches: a screen shows a few hundred texts at most; countdowns and scores make
// new ones every second, which push the oldest out.
constexpr size_t kTextTextureLimit = 384;
constexpr size_t kTextBytesLimit = 3u << 19;
constexpr size_t kLayoutLimit = 768;
// Shape looks: a screen's worth of tiles, panels and icons fits many times over; the bound
// keeps a long session of animations from growing the memory.
constexpr size_t kShapeLimit = 2048;
constexpr size_t kShapeBytesLimit = 5u << 19;
// A look larger than this (or a degenerate mesh) is drawn directly, not kept.
constexpr int kShapeMaxSide = 2048;
// Ready-coloured copies of tinted textures: the tiles' colours, the blink's steps and a slow
// turn's steps of a screen fit with room to spare (a bound they outgrow makes them again and
// again). Small copies are drawn modulated: making one costs a switch of the target, more than
// modulating a burst piece or a short text ever costs.
constexpr size_t kTintedLimit = 1024;
constexpr size_t kTintedBytesLimit = 5u << 19;
constexpr int kTintedMinPixels = 1024;
// Pictures and texts scaled once to the size they are drawn at: a screen's icons, and the
// sizes of a label's pop-in passing through.
constexpr size_t kScaledLimit = 256;
constexpr size_t kScaledBytesLimit = 1u << 19;
// Looks larger than this are not cut to what they cover (a full-screen dim covers it all).
constexpr int kCropMaxPixels = 1 << 18;
// Copies put down opaque over the bare background are kept up to this size, and looked for
// among the first items of a rectangle only.
constexpr int kFlatMaxPixels = 1 << 16;
constexpr size_t kBareCheckItems = 512;
// At most this many copies lying on a flat copy are put into its texture.
constexpr uint32_t kMaxFolded = 8;
// More changed rectangles than this are drawn as their common bounds.
constexpr size_t kMaxRects = 32;
// Two changed rectangles merge when their bounds add at most this many pixels to their area (a
// rectangle's pass over the list costs about as much as blending these).
constexpr long long kMergeSlack = 1024;

uint32_t TintOf(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | a;
}

// A hash of the bytes of an item, a word at a time: every item of every frame is hashed.
uint64_t Mix(uint64_t h, const void* data, size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    auto step = [&h](uint64_t v) {
        h = (h ^ v) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    };
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t v;
        std::memcpy(&v, p + i, 8);
        step(v);
    }
    if (i < n) {
        uint64_t v = 0;
        std::memcpy(&v, p + i, n - i);
        step(v ^ (uint64_t(n - i) << 56));
    }
    return h;
}
constexpr uint64_t kHashStart = 0xcbf29ce484222325ull;

// Rounds half away from zero, as std::lround does, without the call into libm that every item
// of every frame paid several times: a float plus or minus one half is exact in a double, so
// truncating it gives the same integer. For values well inside an int's range.
int RoundToInt(double v) {
    return v >= 0 ? int(v + 0.5) : -int(0.5 - v);
}

SDL_Color ToSdl(Color c) {
    // NaN and anything below zero give 0.
    auto ch = [](float v) { return Uint8(RoundToInt(v > 0 ? std::min(v, 1.f) * 255.f : 0.f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// Keeps a cache's list within its bounds (`over`), dropping from the back. Hits only mark
// their entry (`used`): moving it to the front would touch its neighbours, a cache miss or two
// for every item of a frame drawn after the game slept. An entry marked since the bound last
// passed it goes round to the front once more instead. The first `keep` entries always stay.
// Entries `pinned` are never dropped: the list may stay over its bound by them.
template <class Entry, class Used, class Over, class Drop, class Pinned>
void Bound(std::list<Entry>& lru, size_t keep, Used used, Over over, Drop drop, Pinned pinned) {
    for (size_t spared = 0; lru.size() > keep && over();) {
        Entry& last = lru.back();
        if (pinned(last)) {
            if (spared >= lru.size()) break;
            lru.splice(lru.begin(), lru, std::prev(lru.end()));
            ++spared;
        } else if (used(last) && spared < lru.size()) {
            used(last) = false;
            lru.splice(lru.begin(), lru, std::prev(lru.end()));
            ++spared;
        } else {
            drop(last);
            lru.pop_back();
        }
    }
}
template <class Entry, class Used, class Over, class Drop>
void Bound(std::list<Entry>& lru, size_t keep, Used used, Over over, Drop drop) {
    Bound(lru, keep, used, over, drop, [](const Entry&) { return false; });
}

// Whether `key` was seen in a frame before `frame`, and so holds (it is then forgotten);
// otherwise it is noted as seen in this one. Fades, colour tweens and pop-ins bring new keys
// every frame, so the candidates are forgotten in bulk past `limit` rather than one by one.
template <class Seen>
bool SeenBefore(Seen& seen, const typename Seen::key_type& key, uint64_t frame, size_t limit) {
    auto found = seen.find(key);
    if (found == seen.end()) {
        if (seen.size() >= limit) seen.clear();
        seen.emplace(key, frame);
        return false;
    }
    if (found->second == frame) return false;
    seen.erase(found);
    return true;
}

// ---- breaking text into pieces that lines may wrap between ----

size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xe) return 3;
    if ((lead >> 3) == 0x1e) return 4;
    return 1;  // a stray byte: taken alone
}

enum class TokenKind { Word, Space, Newline };
struct Token {
    std::string_view text;
    TokenKind kind;
};

// Punctuation that closes what comes before it: a line never starts with it, so it stays with
// the character in front (a caption's final "，" does not wrap onto a line of its own).
bool ClosesBefore(std::string_view ch) {
    static constexpr std::string_view kClosing[] = {"，", "。", "！", "？", "、", "；", "：", "）",
                                                    "》", "」", "』", "】", "”",  "’",  "…"};
    for (auto c : kClosing)
        if (ch == c) return true;
    return false;
}

// Latin words stay whole; every Chinese character (anything outside ASCII) may start a line,
// except closing punctuation.
std::vector<Token> Tokenise(std::string_view s) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char ch = static_cast<unsigned char>(s[i]);
        if (ch == '\r') {  // Windows line ends in authored texts: the '\n' does the work
            ++i;
        } else if (ch == '\n') {
            out.push_back({s.substr(i, 1), TokenKind::Newline});
            ++i;
        } else if (ch == ' ' || ch == '\t') {
            size_t j = i;
            while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
            out.push_back({s.substr(i, j - i), TokenKind::Space});
            i = j;
        } else if (ch < 0x80) {
            size_t j = i;
            while (j < s.size() && static_cast<unsigned char>(s[j]) < 0x80 && s[j] != ' ' && s[j] != '\t' &&
                   s[j] != '\n' && s[j] != '\r')
                ++j;
            out.push_back({s.substr(i, j - i), TokenKind::Word});
            i = j;
        } else {
            size_t n = std::min(Utf8Length(ch), s.size() - i);
            const std::string_view c = s.substr(i, n);
            if (ClosesBefore(c) && !out.empty() && out.back().kind == TokenKind::Word)
                out.back().text = std::string_view(out.back().text.data(), out.back().text.size() + n);
            else
                out.push_back({c, TokenKind::Word});
            i += n;
        }
    }
    return out;
}

int TextWidth(TTF_Font* f, std::string_view text) {
    int w = 0, h = 0;
    std::string s(text);
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* target, const Resources* resources)
    : r_(target), resources_(resources) {}

SdlRenderer::~SdlRenderer() {
    for (auto& t : textLru_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [path, pic] : pictures_)
        if (pic.texture) SDL_DestroyTexture(pic.texture);
    for (auto* looks : {&shapeLru_, &freshShapes_})
        for (auto& [look, shape] : *looks) {
            if (shape.texture) SDL_DestroyTexture(shape.texture);
            if (shape.coloured) SDL_DestroyTexture(shape.coloured);
        }
    for (auto& [key, tinted] : tintedLru_) SDL_DestroyTexture(tinted.texture);
    for (auto& [key, scaled] : scaledLru_) SDL_DestroyTexture(scaled.texture);
    for (auto* tex : retired_) SDL_DestroyTexture(tex);
}

void SdlRenderer::DisplayList::Clear() {
    items.clear();
    vertices.clear();
    indices.clear();
}

// ---- the frame's list ----

void SdlRenderer::AddCopy(SDL_Texture* tex, uint64_t id, int x, int y, int w, int h, Color tint) {
    SDL_Color c = ToSdl(tint);
    if (c.a == 0 || w <= 0 || h <= 0) return;
    Item it;
    it.texture = tex;
    it.id = id;
    it.copy = true;
    it.dst[0] = x, it.dst[1] = y, it.dst[2] = w, it.dst[3] = h;
    it.tint[0] = c.r, it.tint[1] = c.g, it.tint[2] = c.b, it.tint[3] = c.a;
    it.bounds[0] = x, it.bounds[1] = y, it.bounds[2] = x + w, it.bounds[3] = y + h;
    uint64_t h64 = Mix(kHashStart, &id, sizeof id);
    h64 = Mix(h64, it.dst, sizeof it.dst);
    it.hash = Mix(h64, it.tint, sizeof it.tint);
    frame_.items.push_back(it);
}

void SdlRenderer::AddMesh(SDL_Texture* tex, uint64_t id, std::span<const SDL_Vertex> v,
                          std::span<const int> idx) {
    if (v.empty() || idx.empty()) return;
    Item it;
    it.texture = tex;
    it.firstVertex = uint32_t(frame_.vertices.size());
    it.vertexCount = uint32_t(v.size());
    it.firstIndex = uint32_t(frame_.indices.size());
    it.indexCount = uint32_t(idx.size());
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    bool visible = false;
    for (auto& x : v) {
        x0 = std::min(x0, x.position.x), y0 = std::min(y0, x.position.y);
        x1 = std::max(x1, x.position.x), y1 = std::max(y1, x.position.y);
        visible |= x.color.a > 0;
    }
    if (!visible || !(x1 >= x0) || !(y1 >= y0)) return;
    // Generous by a pixel: the rasteriser may touch the pixel an edge ends in.
    auto clampInt = [](float f) { return int(std::clamp(f, -1e6f, 1e6f)); };
    it.bounds[0] = clampInt(std::floor(x0)) - 1, it.bounds[1] = clampInt(std::floor(y0)) - 1;
    it.bounds[2] = clampInt(std::ceil(x1)) + 2, it.bounds[3] = clampInt(std::ceil(y1)) + 2;
    frame_.vertices.insert(frame_.vertices.end(), v.begin(), v.end());
    frame_.indices.insert(frame_.indices.end(), idx.begin(), idx.end());
    uint64_t h64 = Mix(kHashStart, &id, sizeof id);
    h64 = Mix(h64, v.data(), v.size_bytes());
    it.hash = Mix(h64, idx.data(), idx.size_bytes());
    frame_.items.push_back(it);
}

void SdlRenderer::DrawItem(const Item& it, bool bare) {
    ++stats_.drawCalls;
    if (bare && it.flat) {
        ++stats_.flatDrawn;
        stats_.flatFolded += it.folded;
    } else if (it.tinted)
        ++stats_.tintedDrawn;
    Put(it, bare);
}

void SdlRenderer::Put(const Item& it, bool bare) {
    if (bare && it.flat) {
        SDL_Rect dst{it.dst[0], it.dst[1], it.dst[2], it.dst[3]};
        SDL_RenderCopy(r_, it.flat, nullptr, &dst);
        return;
    }
    if (it.tinted) {
        SDL_Rect dst{it.dst[0], it.dst[1], it.dst[2], it.dst[3]};
        SDL_RenderCopy(r_, it.tinted, nullptr, &dst);
        return;
    }
    if (it.copy) {
        SDL_SetTextureColorMod(it.texture, it.tint[0], it.tint[1], it.tint[2]);
        SDL_SetTextureAlphaMod(it.texture, it.tint[3]);
        SDL_Rect dst{it.dst[0], it.dst[1], it.dst[2], it.dst[3]};
        SDL_RenderCopy(r_, it.texture, nullptr, &dst);
        return;
    }
    if (it.texture) {
        SDL_SetTextureColorMod(it.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(it.texture, 255);
    }
    SDL_RenderGeometry(r_, it.texture, frame_.vertices.data() + it.firstVertex, int(it.vertexCount),
                       frame_.indices.data() + it.firstIndex, int(it.indexCount));
}

// A tinted copy about to be drawn takes its ready-coloured texture, made now if this texture
// was drawn in this tint in an earlier frame.
void SdlRenderer::PrepareTinted(Item& it) {
    const uint32_t tint = TintOf(it.tint[0], it.tint[1], it.tint[2], it.tint[3]);
    if (!it.copy || tint == 0xffffffffu) return;
    it.tinted = Ready({it.id, tint}, it, &SdlRenderer::MakeTinted);
}

// A copy about to be drawn on the bare background takes its texture blended over it, made now
// if it was drawn so in an earlier frame. Large panels are left to the blitter: their copies
// would crowd the tiles' out of the cache.
//
// The copies drawn right after it and lying wholly on it (a tile's symbol, a button's caption)
// go into that texture too, so the pile is one opaque copy instead of a copy and a blend per
// piece. Nothing can come between them anywhere on it, so the texture shows what drawing them
// one by one shows, wherever the pile is clipped. Its key holds each piece's look, tint and
// place on the copy: a falling tile takes its texture along to every row.
void SdlRenderer::PrepareFlat(size_t index) {
    Item& it = frame_.items[index];
    if (!it.copy || it.flat || it.dst[2] * it.dst[3] > kFlatMaxPixels) return;
    uint64_t look = Mix(kHashStart, &it.id, sizeof it.id);
    uint32_t folded = 0;
    for (size_t i = index + 1; i < frame_.items.size() && folded < kMaxFolded; ++i, ++folded) {
        Item& on = frame_.items[i];
        if (!on.copy || on.dst[0] < it.dst[0] || on.dst[1] < it.dst[1] ||
            on.dst[0] + on.dst[2] > it.dst[0] + it.dst[2] || on.dst[1] + on.dst[3] > it.dst[1] + it.dst[3])
            break;
        if (!on.prepared) PrepareTinted(on);
        on.prepared = true;
        const int piece[6] = {on.dst[0] - it.dst[0],
                              on.dst[1] - it.dst[1],
                              on.dst[2],
                              on.dst[3],
                              int(TintOf(on.tint[0], on.tint[1], on.tint[2], on.tint[3])),
                              on.tinted != nullptr};
        look = Mix(Mix(look, &on.id, sizeof on.id), piece, sizeof piece);
    }
    it.folded = folded;
    if (folded == 0) look = it.id;
    const uint32_t tint = TintOf(it.tint[0], it.tint[1], it.tint[2], it.tint[3]);
    it.flat = Ready({look, tint, frame_.background | 0xff000000u}, it, &SdlRenderer::MakeFlat);
    if (!it.flat) it.folded = 0;
}

SDL_Texture* SdlRenderer::Ready(const TintKey& key, const Item& it,
                                SDL_Texture* (SdlRenderer::*make)(const Item&)) {
    if (auto found = tintedIndex_.find(key); found != tintedIndex_.end()) {
        Tinted& kept = Hit(found).second;
        kept.used = true;
        return kept.texture;
    }
    // (A shape rasterised in its tint alongside its white coverage is found above, whatever
    // its size.)
    if (it.dst[2] * it.dst[3] < kTintedMinPixels) return nullptr;
    if (!SeenBefore(tintSeen_, key, drawnFrames_, 4 * kTintedLimit)) return nullptr;
    SDL_Texture* tex = (this->*make)(it);
    if (tex) KeepTinted(key, tex, size_t(it.dst[2]) * size_t(it.dst[3]) * 4);
    return tex;
}

void SdlRenderer::KeepTinted(TintKey key, SDL_Texture* tex, size_t bytes) {
    ++(key.under ? stats_.flatMade : stats_.tintedMade);
    tintedLru_.emplace_front(key, Tinted{tex, bytes});
    tintedIndex_[key] = tintedLru_.begin();
    tintedBytes_ += bytes;
}

SDL_Texture* SdlRenderer::NewTarget(uint32_t format, int w, int h, SDL_Color clear, SDL_Texture*& before) {
    SDL_Texture* tex = SDL_CreateTexture(r_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!tex) return nullptr;
    before = SDL_GetRenderTarget(r_);
    if (SDL_SetRenderTarget(r_, tex) != 0) {
        SDL_DestroyTexture(tex);
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(r_);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    return tex;
}

// The texture's pixels with the tint multiplied in (colour and alpha), written as they are: a
// plain blended copy of it then shows what the tinted copy of the original shows.
SDL_Texture* SdlRenderer::MakeTinted(const Item& it) {
    SDL_Texture* before = nullptr;
    SDL_Texture* tex = NewTarget(SDL_PIXELFORMAT_ARGB8888, it.dst[2], it.dst[3], {0, 0, 0, 0}, before);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(it.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(it.texture, it.tint[0], it.tint[1], it.tint[2]);
    SDL_SetTextureAlphaMod(it.texture, it.tint[3]);
    SDL_RenderCopy(r_, it.texture, nullptr, nullptr);
    SDL_SetTextureBlendMode(it.texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(r_, before);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
}

// The copy as it shows on the bare background: the background, then the copy blended over it
// exactly as it is drawn otherwise (from its ready-coloured texture when it has one). It is
// kept in the target's format and put down unblended, a plain copy of rows.
SDL_Texture* SdlRenderer::MakeFlat(const Item& it) {
    const uint32_t format = targetFormat_ ? targetFormat_ : uint32_t(SDL_PIXELFORMAT_ARGB8888);
    const uint32_t bg = frame_.background;
    SDL_Texture* before = nullptr;
    SDL_Texture* tex =
        NewTarget(format, it.dst[2], it.dst[3], {Uint8(bg >> 16), Uint8(bg >> 8), Uint8(bg), 255}, before);
    if (!tex) return nullptr;
    // The pieces lying on it follow it in the list (PrepareFlat counted them).
    const Item* pile = &it;
    for (uint32_t i = 0; i <= it.folded; ++i) {
        Item local = pile[i];
        local.dst[0] -= it.dst[0], local.dst[1] -= it.dst[1];
        Put(local, false);
    }
    SDL_SetRenderTarget(r_, before);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    return tex;
}

void SdlRenderer::ItemsIn(const SDL_Rect& rect) {
    const size_t start = drawing_.size();
    const auto& items = frame_.items;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        const int x0 = std::max(it.bounds[0], rect.x), y0 = std::max(it.bounds[1], rect.y);
        const int x1 = std::min(it.bounds[2], rect.x + rect.w), y1 = std::min(it.bounds[3], rect.y + rect.h);
        if (x0 >= x1 || y0 >= y1) continue;
        // Past the first few hundred items of a rectangle (a long list drawn whole) nothing is
        // taken as bare: each would be checked against all before it.
        bool bare = it.copy && drawing_.size() - start < kBareCheckItems;
        for (size_t j = start; j < drawing_.size() && bare; ++j) {
            const Item& under = items[drawing_[j].item];
            bare = under.bounds[0] >= x1 || under.bounds[2] <= x0 || under.bounds[1] >= y1 ||
                   under.bounds[3] <= y0;
        }
        drawing_.push_back({uint32_t(i), bare});
    }
}

// The rectangles where `before` and this frame draw differently: the bounds of every item
// that is in one list and not in the other. Items in both but drawn in another order make the
// whole target change.
std::vector<SDL_Rect> SdlRenderer::ChangedSince(const DisplayList& before) const {
    const auto& now = frame_.items;
    const auto& old = before.items;
    std::vector<SDL_Rect> out;
    const SDL_Rect whole{0, 0, frame_.width, frame_.height};
    if (before.width != frame_.width || before.height != frame_.height ||
        before.background != frame_.background)
        return {whole};
    size_t same = 0;
    while (same < now.size() && same < old.size() && now[same].hash == old[same].hash) ++same;
    if (same == now.size() && same == old.size()) return {};
    auto add = [&](const Item& it) {
        out.push_back({it.bounds[0], it.bounds[1], it.bounds[2] - it.bounds[0], it.bounds[3] - it.bounds[1]});
    };

    // Most frames keep every item in its place and change a few of them (a blink, a drift): a
    // pixel outside the old and new bounds of the items that differ place by place is covered
    // by the same items in the same order, so those bounds are all that changed.
    bool placed = false;
    if (now.size() == old.size()) {
        size_t differing = 0;
        for (size_t i = same; i < now.size(); ++i) differing += now[i].hash != old[i].hash;
        if (differing <= std::max<size_t>(16, now.size() / 2)) {
            placed = true;
            for (size_t i = same; i < now.size(); ++i)
                if (now[i].hash != old[i].hash) add(now[i]), add(old[i]);
        }
    }
    if (!placed) {
        // Items in both lists are paired by hash, the k-th of a hash now with the k-th before:
        // both lists sorted by hash, then place, line them up. Sorting reuses its buffers, so a
        // frame of bursts and falls allocates nothing here.
        sortedOld_.clear();
        sortedNow_.clear();
        for (size_t i = same; i < old.size(); ++i) sortedOld_.push_back({old[i].hash, uint32_t(i)});
        for (size_t i = same; i < now.size(); ++i) sortedNow_.push_back({now[i].hash, uint32_t(i)});
        std::sort(sortedOld_.begin(), sortedOld_.end());
        std::sort(sortedNow_.begin(), sortedNow_.end());
        matchedOld_.assign(old.size(), 0);
        matchedNow_.assign(now.size(), 0);
        for (size_t a = 0, b = 0; a < sortedNow_.size() && b < sortedOld_.size();) {
            if (sortedNow_[a].first < sortedOld_[b].first) {
                ++a;
            } else if (sortedOld_[b].first < sortedNow_[a].first) {
                ++b;
            } else {
                matchedNow_[sortedNow_[a++].second] = 1;
                matchedOld_[sortedOld_[b++].second] = 1;
            }
        }
        // The paired items must keep their order, or what lies over what has changed.
        bool sameOrder = true;
        for (size_t i = same, j = same; i < now.size(); ++i) {
            if (!matchedNow_[i]) {
                add(now[i]);
                continue;
            }
            while (!matchedOld_[j]) ++j;
            sameOrder &= old[j++].hash == now[i].hash;
        }
        for (size_t i = same; i < old.size(); ++i)
            if (!matchedOld_[i]) add(old[i]);
        if (!sameOrder) return {whole};
    }

    // Clipped to the target, then merged where that adds little area: a blinking group of
    // tiles stays its tiles, not the rectangle around them (each pixel redrawn costs a blend
    // per item over it; each rectangle only a pass over the list). Rectangles may overlap: each
    // is cleared and drawn whole.
    std::vector<SDL_Rect> rects;
    for (auto r : out) {
        SDL_Rect c;
        if (SDL_IntersectRect(&r, &whole, &c)) rects.push_back(c);
    }
    auto area = [](const SDL_Rect& r) { return (long long)r.w * r.h; };
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                SDL_Rect u, common{};
                SDL_UnionRect(&rects[i], &rects[j], &u);
                SDL_IntersectRect(&rects[i], &rects[j], &common);
                const long long apart = area(rects[i]) + area(rects[j]) - area(common);
                if (area(u) > apart + kMergeSlack) continue;
                rects[i] = u;
                rects.erase(rects.begin() + ptrdiff_t(j));
                merged = true;
                --j;
            }
    }
    if (rects.size() > kMaxRects) {
        SDL_Rect u = rects[0];
        for (auto& r : rects) SDL_UnionRect(&u, &r, &u);
        rects = {u};
    }
    return rects;
}

bool SdlRenderer::RenderFrame(const Scene& scene) {
    ++frameNumber_;
    stats_ = {};
    frame_.Clear();
    SDL_Color bg = ToSdl(scene.background.WithAlpha(1));
    frame_.background = uint32_t(bg.r) << 16 | uint32_t(bg.g) << 8 | bg.b;
    SDL_Rect view{};
    SDL_RenderGetViewport(r_, &view);
    frame_.width = view.w, frame_.height = view.h;
    touching_.clear();
    touchingEntries_.clear();
    DrawScene(*this, scene, &touching_);
    stats_.items = frame_.items.size();

    const SDL_Rect all{0, 0, view.w, view.h};
    if (!drawnOnce_) {
        changed_ = {all};
    } else {
        changed_ = ChangedSince(previous_);
        // Without the last picture kept, any change redraws everything.
        if (!changed_.empty() && !keepsPicture_) changed_ = {all};
    }
    if (changed_.empty()) {
        EndFrame();
        return false;
    }
    const bool whole = changed_.size() == 1 && changed_[0].x == 0 && changed_[0].y == 0 &&
                       changed_[0].w == view.w && changed_[0].h == view.h;
    stats_.rects = changed_.size();
    stats_.whole = whole;
    ++drawnFrames_;
    // What each rectangle draws, and over what; the ready textures are made before any
    // drawing, as making one switches the target.
    drawing_.clear();
    rectStarts_.clear();
    for (const auto& rect : changed_) {
        rectStarts_.push_back(drawing_.size());
        ItemsIn(rect);
    }
    rectStarts_.push_back(drawing_.size());
    for (const Drawing& d : drawing_) {
        Item& it = frame_.items[d.item];
        if (!it.copy) continue;
        if (!it.prepared) PrepareTinted(it);
        it.prepared = true;
        if (d.bare) PrepareFlat(d.item);
    }
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    if (whole) {
        // The clear covers the whole window, side bars included, in the background.
        SDL_RenderSetClipRect(r_, nullptr);
        SDL_SetRenderDrawColor(r_, bg.r, bg.g, bg.b, 255);
        SDL_RenderClear(r_);
        DrawRun(0, drawing_.size());
        stats_.pixels = (long long)view.w * view.h;
    } else {
        for (size_t r = 0; r < changed_.size(); ++r) {
            const SDL_Rect& rect = changed_[r];
            SDL_RenderSetClipRect(r_, &rect);
            if (!ClearOnSurface(rect, view, bg)) {
                SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(r_, bg.r, bg.g, bg.b, 255);
                SDL_RenderFillRect(r_, &rect);
                SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
            }
            DrawRun(rectStarts_[r], rectStarts_[r + 1]);
            stats_.pixels += (long long)rect.w * rect.h;
        }
        SDL_RenderSetClipRect(r_, nullptr);
    }
    for (auto& rect : changed_) rect.x += view.x, rect.y += view.y;
    drawnOnce_ = true;
    EndFrame();
    return true;
}

// Writes the background into `rect` (in the viewport's pixels) with plain stores, so the pixels
// stay in the caches for the copies drawn over them. False when the target is not a surface of
// four bytes a pixel that can be written as it is: SDL then fills it.
bool SdlRenderer::ClearOnSurface(const SDL_Rect& rect, const SDL_Rect& view, SDL_Color bg) {
    if (!surface_ || surface_->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface_) ||
        SDL_GetRenderTarget(r_) != nullptr)
        return false;
    // Whatever SDL still holds for the target is drawn first, in its order.
    SDL_RenderFlush(r_);
    SDL_Rect on{rect.x + view.x, rect.y + view.y, rect.w, rect.h};
    const SDL_Rect bounds{0, 0, surface_->w, surface_->h};
    if (!SDL_IntersectRect(&on, &bounds, &on)) return true;
    const uint32_t pixel = SDL_MapRGB(surface_->format, bg.r, bg.g, bg.b);
    auto* rows = static_cast<uint8_t*>(surface_->pixels);
    for (int y = on.y; y < on.y + on.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(rows + ptrdiff_t(y) * surface_->pitch) + on.x;
        std::fill(row, row + on.w, pixel);
    }
    return true;
}

// Draws drawing_[from, to): a flat copy stands for the pieces folded into it.
void SdlRenderer::DrawRun(size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) {
        const Drawing& d = drawing_[k];
        const Item& it = frame_.items[d.item];
        DrawItem(it, d.bare);
        if (d.bare && it.flat)
            while (k + 1 < to && drawing_[k + 1].item <= d.item + it.folded) ++k;
    }
}

// This frame's list and what it read become the last frame's; the caches go back within bounds.
void SdlRenderer::EndFrame() {
    std::swap(frame_, previous_);
    std::swap(touched_, touching_);
    std::swap(touchedEntries_, touchingEntries_);
    Trim();
}

void SdlRenderer::Prefetch() const {
    // What a walk reads of a node lies in its first bytes and in the widget's own fields after
    // the node's own (Node::kWalkedBytes); a cache entry or a label's text takes one or two
    // lines. The last byte of each span is fetched too, as an object need not start on a line.
    constexpr size_t kLine = 64;
    auto fetch = [](const void* p, size_t from, size_t to) {
        const auto* bytes = static_cast<const char*>(p);
        for (size_t at = from; at < to; at += kLine) __builtin_prefetch(bytes + at);
        __builtin_prefetch(bytes + to - 1);
    };
    for (const void* p : touched_) {
        fetch(p, 0, Node::kWalkedBytes);
        fetch(p, sizeof(Node), sizeof(Node) + 2 * kLine);
    }
    for (const void* p : touchedEntries_) fetch(p, 0, 2 * kLine);
    // The textures the last frame drew (SDL's records of them, read by every copy).
    for (const Item& it : previous_.items) {
        __builtin_prefetch(it.texture);
        __builtin_prefetch(reinterpret_cast<const char*>(it.texture) + kLine);
    }
}

// ---- shapes ----

SDL_Texture* SdlRenderer::Bake(const ShapeMesh& mesh, int ox, int oy, int w, int h, Color tint,
                               SDL_Rect& crop, bool findCrop) {
    ++stats_.rasterised;
    SDL_Texture* before = nullptr;
    SDL_Texture* tex = NewTarget(SDL_PIXELFORMAT_ARGB8888, w, h, {255, 255, 255, 0}, before);
    if (!tex) return nullptr;
    // Coverage is written as it is (no blending), so the texture holds white with the
    // shape's alpha and a tinted copy blends exactly as the triangles would.
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    std::vector<SDL_Vertex> v;
    v.reserve(mesh.vertices.size());
    for (auto& x : mesh.vertices)
        v.push_back(
            {{x.pos.x - float(ox), x.pos.y - float(oy)}, ToSdl(tint.WithAlpha(tint.a * x.color.a)), {0, 0}});
    SDL_RenderGeometry(r_, nullptr, v.data(), int(v.size()), mesh.indices.data(), int(mesh.indices.size()));
    // The mesh's bounds are generous by a pixel or two on each side (and a shape's own margin
    // may be bare): to cut, the pixels are read back to find what it covers (into a buffer of
    // its own: a kept one would hold a full-screen look's pixels for good).
    if (findCrop) crop = {0, 0, w, h};
    const bool whole = crop.x == 0 && crop.y == 0 && crop.w == w && crop.h == h;
    std::vector<uint32_t> pixels;
    bool read = false;
    if (findCrop || !whole) {
        pixels.resize(size_t(w) * size_t(h));
        read = SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0;
    }
    SDL_SetRenderTarget(r_, before);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    if (findCrop && read) {
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y) {
            const uint32_t* row = pixels.data() + size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x)
                if (row[x] >> 24) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = y;
        }
        // A shape that covers nothing keeps a pixel, so it is still a look like any other.
        crop = x1 < 0 ? SDL_Rect{0, 0, 1, 1} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    if (crop.x == 0 && crop.y == 0 && crop.w == w && crop.h == h) return tex;
    SDL_DestroyTexture(tex);
    if (!read) return nullptr;
    SDL_Texture* cut =
        SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, crop.w, crop.h);
    if (!cut) return nullptr;
    SDL_UpdateTexture(cut, nullptr, pixels.data() + size_t(crop.y) * size_t(w) + size_t(crop.x), w * 4);
    SDL_SetTextureBlendMode(cut, SDL_BLENDMODE_BLEND);
    return cut;
}

void SdlRenderer::FillShape(uint64_t look, Vec2 anchor, Color tint,
                            const std::function<void(ShapeMesh&)>& mesh) {
    const SDL_Color c = ToSdl(tint);
    if (c.a == 0) return;
    const uint32_t tintKey = TintOf(c.r, c.g, c.b, c.a);
    const int ax = int(std::floor(std::clamp(anchor.x, -1e6f, 1e6f)));
    const int ay = int(std::floor(std::clamp(anchor.y, -1e6f, 1e6f)));
    auto found = shapeIndex_.find(look);
    if (found != shapeIndex_.end()) {
        ShapeTexture& s = Hit(found).second;
        s.lastSeen = frameNumber_;
        if (s.fresh) {
            s.fresh = false;
            shapeBytes_ += s.Bytes();
            shapeLru_.splice(shapeLru_.begin(), freshShapes_, found->second);
        } else {
            s.used = true;
        }
        if (s.texture) {
            AddCopy(s.texture, s.id, ax + s.dx, ay + s.dy, s.w, s.h, tint);
            return;
        }
        if (s.coloured && s.colouredTint == tintKey) {
            AddCopy(s.coloured, s.colouredId, ax + s.dx, ay + s.dy, s.w, s.h, Color::White());
            return;
        }
    }
    mesh_.vertices.clear();
    mesh_.indices.clear();
    mesh(mesh_);
    if (mesh_.vertices.empty() || mesh_.indices.empty()) return;
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (auto& v : mesh_.vertices) {
        x0 = std::min(x0, v.pos.x), y0 = std::min(y0, v.pos.y);
        x1 = std::max(x1, v.pos.x), y1 = std::max(y1, v.pos.y);
    }
    const bool keepable =
        x1 - x0 < float(kShapeMaxSide) && y1 - y0 < float(kShapeMaxSide) && x1 >= x0 && y1 >= y0;
    if (keepable) {
        ShapeTexture s;
        s.lastSeen = frameNumber_;
        s.dx = int(std::floor(x0)) - ax;
        s.dy = int(std::floor(y0)) - ay;
        s.w = int(std::ceil(x1)) - int(std::floor(x0)) + 1;
        s.h = int(std::ceil(y1)) - int(std::floor(y0)) + 1;
        // A look let go after one frame that comes back later (each step of a slow turn comes
        // round once a turn, a burst piece's sizes once a burst) is kept at once this time.
        const bool recurring = found == shapeIndex_.end() && lettingGo_.count(look) > 0;
        const bool white = keepShapesAtOnce_ || found != shapeIndex_.end() || recurring;
        // Rasterised unblended into a texture even when it is seen once: SDL's software
        // renderer fills a blended triangle through a temporary surface of its own, so many
        // small triangles cost far more than one rasterisation and a copy.
        // Only a look kept white is cut: one rasterised in its tint is mostly a look of a moment
        // (a panel scaling in), drawn once, and reading a large one back costs more than it
        // draws. A full-screen look is left whole too.
        SDL_Rect crop{0, 0, s.w, s.h};
        const bool cut = white && s.w * s.h <= kCropMaxPixels;
        SDL_Texture* tex =
            Bake(mesh_, ax + s.dx, ay + s.dy, s.w, s.h, white ? Color::White() : tint, crop, cut);
        if (tex) {
            ++stats_.shapesBaked;
            const uint64_t id = nextTextureId_++;
            const int rasterW = s.w, rasterH = s.h;
            s.dx += crop.x, s.dy += crop.y, s.w = crop.w, s.h = crop.h;
            if (white) {
                s.texture = tex, s.id = id;
                // It is seen in this colour now: rasterised in too, so the copies to come are
                // unmodulated at once.
                if (tintKey != 0xffffffffu)
                    if (SDL_Texture* coloured = Bake(mesh_, ax + s.dx - crop.x, ay + s.dy - crop.y, rasterW,
                                                     rasterH, tint, crop, false))
                        KeepTinted({id, tintKey}, coloured, size_t(s.w) * size_t(s.h) * 4);
            } else {
                s.coloured = tex, s.colouredId = id, s.colouredTint = tintKey;
            }
            if (found != shapeIndex_.end()) {
                ShapeTexture& old = found->second->second;
                if (old.coloured) retired_.push_back(old.coloured);
                shapeBytes_ -= old.Bytes();
                old = s;
                shapeBytes_ += s.Bytes();
            } else if (keepShapesAtOnce_ || recurring) {
                lettingGo_.erase(look);
                shapeLru_.emplace_front(look, s);
                shapeIndex_[look] = shapeLru_.begin();
                shapeBytes_ += s.Bytes();
            } else {
                s.fresh = true;
                s.frame = frameNumber_;
                freshShapes_.emplace_front(look, s);
                shapeIndex_[look] = freshShapes_.begin();
            }
            if (white)
                AddCopy(s.texture, s.id, ax + s.dx, ay + s.dy, s.w, s.h, tint);
            else
                AddCopy(s.coloured, s.colouredId, ax + s.dx, ay + s.dy, s.w, s.h, Color::White());
            return;
        }
    }
    // Drawn as triangles, tinted per vertex.
    std::vector<SDL_Vertex> v;
    v.reserve(mesh_.vertices.size());
    for (auto& x : mesh_.vertices) {
        Color col{tint.r, tint.g, tint.b, tint.a * x.color.a};
        v.push_back({{x.pos.x, x.pos.y}, ToSdl(col), {0, 0}});
    }
    AddMesh(nullptr, 0, v, mesh_.indices);
}

// Drops the least recently used looks and text past the bounds; their textures go once the
// frame that may still name them is drawn.
void SdlRenderer::Trim() {
    // Looks seen in one frame only are held for the next one, then let go.
    while (!freshShapes_.empty() && freshShapes_.back().second.frame < frameNumber_) {
        auto& old = freshShapes_.back();
        if (old.second.coloured) retired_.push_back(old.second.coloured);
        // Remembered in bulk (forgotten all at once when many), as the tints seen are.
        if (lettingGo_.size() >= 4 * kShapeLimit) lettingGo_.clear();
        lettingGo_.insert(old.first);
        shapeIndex_.erase(old.first);
        freshShapes_.pop_back();
    }
    using ShapeEntry = std::pair<uint64_t, ShapeTexture>;
    Bound(
        shapeLru_, 1, [](ShapeEntry& e) -> bool& { return e.second.used; },
        [&] { return shapeLru_.size() > kShapeLimit || shapeBytes_ > kShapeBytesLimit; },
        [&](ShapeEntry& e) {
            shapeBytes_ -= e.second.Bytes();
            if (e.second.texture) retired_.push_back(e.second.texture);
            if (e.second.coloured) retired_.push_back(e.second.coloured);
            shapeIndex_.erase(e.first);
        },
        // A screen whose looks outgrow the bound (a popup's full-screen dim is most of it) would
        // otherwise rasterise some of them again in every frame it is shown.
        [&](const ShapeEntry& e) { return e.second.lastSeen == frameNumber_; });
    Bound(
        textLru_, 1, [](TextTexture& e) -> bool& { return e.used; },
        [&] { return textLru_.size() > kTextTextureLimit || textBytes_ > kTextBytesLimit; },
        [&](TextTexture& e) {
            textBytes_ -= size_t(e.w) * size_t(e.h) * 4;
            if (e.texture) retired_.push_back(e.texture);
            textIndex_.erase(e.Key());
        });
    using TintedEntry = std::pair<TintKey, Tinted>;
    Bound(
        tintedLru_, 0, [](TintedEntry& e) -> bool& { return e.second.used; },
        [&] { return tintedLru_.size() > kTintedLimit || tintedBytes_ > kTintedBytesLimit; },
        [&](TintedEntry& e) {
            tintedBytes_ -= e.second.bytes;
            retired_.push_back(e.second.texture);
            tintedIndex_.erase(e.first);
        });
    using ScaledEntry = std::pair<ScaledKey, Scaled>;
    Bound(
        scaledLru_, 0, [](ScaledEntry& e) -> bool& { return e.second.used; },
        [&] { return scaledLru_.size() > kScaledLimit || scaledBytes_ > kScaledBytesLimit; },
        [&](ScaledEntry& e) {
            scaledBytes_ -= size_t(e.first.w) * size_t(e.first.h) * 4;
            retired_.push_back(e.second.texture);
            scaledIndex_.erase(e.first);
        });
    for (auto* tex : retired_) SDL_DestroyTexture(tex);
    retired_.clear();
}

const SdlRenderer::Scaled* SdlRenderer::ScaledTo(SDL_Texture* tex, uint64_t id, int tw, int th, int w,
                                                 int h) {
    // The scale a copy is drawn at, to a 4096th: a label that holds its scale while its text
    // changes (a score counting up while it is enlarged) draws each new text at the same one.
    const auto ratio = [](int to, int from) {
        return uint32_t(RoundToInt(double(to) * 4096.0 / double(from)));
    };
    const uint64_t scale = uint64_t(ratio(w, tw)) << 32 | ratio(h, th);
    auto held = scaleRatios_.find(scale);
    const bool heldScale = held != scaleRatios_.end() && held->second + 1 == frameNumber_;
    if (held != scaleRatios_.end())
        held->second = frameNumber_;
    else {
        if (scaleRatios_.size() >= 4 * kScaledLimit) scaleRatios_.clear();
        scaleRatios_.emplace(scale, frameNumber_);
    }
    const ScaledKey key{id, w, h};
    if (auto found = scaledIndex_.find(key); found != scaledIndex_.end()) {
        Scaled& kept = Hit(found).second;
        kept.used = true;
        return &kept;
    }
    // A size held for one frame only (a label popping in) stays a scaled mesh: scaling it into
    // a texture would cost more than drawing it, and its whole rectangle is redrawn anyway. A
    // scale held from the last frame is scaled at once: each new text of a counting score
    // would otherwise be a mesh in its first frame and a copy in its second, its rectangle
    // redrawn for the change. A one-frame renderer (screenshots) scales at once, as the window
    // shows it once it holds.
    if (!keepShapesAtOnce_ && !SeenBefore(scaleSeen_, key, frameNumber_, 4 * kScaledLimit) && !heldScale)
        return nullptr;
    SDL_Texture* before = nullptr;
    SDL_Texture* scaled = NewTarget(SDL_PIXELFORMAT_ARGB8888, w, h, {0, 0, 0, 0}, before);
    if (!scaled) return nullptr;
    // Scaled as the texture's own filter does, its alpha written as it is: the copy then blends
    // as the scaled texture would.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderCopy(r_, tex, nullptr, nullptr);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(r_, before);
    SDL_SetTextureBlendMode(scaled, SDL_BLENDMODE_BLEND);
    scaledLru_.emplace_front(key, Scaled{scaled, nextTextureId_++});
    scaledIndex_[key] = scaledLru_.begin();
    scaledBytes_ += size_t(w) * size_t(h) * 4;
    return &scaledLru_.front().second;
}

void SdlRenderer::DrawTexturedQuad(SDL_Texture* tex, uint64_t id, const Vec2 c[4], Color tint) {
    // Unrotated (text, most pictures): a plain copy, of the texture scaled once when it is
    // drawn at another size. A copy lands on whole pixels.
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    if (c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x && c[1].x > c[0].x &&
        c[3].y > c[0].y && std::abs(c[0].x) < 1e6f && std::abs(c[0].y) < 1e6f && std::abs(c[2].x) < 1e6f &&
        std::abs(c[2].y) < 1e6f) {
        const int x0 = RoundToInt(c[0].x), y0 = RoundToInt(c[0].y);
        const int w = RoundToInt(c[2].x) - x0, h = RoundToInt(c[2].y) - y0;
        if (w == tw && h == th) {
            AddCopy(tex, id, x0, y0, tw, th, tint);
            return;
        }
        if (w > 0 && h > 0 && w <= kShapeMaxSide && h <= kShapeMaxSide)
            if (const Scaled* scaled = ScaledTo(tex, id, tw, th, w, h)) {
                AddCopy(scaled->texture, scaled->id, x0, y0, w, h, tint);
                return;
            }
    }
    SDL_Color col = ToSdl(tint);
    if (col.a == 0) return;
    SDL_Vertex v[4] = {
        {{c[0].x, c[0].y}, col, {0, 0}},
        {{c[1].x, c[1].y}, col, {1, 0}},
        {{c[2].x, c[2].y}, col, {1, 1}},
        {{c[3].x, c[3].y}, col, {0, 1}},
    };
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    AddMesh(tex, id, v, idx);
}

// ---- pictures ----

const SdlRenderer::Picture_* SdlRenderer::Picture(std::string_view path) {
    std::string key(path);
    if (auto it = pictures_.find(key); it != pictures_.end()) return &it->second;
    if (missingPictures_.count(key)) return nullptr;
    std::optional<std::string> file;
    if (resources_) {
        file = resources_->ResolveFile(path, ".png");
        if (!file) file = resources_->ResolveFile(path, ".jpg");
        if (!file && path.find('.') != std::string_view::npos) file = resources_->ResolveFile(path, "");
    }
    std::string error;
    SDL_Texture* tex = file ? LoadPngTexture(r_, *file, error) : nullptr;
    if (!tex) {
        if (file) log::Warn("picture '{}': {}", key, error);
        // Once per picture: a missing picture is drawn as its plain shape.
        log::Info("picture '{}' not found; drawn as a shape", key);
        missingPictures_.insert(key);
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    auto& pic = pictures_[key];
    pic = {tex, nextTextureId_++};
    return &pic;
}

bool SdlRenderer::DrawImage(std::string_view picture, const Affine& m, Rect l, Color tint) {
    const Picture_* pic = Picture(picture);
    if (!pic) return false;
    // Texture rows run top-down; the node's space is y up.
    Vec2 c[4] = {m({l.x, l.y + l.h}), m({l.x + l.w, l.y + l.h}), m({l.x + l.w, l.y}), m({l.x, l.y})};
    DrawTexturedQuad(pic->texture, pic->id, c, tint);
    return true;
}

// ---- text ----

size_t SdlRenderer::TextKeyHash::operator()(const TextKey& k) const noexcept {
    return std::hash<std::string_view>()(k.text) ^ (size_t(k.px) * 0x9e3779b97f4a7c15ull + k.bold);
}

size_t SdlRenderer::LayoutKeyHash::operator()(const LayoutKey& k) const noexcept {
    uint64_t h = kHashStart;
    h = Mix(h, &k.fontSize, sizeof k.fontSize);
    h = Mix(h, &k.pixelsPerUnit, sizeof k.pixelsPerUnit);
    h = Mix(h, &k.width, sizeof k.width);
    h = Mix(h, &k.flags, sizeof k.flags);
    return std::hash<std::string_view>()(k.text) ^ size_t(h);
}

const SdlRenderer::TextTexture* SdlRenderer::TextureFor(std::string_view text, int px, bool bold) {
    if (auto it = textIndex_.find(TextKey{text, px, bold}); it != textIndex_.end()) {
        TextTexture& kept = Hit(it);
        kept.used = true;
        return &kept;
    }
    TTF_Font* font = fonts_.Get(px, bold);
    if (!font) return nullptr;
    ++stats_.textsRendered;
    TextTexture t{std::string(text), px, bold, nullptr, 0, 0, nextTextureId_++};
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, t.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (s) {
        t.texture = SDL_CreateTextureFromSurface(r_, s);
        t.w = s->w;
        t.h = s->h;
        SDL_FreeSurface(s);
        if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    }
    // A failed render is cached too (as no texture) so it is not retried every frame.
    textLru_.push_front(std::move(t));
    textIndex_[textLru_.front().Key()] = textLru_.begin();
    textBytes_ += size_t(textLru_.front().w) * size_t(textLru_.front().h) * 4;
    return &textLru_.front();
}

const SdlRenderer::Layout& SdlRenderer::LayoutFor(const Label& label, float ppu) {
    const LayoutKey key{label.text, std::bit_cast<uint32_t>(label.fontSize), std::bit_cast<uint32_t>(ppu),
                        std::bit_cast<uint32_t>(label.size.x),
                        uint8_t((label.bold ? 1 : 0) | (label.rich ? 2 : 0) | (label.shrinkToFit ? 4 : 0))};
    if (auto it = layoutIndex_.find(key); it != layoutIndex_.end()) {
        LaidOut& kept = Hit(it);
        touchingEntries_.push_back(kept.layout.pieces.data());
        kept.used = true;
        return kept.layout;
    }

    std::vector<rich::Run> runs = label.rich ? rich::Parse(label.text, label.fontSize)
                                             : std::vector<rich::Run>{{label.text, {}, label.fontSize}};
    const float boxPx = label.size.x > 0 ? label.size.x * ppu : 0;
    // A shrinking label never wraps: every size is scaled by what its widest line needs.
    const bool shrink = label.shrinkToFit && boxPx > 0;
    const float maxWidth = shrink ? 0 : boxPx;
    float fit = 1;
    if (shrink) {
        float line = 0, widest = 0;
        for (auto& run : runs) {
            TTF_Font* f = fonts_.Get(std::max(1, int(std::lround(run.size * ppu))), label.bold);
            if (!f) continue;
            for (auto& tok : Tokenise(run.text)) {
                if (tok.kind == TokenKind::Newline) {
                    widest = std::max(widest, line);
                    line = 0;
                } else {
                    line += float(TextWidth(f, tok.text));
                }
            }
        }
        widest = std::max(widest, line);
        // Sizes are whole pixels and rounded: a little room keeps the result inside.
        if (widest > boxPx) fit = boxPx / widest * 0.97f;
    }
    auto pxOf = [&](float size) {
        float px = size * ppu * fit;
        return std::max(1, int(fit < 1 ? std::floor(px) : std::lround(px)));
    };
    const int basePx = pxOf(label.fontSize);

    struct Placed {
        std::string text;
        size_t run;
        float x, w;
    };
    struct Line {
        std::vector<Placed> items;
        float width = 0;
        int ascent = 0, descent = 0, skip = 0;
    };
    std::vector<Line> lines(1);
    float x = 0;
    auto newLine = [&] {
        lines.emplace_back();
        x = 0;
    };
    auto place = [&](std::string_view text, size_t run, float w, TTF_Font* f) {
        Line& line = lines.back();
        line.items.push_back({std::string(text), run, x, w});
        x += w;
        line.ascent = std::max(line.ascent, TTF_FontAscent(f));
        line.descent = std::max(line.descent, -TTF_FontDescent(f));
        line.skip = std::max(line.skip, TTF_FontLineSkip(f));
    };

    for (size_t ri = 0; ri < runs.size(); ++ri) {
        TTF_Font* f = fonts_.Get(pxOf(runs[ri].size), label.bold);
        if (!f) continue;
        for (auto& tok : Tokenise(runs[ri].text)) {
            if (tok.kind == TokenKind::Newline) {
                if (lines.back().items.empty())
                    lines.back().skip = std::max(lines.back().skip, TTF_FontLineSkip(f));
                newLine();
                continue;
            }
            float w = float(TextWidth(f, tok.text));
            if (tok.kind == TokenKind::Space) {
                if (maxWidth > 0 && x == 0 && lines.size() > 1)
                    continue;  // no spaces at a wrapped line's start
                place(tok.text, ri, w, f);
                continue;
            }
            if (maxWidth > 0 && x > 0 && x + w > maxWidth) newLine();
            if (maxWidth > 0 && w > maxWidth) {
                // A word longer than the whole line: broken between characters.
                for (size_t i = 0; i < tok.text.size();) {
                    size_t n =
                        std::min(Utf8Length(static_cast<unsigned char>(tok.text[i])), tok.text.size() - i);
                    std::string_view ch = tok.text.substr(i, n);
                    float cw = float(TextWidth(f, ch));
                    if (x > 0 && x + cw > maxWidth) newLine();
                    place(ch, ri, cw, f);
                    i += n;
                }
                continue;
            }
            place(tok.text, ri, w, f);
        }
    }

    Layout out;
    TTF_Font* base = fonts_.Get(basePx, label.bold);
    for (auto& line : lines) {
        // Trailing spaces do not count towards alignment.
        while (!line.items.empty() && line.items.back().text.find_first_not_of(" \t") == std::string::npos)
            line.items.pop_back();
        line.width = line.items.empty() ? 0 : line.items.back().x + line.items.back().w;
        if (line.skip == 0 && base) line.skip = TTF_FontLineSkip(base);
        if (line.ascent == 0 && base) line.ascent = TTF_FontAscent(base);
        out.width = std::max(out.width, line.width);
    }
    const float boxWidth = boxPx > 0 ? boxPx : out.width;
    float y = 0;
    for (auto& line : lines) {
        float shift = label.align == TextAlign::Left     ? 0
                      : label.align == TextAlign::Center ? (boxWidth - line.width) / 2
                                                         : boxWidth - line.width;
        // Pieces of one style merge into one texture; each sits on the line's baseline.
        for (size_t i = 0; i < line.items.size();) {
            size_t j = i + 1;
            std::string text = line.items[i].text;
            while (j < line.items.size() && line.items[j].run == line.items[i].run)
                text += line.items[j++].text;
            const rich::Run& run = runs[line.items[i].run];
            int px = pxOf(run.size);
            TTF_Font* f = fonts_.Get(px, label.bold);
            float top = y + float(line.ascent - (f ? TTF_FontAscent(f) : line.ascent));
            out.pieces.push_back({std::move(text), px, run.color, line.items[i].x + shift, top});
            i = j;
        }
        y += float(std::max(line.skip, line.ascent + line.descent));
    }
    out.height = y;
    out.width = boxWidth;

    // Room is made first, so the new layout is not among those the bound may drop.
    Bound(
        layoutLru_, 0, [](LaidOut& e) -> bool& { return e.used; },
        [&] { return layoutLru_.size() >= kLayoutLimit; }, [&](LaidOut& e) { layoutIndex_.erase(e.key); });
    layoutLru_.push_front({label.text, key, std::move(out)});
    LaidOut& entry = layoutLru_.front();
    entry.key.text = entry.text;  // the key views the entry's own copy of the text
    layoutIndex_[entry.key] = layoutLru_.begin();
    return entry.layout;
}

void SdlRenderer::DrawText(const Label& label, const Affine& m, float ppu, Color tint) {
    if (!fonts_.Ok() || ppu <= 0) return;
    touchingEntries_.push_back(label.text.data());
    const Layout& layout = LayoutFor(label, ppu);
    if (layout.pieces.empty()) return;
    // The label's rectangle in its own units; the text block is centred in it vertically.
    float w = label.size.x > 0 ? label.size.x : layout.width / ppu;
    float h = label.size.y > 0 ? label.size.y : layout.height / ppu;
    float left = -label.pivot.x * w;
    float top = -label.pivot.y * h + h / 2 + layout.height / ppu / 2;
    // Unrotated and unscaled text lands on whole pixels so it stays sharp.
    bool pixelAligned = std::abs(m.ex.y) < 1e-4f && std::abs(m.ey.x) < 1e-4f &&
                        std::abs(m.ex.x - ppu) < 1e-3f && std::abs(m.ey.y + ppu) < 1e-3f;
    for (auto& piece : layout.pieces) {
        touchingEntries_.push_back(piece.text.data());
        const TextTexture* t = TextureFor(piece.text, piece.px, label.bold);
        if (!t || !t->texture) continue;
        Color c = tint;
        if (piece.color) c = piece.color->WithAlpha(piece.color->a * tint.a);
        Vec2 tl{left + piece.x / ppu, top - piece.y / ppu};
        Vec2 size{float(t->w) / ppu, float(t->h) / ppu};
        Vec2 corners[4];
        if (pixelAligned) {
            Vec2 s = m(tl);
            s = {std::round(s.x), std::round(s.y)};
            corners[0] = s;
            corners[1] = {s.x + float(t->w), s.y};
            corners[2] = {s.x + float(t->w), s.y + float(t->h)};
            corners[3] = {s.x, s.y + float(t->h)};
        } else {
            corners[0] = m(tl);
            corners[1] = m({tl.x + size.x, tl.y});
            corners[2] = m({tl.x + size.x, tl.y - size.y});
            corners[3] = m({tl.x, tl.y - size.y});
        }
        DrawTexturedQuad(t->texture, t->id, corners, c);
    }
}

// ---- screenshots ----

std::optional<Snapshot> RenderSnapshot(const Scene& scene, const Resources* resources) {
    ScreenSize size = scene.Screen();
    if (size.width <= 0 || size.height <= 0) {
        log::Error("screenshot: the scene has no screen size");
        return std::nullopt;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        log::Error("screenshot: no surface ({})", SDL_GetError());
        return std::nullopt;
    }
    std::optional<Snapshot> shot;
    if (SDL_Renderer* sr = SDL_CreateSoftwareRenderer(surface)) {
        {
            SdlRenderer renderer(sr, resources);
            renderer.SetKeepShapesAtOnce(true);
            renderer.Render(scene);
            SDL_RenderFlush(sr);
        }
        SDL_DestroyRenderer(sr);
        shot.emplace();
        shot->width = size.width;
        shot->height = size.height;
        shot->pixels.resize(size_t(size.width) * size_t(size.height));
        for (int y = 0; y < size.height; ++y) {
            auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                          y * surface->pitch);
            std::copy(row, row + size.width, shot->pixels.begin() + ptrdiff_t(y) * size.width);
        }
    } else {
        log::Error("screenshot: no software renderer ({})", SDL_GetError());
    }
    SDL_FreeSurface(surface);
    return shot;
}

bool SaveScreenshot(const Scene& scene, const Resources* resources, const std::string& file) {
    auto shot = RenderSnapshot(scene, resources);
    if (!shot) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(shot->pixels.data(), shot->width, shot->height,
                                                              32, shot->width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        log::Error("screenshot: no surface ({})", SDL_GetError());
        return false;
    }
    std::string error;
    bool ok = SavePng(surface, file, error);
    if (!ok) log::Error("screenshot: cannot write {} ({})", file, error);
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace eng
