// What the renderer puts on screen, read back pixel by pixel from the software renderer the
// screenshots use: shapes where the nodes are, the scene graph's order, activity and opacity,
// Chinese text in its colours, wrapping inside the label's width, and a PNG of the right size.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/PngLoad.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SdlRenderer.h"
#include "support/LevelRunner.h"

namespace {

using eng::Color;
using eng::Vec2;

constexpr uint32_t kBackground = 0x102030;

struct Rgb {
    int r, g, b;
};
Rgb RgbOf(uint32_t argb) {
    return {int((argb >> 16) & 0xff), int((argb >> 8) & 0xff), int(argb & 0xff)};
}
bool Near(uint32_t argb, uint32_t rgb, int tolerance = 3) {
    Rgb a = RgbOf(argb), b = RgbOf(rgb);
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// A 540×960 scene whose canvas has the reference width 540, so canvas units are pixels with
// the origin at the screen's centre and y up.
std::shared_ptr<eng::Scene> MakeScene() {
    auto scene = std::make_shared<eng::Scene>("Test");
    scene->canvas->referenceResolution = {540, 960};
    scene->SetScreen({540, 960});
    scene->background = Color::Hex(kBackground);
    return scene;
}
// Canvas point → pixel.
int Px(float x) {
    return int(270 + x);
}
int Py(float y) {
    return int(480 - y);
}

eng::Snapshot Render(const eng::Scene& scene) {
    auto shot = eng::RenderSnapshot(scene, nullptr);
    EXPECT_TRUE(shot.has_value());
    return shot ? *shot : eng::Snapshot{};
}

struct Box {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1, count = 0;
};
// The pixels in [x0,x1)×[y0,y1) that are not the background.
Box Drawn(const eng::Snapshot& s, int x0, int y0, int x1, int y1) {
    Box b;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!Near(s.At(x, y), kBackground, 8)) {
                b.minX = std::min(b.minX, x), b.maxX = std::max(b.maxX, x);
                b.minY = std::min(b.minY, y), b.maxY = std::max(b.maxY, y);
                ++b.count;
            }
    return b;
}

TEST(Drawing, HonoursTheSceneGraph) {
    struct Case {
        const char* name;
        std::function<void(eng::Scene&)> build;
        Vec2 probe;         // canvas point looked at
        uint32_t expected;  // its colour
    };
    auto sprite = [](eng::Node& parent, eng::Shape shape, Vec2 at, float side, uint32_t rgb) {
        auto s = parent.Create<eng::Sprite>("S", shape, Vec2{side, side}, Color::Hex(rgb));
        s->position = at;
        return s;
    };
    const Case cases[] = {
        {"a sprite fills its rectangle",
         [&](eng::Scene& s) {
             sprite(*s.canvas, eng::Shape::Rect, {100, 50}, 80, 0xff0000);
         },
         {135, 85},
         0xff0000},
        {"nothing outside it",
         [&](eng::Scene& s) {
             sprite(*s.canvas, eng::Shape::Rect, {100, 50}, 80, 0xff0000);
         },
         {145, 50},
         kBackground},
        {"a circle leaves its corners empty",
         [&](eng::Scene& s) {
             sprite(*s.canvas, eng::Shape::Circle, {0, 0}, 100, 0x00ff00);
         },
         {45, 45},
         kBackground},
        {"rotation turns the picture",
         [&](eng::Scene& s) {
             sprite(*s.canvas, eng::Shape::Rect, {0, 0}, 100, 0x00ff00)->rotation = 45;
         },
         {0, 68},
         0x00ff00},
        {"scale comes from the parents",
         [&](eng::Scene& s) {
             auto holder = s.canvas->Create<eng::Node>("Holder");
             holder->scale = {2, 2};
             sprite(*holder, eng::Shape::Rect, {20, 0}, 40, 0x0000ff);
         },
         {75, 0},
         0x0000ff},
        {"opacity multiplies down the tree",
         [&](eng::Scene& s) {
             auto holder = s.canvas->Create<eng::Node>("Holder");
             holder->opacity = 0.5f;
             sprite(*holder, eng::Shape::Rect, {0, 0}, 40, 0xffffff)->color.a = 0.5f;
         },
         // a quarter of white over the background
         {0, 0},
         0x4c5764},
        {"an inactive parent hides its children",
         [&](eng::Scene& s) {
             auto holder = s.canvas->Create<eng::Node>("Holder");
             sprite(*holder, eng::Shape::Rect, {0, 0}, 40, 0xffffff);
             holder->SetActive(false);
         },
         {0, 0},
         kBackground},
        {"an invisible node is not drawn",
         [&](eng::Scene& s) {
             auto back = sprite(*s.canvas, eng::Shape::Rect, {0, 0}, 100, 0xffffff);
             back->visible = false;
             sprite(*back, eng::Shape::Rect, {30, 0}, 20, 0xff0000);
         },
         {-30, 0},
         kBackground},
        {"but its children are",
         [&](eng::Scene& s) {
             auto back = sprite(*s.canvas, eng::Shape::Rect, {0, 0}, 100, 0xffffff);
             back->visible = false;
             sprite(*back, eng::Shape::Rect, {30, 0}, 20, 0xff0000);
         },
         {30, 0},
         0xff0000},
        {"higher order draws in front",
         [&](eng::Scene& s) {
             sprite(*s.canvas, eng::Shape::Rect, {0, 0}, 60, 0xff0000)->order = 2;
             sprite(*s.canvas, eng::Shape::Rect, {0, 0}, 60, 0x00ff00)->order = 1;
         },
         {0, 0},
         0xff0000},
        {"the canvas draws over the world",
         [&](eng::Scene& s) {
             sprite(*s.canvas, eng::Shape::Rect, {0, 0}, 60, 0xff0000);
             sprite(*s.worldRoot, eng::Shape::Rect, {0, 0}, 2, 0x00ff00);
         },
         {0, 0},
         0xff0000},
        {"the world goes through the camera",
         [&](eng::Scene& s) {
             s.camera.position = {10, 0};
             s.camera.orthographicSize = 5;  // 96 pixels per unit
             sprite(*s.worldRoot, eng::Shape::Rect, {11, 1}, 0.5f, 0x00ff00);
         },
         {96, 96},
         0x00ff00},
        {"a progress bar fills from the left",
         [&](eng::Scene& s) {
             auto bar = s.canvas->Create<eng::ImageFill>("Bar", Vec2{200, 40}, Color::Hex(0xffff00));
             bar->shape = eng::Shape::Rect;
             bar->background = Color::Hex(0x000000);
             bar->fillAmount = 0.25f;
         },
         {-60, 0},
         0xffff00},
        {"and shows its background beyond the fill",
         [&](eng::Scene& s) {
             auto bar = s.canvas->Create<eng::ImageFill>("Bar", Vec2{200, 40}, Color::Hex(0xffff00));
             bar->shape = eng::Shape::Rect;
             bar->background = Color::Hex(0x000000);
             bar->fillAmount = 0.25f;
         },
         {-40, 0},
         0x000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scene = MakeScene();
        c.build(*scene);
        auto shot = Render(*scene);
        ASSERT_EQ(shot.width, 540);
        uint32_t got = shot.At(Px(c.probe.x), Py(c.probe.y));
        EXPECT_TRUE(Near(got, c.expected))
            << std::hex << "got 0x" << (got & 0xffffff) << ", expected 0x" << c.expected;
    }
}

TEST(Drawing, ChineseTextInItsColoursInsideTheLabel) {
    auto scene = MakeScene();
    auto label =
        scene->canvas->Create<eng::Label>("L", "点击领取<color=#00ff00>现金</color>红包", 40, Color::White());
    label->position = {0, 200};
    auto shot = Render(*scene);

    Box all = Drawn(shot, 0, 0, 540, 960);
    ASSERT_GT(all.count, 300) << "the text drew nothing; is a Chinese font installed (fonts-wqy-microhei)?";
    // Centred on the label's position, one line high, eight characters wide.
    EXPECT_NEAR((all.minX + all.maxX) / 2.0, Px(0), 6);
    EXPECT_NEAR((all.minY + all.maxY) / 2.0, Py(200), 8);
    EXPECT_GT(all.maxX - all.minX, 8 * 40 * 0.8);
    EXPECT_LT(all.maxY - all.minY, 60);
    int green = 0, white = 0;
    for (int y = all.minY; y <= all.maxY; ++y)
        for (int x = all.minX; x <= all.maxX; ++x) {
            green += Near(shot.At(x, y), 0x00ff00, 10);
            white += Near(shot.At(x, y), 0xffffff, 10);
        }
    EXPECT_GT(green, 40) << "the <color> run is not green";
    EXPECT_GT(white, 80) << "the rest is not in the label's colour";
}

// The font is one per weight, set to each text's size in turn: texts of several sizes drawn
// one after another (each size change between them) look exactly as each one drawn alone.
TEST(Drawing, TextsOfManySizesLookAsEachDrawnAlone) {
    struct Text {
        const char* text;
        float size;
        bool bold;
        float y;
    };
    const Text texts[] = {{"红包20", 20, false, 300},
                          {"提现44", 44, true, 180},
                          {"方块30", 30, false, 60},
                          {"红包二十", 20, false, -60},
                          {"星星26", 26, true, -180}};
    auto scene = MakeScene();
    std::vector<std::shared_ptr<eng::Label>> labels;
    for (const Text& t : texts) {
        auto label = scene->canvas->Create<eng::Label>("L", t.text, t.size, Color::White());
        label->bold = t.bold;
        label->position = {0, t.y};
        labels.push_back(label);
    }
    const auto together = Render(*scene);
    for (size_t i = 0; i < labels.size(); ++i) {
        for (size_t j = 0; j < labels.size(); ++j) labels[j]->SetActive(j == i);
        const auto alone = Render(*scene);
        const int top = Py(texts[i].y) - 40, bottom = Py(texts[i].y) + 40;
        ASSERT_GT(Drawn(alone, 0, top, 540, bottom).count, 50) << texts[i].text;
        int differing = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 540; ++x) differing += together.At(x, y) != alone.At(x, y);
        EXPECT_EQ(differing, 0) << texts[i].text;
    }
}

// A pixel-snapped shape lands on the nearest whole pixel at a whole number of pixels: it draws
// exactly what the same shape placed and sized there draws, a circle without its turn and any
// other shape with it. So a burst's pieces and a falling tile keep a few pictures, not a new
// one for every sub-pixel step.
TEST(Drawing, APixelSnappedShapeDrawsAsOnTheNearestWholePixels) {
    struct Case {
        eng::Shape shape;
        float rotation;
    };
    for (const Case c : {Case{eng::Shape::Circle, 37}, Case{eng::Shape::Diamond, 30}}) {
        SCOPED_TRACE(int(c.shape));
        auto scene = MakeScene();
        auto shape = scene->canvas->Create<eng::Sprite>("S", c.shape, Vec2{20, 20}, Color::Hex(0xe5484d));
        // Canvas units are pixels here: (10.3, 20.6) is pixel (280.3, 459.4); 20 × 0.83 = 16.6 px.
        shape->position = {10.3f, 20.6f};
        shape->scale = {0.83f, 0.83f};
        shape->rotation = c.rotation;
        shape->pixelSnap = true;
        const auto snapped = Render(*scene);
        ASSERT_GT(Drawn(snapped, 250, 430, 310, 490).count, 100);

        shape->pixelSnap = false;
        shape->position = {10, 21};     // pixel (280, 459)
        shape->scale = {0.85f, 0.85f};  // 17 px
        shape->rotation = c.shape == eng::Shape::Circle ? 0 : c.rotation;
        const auto placed = Render(*scene);
        int differing = 0;
        for (int y = 420; y < 500; ++y)
            for (int x = 240; x < 320; ++x) differing += snapped.At(x, y) != placed.At(x, y);
        EXPECT_EQ(differing, 0);
    }
}

TEST(Drawing, TextWrapsWithinTheLabelWidth) {
    auto scene = MakeScene();
    auto label = scene->canvas->Create<eng::Label>(
        "L", "明日登陆即可直接领取红包，每天登陆都有惊喜等着你 keep playing every day", 32, Color::White());
    label->size = {240, 0};
    label->align = eng::TextAlign::Left;
    auto shot = Render(*scene);

    Box b = Drawn(shot, 0, 0, 540, 960);
    ASSERT_GT(b.count, 300);
    EXPECT_GE(b.minX, Px(-120) - 1);
    EXPECT_LE(b.maxX, Px(120) + 1);
    EXPECT_LE(b.minX, Px(-120) + 4) << "left aligned text starts at the label's left edge";
    EXPECT_GT(b.maxY - b.minY, 3 * 32) << "the text should take several lines";
}

TEST(Drawing, ClosingPunctuationNeverStartsALine) {
    // Five characters fill the width: the comma takes the fifth down with it.
    auto scene = MakeScene();
    auto probe = scene->canvas->Create<eng::Label>("P", "一二三四五", 32, Color::White());
    probe->align = eng::TextAlign::Left;
    Box one = Drawn(Render(*scene), 0, 0, 540, 960);
    ASSERT_GT(one.count, 100);
    probe->SetActive(false);

    auto label = scene->canvas->Create<eng::Label>("L", "一二三四五，", 32, Color::White());
    label->size = {float(one.maxX - one.minX + 8), 0};
    label->align = eng::TextAlign::Left;
    auto shot = Render(*scene);
    Box all = Drawn(shot, 0, 0, 540, 960);
    ASSERT_GT(all.maxY - all.minY, 40) << "two lines";
    const int middle = (all.minY + all.maxY) / 2;
    Box first = Drawn(shot, 0, all.minY, 540, middle), second = Drawn(shot, 0, middle, 540, all.maxY + 1);
    EXPECT_GT(second.count, first.count / 8) << "the second line holds a character, not the comma alone";
    EXPECT_LT(first.maxX - first.minX, one.maxX - one.minX - 10) << "the first line has four characters";
}

TEST(Drawing, AShrinkingLabelStaysOneLineInsideItsBox) {
    struct Case {
        const char* text;
        float width;
    } cases[] = {{"99999", 54}, {"u1234567890abcdefghijklmnopqrstuvwxyzB", 240}, {"x12", 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto scene = MakeScene();
        auto label = scene->canvas->Create<eng::Label>("L", c.text, 32, Color::White());
        label->size = {c.width, 40};
        label->shrinkToFit = true;
        auto shot = Render(*scene);
        Box b = Drawn(shot, 0, 0, 540, 960);
        ASSERT_GT(b.count, 20);
        EXPECT_GE(b.minX, Px(-c.width / 2) - 1);
        EXPECT_LE(b.maxX, Px(c.width / 2) + 1);
        EXPECT_LT(b.maxY - b.minY, 40) << "one line";
        EXPECT_NEAR((b.minX + b.maxX) / 2.0, Px(0), 3) << "still centred";
    }
}

TEST(Drawing, PicturesComeFromTheAssetsTheRightWayUp) {
    auto dir = std::filesystem::temp_directory_path() / ("redtile_pics_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Pictures");
    // 2×2 picture: red on top, blue below.
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(pic, nullptr);
    auto* px = static_cast<uint32_t*>(pic->pixels);
    px[0] = px[1] = 0xffff0000;
    px[pic->pitch / 4] = px[pic->pitch / 4 + 1] = 0xff0000ff;
    std::string error;
    ASSERT_TRUE(eng::SavePng(pic, (dir / "Pictures" / "flag.png").string(), error)) << error;
    SDL_FreeSurface(pic);

    eng::Resources resources(dir.string());
    auto scene = MakeScene();
    auto flag = scene->canvas->Create<eng::Sprite>("Flag", eng::Shape::Image, Vec2{100, 100}, Color::White());
    flag->picture = "Pictures/flag";
    flag->position = {-100, 0};
    auto missing =
        scene->canvas->Create<eng::Sprite>("Missing", eng::Shape::Rect, Vec2{100, 100}, Color::Hex(0x00ff00));
    missing->picture = "Pictures/none";
    missing->position = {100, 0};
    auto shot = eng::RenderSnapshot(*scene, &resources);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(Near(shot->At(Px(-100), Py(40)), 0xff0000)) << std::hex << shot->At(Px(-100), Py(40));
    EXPECT_TRUE(Near(shot->At(Px(-100), Py(-40)), 0x0000ff)) << std::hex << shot->At(Px(-100), Py(-40));
    EXPECT_TRUE(Near(shot->At(Px(100), Py(0)), 0x00ff00)) << "a missing picture is drawn as the plain shape";
    std::filesystem::remove_all(dir);
}

TEST(Drawing, ScreenshotIsAPngOfTheScreen) {
    auto scene = MakeScene();
    scene->SetScreen({300, 500});
    auto s = scene->canvas->Create<eng::Sprite>("S", eng::Shape::Rect, Vec2{50, 50}, Color::Hex(0xff8000));
    s->position = {-100, 100};  // the canvas is 540 units wide on a 300-pixel screen
    auto file =
        std::filesystem::temp_directory_path() / ("redtile_shot_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(eng::SaveScreenshot(*scene, nullptr, file.string()));

    std::string error;
    SDL_Surface* loaded = eng::LoadPngSurface(file.string(), error);
    ASSERT_NE(loaded, nullptr) << error;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(argb, nullptr);
    EXPECT_EQ(argb->w, 300);
    EXPECT_EQ(argb->h, 500);
    auto at = [&](int x, int y) { return static_cast<uint32_t*>(argb->pixels)[y * argb->pitch / 4 + x]; };
    const float k = 300.f / 540.f;
    EXPECT_TRUE(Near(at(int(150 - 100 * k), int(250 - 100 * k)), 0xff8000));
    EXPECT_TRUE(Near(at(10, 10), kBackground));
    SDL_FreeSurface(argb);
    std::filesystem::remove(file);
}

// A slow turn shows each of its steps once a turn: a look let go after its one frame that comes
// back is kept from then on, so from the third turn on nothing is rasterised any more.
TEST(Drawing, ALookThatComesBackIsKept) {
    auto scene = MakeScene();
    auto star = scene->canvas->Create<eng::Sprite>("S", eng::Shape::Star, Vec2{80, 80}, Color::Hex(0xffd54a));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    std::vector<size_t> rasterisedPerTurn;
    {
        eng::SdlRenderer renderer(sdl, nullptr);
        renderer.SetKeepsPicture(true);
        constexpr int kSteps = 12;
        for (int turn = 0; turn < 4; ++turn) {
            size_t rasterised = 0;
            for (int step = 0; step < kSteps; ++step) {
                star->rotation = 360.f * float(step) / kSteps;
                renderer.RenderFrame(*scene);
                rasterised += renderer.LastFrame().rasterised;
            }
            rasterisedPerTurn.push_back(rasterised);
        }
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    EXPECT_GT(rasterisedPerTurn[0], 0u);
    EXPECT_EQ(rasterisedPerTurn[2], 0u);
    EXPECT_EQ(rasterisedPerTurn[3], 0u);
}

// Frames drawn one after another onto a surface of the screen's size, by a renderer that keeps
// its picture as a window's does (or, when asked, draws every frame whole as screenshots do).
class KeptPicture {
  public:
    explicit KeptPicture(bool keepsPicture = true, const eng::Resources* resources = nullptr) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (sdl_) {
            renderer_.emplace(sdl_, resources);
            renderer_->SetKeepsPicture(keepsPicture);
            renderer_->SetTargetSurface(surface_);
        }
    }
    ~KeptPicture() {
        renderer_.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool Ok() const { return renderer_.has_value(); }
    eng::SdlRenderer& Renderer() { return *renderer_; }
    const eng::SdlRenderer::FrameStats& Draw(const eng::Scene& scene) {
        renderer_->RenderFrame(scene);
        SDL_RenderFlush(sdl_);
        return renderer_->LastFrame();
    }
    uint32_t At(int x, int y) const {
        return static_cast<const uint32_t*>(surface_->pixels)[y * surface_->pitch / 4 + x];
    }
    // The largest difference of a colour channel from `fresh`, and how many pixels differ by more
    // than `tolerance`.
    std::pair<int, int> Against(const eng::Snapshot& fresh, int tolerance = 3) const {
        int worst = 0, off = 0;
        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 540; ++x) {
                Rgb a = RgbOf(At(x, y)), b = RgbOf(fresh.At(x, y));
                const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                worst = std::max(worst, d);
                off += d > tolerance;
            }
        return {worst, off};
    }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::optional<eng::SdlRenderer> renderer_;
};

// A steady tint is coloured once into a texture of its own when the copy is large enough for
// the blitter's modulation to cost more than making that texture; a short text (or a burst's
// piece) stays a modulated copy, whatever its tint.
TEST(Drawing, OnlyLargeTintedCopiesAreColouredOnce) {
    auto scene = MakeScene();
    auto big = scene->canvas->Create<eng::Label>("Big", "领取红包", 60, Color::Hex(0xffe66b));
    big->position = {0, 200};
    auto small = scene->canvas->Create<eng::Label>("Small", "元", 12, Color::Hex(0xffe66b));
    small->position = {0, -200};
    auto mover =
        scene->canvas->Create<eng::Sprite>("M", eng::Shape::Circle, Vec2{40, 40}, Color::Hex(0x9b59b6));
    KeptPicture window;
    ASSERT_TRUE(window.Ok());
    size_t made = 0, flatMade = 0, drawnFlat = 0;
    for (int f = 0; f < 6; ++f) {
        // Each frame redraws both texts: the mover's rectangle covers them all.
        mover->position = {0, f % 2 ? 300.f : -300.f};
        mover->scale = {14, 14};
        const auto& stats = window.Draw(*scene);
        made += stats.tintedMade;
        flatMade += stats.flatMade;
        if (f == 5) drawnFlat = stats.flatDrawn;
    }
    EXPECT_EQ(made, 1u) << "the large text's tint, and only it, is coloured into a texture";
    // Nothing lies under the texts: the large one is then put down already blended over the
    // background, and the small one still blended by the blitter.
    EXPECT_EQ(flatMade, 1u);
    EXPECT_EQ(drawnFlat, 1u);

    // A shape rasterised in its own tint (a screenshot's renderer keeps every look at once) is
    // drawn from that texture however small it is, so screenshots stay as they were.
    auto dot = MakeScene();
    dot->canvas->Create<eng::Sprite>("Dot", eng::Shape::Circle, Vec2{16, 16}, Color::Hex(0xe5484d));
    KeptPicture shot(false);
    ASSERT_TRUE(shot.Ok());
    shot.Renderer().SetKeepShapesAtOnce(true);
    EXPECT_EQ(shot.Draw(*dot).tintedDrawn, 1u);
}

// A score counting up while it is shown enlarged: each new number is drawn at the scale the last
// one held, so it goes straight to a scaled copy. The frames until the next number redraw
// nothing (a first frame drawn as a mesh would be redrawn as a copy in the next), and the
// picture is what a fresh drawing shows.
TEST(Drawing, ACountingLabelHeldEnlargedIsRedrawnOnlyWhenItsNumberChanges) {
    auto scene = MakeScene();
    auto score = scene->canvas->Create<eng::Label>("Score", "100", 40, Color::Hex(0xffe66b));
    score->scale = {1.2f, 1.2f};
    KeptPicture window;
    ASSERT_TRUE(window.Ok());
    for (int f = 0; f < 30; ++f) {
        if (f % 3 == 0) score->text = std::to_string(100 + 7 * f);
        const auto& stats = window.Draw(*scene);
        if (f < 6 || f % 3 == 0) continue;
        EXPECT_EQ(stats.rects, 0u) << "frame " << f << " between two numbers";
    }
    auto [worst, off] = window.Against(Render(*scene));
    EXPECT_EQ(off, 0) << "largest difference " << worst;
}

// A look is cut to the pixels it covers: on a board whose tiles sit two pixels apart, a tile's
// blink redraws that tile alone, not the neighbours its rasterised margin would reach into.
TEST(Drawing, ABlinkingTileRedrawsNoNeighbour) {
    auto scene = MakeScene();
    std::vector<std::shared_ptr<eng::Sprite>> row;
    for (int i = 0; i < 3; ++i) {
        row.push_back(scene->canvas->Create<eng::Sprite>("T", eng::Shape::RoundRect, Vec2{48, 48},
                                                         Color::Hex(0xe5484d)));
        row.back()->position = {-50.f + 50.f * float(i), 0};
    }
    KeptPicture window;
    ASSERT_TRUE(window.Ok());
    // The first steps settle the look in the cache (seen in a second tint, it is kept white).
    for (int f = 0; f < 12; ++f) {
        row[1]->opacity = f % 2 ? 0.5f : 1.f;
        const auto& stats = window.Draw(*scene);
        if (f < 4) continue;
        EXPECT_EQ(stats.drawCalls, 1u) << "frame " << f;
        EXPECT_LE(stats.pixels, 50 * 50) << "frame " << f;
    }
}

// A popup over the level: a full-screen dim and a large panel whose looks are more than the
// looks' cache holds, and a glow pulsing on it. After the first frames nothing is rasterised
// again: the looks on screen stay, however far over the bound they are.
TEST(Drawing, LooksOnScreenStayWhenTheyOutgrowTheCache) {
    auto scene = MakeScene();
    scene->canvas->Create<eng::Sprite>("Dim", eng::Shape::Rect, Vec2{543, 963}, Color::Hex(0x000000, 0.8f));
    auto panel = scene->canvas->Create<eng::Sprite>("Panel", eng::Shape::RoundRect, Vec2{433, 433},
                                                    Color::Hex(0xfff4e0));
    panel->outline = Color::Hex(0xe8a23a);
    panel->outlineWidth = 8;
    auto glow = scene->canvas->Create<eng::Sprite>("Glow", eng::Shape::Star, Vec2{120, 120},
                                                   Color::Hex(0xffe08a, 0.6f));
    KeptPicture window;
    ASSERT_TRUE(window.Ok());
    for (int f = 0; f < 40; ++f) {
        glow->opacity = f % 2 ? 0.5f : 1.f;
        const auto& stats = window.Draw(*scene);
        if (f >= 4) {
            EXPECT_EQ(stats.rasterised, 0u) << "frame " << f;
        }
    }
    auto fresh = eng::RenderSnapshot(*scene, nullptr);
    ASSERT_TRUE(fresh.has_value());
    auto [worst, off] = window.Against(*fresh);
    EXPECT_EQ(off, 0) << "pixels off by more than a rounding (worst " << worst << ")";
}

// A tile with its symbol on it, both on the bare background, blinks as one opaque copy: the
// symbol is put into the tile's texture, for each step of the blink. A symbol sticking out of its
// tile is drawn by itself. Either way the picture is what a fresh drawing shows, for tiles whose
// colours and symbols differ.
TEST(Drawing, ASymbolLyingOnItsTileIsPutDownWithIt) {
    auto scene = MakeScene();
    struct Tile {
        uint32_t colour;
        eng::Shape symbol;
        float symbolX;  // from the tile's centre; 20 sticks out of the 48-pixel tile
    };
    const Tile tiles[] = {{0xe5484d, eng::Shape::Star, 0},
                          {0x3b82f6, eng::Shape::Circle, 0},
                          {0xf5b82e, eng::Shape::Diamond, 0},
                          {0x3fb950, eng::Shape::Star, 20}};
    std::vector<std::shared_ptr<eng::Sprite>> row;
    for (size_t i = 0; i < std::size(tiles); ++i) {
        auto tile = scene->canvas->Create<eng::Sprite>("T", eng::Shape::RoundRect, Vec2{48, 48},
                                                       Color::Hex(tiles[i].colour));
        tile->position = {-120.f + 80.f * float(i), 0};
        auto symbol = tile->Create<eng::Sprite>("S", tiles[i].symbol, Vec2{24, 24}, Color::Hex(0xffe3e3));
        symbol->position = {tiles[i].symbolX, 0};
        row.push_back(tile);
    }
    KeptPicture window;
    ASSERT_TRUE(window.Ok());
    const float steps[] = {1.f, 0.7f, 0.4f, 0.7f};
    for (int f = 0; f < 24; ++f) {
        for (auto& tile : row) tile->opacity = steps[f % 4];
        const auto& stats = window.Draw(*scene);
        // The first rounds settle the looks and their textures.
        if (f < 12) continue;
        EXPECT_EQ(stats.flatFolded, 3u) << "frame " << f;
        EXPECT_EQ(stats.drawCalls, 5u) << "frame " << f << ": three piles, a tile and its stray symbol";
    }
    auto fresh = eng::RenderSnapshot(*scene, nullptr);
    ASSERT_TRUE(fresh.has_value());
    auto [worst, off] = window.Against(*fresh);
    EXPECT_EQ(off, 0) << "pixels off by more than a rounding (worst " << worst << ")";
}

// The level as the window draws it, frame after frame and only what changed: the hint's blink
// over the bare board, the pickups' drift, then a tap's removal with its bursts, floating scores
// and gravity. At each stop the kept picture is what a fresh drawing of the same frame shows.
TEST(Drawing, TheLevelsKeptPictureIsWhatAFreshDrawingShows) {
    auto options = testing_support::TestOptions(5);
    options.headless = false;  // with every look the window shows
    testing_support::LevelRunner run(options);
    auto& engine = run.world.E();
    engine.SetScreen({540, 960});
    run.Run({{"cmd", "start"}});
    run.Run({{"cmd", "board"},
             {"rows", testing_support::Rows({"1122334455", "1223344551", "2233445511", "3344551122",
                                             "4455111233", "5511123344", "1122334455", "2233445511",
                                             "3344551122", "4455112233"})}});
    KeptPicture window(true, &engine.resources);
    ASSERT_TRUE(window.Ok());
    size_t flat = 0, partial = 0;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            engine.Step(1.0 / 60.0);
            const auto& stats = window.Draw(*engine.CurrentScene());
            flat += stats.flatDrawn;
            partial += stats.rects > 0 && !stats.whole;
        }
    };
    auto expectFresh = [&](const char* when) {
        auto fresh = eng::RenderSnapshot(*engine.CurrentScene(), &engine.resources);
        ASSERT_TRUE(fresh.has_value());
        auto [worst, off] = window.Against(*fresh);
        EXPECT_EQ(off, 0) << when << ": pixels off by more than a rounding (worst " << worst << ")";
    };
    frames(60);
    run.Advance(5.0);  // undrawn: the game waits for the player
    frames(150);
    ASSERT_EQ(run.State()["hint"], true);
    expectFresh("the hint blinking");
    run.Run({{"cmd", "tap"}, {"x", 4}, {"y", 4}});
    frames(18);
    expectFresh("mid-removal");
    frames(90);
    expectFresh("after the fall");
    EXPECT_GT(flat, 0u) << "tiles on the bare board are put down opaque";
    EXPECT_GT(partial, 100u) << "frames redraw only what changed";
}

// Every cache keeps what is used: texts looked up in every frame stay while a score's new
// numbers push hundreds of others through the text cache, and none of them is shaped again.
TEST(Drawing, TextsInUseOutliveTheCachesBound) {
    auto scene = MakeScene();
    std::vector<std::shared_ptr<eng::Label>> steady;
    for (int i = 0; i < 8; ++i) {
        steady.push_back(
            scene->canvas->Create<eng::Label>("S", "关卡" + std::to_string(i), 24, Color::White()));
        steady.back()->position = {-200.f + 50.f * float(i), 300};
    }
    auto score = scene->canvas->Create<eng::Label>("Score", "0", 24, Color::White());
    KeptPicture window;
    ASSERT_TRUE(window.Ok());
    EXPECT_GE(window.Draw(*scene).textsRendered, 9u);
    size_t worst = 0;
    for (int n = 1; n <= 1200; ++n) {
        score->text = std::to_string(n);
        worst = std::max(worst, window.Draw(*scene).textsRendered);
    }
    EXPECT_EQ(worst, 1u) << "a frame shaped more than its new score";
}

// The memory a frame read is fetched again on waking from addresses only: nodes destroyed
// and freed since (a popup closed while the game slept) are never read through, which the
// sanitizer build checks, and the frame after draws what a fresh drawing shows.
TEST(Drawing, PrefetchingReadsNothingOfNodesGoneSinceTheLastFrame) {
    auto scene = MakeScene();
    auto panel = scene->canvas->Create<eng::Sprite>("Popup", eng::Shape::RoundRect, Vec2{300, 200},
                                                    Color::Hex(0x3b82f6));
    for (int i = 0; i < 20; ++i)
        panel->Create<eng::Label>("T", "领取" + std::to_string(i), 20, Color::Hex(0xffe66b))->position = {
            -120.f + 12.f * float(i), 0};
    auto stays =
        scene->canvas->Create<eng::Sprite>("Stays", eng::Shape::Circle, Vec2{60, 60}, Color::White());
    stays->position = {0, -250};
    KeptPicture window;
    ASSERT_TRUE(window.Ok());
    window.Draw(*scene);
    panel->Destroy();
    panel.reset();  // the popup and its texts are freed
    window.Renderer().Prefetch();
    EXPECT_GT(window.Draw(*scene).rects, 0u);
    auto fresh = Render(*scene);
    int differing = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x) differing += !Near(window.At(x, y), fresh.At(x, y));
    EXPECT_EQ(differing, 0);
}

// The window's renderer keeps its picture and redraws only what changed, with tinted copies
// coloured once into textures of their own and copies on the bare background put down already
// blended over it: after frames of a blink, a fade, a move, a change of colour, a pop, a shape
// shown and hidden, two shapes changing places in the drawing order and a shape sliding from
// the bare background over tiles, what it shows is what a fresh drawing shows.
TEST(Drawing, RedrawingOnlyWhatChangedShowsWhatAFreshDrawingShows) {
    auto scene = MakeScene();
    std::vector<std::shared_ptr<eng::Sprite>> tiles;
    const uint32_t colours[] = {0xe5484d, 0x3fb950, 0x3b82f6, 0xf5b82e};
    for (int i = 0; i < 12; ++i) {
        auto t = scene->canvas->Create<eng::Sprite>("T", eng::Shape::RoundRect, Vec2{50, 50},
                                                    Color::Hex(colours[i % 4]));
        t->position = {-150.f + 60.f * float(i % 6), -60.f + 60.f * float(i / 6)};
        tiles.push_back(t);
    }
    auto label = scene->canvas->Create<eng::Label>("L", "消除方块", 30, Color::Hex(0xffe66b));
    label->position = {0, 200};
    auto mover =
        scene->canvas->Create<eng::Sprite>("M", eng::Shape::Circle, Vec2{40, 40}, Color::Hex(0x9b59b6));
    auto shown =
        scene->canvas->Create<eng::Sprite>("S", eng::Shape::Star, Vec2{60, 60}, Color::Hex(0xffd54a));
    shown->position = {150, -200};
    // Two overlapping squares that take turns in front.
    auto front =
        scene->canvas->Create<eng::Sprite>("F", eng::Shape::Rect, Vec2{70, 70}, Color::Hex(0xff7f50));
    auto back = scene->canvas->Create<eng::Sprite>("B", eng::Shape::Rect, Vec2{70, 70}, Color::Hex(0x2ec4b6));
    front->position = {-150, 300};
    back->position = {-120, 330};
    // A shape sliding from the bare background onto a row of tiles drawn before it.
    auto slider =
        scene->canvas->Create<eng::Sprite>("Slide", eng::Shape::Circle, Vec2{44, 44}, Color::Hex(0xf0f0f0));

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    size_t tintedDrawn = 0, flatDrawn = 0, partial = 0;
    {
        eng::SdlRenderer renderer(sdl, nullptr);
        renderer.SetKeepsPicture(true);
        for (int f = 0; f < 40; ++f) {
            tiles[1]->opacity = (f / 2) % 2 ? 0.35f : 1.f;                           // a blink's steps
            tiles[4]->color.a = 1.f - 0.02f * float(f);                              // a fade
            mover->position = {-200.f + 7.3f * float(f), -250.f + 2.1f * float(f)};  // a move
            label->color = (f / 5) % 2 ? Color::Hex(0xffe66b) : Color::Hex(0x66ccff);
            // A look seen again in another colour, a pop whose steps come round again, and
            // something shown and hidden (the frame's list changes length).
            tiles[7]->color = (f / 3) % 2 ? Color::Hex(0x3fb950) : Color::Hex(0xe5484d);
            tiles[9]->scale = Vec2{1, 1} * (1.f + 0.1f * float(f % 4));
            shown->SetActive(f % 7 < 3);
            // In a frame the list changes length in too (the star goes at 38).
            front->order = f >= 38 ? 1 : 0;
            slider->position = {-260.f + 9.f * float(f), -60};
            renderer.RenderFrame(*scene);
            tintedDrawn += renderer.LastFrame().tintedDrawn;
            flatDrawn += renderer.LastFrame().flatDrawn;
            partial += renderer.LastFrame().whole ? 0 : 1;
        }
        SDL_RenderFlush(sdl);
    }
    SDL_DestroyRenderer(sdl);
    EXPECT_GT(tintedDrawn, 0u) << "steady tints are drawn from ready-coloured textures";
    EXPECT_GT(flatDrawn, 0u) << "copies on the bare background are put down already blended over it";
    EXPECT_GT(partial, 30u) << "frames redraw only their changed rectangles";

    auto fresh = Render(*scene);
    int worst = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x) {
            Rgb a = RgbOf(static_cast<uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x]);
            Rgb b = RgbOf(fresh.At(x, y));
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
    SDL_FreeSurface(surface);
    EXPECT_LE(worst, 3) << "largest difference of a colour channel from a fresh drawing";
}

}  // namespace
