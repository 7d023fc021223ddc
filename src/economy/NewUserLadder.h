// The new-user ladder: for the first seven days, tasks (levels, videos, daily tasks, cash) whose
// achievement is reported to analytics once. It runs whenever one of its figures moves: the
// player record announces videos and tasks (onNewUserProgress), the balance calls it on a credit.
#pragma once

namespace economy {

// Reports each achieved, untaken task of the days reached so far (the NewMenConfig sheet).
void UpdateNewWD();

}  // namespace economy
