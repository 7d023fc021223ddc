"""What the level-file generators share: the board's size and colour names, the level record
both the classic and the swap levels are written as, its one-cell-a-line JSON form, and the
command line of a generator (a seed and the assets folder).

Imported by tools/gen_board_data.py and tools/gen_swap_levels.py; not run by itself.
"""

import argparse
import json
import os
import random

SIDE = 10
COLOR_NAMES = ["Block1", "Block2", "Block3", "Block4", "Block5", "Block6"]


def tile(type_name):
    return {"$type": "BlockTile", "blockerType": "None", "type": type_name}


def level_record(number, types, *, height, limit_type, limit, goals, colors, boosters, goal_type):
    """A level file's record, its fields in the order the game's files have them: the board of
    `types` (cell x + y * SIDE, SIDE columns, `height` rows), the counts of each fixed colour
    (`block1`..`block6`) and the first `colors` colours in play."""
    level = {
        "id": number,
        "width": SIDE,
        "height": height,
        "tiles": [tile(t) for t in types],
        "limitType": limit_type,
        "limit": limit,
        "penalty": 0,
        "goals": goals,
        "availableColors": [f"ColorBlock{i + 1}" for i in range(colors)],
    }
    count_blocks(level, types)
    level.update({
        "awardBoostersWithRemainingMoves": False,
        "awardedBoosterType": "HorizontalBomb",
        "collectableChance": 0,
        "availableBoosters": boosters,
        "goalType": goal_type,
    })
    return level


def count_blocks(level, types):
    """Sets `block1`..`block6`, the tiles of each fixed colour among `types`."""
    for i, name in enumerate(COLOR_NAMES):
        level[f"block{i + 1}"] = sum(1 for t in types if t == name)


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        if isinstance(value, dict) and "tiles" in value:
            # One cell per line keeps level files readable and their diffs small.
            f.write("{\n")
            items = list(value.items())
            for idx, (k, v) in enumerate(items):
                comma = "," if idx + 1 < len(items) else ""
                if k == "tiles":
                    f.write('  "tiles": [\n')
                    for j, t in enumerate(v):
                        f.write("    " + json.dumps(t, ensure_ascii=False) + ("," if j + 1 < len(v) else "") + "\n")
                    f.write("  ]" + comma + "\n")
                else:
                    f.write(f"  {json.dumps(k)}: {json.dumps(v, ensure_ascii=False)}{comma}\n")
            f.write("}\n")
        else:
            json.dump(value, f, ensure_ascii=False, indent=2)
            f.write("\n")


def generator_args(doc, default_seed):
    """A generator's command line (--seed, --assets; its docstring as the help): the random
    stream of the seed and the assets folder to write to."""
    parser = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seed", type=int, default=default_seed)
    parser.add_argument("--assets", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
    args = parser.parse_args()
    return random.Random(args.seed), os.path.normpath(args.assets)
