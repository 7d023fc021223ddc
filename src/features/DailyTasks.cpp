/*
 * Turns the player record's counters into task rows, sorts those rows for display, and handles the
 * sign-in. TaskCounter supplies a figure by kind, DayTaskViews compares it with the row's target
 * to pick a state, and DayTaskOrder and DayTaskFinger work from those views alone. Counters go by
 * the row's ID but claims by its position in the table, so moving a row changes which claim it
 * reads. The sign-in functions share the record's sign-in count, and RestartSiginCycle has to run
 * before SiginDayShown for a new cycle to start at day 1.
 */
#include "features/DailyTasks.h"

#include <algorithm>

#include "core/World.h"
#include "economy/ConfigMgr.h"
#include "economy/RedTwoPopup.h"
#include "platform/Database.h"
#include "player/MyGameInfo.h"
#include "ui/BaseScene.h"
#include "util/Format.h"

namespace features {

const char* TaskStateName(TaskState state) {
    switch (state) {
        case TaskState::undone:
            return "undone";
        case TaskState::claimable:
            return "claimable";
        case TaskState::claimed:
            return "claimed";
        case TaskState::none:
            break;
    }
    return "none";
}

// An unknown kind gives no value rather than 0, because 0 would make the row look like a task
// still to be done. The sign-in is a yes or no, turned into 1 or 0 so it compares with a target
// like the other counters.
std::optional<int> TaskCounter(int kind) {
    auto& info = player::MyGameInfo::instance();
    switch (kind) {
        case 1:
            return info.IsDaySigin() ? 1 : 0;
        case 2:
            return info.Todaylevel();
        case 3:
            return info.TodayLottery();
        case 4:
            return info.TodayAdvancedBox();
        case 5:
            return info.TodayDanglingBox();
        case 6:
            return info.TodayCashRed();
        case 7:
        // Kinds 7 and 8 read the same counter, so their rows differ in target and claim but not in
        // progress.
        case 8:
            return info.TodayVideo();
        default:
            return std::nullopt;
    }
}

std::vector<DayTaskView> DayTaskViews(const std::vector<economy::DayTaskConfig>& rows) {
    auto& info = player::MyGameInfo::instance();
    std::vector<DayTaskView> views;
    for (int i = 0; i < int(rows.size()); ++i) {
        const auto& row = rows[i];
        DayTaskView v;
        v.index = i;
        v.kind = row.ID;
        v.num = row.num;
        // A row of unknown kind keeps its empty text and the state none, but is still added, so
        // positions in the result match table rows.
        if (auto have = TaskCounter(row.ID)) {
            v.have = *have;
            // The target goes between the two pieces: "Win " and " levels" with 3 give "Win 3
            // levels". A missing piece counts as empty.
            std::string before = row.describe.size() > 0 ? row.describe[0] : "";
            std::string after = row.describe.size() > 1 ? row.describe[1] : "";
            v.text = util::Format("{0}{1}{2}", before, row.num, after);
            // Reaching the target exactly is enough: 3 of 3 is claimable.
            if (v.have < v.num)
                v.state = TaskState::undone;
            else
                v.state = info.IsGetTodayTask(i) ? TaskState::claimed : TaskState::claimable;
        }
        views.push_back(std::move(v));
    }
    return views;
}

std::vector<DayTaskView> DayTaskViews() {
    return DayTaskViews(economy::ConfigMgr::Instance().GetCongigLsit<economy::DayTaskConfig>());
}

std::vector<int> DayTaskOrder(const std::vector<DayTaskView>& views) {
    std::vector<int> order;
    for (auto& v : views) order.push_back(v.index);
    // With rows 0 undone, 1 claimable, 2 claimed and 3 claimable, the order goes from 0 1 2 3 to 1
    // 0 2 3, then 1 0 3 2, and ends as 3 1 0 2. The erase relies on each index being present,
    // which the first loop ensures.
    for (auto& v : views) {
        if (v.state != TaskState::claimed && v.state != TaskState::claimable) continue;
        order.erase(std::find(order.begin(), order.end(), v.index));
        if (v.state == TaskState::claimed)
            order.push_back(v.index);
        else
            order.insert(order.begin(), v.index);
    }
    return order;
}

// This can differ from the top of the list: in the example above the finger goes to row 1 while
// row 3 is shown first.
int DayTaskFinger(const std::vector<DayTaskView>& views) {
    for (auto& v : views)
        if (v.state == TaskState::claimable) return v.index;
    return -1;
}

void RestartSiginCycle() {
    auto& info = player::MyGameInfo::instance();
    // On the seventh day itself the count stays 7 after signing in, so the dialogs still name day
    // 7; it drops to 0 once today is unsigned again. Without the reset SiginDayShown would give 8.
    if (info.SiginTimes() > 6 && !info.IsDaySigin()) info.SetSiginTimes(0);
}

int SiginDayShown() {
    auto& info = player::MyGameInfo::instance();
    return info.IsDaySigin() ? info.SiginTimes() : info.SiginTimes() + 1;
}

bool SignInToday(ui::BaseScene& scene) {
    auto& info = player::MyGameInfo::instance();
    if (info.IsDaySigin()) return false;
    // A process killed between these would sign in without paying, or pay twice.
    platform::Database::WriteGroup paid(core::World::Current().Db());
    // Row 0 is fixed here, so the sign-in task has to stay first in the table.
    info.SetTodayTask(0);
    info.SetSiginTimes(info.SiginTimes() + 1);
    info.SetSiginDataTime(info.today);
    // Opened while the write group is still in scope, so the credit belongs to the same write as
    // the sign-in.
    scene.OpenPopup<economy::RedTwoPopup>("Popups/RedTwoPopup", [](auto& two) { two.OnOpen(); });
    return true;
}

}  // namespace features
