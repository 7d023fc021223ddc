#!/usr/bin/env python3
"""Makes the classic board's shipped data from a seed:

  assets/game_configuration.json   the tuning record
  assets/Levels/-1/0.json          the very first level a player sees
  assets/Levels/{n}.json           every level file of every difficulty range
  assets/GameConfig/ScoreConfig.json  the score table (100 rows)

Run from the repository root:  python3 tools/gen_board_data.py [--seed N]
The output is committed with the tool; the same seed gives the same files. The board tests
validate every level against its difficulty's colour list (test_board, LevelData*).

How the levels are made. A level of difficulty d uses the colour list C = difficultyColorList[d-1]
(entry i: tiles of colour i wanted on a new board). Some cells hold fixed colours, the rest are
RandomBlock cells whose colours are drawn from the budgets C[i] - block(i+1) at level start.
Fixed counts are chosen so the budgets are never negative and add up exactly to the number of
RandomBlock cells; a sixth colour has no budget, so all of its tiles are fixed. Difficulty-1
levels carry fixed tiles of each of the first three colours (the level start permutes them).

The score table is quadratic: a group of n tiles scores 5 n^2 (row i adds 5 (2i + 1)), and k
tiles left at the end cost 20 k^2 (row i deducts 20 (2i + 1)) against the bonus of 2000, so a
count-off leaves no bonus exactly when ten or more tiles are left.
"""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_files import COLOR_NAMES, SIDE, count_blocks, generator_args, level_record, tile, write_json  # noqa: E402

CELLS = SIDE * SIDE

CONFIG = {
    "maxLives": 5,
    "timeToNextLife": 1200,
    "livesRefillCost": 100,
    "initialCoins": 100,
    "numExtraMoves": 5,
    "extraMovesCost": 50,
    "numExtraTime": 15,
    "extraTimeCost": 50,
    "defaultTileScore": 10,
    "tileScoreOverrides": [{"$type": "BlockScore", "type": name, "score": 10} for name in COLOR_NAMES],
    "boosterNeededMatches": {"HorizontalBomb": 5, "VerticalBomb": 5, "Dynamite": 6, "ColorBomb": 7},
    "ingameBoosterAmount": {"HorizontalBomb": 1, "VerticalBomb": 1, "Dynamite": 1, "ColorBomb": 1},
    "ingameBoosterCost": {"HorizontalBomb": 100, "VerticalBomb": 100, "Dynamite": 100, "ColorBomb": 100},
    # The board fills the screen width times this factor: a little margin on each side.
    "defaultZoomLevel": 1.2,
    "defaultCanvasScalingMatch": 0.5,
    "resolutionOverrides": [
        {"name": "tablet 3:4", "width": 1536, "height": 2048, "zoomLevel": 1.25, "canvasScalingMatch": 1.0},
        {"name": "tablet 3:4 small", "width": 768, "height": 1024, "zoomLevel": 1.25, "canvasScalingMatch": 1.0},
    ],
    "adsGameIdIos": "",
    "adsGameIdAndroid": "",
    "adsTestMode": False,
    "rewardedAdCoins": 20,
    "iapItems": [
        {"storeId": "coins_small", "numCoins": 500, "discount": 0, "mostPopular": False, "bestValue": False,
         "coinIcon": "Small"},
        {"storeId": "coins_medium", "numCoins": 1200, "discount": 10, "mostPopular": True, "bestValue": False,
         "coinIcon": "MediumLarge"},
        {"storeId": "coins_large", "numCoins": 3000, "discount": 20, "mostPopular": False, "bestValue": True,
         "coinIcon": "VeryLarge"},
    ],
    "startCreate": 2,
    "createInvterval": 2,
    "initNum": 1,
    "probability": 30,
    "maxRedMeanwhile": 2,
    "upper": 3,
    "star1": 5500,
    "star2": 7300,
    "star3": 7600,
    # The revive's points, apart from star3: 7600 was more than a whole level of levels 1-10
    # asks, so every revive won. The revive also places ten tiles and reshuffles the board,
    # which alone wins most revived levels (assets/GameConfig/README.md has the figures).
    "reviveScore": 500,
    "difficultyLevel1": 1,
    "difficultyLevel2": 2,
    "difficultyLevel3": 3,
    "difficultyLevel4": 4,
    "difficultyLevel5": 5,
    "difficultyLevel6": 6,
    # Difficulty d draws level files from element d-1 plus 1 to element d.
    "difficultyLevels": [0, 20, 40, 60, 80, 100, 120],
    "difficultyStr1": "简单",
    "difficultyStr2": "普通",
    "difficultyStr3": "困难",
    "difficultyStr4": "专家",
    "difficultyStr5": "大师",
    "difficultyColorList": [
        [34, 33, 33],
        [25, 25, 25, 25],
        [28, 24, 24, 24],
        [20, 20, 20, 20, 20],
        [22, 20, 20, 19, 19],
        [17, 17, 17, 17, 16, 16],
    ],
    "scoreAdd4": 100,
    "scoreAdd5": 200,
    "scoreAdd6": 300,
}


def clusters(rng, cells_free, count):
    """`count` cells taken from cells_free in small touching clumps (groups to find)."""
    chosen = []
    while len(chosen) < count:
        start = rng.choice(sorted(cells_free))
        clump = [start]
        size = min(count - len(chosen), rng.randint(2, 4))
        while len(clump) < size:
            x, y = clump[-1] % SIDE, clump[-1] // SIDE
            options = [nx + ny * SIDE for nx, ny in ((x, y - 1), (x, y + 1), (x - 1, y), (x + 1, y))
                       if 0 <= nx < SIDE and 0 <= ny < SIDE and nx + ny * SIDE in cells_free
                       and nx + ny * SIDE not in clump]
            if not options:
                break
            clump.append(rng.choice(options))
        for c in clump:
            cells_free.discard(c)
        chosen.extend(clump)
    return chosen


def make_level(rng, number, colors, difficulty):
    n = len(colors)
    fixed = [0] * n
    for i in range(min(n, 5)):
        low = 1 if (difficulty == 1 or rng.random() < 0.7) else 0
        fixed[i] = rng.randint(low, max(low, colors[i] // 4))
    if n == 6:
        fixed[5] = colors[5]  # no budget for a sixth colour: every one of its tiles is fixed
    types = ["RandomBlock"] * CELLS
    free = set(range(CELLS))
    for i in range(n):
        for c in clusters(rng, free, fixed[i]):
            types[c] = COLOR_NAMES[i]
    return level_record(number, types, height=SIDE, limit_type="Moves", limit=30,
                        goals=[{"$type": "ReachScoreGoal", "score": CONFIG["star1"]}], colors=n,
                        boosters={"HorizontalBomb": True, "VerticalBomb": True, "Dynamite": True, "ColorBomb": True},
                        goal_type="Block1")


def first_level():
    """The very first level: three colours in friendly 2 x 2 squares, the rest drawn."""
    types = ["RandomBlock"] * CELLS
    squares = [(0, 8, 0), (4, 8, 1), (8, 8, 2), (2, 5, 2), (6, 5, 0), (0, 2, 1), (4, 2, 2), (8, 2, 0),
               (2, 0, 1)]
    for x0, y0, color in squares:
        for dy in range(2):
            for dx in range(2):
                types[(x0 + dx) + (y0 + dy) * SIDE] = COLOR_NAMES[color]
    level = make_level(random.Random(0), 0, CONFIG["difficultyColorList"][0], 1)
    level["tiles"] = [tile(t) for t in types]
    count_blocks(level, types)
    return level


def main():
    rng, assets = generator_args(__doc__, 20261222)

    write_json(os.path.join(assets, "game_configuration.json"), CONFIG)
    write_json(os.path.join(assets, "Levels", "-1", "0.json"), first_level())
    bounds = CONFIG["difficultyLevels"]
    colors = CONFIG["difficultyColorList"]
    written = 0
    for d in range(1, len(bounds)):
        for number in range(bounds[d - 1] + 1, bounds[d] + 1):
            write_json(os.path.join(assets, "Levels", f"{number}.json"), make_level(rng, number, colors[d - 1], d))
            written += 1
    rows = [{"id": i + 1, "addScore": 5 * (2 * i + 1), "deductScore": 20 * (2 * i + 1)} for i in range(100)]
    write_json(os.path.join(assets, "GameConfig", "ScoreConfig.json"), rows)
    print(f"wrote the configuration, the first level, {written} level files and {len(rows)} score rows to {assets}")


if __name__ == "__main__":
    main()
