#include "engine/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/RichText.h"
#include "engine/Scene.h"

namespace eng {
namespace {

// Bounds of the caches: a screen shows a few hundred texts at most; countdowns and scores make
// new ones every second, which push the oldest out.
constexpr size_t kTextTextureLimit = 768;
constexpr size_t kTextBytesLimit = 64u << 20;
constexpr size_t kLayoutLimit = 768;

SDL_Color ToSdl(Color c) {
    auto ch = [](float v) { return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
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

// Latin words stay whole; every Chinese character (anything outside ASCII) may start a line.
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
            out.push_back({s.substr(i, n), TokenKind::Word});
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
    for (auto& [path, tex] : pictures_)
        if (tex) SDL_DestroyTexture(tex);
}

void SdlRenderer::Render(const Scene& scene) {
    SDL_Color bg = ToSdl(scene.background.WithAlpha(1));
    SDL_SetRenderDrawColor(r_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(r_);
    // Untextured geometry blends by the draw mode; without this, soft edges punch holes.
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    DrawScene(*this, scene);
}

void SdlRenderer::FillTriangles(std::span<const Vertex> vertices, std::span<const int> indices) {
    if (vertices.empty() || indices.empty()) return;
    std::vector<SDL_Vertex> v;
    v.reserve(vertices.size());
    for (auto& x : vertices) v.push_back({{x.pos.x, x.pos.y}, ToSdl(x.color), {x.uv.x, x.uv.y}});
    SDL_RenderGeometry(r_, nullptr, v.data(), int(v.size()), indices.data(), int(indices.size()));
}

void SdlRenderer::DrawTextured(SDL_Texture* tex, const Vec2 c[4], Color tint) {
    SDL_Color col = ToSdl(tint);
    SDL_Vertex v[4] = {
        {{c[0].x, c[0].y}, col, {0, 0}},
        {{c[1].x, c[1].y}, col, {1, 0}},
        {{c[2].x, c[2].y}, col, {1, 1}},
        {{c[3].x, c[3].y}, col, {0, 1}},
    };
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r_, tex, v, 4, idx, 6);
}

// ---- pictures ----

SDL_Texture* SdlRenderer::Picture(std::string_view path) {
    std::string key(path);
    if (auto it = pictures_.find(key); it != pictures_.end()) return it->second;
    if (missingPictures_.count(key)) return nullptr;
    std::optional<std::string> file;
    if (resources_) {
        file = resources_->ResolveFile(path, ".png");
        if (!file) file = resources_->ResolveFile(path, ".jpg");
        if (!file && path.find('.') != std::string_view::npos) file = resources_->ResolveFile(path, "");
    }
    SDL_Texture* tex = file ? IMG_LoadTexture(r_, file->c_str()) : nullptr;
    if (!tex) {
        // Once per picture: a missing picture is drawn as its plain shape.
        log::Info("picture '{}' not found; drawn as a shape", key);
        missingPictures_.insert(key);
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    pictures_[key] = tex;
    return tex;
}

bool SdlRenderer::DrawImage(std::string_view picture, const Affine& m, Rect l, Color tint) {
    SDL_Texture* tex = Picture(picture);
    if (!tex) return false;
    // Texture rows run top-down; the node's space is y up.
    Vec2 c[4] = {m({l.x, l.y + l.h}), m({l.x + l.w, l.y + l.h}), m({l.x + l.w, l.y}), m({l.x, l.y})};
    DrawTextured(tex, c, tint);
    return true;
}

// ---- text ----

const SdlRenderer::TextTexture* SdlRenderer::TextureFor(const std::string& text, int px, bool bold) {
    std::string key = text;
    key += '\x1f';
    key += std::to_string(px);
    key += bold ? 'b' : 'r';
    if (auto it = textIndex_.find(key); it != textIndex_.end()) {
        textLru_.splice(textLru_.begin(), textLru_, it->second);
        return &textLru_.front();
    }
    TTF_Font* font = fonts_.Get(px, bold);
    if (!font) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    TextTexture t{key, nullptr, 0, 0};
    if (s) {
        t.texture = SDL_CreateTextureFromSurface(r_, s);
        t.w = s->w;
        t.h = s->h;
        SDL_FreeSurface(s);
        if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    }
    // A failed render is cached too (as no texture) so it is not retried every frame.
    textLru_.push_front(std::move(t));
    textIndex_[key] = textLru_.begin();
    textBytes_ += size_t(textLru_.front().w) * size_t(textLru_.front().h) * 4;
    while (textLru_.size() > 1 && (textLru_.size() > kTextTextureLimit || textBytes_ > kTextBytesLimit)) {
        auto& old = textLru_.back();
        textBytes_ -= size_t(old.w) * size_t(old.h) * 4;
        if (old.texture) SDL_DestroyTexture(old.texture);
        textIndex_.erase(old.key);
        textLru_.pop_back();
    }
    return &textLru_.front();
}

const SdlRenderer::Layout& SdlRenderer::LayoutFor(const Label& label, float ppu) {
    std::string key = label.text;
    key += fmt::format("\x1f{}|{}|{}|{}|{}|{}", label.fontSize, ppu, label.size.x, label.bold ? 1 : 0,
                       label.rich ? 1 : 0, label.shrinkToFit ? 1 : 0);
    if (auto it = layoutIndex_.find(key); it != layoutIndex_.end()) {
        layoutLru_.splice(layoutLru_.begin(), layoutLru_, it->second);
        return layoutLru_.front().second;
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

    layoutLru_.emplace_front(key, std::move(out));
    layoutIndex_[key] = layoutLru_.begin();
    while (layoutLru_.size() > kLayoutLimit) {
        layoutIndex_.erase(layoutLru_.back().first);
        layoutLru_.pop_back();
    }
    return layoutLru_.front().second;
}

void SdlRenderer::DrawText(const Label& label, const Affine& m, float ppu, Color tint) {
    if (!fonts_.Ok() || ppu <= 0) return;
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
        DrawTextured(t->texture, corners, c);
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
    bool ok = IMG_SavePNG(surface, file.c_str()) == 0;
    if (!ok) log::Error("screenshot: cannot write {} ({})", file, IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace eng
