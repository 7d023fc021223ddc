// The rules that decide which levels carry red-envelope marks and which cells get them,
// kept apart from the scene so they can be checked without a board. GameScene's
// CheckReplaceRed applies them; nothing here touches a tile.
#pragma once

#include <functional>
#include <vector>

namespace board {

class RedMarkRule {
  public:
    // Level L has marks from `startCreate` on: never with an interval of 0, every level with
    // -1, otherwise the levels that are multiples of the interval.
    static bool LevelHasMarks(int level, int startCreate, int createInvterval);

    // The cells of 2 × initNum marks: position k is drawn by draw(k) (even k bubble, odd k
    // cash); draw answers -1 when no cell fits, and that position stays -1 (no mark). A cell
    // already in the list is replaced by the cell one lower; cell 0 has none below it, so it
    // is drawn again (a few times at most, then the position stays empty).
    static std::vector<int> DrawCells(int initNum, const std::function<int(int k)>& draw);
};

}  // namespace board
