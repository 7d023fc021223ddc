// The 32-bit limits of what the game stores and counts: the runner refuses a stored value the
// store cannot hold instead of wrapping it, and a score near the limit stays at the limit.
#include <gtest/gtest.h>

#include <limits>

#include "support/LevelRunner.h"

using nlohmann::json;
using testing_support::LevelRunner;
using testing_support::Rows;

TEST(Limits, ThePrefsCommandRefusesValuesTheStoreCannotHold) {
    LevelRunner r;
    r.Prefs({{"Alllevel", 4}, {"RMB", 1.5}, {"next_level", 3}});
    const json todayBefore = r.Get("Todaylevel");
    struct Case {
        json set;
        const char* says;
    };
    const Case cases[] = {
        {{{"Alllevel", 2147483648LL}}, "outside the range of the stored 32-bit integers"},
        {{{"Alllevel", -2147483649LL}}, "outside the range"},
        {{{"next_level", 18446744073709551615ULL}}, "outside the range"},
        {{{"RMB", 1e39}}, "beyond the range of the stored 32-bit floats"},
        // Nothing of a refused command is written, also the keys that would fit.
        {{{"Todaylevel", 7}, {"Alllevel", 4294967296LL}}, "'Alllevel'"},
    };
    for (const auto& c : cases) {
        auto answer = core::RunSimLine(r.ctx, json{{"cmd", "prefs"}, {"set", c.set}}.dump());
        EXPECT_FALSE(answer["ok"].get<bool>()) << c.set.dump();
        EXPECT_NE(answer.value("error", "").find(c.says), std::string::npos) << answer.dump();
    }
    EXPECT_EQ(r.Get("Alllevel"), 4);
    EXPECT_EQ(r.Get("Todaylevel"), todayBefore);
    EXPECT_EQ(r.Get("next_level"), 3);
    EXPECT_FLOAT_EQ(r.Get("RMB").get<float>(), 1.5f);
    r.Prefs({{"Alllevel", 2147483647}, {"GameScore", -2147483648LL}});
    EXPECT_EQ(r.Get("Alllevel"), 2147483647) << "the limits themselves are stored";
}

TEST(Limits, AScoreNearTheLimitStaysAtTheLimitOnATap) {
    LevelRunner r;
    const int32_t max = std::numeric_limits<int32_t>::max();
    r.Prefs({{"GameScore", max - 10}});
    r.Run({{"cmd", "start"}});
    r.Run({{"cmd", "board"},
           {"rows", Rows({"1111111111", "2121212121", "1212121212", "2121212121", "1212121212", "2121212121",
                          "1212121212", "2121212121", "1212121212", "2121212121"})}});
    r.Run({{"cmd", "tap"}, {"x", 0}, {"y", 0}});
    r.Advance(1);
    auto s = r.State();
    EXPECT_EQ(s["score"].get<int64_t>(), max) << "never wrapped to a negative score";
    EXPECT_GT(s["levelScore"].get<int>(), 0);
}
