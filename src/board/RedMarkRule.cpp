#include "board/RedMarkRule.h"

#include <algorithm>

namespace board {
namespace {
// Redraws of a repeated cell 0 before the position is left without a mark; only a board whose
// sole fitting cell is cell 0 ever needs more than one.
constexpr int kRedrawLimit = 32;
}  // namespace

bool RedMarkRule::LevelHasMarks(int level, int startCreate, int createInvterval) {
    if (level < startCreate) return false;
    if (createInvterval == 0) return false;
    if (createInvterval == -1) return true;
    return level % createInvterval == 0;
}

std::vector<int> RedMarkRule::DrawCells(int initNum, const std::function<int(int k)>& draw) {
    std::vector<int> cells;
    for (int k = 0; k < 2 * initNum; ++k) {
        int cell = -1;
        for (int attempt = 0; attempt < kRedrawLimit; ++attempt) {
            int drawn = draw(k);
            if (drawn < 0) break;
            bool taken = std::find(cells.begin(), cells.end(), drawn) != cells.end();
            if (!taken) {
                cell = drawn;
                break;
            }
            if (drawn > 0) {
                cell = drawn - 1;  // no further check: it may repeat a marked cell
                break;
            }
        }
        cells.push_back(cell);
    }
    return cells;
}

}  // namespace board
