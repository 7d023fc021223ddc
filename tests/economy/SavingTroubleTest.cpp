// The player's side of a save file that does not take writes for a while: the balance goes on
// from what is stored and never resets, the screen says once that progress cannot be saved
// right now, and the game saves it by itself as soon as the file takes writes again.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

#include "economy/RedWithdrawData.h"
#include "platform/Database.h"
#include "support/EconomyWorld.h"
#include "ui/BaseScene.h"

using namespace testing_support;

TEST(SavingTrouble, TheBalanceGoesOnThePlayerIsToldOnceAndTheGameSavesLater) {
    TempDir data;
    {
        TestWorld w(EconomyOptions(nullptr, &data));
        SetServerNow(2026, 3, 10);
        economy::RedWithdrawData::Instance().UpdateRedIcon(5000);
    }
    TestWorld w(EconomyOptions(nullptr, &data));
    SetServerNow(2026, 3, 10);
    auto& red = economy::RedWithdrawData::Instance();
    ASSERT_EQ(red.redData.redIcon, 5000);
    auto scene = std::make_shared<ui::BaseScene>("GameScene");
    w.E().SetScene(scene);
    w.E().ApplyPendingChanges();

    // Another program takes the save file's write lock.
    sqlite3* other = nullptr;
    sqlite3_open((data.Path() / "redtile.db").c_str(), &other);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    red.UpdateRedIcon(1888);
    w.Advance(0.5);
    red.UpdateRedIcon(100);
    w.Advance(3);
    EXPECT_EQ(red.redData.redIcon, 6988);
    auto shown = scene->TakeShownTexts();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), std::string(ui::BaseScene::kSavingTrouble)), 1)
        << "told once, not at every write";
    EXPECT_GT(w.Db().WaitingWrites(), 0u);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    w.Advance(1.5);  // the game tries again by itself once a second
    EXPECT_EQ(w.Db().WaitingWrites(), 0u);
    sqlite3* reader = nullptr;
    sqlite3_open((data.Path() / "redtile.db").c_str(), &reader);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(reader, "SELECT body FROM records WHERE id = 'redDataKey'", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    auto body = nlohmann::json::parse(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(reader);
    EXPECT_EQ(body["redIcon"], 6988);
}
