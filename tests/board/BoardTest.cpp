// The board model: building from a level and colour budgets, cell positions and the camera,
// recycling with the removed-tile counters, the group search and gravity. The scene is the
// real GameScene, reached through the runner's "board" command.
#include <gtest/gtest.h>

#include <map>

#include "board/ColorTile.h"
#include "board/GameScene.h"
#include "board/ParticleBurst.h"
#include "board/TileLook.h"
#include "player/MyGameInfo.h"
#include "support/BoardWorld.h"

using board::BlockType;
using testing_support::BoardWorld;

namespace {

const std::vector<std::string> kStripes = {
    "1111122222", "3333344444", "5555511111", "2222233333", "4444455555",
    "1111122222", "3333344444", "5555511111", "2222233333", "4444455555",
};

std::vector<std::string> Uniform(char c) {
    return std::vector<std::string>(10, std::string(10, c));
}

int CountOf(const std::vector<std::string>& rows, char c) {
    int n = 0;
    for (auto& r : rows)
        for (char ch : r) n += ch == c;
    return n;
}

// Removes cells marked '.' in `holes` from the board without any removal sequence.
void Punch(board::GameScene& scene, const std::vector<std::string>& holes) {
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (holes[y][x] == '.') {
                int i = x + 10 * y;
                if (auto* t = scene.tileEntities[i]) {
                    scene.DestroyTileEntity(*t, false, false);
                    scene.tileEntities.Clear(i);
                }
            }
}

}  // namespace

TEST(BoardBuild, RandomCellsFollowTheColourBudgets) {
    BoardWorld w;
    w.BuildBoard(Uniform('R'), {{"colors", {40, 35, 25}}});
    auto rows = w.Rows();
    EXPECT_EQ(CountOf(rows, '1'), 40);
    EXPECT_EQ(CountOf(rows, '2'), 35);
    EXPECT_EQ(CountOf(rows, '3'), 25);

    // A budget that starts at zero or below is still drawn once before it is dropped; the
    // two fixed Block1 tiles make colour 0's budget 1 - 2 = -1.
    auto layout = Uniform('R');
    layout[0] = "11RRRRRRRR";
    w.BuildBoard(layout, {{"colors", {1, 98}}});
    rows = w.Rows();
    EXPECT_EQ(CountOf(rows, '1'), 3);
    EXPECT_EQ(CountOf(rows, '2'), 97);
    EXPECT_TRUE(w.State()["log"].empty());
}

TEST(BoardBuild, RandomCellsBeyondTheBudgetsStayEmptyWithAnError) {
    BoardWorld w;
    w.BuildBoard(Uniform('R'), {{"colors", {10, 10}}});
    auto state = w.State();
    EXPECT_EQ(CountOf(state["rows"], '.'), 80);
    ASSERT_FALSE(state["log"].empty());
    EXPECT_NE(state["log"][0]["text"].get<std::string>().find("RandomBlock"), std::string::npos);
}

TEST(BoardBuild, CellPositionsOrderAndCamera) {
    BoardWorld w;
    w.BuildBoard(kStripes);
    auto& s = w.Scene();
    ASSERT_EQ(s.tilePositions.size(), 100u);
    float step = s.blockWidth + s.horizontalSpacing;
    EXPECT_FLOAT_EQ(s.blockWidth, board::kTileSize);
    for (int y = 0; y < 10; ++y)
        for (int x = 1; x < 10; ++x)
            EXPECT_NEAR(s.tilePositions[x + 10 * y].x - s.tilePositions[x - 1 + 10 * y].x, step, 1e-4);
    for (int y = 1; y < 10; ++y) EXPECT_LT(s.tilePositions[10 * y].y, s.tilePositions[10 * (y - 1)].y);
    // Centred on the board anchor, row 0 on top.
    EXPECT_NEAR(s.tilePositions[0].x + s.tilePositions[9].x, 0, 1e-4);
    EXPECT_NEAR((s.tilePositions[0].y + s.tilePositions[90].y) / 2, s.levelLocation.y, 1e-4);
    EXPECT_EQ(s.tileEntities[57]->order, 5 + 10);
    // After the drop-in every tile rests on its cell.
    for (int i = 0; i < 100; ++i)
        EXPECT_NEAR(s.tileEntities[i]->WorldPosition().y, s.tilePositions[i].y, 1e-3);
    float sx = step * 9;
    auto screen = s.Screen();
    float zoom = s.gameConfig.GetZoomLevel(screen.width, screen.height);
    EXPECT_NEAR(s.camera.orthographicSize, sx * zoom * float(screen.height) / float(screen.width) * 0.5f,
                1e-4);
    // The whole board is on screen, with a margin.
    const float h = board::kTileSize / 2;
    auto left = s.camera.WorldToScreen(s.tilePositions[0] + eng::Vec2{-h, h});
    auto right = s.camera.WorldToScreen(s.tilePositions[99] + eng::Vec2{h, -h});
    EXPECT_GT(left.x, 0);
    EXPECT_LT(right.x, screen.width);
    EXPECT_GT(left.y, 0);
    EXPECT_LT(right.y, screen.height);
}

// A window made narrower or taller after the level started: the board still fills the width
// with its margin, and a point over the board (where the guide and the pickups were placed when
// the level was laid out) is still over the same spot of it.
TEST(BoardBuild, TheBoardKeepsFillingTheWidthWhenTheWindowChangesShape) {
    BoardWorld w;
    w.BuildBoard(kStripes);
    auto& s = w.Scene();
    const float h = board::kTileSize / 2;
    const eng::Vec2 topLeft = s.tilePositions[0] + eng::Vec2{-h, h};
    const eng::Vec2 bottomRight = s.tilePositions[99] + eng::Vec2{h, -h};
    auto widthShare = [&] {
        return (s.camera.WorldToScreen(bottomRight).x - s.camera.WorldToScreen(topLeft).x) /
               float(s.Screen().width);
    };
    const float share = widthShare();
    const eng::Vec2 cornerOnCanvas = s.WorldToCanvas(topLeft);
    struct Shape {
        int width, height;
    };
    for (Shape shape : {Shape{400, 900}, Shape{394, 700}, Shape{270, 480}, Shape{270, 900}, Shape{1080, 2340},
                        Shape{540, 960}}) {
        SCOPED_TRACE(testing::Message() << shape.width << "x" << shape.height);
        w.E().SetScreen({shape.width, shape.height});
        const eng::Vec2 left = s.camera.WorldToScreen(topLeft), right = s.camera.WorldToScreen(bottomRight);
        EXPECT_GT(left.x, 0);
        EXPECT_LT(right.x, float(shape.width));
        EXPECT_GT(left.y, 0);
        EXPECT_LT(right.y, float(shape.height));
        EXPECT_NEAR(widthShare(), share, 1e-4);
        const eng::Vec2 corner = s.WorldToCanvas(topLeft);
        EXPECT_NEAR(corner.x, cornerOnCanvas.x, 0.01);
        EXPECT_NEAR(corner.y, cornerOnCanvas.y, 0.01);
    }
}

TEST(BoardBuild, EveryPlacedObjectIsAColourTileAtRest) {
    BoardWorld w;
    auto layout = kStripes;
    layout[9] = "EEEEE55555";
    w.BuildBoard(layout, {{"bubble", {3}}});
    auto& s = w.Scene();
    for (auto* t : s.tileEntities) {
        auto* c = dynamic_cast<board::ColorTile*>(t);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Tag(), "Block");
        EXPECT_FALSE(c->isRemoveing);
    }
    EXPECT_EQ(dynamic_cast<board::ColorTile*>(s.tileEntities[90])->type, BlockType::Empty);
    EXPECT_TRUE(dynamic_cast<board::ColorTile*>(s.tileEntities[3])->isRed);
    // Rebuilding recycles everything: marks are cleared and no pool grows.
    size_t created = s.gamePools->block1Pool.CreatedCount();
    w.BuildBoard(kStripes);
    EXPECT_FALSE(dynamic_cast<board::ColorTile*>(s.tileEntities[3])->isRed);
    EXPECT_EQ(s.gamePools->block1Pool.CreatedCount(), created);
    EXPECT_EQ(s.gamePools->block1Pool.ActiveCount(), size_t(CountOf(kStripes, '1')));
}

TEST(BoardRecycle, CountsRemovedTilesOfTheFirstFourColours) {
    BoardWorld w;
    w.BuildBoard(kStripes);
    auto& s = w.Scene();
    auto& info = player::MyGameInfo::instance();
    struct Case {
        int cell;
        int counter;  // 1..4, or 0 for none
    };
    for (Case c : {Case{0, 1}, Case{5, 2}, Case{10, 3}, Case{15, 4}, Case{20, 0}}) {
        int before[4] = {info.RemoveTile1(), info.RemoveTile2(), info.RemoveTile3(), info.RemoveTile4()};
        auto* tile = s.tileEntities[c.cell];
        auto* pool = tile->pool;
        size_t idle = pool->IdleCount();
        s.DestroyTileEntity(*tile, true, true);
        s.tileEntities.Clear(c.cell);
        int after[4] = {info.RemoveTile1(), info.RemoveTile2(), info.RemoveTile3(), info.RemoveTile4()};
        for (int k = 0; k < 4; ++k) EXPECT_EQ(after[k] - before[k], c.counter == k + 1 ? 1 : 0) << c.cell;
        EXPECT_EQ(pool->IdleCount(), idle + 1);
        EXPECT_FALSE(tile->ActiveSelf());
    }
    auto state = w.State();
    EXPECT_EQ(state["sounds"].size(), 5u);
    EXPECT_EQ(state["sounds"][0], "消除方块");
}

TEST(BoardMatches, GroupsAreConnectedSameColourTilesInSearchOrder) {
    BoardWorld w;
    w.BuildBoard({"1121333333", "1221333333", "2111333333", "3333333333", "4444444444", "5555555555",
                  "4444444444", "5555555555", "4444444444", "5555555555"});
    auto& s = w.Scene();
    auto cell = [&](int x, int y) { return s.tileEntities[x + 10 * y]; };
    std::vector<board::TileEntity*> group;
    s.GetMatches(cell(0, 0), group);
    // Depth-first from (0, 0): above, below, left, right at each tile.
    std::vector<board::TileEntity*> expected = {cell(0, 0), cell(0, 1), cell(1, 0)};
    EXPECT_EQ(group, expected);

    group.clear();
    s.GetMatches(cell(3, 0), group);
    expected = {cell(3, 0), cell(3, 1), cell(3, 2), cell(2, 2), cell(1, 2)};
    EXPECT_EQ(group, expected);

    // A lone tile yields nothing; a list that already holds tiles keeps them, once each.
    group.clear();
    s.GetMatches(cell(0, 2), group);
    EXPECT_TRUE(group.empty());
    group = {cell(1, 2)};
    s.GetMatches(cell(3, 0), group);
    EXPECT_EQ(group.size(), 5u);
    EXPECT_EQ(group.front(), cell(1, 2));
}

// What one gravity pass must leave: every column's tiles in order, packed against the bottom
// row, and the non-empty columns packed against the left edge in order.
std::vector<std::string> Packed(const std::vector<std::string>& board,
                                const std::vector<std::string>& holes) {
    std::vector<std::string> columns;
    for (int x = 0; x < 10; ++x) {
        std::string col;  // bottom first
        for (int y = 9; y >= 0; --y)
            if (holes[y][x] != '.') col += board[y][x];
        if (!col.empty()) columns.push_back(col);
    }
    std::vector<std::string> out(10, std::string(10, '.'));
    for (size_t x = 0; x < columns.size(); ++x)
        for (size_t k = 0; k < columns[x].size(); ++k) out[9 - k][x] = columns[x][k];
    return out;
}

// Gravity: each case punches holes ('.') into a board and compares the board after one pass.
TEST(BoardGravity, ApplyGravityPacksDownAndLeft) {
    struct Case {
        const char* name;
        std::vector<std::string> holes;
    };
    const Case cases[] = {
        {"bottom of one column",
         {"xxxxxxxxxx", "xxxxxxxxxx", "xxxxxxxxxx", "xxxxxxxxxx", "xxxxxxxxxx", "xxxxxxxxxx", "xxxxxxxxxx",
          "xxxxxxxxxx", "xxxxxxxxxx", "xxx.xxxxxx"}},
        {"column 0 emptied",
         {".xxxxxxxxx", ".xxxxxxxxx", ".xxxxxxxxx", ".xxxxxxxxx", ".xxxxxxxxx", ".xxxxxxxxx", ".xxxxxxxxx",
          ".xxxxxxxxx", ".xxxxxxxxx", ".xxxxxxxxx"}},
        {"two adjacent empty columns, gaps to their right",
         {"xx..xxxxxx", "xx..xxxxxx", "xx..xxxxxx", "xx..x.xxxx", "xx..xxxxxx", "xx..xxxxxx", "xx..xxxxxx",
          "xx..xxxxxx", "xx..xxxxxx", "xx..xx..xx"}},
        {"two separate empty columns",
         {"x.xxxxxx.x", "x.xxxxxx.x", "x.xxxxxx.x", "x.xxxxxx.x", "x.xxxxxx.x", "x.xxxxxx.x", "x.xxxxxx.x",
          "x.xxxxxx.x", "x.xxxxxx.x", "x.x.xxxx.x"}},
        {"scattered holes",
         {"x.xxxx.xxx", "xxx..xxxxx", "xxxxxxxx.x", ".xxxxxxxxx", "xxxx.xxxxx", "x.xxxxxxxx", "xxxxxx..xx",
          "xx.xxxxxxx", "xxxxxxxxx.", "x.xx.xxxxx"}},
        {"a short column emptied on the left of a gap",
         {".xxxxxxxxx", ".xxxxxxxxx", ".xxxxxxxxx", ".xxxxxxxxx", ".xxxxxxxxx", ".xxxxxxxxx", ".xxxxxxxxx",
          ".xxxxxxxxx", ".xxxxxxxxx", "..xxxxxxxx"}},
        {"no gaps", Uniform('x')},
    };
    for (const auto& c : cases) {
        BoardWorld w;
        w.BuildBoard(kStripes);
        auto& s = w.Scene();
        Punch(s, c.holes);
        auto before = s.tileEntities;
        s.ApplyGravity();
        EXPECT_EQ(w.Rows(), Packed(kStripes, c.holes)) << c.name;
        // Every tile that changed cell is tweened there; the others are left alone.
        for (int i = 0; i < 100; ++i) {
            auto* t = s.tileEntities[i];
            if (!t) continue;
            bool moved = before[i] != t;
            EXPECT_EQ(t->MoveTween() && t->MoveTween()->IsActive(), moved) << c.name << " cell " << i;
        }
        w.Settle(1);
        for (int i = 0; i < 100; ++i)
            if (auto* t = s.tileEntities[i]) {
                EXPECT_NEAR(t->WorldPosition().x, s.tilePositions[i].x, 1e-3) << c.name;
                EXPECT_NEAR(t->WorldPosition().y, s.tilePositions[i].y, 1e-3) << c.name;
            }
    }
    // The first case by hand, so the reference above is checked too: column 3 falls one row.
    BoardWorld w;
    w.BuildBoard(kStripes);
    Punch(w.Scene(), cases[0].holes);
    w.Scene().ApplyGravity();
    auto rows = w.Rows();
    EXPECT_EQ(rows[0], "111.122222");
    EXPECT_EQ(rows[9], "4442455555");
}

TEST(BoardPools, ObjectsForPropsAndBursts) {
    BoardWorld w;
    w.BuildBoard(kStripes);
    auto& pools = *w.Scene().gamePools;
    std::map<BlockType, int> drawn3, drawn2;
    for (int i = 0; i < 200; ++i) {
        auto* t = pools.GetTileEntity3(BlockType::RandomBlock);
        ++drawn3[t->type];
        t->pool->ReturnObject(*t);
        auto* u = pools.GetTileEntity2({9, 9, 9});
        ++drawn2[u->type];
        u->pool->ReturnObject(*u);
    }
    EXPECT_EQ(drawn3.size(), 4u);  // Block1 .. Block4
    EXPECT_EQ(drawn3.rbegin()->first, BlockType::Block4);
    EXPECT_EQ(drawn2.size(), 3u);  // the first three colours, whatever the values
    EXPECT_EQ(drawn2.rbegin()->first, BlockType::Block3);
    auto* five = pools.GetTileEntity3(BlockType::Block5);
    EXPECT_EQ(five->type, BlockType::Block5);
    EXPECT_EQ(five->pool, &pools.block5Pool);
    EXPECT_EQ(pools.GetTileEntity3(BlockType::Stone), nullptr);
    EXPECT_EQ(pools.GetTileEntity3(BlockType::Empty), nullptr);
    board::BlockTile ball;
    ball.type = BlockType::Ball;
    std::vector<board::ColorBudget> budgets{{0, 5}};
    EXPECT_EQ(pools.GetTileEntity(budgets, ball), nullptr);
    EXPECT_EQ(budgets.size(), 1u);

    auto* burst = pools.GetParticles(*five);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->pool, &pools.block5ParticlesPool);
    board::ColorTile empty(BlockType::Empty);
    EXPECT_EQ(pools.GetParticles(empty), nullptr);
}
