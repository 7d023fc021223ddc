// The SDL2 backend of the renderer: fills the nodes' triangles with SDL_RenderGeometry, draws
// pictures loaded by SDL_image and text shaped by SDL_ttf. It draws onto whatever SDL_Renderer
// it is given — the window's, or a software renderer over a surface for screenshots — and owns
// only its caches (text textures, pictures, laid-out labels), all bounded.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Font.h"
#include "engine/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class Resources;

class SdlRenderer : public Renderer {
  public:
    // `resources` resolves picture paths (may be null: no pictures).
    SdlRenderer(SDL_Renderer* target, const Resources* resources);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void Render(const Scene& scene) override;
    void FillTriangles(std::span<const Vertex> vertices, std::span<const int> indices) override;
    bool DrawImage(std::string_view picture, const Affine& toScreen, Rect local, Color tint) override;
    void DrawText(const Label& label, const Affine& toScreen, float pixelsPerUnit, Color tint) override;

    bool HasFont() const { return fonts_.Ok(); }
    size_t CachedTextTextures() const { return textLru_.size(); }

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
    struct TextTexture {
        std::string key;
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    const TextTexture* TextureFor(const std::string& text, int px, bool bold);
    const Layout& LayoutFor(const Label& label, float pixelsPerUnit);
    SDL_Texture* Picture(std::string_view path);
    void DrawTextured(SDL_Texture* tex, const Vec2 corners[4], Color tint);

    SDL_Renderer* r_;
    const Resources* resources_;
    FontLibrary fonts_;

    // Text textures hold white glyphs, tinted at draw time, so a colour tween costs nothing.
    std::list<TextTexture> textLru_;  // most recently used first
    std::unordered_map<std::string, std::list<TextTexture>::iterator> textIndex_;
    size_t textBytes_ = 0;

    std::list<std::pair<std::string, Layout>> layoutLru_;
    std::unordered_map<std::string, std::list<std::pair<std::string, Layout>>::iterator> layoutIndex_;

    std::unordered_map<std::string, SDL_Texture*> pictures_;
    std::set<std::string> missingPictures_;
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
