#!/usr/bin/python3
"""Draws the desktop icon of the installed game (packaging/icons/<size>/redtile.png) from the
level red envelope, the picture the player meets first. The output is committed; run this
again only after that picture changes. It needs Debian's python3-pil, which the build does not:

    /usr/bin/python3 packaging/make-icons.py
"""

import os

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "assets", "Game", "red_level.png")
SIZES = (48, 64, 128, 256)


def main():
    picture = Image.open(SOURCE).convert("RGBA")
    for size in SIZES:
        out = os.path.join(HERE, "icons", f"{size}x{size}")
        os.makedirs(out, exist_ok=True)
        picture.resize((size, size), Image.LANCZOS).save(os.path.join(out, "redtile.png"), optimize=True)


if __name__ == "__main__":
    main()
