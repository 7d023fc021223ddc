#!/usr/bin/python3
"""Makes the swap mode's five levels and their goal pictures from one table of figures:

  assets/Levels11/{1..5}.json   the level files, read by the swap scene as "Levels11/{n}"
  assets/Game/{1..5}.png        the goal picture shown top right, read as "Game/{n}"

Both come from the same figure in one run, so a picture always shows its level's figure.
Run from the repository root (needs Debian's python3-pil, as tools/make_pictures.py does):

    /usr/bin/python3 tools/gen_swap_levels.py [--seed N]

The output is committed with the tool; the same seed gives the same files. The board tests
prove every level completable (test_board, LevelData*, board::ValidateSwapLevel).

Layout of a swap level file. The ordinary level record, 10 columns wide and 20 rows high:
rows 0-9 of `tiles` are the figure board (the upper board), rows 10-19 the palette board (the
lower board); the cell in column x and row y of a board is element x + 10 y of that board's
half. Figure cells outside the figure are Empty; every other cell of either board holds a fixed
colour Block1..Block6 (no RandomBlock: the boards are shown as authored). `goalType` is the
colour every figure cell must show; `block1`..`block6` count the colours over both boards.

How a level is made completable. A swap exchanges the colours of one figure tile and one
palette tile, so the number of goal-coloured tiles over both boards never changes, and each
figure cell that is not yet in the goal colour needs one swap with a goal-coloured palette tile.
The tool colours k figure cells wrongly (k grows from level to level) and puts k + spare goal
tiles into the palette; the validator replays such a plan of k swaps with the game's swap rule
and checks the figure ends complete, that k swaps fit the 60-second countdown, and that no
figure is complete before its first swap. Level 1 is the guide's level: its goal is Block1 and
its wrong cells are Block2, so the guide's tap on the first Block2 figure tile and then on the
first Block1 palette tile is a real step towards the goal.
"""

import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_files import COLOR_NAMES, SIDE, generator_args, level_record, write_json  # noqa: E402

# Each level: its figure ('#' a figure cell), the goal colour (index into COLOR_NAMES), the
# colours in play, how many figure cells start in a wrong colour, and the goal tiles the
# palette holds beyond those needed.
LEVELS = [
    {"goal": 0, "colors": 3, "wrong": 4, "spare": 8, "figure": [  # a heart
        "..........",
        ".##....##.",
        "####..####",
        "##########",
        "##########",
        ".########.",
        "..######..",
        "...####...",
        "....##....",
        "..........",
    ]},
    {"goal": 2, "colors": 4, "wrong": 6, "spare": 6, "figure": [  # a house
        "....##....",
        "...####...",
        "..######..",
        ".########.",
        "##########",
        ".########.",
        ".###..###.",
        ".###..###.",
        ".###..###.",
        "..........",
    ]},
    {"goal": 1, "colors": 4, "wrong": 8, "spare": 4, "figure": [  # a fir tree
        "....##....",
        "...####...",
        "..######..",
        "...####...",
        "..######..",
        ".########.",
        "##########",
        "....##....",
        "....##....",
        "...####...",
    ]},
    {"goal": 3, "colors": 5, "wrong": 10, "spare": 3, "figure": [  # a cross
        "...####...",
        "...####...",
        "...####...",
        "##########",
        "##########",
        "##########",
        "##########",
        "...####...",
        "...####...",
        "...####...",
    ]},
    {"goal": 4, "colors": 6, "wrong": 12, "spare": 2, "figure": [  # a smiling face
        "..######..",
        ".#......#.",
        "#..#..#..#",
        "#..#..#..#",
        "#........#",
        "#.#....#.#",
        "#..####..#",
        ".#......#.",
        "..######..",
        "..........",
    ]},
]

# The tile colours of board/TileLook.h (body, symbol, shape), which the picture must match.
LOOKS = [
    ((0xe5, 0x48, 0x4d), (0xff, 0xe3, 0xe3), "circle"),
    ((0xf5, 0xb8, 0x2e), (0x7a, 0x4a, 0x00), "triangle"),
    ((0x3b, 0x82, 0xf6), (0xe2, 0xed, 0xff), "rect"),
    ((0x3f, 0xb9, 0x50), (0xe4, 0xff, 0xe8), "diamond"),
    ((0x9b, 0x5d, 0xe5), (0xf1, 0xe6, 0xff), "hexagon"),
    ((0x22, 0xc1, 0xc3), (0x0b, 0x4a, 0x4b), "star"),
]

PICTURE_SIZE = 240  # pixels of the 1080x1920 canvas; square, with a margin
SS = 4  # drawn four times larger and scaled down for smooth edges


def make_level(rng, number, figure_def):
    cells = [(x, y) for y in range(SIDE) for x in range(SIDE) if figure_def["figure"][y][x] == "#"]
    goal = figure_def["goal"]
    others = [c for c in range(figure_def["colors"]) if c != goal]
    if number == 1:
        others = [1]  # the guide points at a Block2 figure tile
    figure = ["Empty"] * (SIDE * SIDE)
    for x, y in cells:
        figure[x + SIDE * y] = COLOR_NAMES[goal]
    for x, y in rng.sample(cells, figure_def["wrong"]):
        figure[x + SIDE * y] = COLOR_NAMES[rng.choice(others)]

    goal_tiles = figure_def["wrong"] + figure_def["spare"]
    palette_others = [c for c in range(figure_def["colors"]) if c != goal]
    palette = [COLOR_NAMES[goal]] * goal_tiles
    palette += [COLOR_NAMES[palette_others[i % len(palette_others)]] for i in range(SIDE * SIDE - goal_tiles)]
    rng.shuffle(palette)

    return level_record(number, figure + palette, height=2 * SIDE, limit_type="Time", limit=60, goals=[],
                        colors=figure_def["colors"], boosters={}, goal_type=COLOR_NAMES[goal])


def symbol(draw, shape, cx, cy, r, fill):
    if shape == "circle":
        draw.ellipse((cx - r, cy - r, cx + r, cy + r), fill=fill)
    elif shape == "rect":
        draw.rectangle((cx - r * 0.8, cy - r * 0.8, cx + r * 0.8, cy + r * 0.8), fill=fill)
    elif shape == "diamond":
        draw.polygon([(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)], fill=fill)
    elif shape == "triangle":
        draw.polygon([(cx, cy - r), (cx + r, cy + r * 0.8), (cx - r, cy + r * 0.8)], fill=fill)
    else:
        sides = 6 if shape == "hexagon" else 5
        draw.regular_polygon((cx, cy, r), sides, fill=fill)


def goal_picture(figure_def):
    """The figure as the player must make it: every figure cell a tile of the goal colour."""
    body, mark, shape = LOOKS[figure_def["goal"]]
    dark = tuple(int(v * 0.7) for v in body)
    size = PICTURE_SIZE * SS
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    margin = 12 * SS
    cell = (size - 2 * margin) / SIDE
    # A soft backing card, so the figure reads on any background.
    draw.rounded_rectangle((margin // 2, margin // 2, size - margin // 2, size - margin // 2), radius=24 * SS,
                           fill=(255, 250, 240, 235), outline=(120, 90, 60, 255), width=3 * SS)
    for y, row in enumerate(figure_def["figure"]):
        for x, ch in enumerate(row):
            if ch != "#":
                continue
            x0, y0 = margin + x * cell, margin + y * cell
            gap = cell * 0.06
            draw.rounded_rectangle((x0 + gap, y0 + gap, x0 + cell - gap, y0 + cell - gap), radius=cell * 0.22,
                                   fill=body + (255,), outline=dark + (255,), width=max(1, int(cell * 0.06)))
            symbol(draw, shape, x0 + cell / 2, y0 + cell / 2, cell * 0.2, mark + (255,))
    return img.resize((PICTURE_SIZE, PICTURE_SIZE), Image.LANCZOS)


def main():
    rng, assets = generator_args(__doc__, 20261224)
    os.makedirs(os.path.join(assets, "Game"), exist_ok=True)
    for number, figure_def in enumerate(LEVELS, start=1):
        write_json(os.path.join(assets, "Levels11", f"{number}.json"), make_level(rng, number, figure_def))
        goal_picture(figure_def).save(os.path.join(assets, "Game", f"{number}.png"), optimize=True)
    print(f"wrote {len(LEVELS)} swap levels and their goal pictures to {assets}")


if __name__ == "__main__":
    main()
