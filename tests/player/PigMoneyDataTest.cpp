/*
 * Checks the piggy bank's daily total through its shared instance, which each test uses under a
 * fresh TestWorld. Deposits add to today's total up to a cap, and DayUpdate moves that total to
 * yesterday and starts today at zero.
 */
#include <gtest/gtest.h>

#include "host/UmengDisMgr.h"
#include "player/MyGameInfo.h"
#include "player/PigMoneyData.h"
#include "support/EconomyWorld.h"

using player::PigMoneyData;
using namespace testing_support;

TEST(PigMoneyData, ADayHoldsAtMost15YuanAndRollsOverToYesterday) {
    TestWorld w;
    auto& pig = PigMoneyData::instance();
    pig.SetTodayDayPigMoney(pig.TodayDayPigMoney() + 7.5f);
    // 7.5 + 8.0 would be 15.5, so this second deposit is cut to 15.
    pig.SetTodayDayPigMoney(pig.TodayDayPigMoney() + 8.0f);
    EXPECT_EQ(pig.TodayDayPigMoney(), 15.f);

    // Drains events sent earlier, so the count below covers DayUpdate alone.
    host::UmengDisMgr::Instance().TakeSent();
    pig.DayUpdate();
    EXPECT_EQ(pig.LastDayPigMoney(), 15.f);
    EXPECT_EQ(pig.TodayDayPigMoney(), 0.f);
    auto sent = host::UmengDisMgr::Instance().TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].key, "cqg_achieve");

    // An empty day reports nothing.
    pig.DayUpdate();
    EXPECT_EQ(pig.LastDayPigMoney(), 0.f);
    EXPECT_TRUE(host::UmengDisMgr::Instance().TakeSent().empty());
}

TEST(PigMoneyData, EachDepositIsTheConfiguredAmountUpToTheCap) {
    WorkbookDir book;
    book.Sheet("PiggyBankConfig", nlohmann::json::array({{{"type", 1}, {"max", 0.2}, {"min", 0.1}}}));
    TestWorld w(EconomyOptions(&book));
    auto& pig = PigMoneyData::instance();
    float last = 0;
    for (int i = 0; i < 200; ++i) {
        // Through the player record's announcement, as a watched video deposits in the game.
        player::MyGameInfo::instance().SetAllVideo(i + 1);
        float now = pig.TodayDayPigMoney();
        // The deposit that reaches the cap may be cut short, so its step is not checked. 200
        // deposits of at least 0.0999 come to over 19, enough to fill the day.
        if (now < PigMoneyData::dayMax) {
            float step = now - last;
            EXPECT_GE(step, 0.0999f);
            EXPECT_LE(step, 0.1901f);
        }
        last = now;
    }
    EXPECT_EQ(pig.TodayDayPigMoney(), 15.f);
}
