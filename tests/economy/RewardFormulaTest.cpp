/*
 * Checks the coins one watched video pays: coefficientValue x ecpm x a revenue coefficient x a
 * damping factor for today's videos x another for coins held plus coins withdrawn, cut to a whole
 * number and capped at maxValue. The sheets go into a WorkbookDir before a world is started from
 * it. The other figures are then set on the ConfigMgr, MyGameInfo and RedWithdrawData singletons,
 * which GetVideoReward reads when it is called. A player still marked as new bypasses the product
 * and gets a fixed sum.
 */
#include <gtest/gtest.h>

#include "economy/ConfigMgr.h"
#include "economy/RedWithdrawData.h"
#include "engine/Log.h"
#include "player/MyGameInfo.h"
#include "support/EconomyWorld.h"

using economy::ConfigMgr;
using economy::RedWithdrawData;
using nlohmann::json;
using namespace testing_support;

namespace {

// The three sheets of the formula as in the worked example.
json ExampleRevenue() {
    // The row with the highest threshold reached applies: an ecpm of 150, or of exactly 100, takes
    // the second row. Group A reads coefficient, group B coefficient2.
    return json::array({{{"id", 1}, {"ecpm", 0}, {"coefficient", 1.0}, {"coefficient2", 1.2}},
                        {{"id", 2}, {"ecpm", 100}, {"coefficient", 2.0}, {"coefficient2", 2.5}}});
}
json ExampleVideo() {
    // 12 videos today reach the second row and damp by 0.8; with none watched the factor stays
    // 1.0.
    return json::array({{{"id", 1}, {"allVideos", 0}, {"coefficient", 1.0}},
                        {{"id", 2}, {"allVideos", 10}, {"coefficient", 0.8}}});
}
json ExampleWithdraw() {
    // The rows meet at 100000 and that total belongs to the second one, as HbMin is inclusive.
    return json::array({{{"id", 1}, {"HbMin", 0}, {"HbMax", 100000}, {"GetNum", 1.0}},
                        {{"id", 2}, {"HbMin", 100000}, {"HbMax", 200000}, {"GetNum", 0.5}}});
}

// A started world whose player is no longer new. Without the mark GetVideoReward would answer 1888
// and no sheet would matter. The book is only referred to here, so each test declares it first and
// it outlives the world.
struct FormulaWorld {
    explicit FormulaWorld(WorkbookDir& book) : world(EconomyOptions(&book)) {
        // The constructor's body runs after the member `world` is built, so the mark is set on a
        // world that is already up.
        player::MyGameInfo::instance().SetisNew(1);
    }
    TestWorld world;
};

}  // namespace

TEST(RewardFormula, WorkedExamplePays360Coins) {
    WorkbookDir book;
    book.Sheet("ECPMConfig", ExampleRevenue()).Sheet("VideoDampingConfig", ExampleVideo());
    book.Sheet("WithDrawDampingConfig", ExampleWithdraw());
    FormulaWorld f(book);
    auto& info = player::MyGameInfo::instance();
    info.SetABFlag("B");
    info.SetTodayVideo(12);
    auto& config = ConfigMgr::Instance();
    config.ecpm = 150;
    config.coefficientValue = 1.2f;
    config.maxValue = 800;
    auto& data = RedWithdrawData::Instance();
    // Adds to the balance. 5000 coins lie in the first withdrawal row, so that factor is 1.0.
    data.UpdateRedIcon(5000);
    // Dropped here so that the check for an empty log at the end covers the two reward calls and
    // not the start-up.
    eng::log::ClearCaptured();
    // Group B: 1.2 x 150 = 180, x 2.5 = 450, x 0.8 = 360, x 1.0 = 360, which is under the cap of
    // 800.
    EXPECT_EQ(data.GetVideoReward(), 360);

    // Group A takes the first coefficient: 1.2 x 150 x 2.0 x 0.8 = 288.
    info.SetABFlag("A");
    EXPECT_EQ(data.GetVideoReward(), 288);
    EXPECT_TRUE(eng::log::TakeCaptured().empty()) << "a sound workbook logs no warning";
}

TEST(RewardFormula, ANewPlayersFirstEnvelopeIs1888WhateverTheTables) {
    WorkbookDir book;
    book.Sheet("ECPMConfig", json::array());  // even a broken sheet
    // A plain TestWorld keeps the new-player mark. With FormulaWorld the empty sheet would pay 0.
    TestWorld w(EconomyOptions(&book));
    EXPECT_EQ(RedWithdrawData::Instance().GetVideoReward(), 1888);
}

TEST(RewardFormula, CapAndTruncation) {
    WorkbookDir book;
    // Every factor in the three one-row sheets is 1, which leaves coefficientValue x ecpm as the
    // whole product.
    book.Sheet("ECPMConfig",
               json::array({{{"id", 1}, {"ecpm", 0}, {"coefficient", 1.0}, {"coefficient2", 1.0}}}));
    book.Sheet("VideoDampingConfig", json::array({{{"id", 1}, {"allVideos", 0}, {"coefficient", 1.0}}}));
    book.Sheet("WithDrawDampingConfig",
               json::array({{{"id", 1}, {"HbMin", 0}, {"HbMax", 1}, {"GetNum", 1.0}}}));
    FormulaWorld f(book);
    auto& config = ConfigMgr::Instance();
    auto& data = RedWithdrawData::Instance();
    config.maxValue = 800;
    config.coefficientValue = 1;
    // The fraction is dropped, not rounded: 359.9 pays 359.
    config.ecpm = 359.9f;
    EXPECT_EQ(data.GetVideoReward(), 359);
    config.ecpm = 1000;
    EXPECT_EQ(data.GetVideoReward(), 800);
    // The cap is read at each call: the same product of 1000 paid 800 a moment ago and pays 500
    // now.
    config.maxValue = 500;
    EXPECT_EQ(data.GetVideoReward(), 500);
}

TEST(RewardFormula, BelowEveryThresholdTheFirstRowsApply) {
    WorkbookDir book;
    // The second rows carry clearly different factors, so a wrong pick shows: with the second
    // revenue row the result would be 20 instead of 60.
    book.Sheet("ECPMConfig",
               json::array({{{"id", 1}, {"ecpm", 50}, {"coefficient", 3.0}, {"coefficient2", 3.0}},
                            {{"id", 2}, {"ecpm", 100}, {"coefficient", 1.0}, {"coefficient2", 1.0}}}));
    book.Sheet("VideoDampingConfig", json::array({{{"id", 1}, {"allVideos", 5}, {"coefficient", 0.5}},
                                                  {{"id", 2}, {"allVideos", 10}, {"coefficient", 0.1}}}));
    book.Sheet("WithDrawDampingConfig",
               json::array({{{"id", 1}, {"HbMin", 10}, {"HbMax", 20}, {"GetNum", 2.0}},
                            {{"id", 2}, {"HbMin", 20}, {"HbMax", 30}, {"GetNum", 0.1}}}));
    FormulaWorld f(book);
    auto& config = ConfigMgr::Instance();
    config.ecpm = 20;  // below 50
    config.coefficientValue = 1;
    player::MyGameInfo::instance().SetTodayVideo(2);              // below 5; no coins: below 10
    EXPECT_EQ(RedWithdrawData::Instance().GetVideoReward(), 60);  // 20 x 3 x 0.5 x 2
}

TEST(RewardFormula, TheDampingRowIsTheOneItsIdNames) {
    // In each damping sheet the second row names a row that is not there: reached, it pays
    // nothing and says which; below it the first row is sound.
    struct Case {
        const char* sheet;
        json rows;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*set)(int figure);  // sets the figure the sheet damps by
        int sound, broken;        // a figure that finds the first row, one that finds the second
    };
    const Case cases[] = {
        {"VideoDampingConfig",
         json::array({{{"id", 1}, {"allVideos", 0}, {"coefficient", 0.5}},
                      {{"id", 1000}, {"allVideos", 10}, {"coefficient", 0.1}}}),
         [](int videos) { player::MyGameInfo::instance().SetTodayVideo(videos); }, 3, 12},
        {"WithDrawDampingConfig",
         json::array({{{"id", 1}, {"HbMin", 0}, {"HbMax", 9999}, {"GetNum", 1.0}},
                      {{"id", 1000}, {"HbMin", 10000}, {"HbMax", 99999}, {"GetNum", 0.5}}}),
         [](int coins) {
             auto& data = RedWithdrawData::Instance();
             // UpdateRedIcon adds, so the wanted balance is reached by its difference: going from
             // 3000 to 12000 adds 9000.
             data.UpdateRedIcon(coins - data.redData.redIcon);
         },
         3000, 12000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheet);
        WorkbookDir book;
        book.Sheet(c.sheet, c.rows);
        FormulaWorld f(book);
        c.set(c.sound);
        // Shows that all other inputs pay, so the 0 further down can only come from the second
        // row.
        EXPECT_GT(RedWithdrawData::Instance().GetVideoReward(), 0) << "the first row is sound";

        c.set(c.broken);
        eng::log::ClearCaptured();
        EXPECT_EQ(RedWithdrawData::Instance().GetVideoReward(), 0) << "an id outside the sheet pays nothing";
        auto log = eng::log::TakeCaptured();
        // Stops the test here when nothing was logged, since back() on an empty log is undefined.
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().level, eng::LogLevel::Error);
        EXPECT_NE(log.back().text.find(std::string(c.sheet) + " id 1000"), std::string::npos);
    }
}

TEST(RewardFormula, AnEmptyFormulaSheetPaysNothingAndSaysWhy) {
    // One sheet is emptied at a time, so each of the three is shown to stop the reward without
    // help from the others.
    for (const char* sheet : {"ECPMConfig", "VideoDampingConfig", "WithDrawDampingConfig"}) {
        WorkbookDir book;
        book.Sheet(sheet, json::array());
        FormulaWorld f(book);
        eng::log::ClearCaptured();
        EXPECT_EQ(RedWithdrawData::Instance().GetVideoReward(), 0) << sheet;
        auto log = eng::log::TakeCaptured();
        ASSERT_FALSE(log.empty()) << sheet;
        EXPECT_EQ(log.back().level, eng::LogLevel::Error) << sheet;
    }
}

TEST(RewardFormula, WithdrawnYuanCountTowardsTheWithdrawalDamping) {
    WorkbookDir book;
    book.Sheet("ECPMConfig", ExampleRevenue()).Sheet("VideoDampingConfig", ExampleVideo());
    book.Sheet("WithDrawDampingConfig", ExampleWithdraw());
    FormulaWorld f(book);
    auto& config = ConfigMgr::Instance();
    config.ecpm = 100;
    config.coefficientValue = 1;
    auto& data = RedWithdrawData::Instance();
    data.UpdateRedIcon(50000);
    EXPECT_EQ(data.GetVideoReward(), 250);                 // 100 x 2.5 x 1 x 1.0
    // The record leaves the 50000 coins in the balance, so held and withdrawn add up to 100000,
    // just enough for the second row.
    data.AddWDRecord("k", "2026/01/01 00:00:00", 5.f, 1);  // 5 yuan = 50000 coins withdrawn
    EXPECT_EQ(data.GetVideoReward(), 125);                 // total 100000 coins: GetNum 0.5
}
