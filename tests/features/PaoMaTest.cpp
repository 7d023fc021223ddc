// The marquee of made-up withdrawals: how a name is masked, what the line says, and the
// rhythm of the lines (wait, slide out, next line slides in) that starts over when hidden.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "features/PaoMaUI.h"
#include "support/LevelRunner.h"
#include "support/SceneWorld.h"

namespace {

using features::MarqueeLine;
using features::PaoMaUI;

const char* const kTail = " 玩游戏<color=#ff921d>{}天</color>已提现<color=#fff338>200元</color>";

std::string Expected(const std::string& masked, int days) {
    std::string tail = kTail;
    return masked + tail.replace(tail.find("{}"), 2, std::to_string(days));
}

TEST(PaoMa, LineMasksTheNameToItsFirstAndSecondCharacter) {
    struct Case {
        const char* name;
        int days;
        const char* masked;
    } cases[] = {
        {"王芳", 12, "王***芳"},
        {"虞明", 10, "虞***明"},
        // Two-character surname: both of its characters show, the given name not at all.
        {"司徒明", 18, "司***徒"},
    };
    for (const auto& c : cases) EXPECT_EQ(MarqueeLine(c.name, c.days), Expected(c.masked, c.days)) << c.name;
}

TEST(PaoMa, NamesComeFromEverySurnameAndOneGivenCharacter) {
    // Every pool entry is one Chinese character (three UTF-8 bytes), each once.
    std::string_view pool = features::kGivenNameCharacters;
    ASSERT_EQ(pool.size() % 3, 0u);
    std::set<std::string_view> given;
    for (size_t at = 0; at < pool.size(); at += 3) {
        EXPECT_EQ(static_cast<unsigned char>(pool[at]) & 0xf0, 0xe0) << "byte " << at;
        EXPECT_TRUE(given.insert(pool.substr(at, 3)).second) << pool.substr(at, 3);
    }
    EXPECT_EQ(given.size(), 527u);

    PaoMaUI marquee(7);
    std::set<std::string_view> seen;
    for (int i = 0; i < 20000; ++i) {
        std::string name = marquee.GetChinessName();
        bool matched = false;
        for (auto surname : features::kSurnames) {
            std::string_view rest(name);
            if (rest.substr(0, surname.size()) != surname || !given.count(rest.substr(surname.size())))
                continue;
            // 司 is not a surname of its own, so a name starting 司徒 matches only 司徒.
            seen.insert(surname);
            matched = true;
        }
        ASSERT_TRUE(matched) << name;
    }
    EXPECT_EQ(seen.size(),
              std::set<std::string_view>(features::kSurnames.begin(), features::kSurnames.end()).size());
    EXPECT_TRUE(seen.count("司徒"));
    EXPECT_TRUE(seen.count("虞")) << "the last surname is drawn too";

    std::set<int> days;
    for (int i = 0; i < 500; ++i) {
        std::string line = marquee.GetStr();
        auto open = line.find("<color=#ff921d>") + std::string_view("<color=#ff921d>").size();
        int d = std::stoi(line.substr(open));
        days.insert(d);
        EXPECT_EQ(line, Expected(line.substr(0, line.find(' ')), d));
    }
    EXPECT_EQ(*days.begin(), 10);
    EXPECT_EQ(*days.rbegin(), 18);
}

TEST(PaoMa, LineWaitsSlidesOutAndTheNextSlidesIn) {
    PaoMaUI marquee(3);
    marquee.txt->position = {5, 40};
    marquee.Start();
    std::set<std::string> lines{marquee.MarqueeText()};
    double now = 0;
    auto advanceTo = [&](double t) {
        for (; now + 0.05 <= t + 1e-9; now += 0.05) marquee.Update(0.05);
    };
    struct Step {
        double at;
        float dy;  // from the line's place; down is negative
        size_t lines;
    } steps[] = {
        {1.95, 0, 1},  {2.5, -10, 1}, {2.95, -19, 1},  // waits 2 s, then slides down in 1 s
        {3.05, 19, 2}, {3.5, 10, 2},  {4.0, 0, 2},     // a new line from above, down to its place
        {6.0, 0, 2},   {6.5, -10, 2}, {7.05, 19, 3},   // and again
    };
    for (const auto& s : steps) {
        advanceTo(s.at);
        EXPECT_NEAR(marquee.txt->position.y, 40 + s.dy, 0.6f) << "at " << s.at;
        EXPECT_EQ(marquee.txt->position.x, 5) << "at " << s.at;
        lines.insert(marquee.MarqueeText());
        EXPECT_EQ(lines.size(), s.lines) << "at " << s.at;
    }

    // Hidden mid-slide: the move stops and the line stands in its place; shown again, the
    // line waits its full 2 s before it moves.
    marquee.SetActive(false);
    EXPECT_EQ(marquee.txt->position.y, 40);
    marquee.SetActive(true);
    marquee.Update(1.9);
    EXPECT_EQ(marquee.txt->position.y, 40);
    marquee.Update(0.6);
    EXPECT_NEAR(marquee.txt->position.y, 30, 0.6f);

    // One long frame over a changeover still brings the next line.
    std::string before = marquee.MarqueeText();
    marquee.Update(PaoMaUI::kCycle);
    EXPECT_NE(marquee.MarqueeText(), before);
}

// On a screen where nothing else moves, the slide still plays: the line asks for its own
// steps, twenty a second on the grid of game time the other endless looks use, and is drawn
// only at them, however many frames come between.
TEST(PaoMa, TheSlideStepsOnItsOwnWakes) {
    testing_support::SceneWorld sw;
    auto& engine = sw.w.Engine();
    auto marquee = sw.scene->canvas->Create<PaoMaUI>(3);
    marquee->txt->position = {0, 40};
    marquee->Start();
    const float rest = marquee->txt->position.y;
    engine.Step(1.0 / 60);

    // As the window runs it: a frame whenever one is asked for, otherwise a sleep until the
    // next wake. Over the first slide every wake moves the line, a twentieth of a second apart.
    double slideStart = -1, lastMove = 0;
    int moves = 0;
    while (engine.time.total < PaoMaUI::kWait + PaoMaUI::kSlide - 0.1) {
        const double sleep = engine.NeedsFrame() ? 1.0 / 60 : engine.SecondsUntilWake();
        ASSERT_LT(sleep, 1.0) << "at " << engine.time.total;
        const float before = marquee->txt->position.y;
        engine.Step(std::max(sleep, 1.0 / 60));
        if (marquee->txt->position.y == before) continue;
        if (slideStart < 0) lastMove = slideStart = engine.time.total;
        EXPECT_LE(engine.time.total - lastMove, 1.0 / 20 + 1e-6) << "at " << engine.time.total;
        lastMove = engine.time.total;
        ++moves;
    }
    EXPECT_LT(marquee->txt->position.y, rest - 10) << "most of the way out";
    EXPECT_NEAR(slideStart, PaoMaUI::kWait, 1.0 / 20 + 1e-6);
    EXPECT_GE(moves, 16);

    // Frames at sixty a second in between change nothing: half a second of them, ten steps.
    std::set<float> places{marquee->txt->position.y};
    int changes = 0;
    for (int frame = 0; frame < 30; ++frame) {
        const float before = marquee->txt->position.y;
        engine.Step(1.0 / 60);
        changes += marquee->txt->position.y != before;
        places.insert(marquee->txt->position.y);
    }
    EXPECT_GE(changes, 9);
    EXPECT_LE(changes, 11);
    EXPECT_EQ(places.size(), size_t(changes) + 1) << "each step a new place";
}

TEST(PaoMa, LevelScreenReportsTheMarquee) {
    testing_support::LevelRunner r;
    r.Run({{"cmd", "start"}});
    auto marquee = r.State()["marquee"];
    ASSERT_TRUE(marquee.is_object()) << r.State().dump();
    EXPECT_TRUE(marquee["visible"].get<bool>());
    std::string text = marquee["text"];
    EXPECT_NE(text.find("***"), std::string::npos) << text;
    EXPECT_NE(text.find("已提现<color=#fff338>200元</color>"), std::string::npos) << text;
}

}  // namespace
