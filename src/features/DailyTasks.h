// The day's tasks as the player record counts them: which counter each kind of task reads,
// whether a row is in progress, ready to claim or claimed today, and the order the task list
// shows them in. Also the sign-in itself, which the task list and the sign-in dialog share.
// Pure reads of the player record except SignInToday, so the runner's state and the dialogs
// agree on every row.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "economy/GameConfigRows.h"

namespace ui {
class BaseScene;
}

namespace features {

enum class TaskState {
    none,       // a row of a kind the game does not know: left as laid out
    undone,     // "去完成": its counter is below the target
    claimable,  // "领取": reached and not claimed today
    claimed,    // "已完成": claimed today
};
const char* TaskStateName(TaskState state);

// What one row of the daily-task table shows today.
struct DayTaskView {
    int index = 0;  // the row of the table (0-based), the "IsGetTodayTask" index
    int kind = 0;   // the row's ID
    std::string text;
    int have = 0;
    int num = 0;
    TaskState state = TaskState::none;
};

// Today's figure for a task kind, or nothing for a kind the game does not know (only 1..8).
std::optional<int> TaskCounter(int kind);
// Every row in table order.
std::vector<DayTaskView> DayTaskViews(const std::vector<economy::DayTaskConfig>& rows);
std::vector<DayTaskView> DayTaskViews();  // over the shipped table
// The order the list shows the rows in (table indices, top first): each row taken in table order,
// a claimed one moved to the end, a claimable one to the start, so later claimable rows end up
// above earlier ones.
std::vector<int> DayTaskOrder(const std::vector<DayTaskView>& views);
// The row the pointing finger goes to: the first claimable one in table order, or -1.
int DayTaskFinger(const std::vector<DayTaskView>& views);

// ---- the seven-day sign-in ----
// The day after the seventh sign-in, the first opening of either sign-in dialog starts the
// cycle again.
void RestartSiginCycle();
// The day of the cycle the dialogs name: today's sign-in when done, else the next one.
int SiginDayShown();
// Today's sign-in: the task list's first row claimed, one more day of the cycle, the day
// stamped and the red envelope's result dialog credited, all in one store write. False (and
// nothing changes) when the player has already signed in today.
bool SignInToday(ui::BaseScene& scene);

}  // namespace features
