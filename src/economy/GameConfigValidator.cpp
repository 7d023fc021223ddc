/*
 * Checks the loaded configuration sheets against the rules their readers depend on and returns
 * each breach as a line of text. ValidateGameConfig goes sheet by sheet through a Checker, which
 * fetches the rows, applies the shared order and position checks and gathers the messages. A
 * failed check does not end the run, so one call can report several sheets at once, and an empty
 * result means that no check failed.
 */
#include "economy/GameConfigValidator.h"

#include <cmath>
#include <set>

#include "economy/ConfigMgr.h"

namespace economy {
namespace {

// Keeps a reference to the ConfigMgr, which must outlive it, and collects the messages in the
// order the checks run.
class Checker {
  public:
    explicit Checker(ConfigMgr& c) : config(c) {}

    // Reports a sheet that failed to load or is empty, then returns its rows all the same, so
    // callers must test for empty before using front() or back(). Each call reports again; fetch a
    // sheet once and keep the reference.
    template <class T>
    const std::vector<T>& Rows() {
        auto& sheet = config.Sheet<T>();
        if (!sheet.Error().empty())
            Problem(T::kSheet, fmt::format("cannot be loaded: {}", sheet.Error()));
        else if (sheet.Rows().empty())
            Problem(T::kSheet, "has no rows");
        return sheet.Rows();
    }

    // Compares neighbours by the column that value picks. Strict order also refuses equal values;
    // otherwise only a drop is reported. Row numbers in the message count from 1, so i = 1 names
    // rows 1 and 2.
    template <class T, class F>
    void Ascending(const std::vector<T>& rows, const char* column, F value, bool strict = true) {
        for (size_t i = 1; i < rows.size(); ++i) {
            auto a = value(rows[i - 1]), b = value(rows[i]);
            if (strict ? !(a < b) : b < a)
                Problem(T::kSheet, fmt::format("rows {} and {} are not ascending by {} ({} then {})", i,
                                               i + 1, column, a, b));
        }
    }

    // A gap shifts the rows after it, so one missing row can give several messages: ids 1, 3, 4
    // are reported at rows 2 and 3.
    template <class T, class F>
    void IdIsPosition(const std::vector<T>& rows, const char* column, F id) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (id(rows[i]) != static_cast<int>(i + 1))
                Problem(T::kSheet,
                        fmt::format("row {} has {} {}; rows are addressed by {} - 1, so it must be {}", i + 1,
                                    column, id(rows[i]), column, i + 1));
    }

    void Problem(std::string_view sheet, std::string what) {
        problems.push_back(fmt::format("{}: {}", sheet, what));
    }

    ConfigMgr& config;
    std::vector<std::string> problems;
};

}  // namespace

std::vector<std::string> ValidateGameConfig(ConfigMgr& config) {
    Checker c(config);

    auto& ecpm = c.Rows<ECPMConfig>();
    c.Ascending(ecpm, "ecpm", [](auto& r) { return r.ecpm; });
    // The bands are scanned backwards for a figure's band, so with a first bound of 10 a figure of
    // 5 would match none.
    if (!ecpm.empty() && ecpm.front().ecpm > 0)
        c.Problem("ECPMConfig", "the first band must start at 0 so that every revenue figure has a band");

    auto& video = c.Rows<VideoDampingConfig>();
    c.Ascending(video, "allVideos", [](auto& r) { return r.allVideos; });
    c.IdIsPosition(video, "id", [](auto& r) { return r.id; });

    auto& withdraw = c.Rows<WithDrawDampingConfig>();
    c.Ascending(withdraw, "HbMin", [](auto& r) { return r.HbMin; });
    c.IdIsPosition(withdraw, "id", [](auto& r) { return r.id; });

    auto& tiers = c.Rows<ShareRedSchdule>();
    c.Ascending(tiers, "Value", [](auto& r) { return r.Value; });
    // The exact comparison works because RowReader rounds the sheet's 0.3 to the same 32-bit float
    // as 0.3f.
    if (!tiers.empty() && tiers.front().Value != 0.3f)
        c.Problem("ShareRedSchdule",
                  fmt::format("the first tier is {} yuan; the withdrawal dialog starts at 0.3",
                              tiers.front().Value));
    for (auto& t : tiers) {
        if (t.Times < 0) c.Problem("ShareRedSchdule", fmt::format("tier {} has a negative Times", t.Value));
        // Applies even to a tier whose Times is 0.
        if (t.GetMoneyKey.empty())
            c.Problem("ShareRedSchdule", fmt::format("tier {} has no GetMoneyKey entry", t.Value));
        // Times 3 with two keys is reported, as the third withdrawal would have no key; spare keys
        // are allowed.
        if (t.Times > 0 && static_cast<int>(t.GetMoneyKey.size()) < t.Times)
            c.Problem("ShareRedSchdule", fmt::format("tier {} allows {} withdrawals a day but has {} keys",
                                                     t.Value, t.Times, t.GetMoneyKey.size()));
        // Looks only at keys the daily count can reach and stops at the end of a shorter list.
        // With Times 2, an empty third key passes.
        for (int k = 0; k < t.Times && size_t(k) < t.GetMoneyKey.size(); ++k)
            if (t.GetMoneyKey[size_t(k)].empty())
                c.Problem("ShareRedSchdule", fmt::format("tier {} has an empty key {}", t.Value, k + 1));
    }

    auto& big = c.Rows<BigSection>();
    c.Ascending(big, "CoinNum", [](auto& r) { return r.CoinNum; });

    auto& days = c.Rows<NewMenConfig>();
    if (days.size() != 7)
        c.Problem("NewMenConfig", fmt::format("has {} days; the ladder has 7", days.size()));
    c.IdIsPosition(days, "Id", [](auto& r) { return r.Id; });
    for (auto& d : days) {
        // Pointers let one loop visit the five lists without copying them.
        for (auto* task : {&d.cashTask, &d.levelTask, &d.videoTask, &d.dayTask, &d.expTask})
            if (task->size() != 2)
                c.Problem("NewMenConfig", fmt::format("day {}: a task is not [target, reward]", d.Id));
    }
    // The sizes are tested again because the checks above only report; without this, a short
    // ladder or task would be indexed out of bounds.
    if (days.size() == 7 && days[6].expTask.size() == 2 && days[6].expTask[0] <= 0)
        c.Problem("NewMenConfig", "day 7 shows the level task: its expTask target must be above 0");

    c.Ascending(c.Rows<OverLevelConfig>(), "value", [](auto& r) { return r.value; });

    // A player's level is the first row whose exp reaches their experience, so the last row must
    // reach 229999 + 49999 = 279998 or the highest values would find no row.
    auto& levels = c.Rows<UserLevelConfig>();
    c.Ascending(levels, "exp", [](auto& r) { return r.exp; });
    // The largest experience the record can hold: VideoExp below 230000 plus LevelExp below 50000.
    if (!levels.empty() && levels.back().exp < 229999 + 49999)
        c.Problem("UserLevelConfig",
                  fmt::format("the last ceiling {} is below the largest storable experience {}",
                              levels.back().exp, 229999 + 49999));

    for (auto& s : c.Rows<StarBoxConfig>())
        if (s.Star <= 0) c.Problem("StarBoxConfig", fmt::format("row {} needs {} stars", s.id, s.Star));

    c.Ascending(c.Rows<LuckyBoxConfig>(), "time", [](auto& r) { return r.time; });

    c.Rows<PiggyBankConfig>();
    // Only the row of key 1 is held to the range rule, as it is the one the game reads. Equal min
    // and max are refused.
    if (auto* pig = config.Sheet<PiggyBankConfig>().Find(1)) {
        if (!(pig->min > 0 && pig->min < pig->max))
            c.Problem("PiggyBankConfig",
                      fmt::format("row 1 needs 0 < min < max (min {}, max {})", pig->min, pig->max));
    } else {
        c.Problem("PiggyBankConfig", "has no row with key 1");
    }

    auto& tasks = c.Rows<DayTaskConfig>();
    if (tasks.size() > 10)
        c.Problem("DayTaskConfig", fmt::format("has {} tasks; at most 10 are reset daily", tasks.size()));
    if (!tasks.empty() && tasks.front().ID != 1)
        c.Problem("DayTaskConfig", "the first task must be the sign-in (ID 1)");
    // Checks each task by itself; the sheet need not contain all eight kinds.
    for (auto& t : tasks) {
        if (t.ID < 1 || t.ID > 8)
            c.Problem("DayTaskConfig", fmt::format("ID {} is not a task kind 1..8", t.ID));
        if (t.describe.size() != 2)
            c.Problem("DayTaskConfig", fmt::format("task {}: describe is not [before, after]", t.ID));
        if (t.num <= 0)
            c.Problem("DayTaskConfig", fmt::format("task {}: target {} is not above 0", t.ID, t.num));
    }

    auto& wheel = c.Rows<LotteryConfig>();
    if (wheel.size() != 8)
        c.Problem("LotteryConfig", fmt::format("has {} sectors; the wheel has 8", wheel.size()));
    c.IdIsPosition(wheel, "ID", [](auto& r) { return r.ID; });
    // A sector cannot be switched off with weight 0; each needs a positive one.
    for (auto& w : wheel)
        if (w.prob <= 0) c.Problem("LotteryConfig", fmt::format("sector {} has weight {}", w.ID, w.prob));

    c.IdIsPosition(c.Rows<LevelConfig>(), "level", [](auto& r) { return r.level; });

    // The size test comes first so that both bounds exist when they are compared. Bounds [5, 5)
    // would hold no balance and are refused, while Min equal to Max is a valid fixed amount.
    for (auto& s : c.Rows<RedSection>())
        if (s.Section.size() != 2 || !(s.Section[0] < s.Section[1]) || s.Min > s.Max)
            c.Problem("RedSection",
                      fmt::format("row {}: Section must be [lower, upper) and Min <= Max", s.ID));

    // Kinds 0 to 7 are looked up by key, so row order is free, and each absent kind gets its own
    // message.
    auto& icons = c.Rows<RedIconConfig>();
    for (int type = 0; type <= 7; ++type)
        if (!config.Sheet<RedIconConfig>().Find(type))
            c.Problem("RedIconConfig", fmt::format("has no row for red-envelope kind {}", type));
    (void)icons;

    // The range excludes max, so a row with min equal to max would cover no video count.
    for (auto& d : c.Rows<DampingConfig>())
        if (d.min >= d.max)
            c.Problem("DampingConfig", fmt::format("row {}: min {} is not below max {}", d.id, d.min, d.max));

    // The board checks the score table's values against its bonus; here it must load.
    c.Rows<ScoreConfig>();

    // Called only for the report Rows makes: these sheets must load and have at least one row.
    c.Rows<RedSchduleSection>();
    c.Rows<RedSchduleTabel>();
    c.Rows<ShareRedSection>();
    return c.problems;
}

}  // namespace economy
