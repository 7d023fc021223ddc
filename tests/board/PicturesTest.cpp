// The game's pictures: every one it names is a square PNG in the assets, drawn (clear corners,
// a solid middle), each envelope source with its own picture; and every picture the level
// screen's sprites name, in play and in its dialogs, is one of them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "board/GameScene.h"
#include "core/World.h"
#include "economy/RedType.h"
#include "engine/PngLoad.h"
#include "engine/Resources.h"
#include "support/LevelRunner.h"
#include "ui/Pictures.h"
#include "ui/PuzzleMatchManager.h"

namespace {

// The envelopes come first, then the other pictures, and nothing is filtered out. A name present
// in both lists therefore appears twice here but resolves to one file, which the count at the end
// of the first test turns into a failure.
std::vector<std::string> Named() {
    std::vector<std::string> all(ui::pictures::kRedEnvelopes.begin(), ui::pictures::kRedEnvelopes.end());
    all.insert(all.end(), ui::pictures::kOthers.begin(), ui::pictures::kOthers.end());
    return all;
}

// Reads the top byte of a 32-bit pixel, so the surface must already be ARGB8888. The pitch is in
// bytes and may include padding, hence pitch / 4 and not the width as the row stride.
uint32_t Alpha(SDL_Surface* s, int x, int y) {
    return (static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] >> 24) & 0xff;
}

TEST(Pictures, EveryNamedPictureIsADrawnSquarePng) {
    eng::Resources resources(core::DefaultAssetsDir());
    std::set<std::string> files;
    for (const auto& name : Named()) {
        SCOPED_TRACE(name);
        auto file = resources.ResolveFile(name, ".png");
        ASSERT_TRUE(file) << "missing from the assets";
        std::string error;
        SDL_Surface* raw = eng::LoadPngSurface(*file, error);
        ASSERT_NE(raw, nullptr) << error;
        // The PNG's own pixel layout may differ, and Alpha depends on this one. The converted
        // surface is a separate copy, so the raw one can be freed right away.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, s->h) << "square, so a square sprite shows it undistorted";
        EXPECT_GE(s->w, 96) << "large enough to stay crisp on the 1080-wide canvas";
        EXPECT_LE(s->w, 512) << "and no larger than it needs to be";
        EXPECT_EQ(Alpha(s, 0, 0), 0u) << "clear corners";
        EXPECT_EQ(Alpha(s, s->w - 1, s->h - 1), 0u);
        EXPECT_GT(Alpha(s, s->w / 2, s->h / 2), 200u) << "a solid middle";
        SDL_FreeSurface(s);
        files.insert(*file);
    }
    // The set holds resolved paths, so two names that lead to the same file make it smaller than
    // the list.
    EXPECT_EQ(files.size(), Named().size()) << "each name its own picture";
    // The enum's number doubles as the index into kRedEnvelopes, so reordering either one breaks
    // this pairing.
    for (int t = 0; t <= 7; ++t)
        EXPECT_EQ(economy::PictureOf(static_cast<economy::RedType>(t)), ui::pictures::kRedEnvelopes[t]);
}

TEST(Pictures, TheLevelScreenNamesOnlyPicturesThatExist) {
    testing_support::LevelRunner r;
    r.Prefs({{"PropBooms", 1}, {"isNew", 1}});
    r.Run({{"cmd", "start"}});
    // Cells count as x + 10 * y: the bubble sits at column 2 of row 1, the cash mark at column 3
    // of row 3. They bring the envelope pictures onto the board.
    r.Run({{"cmd", "board"}, {"rows", testing_support::Checkerboard()}, {"bubble", {12}}, {"cash", {33}}});
    r.Run({{"cmd", "prop"}, {"type", "Boom"}});  // the prop panel and the bomb's pointer

    eng::Resources resources(core::DefaultAssetsDir());
    std::set<std::string> seen;
    // A std::function because the lambda calls itself for the children. Sprites without a picture
    // name are skipped, since there is no file to look for.
    std::function<void(const eng::Node&)> walk = [&](const eng::Node& n) {
        if (auto* s = dynamic_cast<const eng::Sprite*>(&n); s && !s->picture.empty()) seen.insert(s->picture);
        for (auto& c : n.Children()) walk(*c);
    };
    auto* scene = ui::PuzzleMatchManager::instance().scene();
    ASSERT_NE(scene, nullptr);
    walk(*scene);  // the board's world layer and the canvas
    // Without these required names the last loop would also pass on an empty set, for instance if
    // the walk reached no sprites.
    for (const char* must : {ui::pictures::kBubbleEnvelope, ui::pictures::kSmallEnvelope, ui::pictures::kBoom,
                             ui::pictures::kStarBox, ui::pictures::kCoin, ui::pictures::kStar})
        EXPECT_TRUE(seen.count(must)) << must << " is not on the level screen";
    for (const auto& name : seen) EXPECT_TRUE(resources.ResolveFile(name, ".png")) << name;
}

}  // namespace
