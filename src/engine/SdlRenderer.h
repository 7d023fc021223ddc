// The SDL2 backend of the renderer. Shapes are rasterised once per look into white textures
// (their coverage in alpha) and drawn as tinted copies, like the text shaped by SDL_ttf and the
// pictures read with libpng; so a frame is a list of a few hundred copies. A tint that holds
// (a tile's colour, the hint's blink steps) is coloured into a texture of its own, since SDL's
// software blitter copies modulated pixels several times slower than plain blended ones; one
// with nothing under it but the background (a tile on the bare board) is kept blended over it,
// with what lies on it (the tile's symbol), and put down as plain rows.
//
// A frame is first collected as that list and compared with the previous one: when nothing
// differs nothing is drawn, and otherwise only the rectangles where items differ are cleared
// and drawn again (the software renderer keeps the last picture; other renderers are redrawn
// whole). It draws onto whatever SDL_Renderer it is given — the window's, or a software
// renderer over a surface for screenshots — and owns only its caches, all bounded.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/Font.h"
#include "engine/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Vertex;
struct SDL_Color;
struct SDL_Surface;

namespace eng {

class Resources;

class SdlRenderer : public Renderer {
  public:
    // `resources` resolves picture paths (may be null: no pictures).
    SdlRenderer(SDL_Renderer* target, const Resources* resources);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Draws the scene; false when the picture already on the target is the scene's (nothing
    // was drawn and there is nothing to show).
    bool RenderFrame(const Scene& scene);
    void Render(const Scene& scene) override { RenderFrame(scene); }
    void FillShape(uint64_t look, Vec2 anchor, Color tint,
                   const std::function<void(ShapeMesh&)>& mesh) override;
    bool DrawImage(std::string_view picture, const Affine& toScreen, Rect local, Color tint) override;
    void DrawText(const Label& label, const Affine& toScreen, float pixelsPerUnit, Color tint) override;

    bool HasFont() const { return fonts_.Ok(); }
    size_t CachedTextTextures() const { return textLru_.size(); }

    // Asks the processor to bring back what the last frame's walk and its look-ups read: after
    // the game slept, those reads miss the caches one by one (each waiting for the last), and
    // the next frame's walk mostly reads the same memory. Call it on waking, before the step,
    // so the fetches overlap each other and the step. Reads nothing itself: a node destroyed
    // since is only an address.
    void Prefetch() const;
    // The next frame is drawn whole (the target's picture was lost: exposed, resized).
    void Invalidate() { drawnOnce_ = false; }
    // The target keeps its pixels between frames, so a frame may redraw only what changed.
    // Off for renderers whose back buffer is undefined after a present.
    void SetKeepsPicture(bool keeps) { keepsPicture_ = keeps; }
    // Shapes are kept as textures from the second frame they are seen in (so a shape that
    // changes size every frame of an animation is drawn directly and keeps no memory); a
    // one-frame renderer (screenshots) keeps them at once.
    void SetKeepShapesAtOnce(bool atOnce) { keepShapesAtOnce_ = atOnce; }
    // The target's pixel format (an SDL_PIXELFORMAT_*): textures put down opaque are kept in it,
    // so they are plain copies of rows. ARGB8888 until told.
    void SetTargetFormat(uint32_t format) { targetFormat_ = format; }
    // The surface a software renderer made by the caller draws on (SDL_CreateSoftwareRenderer).
    // Each changed rectangle's background is then written into it directly: SDL's fill streams
    // its stores past the processor's caches, in chunks that straddle cache lines, so a small
    // rectangle's clear cost more than the copies drawn over it, and those copies then read the
    // cleared pixels back from memory.
    void SetTargetSurface(SDL_Surface* surface) { surface_ = surface; }

    // What the last RenderFrame did.
    struct FrameStats {
        size_t items = 0;          // copies and meshes in the frame's list
        size_t drawCalls = 0;      // of them drawn (inside the changed rectangles)
        size_t shapesBaked = 0;    // looks rasterised into new textures to keep
        size_t rasterised = 0;     // meshes rasterised in all (kept, coloured or for this frame)
        size_t tintedMade = 0;     // tinted copies made ready-coloured this frame
        size_t tintedDrawn = 0;    // tinted copies drawn from a ready-coloured texture
        size_t flatMade = 0;       // copies blended over the background into textures this frame
        size_t flatDrawn = 0;      // copies put down opaque from those textures
        size_t flatFolded = 0;     // copies lying on those, drawn as part of them
        size_t textsRendered = 0;  // texts shaped into new textures
        size_t rects = 0;          // changed rectangles drawn (0: nothing changed)
        bool whole = false;        // the whole target was drawn
        long long pixels = 0;      // pixels inside the changed rectangles
    };
    const FrameStats& LastFrame() const { return stats_; }
    // The changed rectangles of the last frame, in the target's pixels (viewport included).
    const std::vector<struct SDL_Rect>& ChangedRects() const { return changed_; }

    // One piece of a laid-out label: text of one style on one line, in pixels from the top
    // left of the text block. Public for the layout code; nothing outside uses it.
    struct Piece {
        std::string text;
        int px = 0;                  // font size in pixels
        std::optional<Color> color;  // a <color> tag's colour, else the label's
        float x = 0, y = 0;          // top left
    };
    struct Layout {
        std::vector<Piece> pieces;
        float width = 0, height = 0;  // of the whole block
    };

  private:
    // What a text texture is looked up by: the text, its size in pixels and its weight. The
    // cache's keys view the text held by their entry, so a lookup builds no string.
    struct TextKey {
        std::string_view text;
        int px = 0;
        bool bold = false;
        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyHash {
        size_t operator()(const TextKey& k) const noexcept;
    };
    struct TextTexture {
        std::string text;
        int px = 0;
        bool bold = false;
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t id = 0;
        bool used = false;  // looked up since the bound last passed it
        TextKey Key() const { return {text, px, bold}; }
    };
    // What decides a label's layout; the floats are compared by their bits, as a key must.
    struct LayoutKey {
        std::string_view text;
        uint32_t fontSize = 0, pixelsPerUnit = 0, width = 0;
        uint8_t flags = 0;  // bold, rich, shrinkToFit
        bool operator==(const LayoutKey&) const = default;
    };
    struct LayoutKeyHash {
        size_t operator()(const LayoutKey& k) const noexcept;
    };
    struct LaidOut;
    struct Picture_ {
        SDL_Texture* texture = nullptr;
        uint64_t id = 0;
    };
    // A shape's look, and where its top left sits from the anchor's pixel. A look is
    // rasterised in the tint it is first seen in and held for the next frame too (a look that
    // steps at half the frame rate, or one shared by several nodes, is then a copy); seen again,
    // it is kept in the bounded cache, and once it is seen in another tint it is kept white
    // (coverage in alpha) and drawn as tinted copies. Looks of a moment (a shape changing size
    // every frame) thus never push the lasting ones out of the cache; a look let go that is
    // seen again later (the steps of a slow turn, once a turn) is kept from then on.
    struct ShapeTexture {
        SDL_Texture* texture = nullptr;  // white
        uint64_t id = 0;
        int dx = 0, dy = 0, w = 0, h = 0;
        SDL_Texture* coloured = nullptr;  // until there is a white one
        uint64_t colouredId = 0;
        uint32_t colouredTint = 0;
        bool fresh = false;     // seen in one frame only so far, not in the cache yet
        bool used = false;      // looked up since the bound last passed it
        uint64_t frame = 0;     // the frame it was first seen in
        uint64_t lastSeen = 0;  // the frame it was last drawn in
        size_t Bytes() const { return size_t(w) * size_t(h) * 4 * ((texture ? 1 : 0) + (coloured ? 1 : 0)); }
    };
    // One entry of a frame's list: a texture copied to a rectangle, or a mesh (a shape not kept
    // yet, or a rotated picture or text).
    struct Item {
        SDL_Texture* texture = nullptr;
        uint64_t id = 0;
        // The copy's texture with its tint already applied, when one is kept (drawn without
        // colour or alpha modulation, which SDL's software blitter does several times slower).
        SDL_Texture* tinted = nullptr;
        // The copy already blended over the background, when one is kept: where nothing else
        // lies under it, it is put down whole as an opaque copy instead of blended pixel by pixel.
        SDL_Texture* flat = nullptr;
        // How many of the copies right after it in the list its flat texture holds too (a
        // tile's symbol): where the flat is put down, they are not drawn again.
        uint32_t folded = 0;
        bool prepared = false;  // its ready textures were looked up this frame
        bool copy = false;
        int dst[4] = {0, 0, 0, 0};  // x, y, w, h of a copy
        uint8_t tint[4] = {255, 255, 255, 255};
        uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        int bounds[4] = {0, 0, 0, 0};  // x0, y0, x1, y1 (exclusive) on the target
        uint64_t hash = 0;
    };
    struct DisplayList {
        std::vector<Item> items;
        std::vector<struct SDL_Vertex> vertices;
        std::vector<int> indices;
        uint32_t background = 0;
        int width = 0, height = 0;
        void Clear();
    };
    void AddCopy(SDL_Texture* tex, uint64_t id, int x, int y, int w, int h, Color tint);
    void AddMesh(SDL_Texture* tex, uint64_t id, std::span<const struct SDL_Vertex> v,
                 std::span<const int> idx);
    // `bare`: nothing is drawn under the item where it is drawn now, only the background.
    void DrawItem(const Item& item, bool bare);
    // The same without counting it in the frame's stats (drawing into a texture to keep).
    void Put(const Item& item, bool bare);
    bool ClearOnSurface(const SDL_Rect& rect, const SDL_Rect& view, SDL_Color bg);
    void DrawRun(size_t from, size_t to);
    void PrepareTinted(Item& item);
    void PrepareFlat(size_t index);
    SDL_Texture* MakeTinted(const Item& item);
    SDL_Texture* MakeFlat(const Item& item);
    struct TintKey;
    // The ready texture kept for `key`, or made now by `make` if the copy is large enough and
    // was drawn so in an earlier frame; null while it is not.
    SDL_Texture* Ready(const TintKey& key, const Item& item, SDL_Texture* (SdlRenderer::*make)(const Item&));
    void KeepTinted(TintKey key, SDL_Texture* tex, size_t bytes);
    // A new texture of w x h in `format`, made the render target and cleared to `clear` (written
    // as it is); `before` is the target to go back to. Null, the target unchanged, on failure.
    SDL_Texture* NewTarget(uint32_t format, int w, int h, SDL_Color clear, SDL_Texture*& before);
    // Appends to drawing_ the items drawn in `rect`, in order, each with whether it is bare there.
    void ItemsIn(const struct SDL_Rect& rect);
    std::vector<struct SDL_Rect> ChangedSince(const DisplayList& before) const;
    // The mesh's coverage in `tint` (white: the shape's own coverage, tinted when copied),
    // rasterised over w x h pixels from the origin and cut down to `crop` of them: with
    // findCrop, to the pixels it covers (so neighbours whose margins touch stay apart, and a
    // change redraws only what it covers); otherwise to the crop given.
    SDL_Texture* Bake(const ShapeMesh& mesh, int originX, int originY, int w, int h, Color tint,
                      struct SDL_Rect& crop, bool findCrop);
    void EndFrame();
    void Trim();
    void DrawTexturedQuad(SDL_Texture* tex, uint64_t id, const Vec2 corners[4], Color tint);
    // The texture (tw x th) scaled to w x h once, for an unrotated picture or text drawn at
    // another size; null while the size is new (or when it cannot be made).
    struct Scaled;
    const Scaled* ScaledTo(SDL_Texture* tex, uint64_t id, int tw, int th, int w, int h);
    const TextTexture* TextureFor(std::string_view text, int px, bool bold);
    const Layout& LayoutFor(const Label& label, float pixelsPerUnit);
    const Picture_* Picture(std::string_view path);

    SDL_Renderer* r_;
    const Resources* resources_;
    FontLibrary fonts_;

    // Each cache is a list, least recently used last, nearly: a hit only marks its entry, and
    // the bound gives a marked entry at the back another round from the front (see Bound).
    // Text textures hold white glyphs, tinted at draw time, so a colour tween costs nothing.
    std::list<TextTexture> textLru_;
    std::unordered_map<TextKey, std::list<TextTexture>::iterator, TextKeyHash> textIndex_;
    size_t textBytes_ = 0;

    struct LaidOut {
        std::string text;  // the key's text
        LayoutKey key;
        Layout layout;
        bool used = false;
    };
    std::list<LaidOut> layoutLru_;
    std::unordered_map<LayoutKey, std::list<LaidOut>::iterator, LayoutKeyHash> layoutIndex_;

    std::unordered_map<std::string, Picture_> pictures_;
    std::set<std::string> missingPictures_;

    // Shape looks; textures evicted during a frame are destroyed after it is drawn.
    std::list<std::pair<uint64_t, ShapeTexture>> shapeLru_;
    std::list<std::pair<uint64_t, ShapeTexture>> freshShapes_;  // newest first, none older than a frame
    std::unordered_map<uint64_t, std::list<std::pair<uint64_t, ShapeTexture>>::iterator> shapeIndex_;
    std::unordered_set<uint64_t> lettingGo_;  // looks let go after their one frame
    size_t shapeBytes_ = 0;
    std::vector<SDL_Texture*> retired_;
    ShapeMesh mesh_;  // reused between shapes

    // Tinted copies kept ready-coloured: a texture and a tint seen in two frames (a tile's
    // colour, a step of the hint's blink) are coloured once into a texture of their own; a
    // tint that changes every frame (a fade) stays a modulated copy and keeps no memory.
    // The same cache keeps copies blended over the background (flat), for the copies drawn
    // where nothing else lies under them: a blinking tile on the bare board is then one opaque
    // copy a step.
    struct TintKey {
        uint64_t id;
        uint32_t tint;
        uint32_t under = 0;  // the opaque background blended over (its alpha set); 0: none
        bool operator==(const TintKey&) const = default;
    };
    struct TintKeyHash {
        size_t operator()(const TintKey& k) const noexcept {
            return size_t(k.id * 0x9e3779b97f4a7c15ull ^ (uint64_t(k.under) << 32 | k.tint));
        }
    };
    struct Tinted {
        SDL_Texture* texture = nullptr;
        size_t bytes = 0;
        bool used = false;
    };
    std::list<std::pair<TintKey, Tinted>> tintedLru_;
    std::unordered_map<TintKey, std::list<std::pair<TintKey, Tinted>>::iterator, TintKeyHash> tintedIndex_;
    std::unordered_map<TintKey, uint64_t, TintKeyHash> tintSeen_;  // last drawn in this drawn frame
    size_t tintedBytes_ = 0;

    // Pictures and texts drawn unrotated at another size than their own and holding it (icons,
    // the pickups) are scaled once into a texture of that size and copied: SDL scales a copy by its
    // clipped part, so a scaled copy redrawn in a changed rectangle would not meet the pixels
    // around it, and scaling every frame costs more than a copy.
    struct ScaledKey {
        uint64_t id;
        int w, h;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledKeyHash {
        size_t operator()(const ScaledKey& k) const noexcept {
            return size_t(k.id * 0x9e3779b97f4a7c15ull ^ (uint64_t(uint32_t(k.w)) << 32 | uint32_t(k.h)));
        }
    };
    struct Scaled {
        SDL_Texture* texture = nullptr;
        uint64_t id = 0;
        bool used = false;
    };
    std::list<std::pair<ScaledKey, Scaled>> scaledLru_;
    std::unordered_map<ScaledKey, std::list<std::pair<ScaledKey, Scaled>>::iterator, ScaledKeyHash>
        scaledIndex_;
    size_t scaledBytes_ = 0;
    std::unordered_map<ScaledKey, uint64_t, ScaledKeyHash> scaleSeen_;  // the frame a size was first seen in
    std::unordered_map<uint64_t, uint64_t> scaleRatios_;  // the last frame each scale was drawn at

    // What the last frame's walk (nodes, their lists of children) and its look-ups (cache
    // entries, texts) read, for Prefetch; and what this frame's read so far.
    std::vector<const void*> touched_, touching_, touchedEntries_, touchingEntries_;
    // A cache hit, found in its index: the index's node and the list's entry are noted for the
    // next wake's Prefetch. The entry is returned.
    template <class Found>
    auto& Hit(Found found) {
        touchingEntries_.push_back(&*found);
        touchingEntries_.push_back(&*found->second);
        return *found->second;
    }

    // The items each changed rectangle draws (indices into the frame's list, bare or not),
    // rectangle after rectangle; kept between frames.
    struct Drawing {
        uint32_t item;
        bool bare;
    };
    std::vector<Drawing> drawing_;
    std::vector<size_t> rectStarts_;
    uint32_t targetFormat_ = 0;
    SDL_Surface* surface_ = nullptr;

    // ChangedSince's buffers, kept between frames.
    mutable std::vector<std::pair<uint64_t, uint32_t>> sortedOld_, sortedNow_;
    mutable std::vector<char> matchedOld_, matchedNow_;

    DisplayList frame_, previous_;
    std::vector<struct SDL_Rect> changed_;
    FrameStats stats_;
    uint64_t frameNumber_ = 0;
    uint64_t drawnFrames_ = 0;  // frames that drew anything
    uint64_t nextTextureId_ = 1;
    bool drawnOnce_ = false;
    bool keepsPicture_ = false;
    bool keepShapesAtOnce_ = false;
};

// A drawn frame in memory: pixels as 0xAARRGGBB, row by row from the top.
struct Snapshot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Renders the scene once, at its screen size, with SDL's software renderer. Needs no display
// and no SDL video. Nothing (logged) on failure.
std::optional<Snapshot> RenderSnapshot(const Scene& scene, const Resources* resources);
// The same, written as PNG. False (logged) on failure.
bool SaveScreenshot(const Scene& scene, const Resources* resources, const std::string& file);

}  // namespace eng
