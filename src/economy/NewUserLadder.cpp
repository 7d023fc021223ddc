/*
 * Compares the player's current totals with the targets of each ladder day reached so far and
 * sends an analytics event for each untaken task that meets its target. The figures are read once
 * per call from the player record and the cash balance, so all days are judged against the same
 * numbers. The creation hook runs this check on each progress event of the player record.
 */
#include "economy/NewUserLadder.h"

#include <fmt/format.h>

#include "core/World.h"
#include "economy/ConfigMgr.h"
#include "economy/RedWithdrawData.h"
#include "host/UmengDisMgr.h"
#include "player/MyGameInfo.h"

namespace economy {

REDTILE_ON_CREATE(player::MyGameInfo,
                  [](player::MyGameInfo& info) { info.onNewUserProgress.Add([] { UpdateNewWD(); }); });

void UpdateNewWD() {
    auto& info = player::MyGameInfo::instance();
    auto& rows = ConfigMgr::Instance().GetCongigLsit<NewMenConfig>();
    auto target = [](const std::vector<float>& task) { return task.empty() ? 0.f : task[0]; };
    // The empty test comes first because target() gives 0 for an empty list, and a progress of 0
    // would then count as reached.
    auto reached = [&](int d, const char* kind, const std::vector<float>& task, float progress) {
        return !task.empty() && !info.IsNewWDGet(d, kind) && progress >= target(task);
    };
    const float levels = static_cast<float>(info.Alllevel());
    const float videosTotal = static_cast<float>(info.AllVideo());
    const float tasksToday = static_cast<float>(info.TodayHaveGetTasks());
    const float cash = RedWithdrawData::Instance().redData.rmb;
    // currPropDay 3 covers d 0 to 2; the size test stops at the last row when the day count runs
    // past the sheet.
    for (int d = 0; d < info.currPropDay && size_t(d) < rows.size(); ++d) {
        auto& row = rows[size_t(d)];
        if (reached(d, "levelTask", row.levelTask, levels))
            host::UmengDisMgr::Instance().CountOnPeoples(
                "new_achieve", fmt::format("{}_是_通关{}关", d + 1, target(row.levelTask)));
        if (reached(d, "videoTask", row.videoTask, videosTotal))
            host::UmengDisMgr::Instance().CountOnPeoples(
                "new_achieve", fmt::format("{}_是_视频{}次", d + 1, target(row.videoTask)));
        if (reached(d, "dayTask", row.dayTask, tasksToday))
            host::UmengDisMgr::Instance().CountOnPeoples(
                "new_achieve", fmt::format("{}_是_领取{}次任务奖励", d + 1, target(row.dayTask)));
        if (reached(d, "cashTask", row.cashTask, cash))
            host::UmengDisMgr::Instance().CountOnPeoples(
                "new_achieve", fmt::format("{}_是_现金红包{}元", d + 1, target(row.cashTask)));
    }
    // With seven rows this first holds at currPropDay 8, after the last ladder day.
    if (info.currPropDay - 1 >= static_cast<int>(rows.size()))
        host::UmengDisMgr::Instance().CountOnPeoples("new_all");
}

}  // namespace economy
