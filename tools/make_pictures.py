#!/usr/bin/python3
"""Draws the game's pictures (assets/Game/<name>.png) from fixed recipes: red envelopes of each
source, the three prop icons, coins, the piggy bank, stars, boxes and the default avatar.

One style for all of them: round, chunky shapes in the game's reds and golds, a darker outline,
a soft shade at the bottom and a gloss at the top, drawn four times larger and scaled down so the
edges stay smooth. Every picture is square with a little margin, so a square sprite of any size
shows it undistorted; sizes are those of the 1080x1920 canvas the game is laid out on.

The output is committed; run this again only to change a picture, and commit both. It needs
Debian's python3-pil (Pillow), which the game itself does not:

    /usr/bin/python3 tools/make_pictures.py [assets/Game]
"""

import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter

SS = 4  # supersampling factor

RED = (232, 65, 47)
RED_DARK = (176, 32, 26)
RED_DEEP = (140, 20, 18)
GOLD = (255, 207, 74)
GOLD_DARK = (226, 150, 40)
GOLD_LIGHT = (255, 236, 160)
CREAM = (255, 244, 220)
INK = (90, 50, 18)
WHITE = (255, 255, 255)


class Canvas:
    """A supersampled RGBA drawing of `size` pixels; coordinates are in final pixels."""

    def __init__(self, size):
        self.size = size
        self.img = Image.new("RGBA", (size * SS, size * SS), (0, 0, 0, 0))

    def layer(self):
        return Image.new("RGBA", self.img.size, (0, 0, 0, 0))

    def paste(self, layer):
        self.img = Image.alpha_composite(self.img, layer)

    def draw(self, layer=None):
        return ImageDraw.Draw(layer if layer is not None else self.img)

    def save(self, path):
        out = self.img.resize((self.size, self.size), Image.LANCZOS)
        out.save(path, optimize=True)


def s(v):
    """Final pixels to supersampled ones: a number, a point, a box or a list of points."""
    if isinstance(v, list):
        return [tuple(s(p)) if isinstance(p, tuple) else s(p) for p in v]
    if isinstance(v, tuple):
        return tuple(s(x) for x in v)
    return int(round(v * SS))


def rrect(c, box, radius, fill, outline=None, width=0):
    c.draw().rounded_rectangle(s(box), radius=s(radius), fill=fill, outline=outline, width=s(width))


def ellipse(c, box, fill, outline=None, width=0):
    c.draw().ellipse(s(box), fill=fill, outline=outline, width=s(width))


def polygon(c, points, fill, outline=None, width=0):
    pts = [tuple(s(p)) for p in points]
    d = c.draw()
    d.polygon(pts, fill=fill)
    if outline and width:
        d.line(pts + [pts[0]], fill=outline, width=s(width), joint="curve")


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def gloss(c, box, alpha=90):
    """A soft white highlight over the top part of `box`."""
    layer = c.layer()
    x0, y0, x1, y1 = box
    h = y1 - y0
    ImageDraw.Draw(layer).ellipse(s((x0 + (x1 - x0) * 0.12, y0 + h * 0.04, x1 - (x1 - x0) * 0.12, y0 + h * 0.42)),
                                  fill=(255, 255, 255, alpha))
    layer = layer.filter(ImageFilter.GaussianBlur(SS * 3))
    c.paste(layer)


def shadow(c, box, alpha=70):
    layer = c.layer()
    x0, y0, x1, y1 = box
    ImageDraw.Draw(layer).ellipse(s((x0, y1 - (y1 - y0) * 0.1, x1, y1 + (y1 - y0) * 0.06)), fill=(60, 20, 10, alpha))
    c.paste(layer.filter(ImageFilter.GaussianBlur(SS * 4)))


def star(c, cx, cy, r, fill=GOLD, outline=GOLD_DARK, width=None):
    width = width if width is not None else max(2, r * 0.12)
    pts = star_points(cx, cy, r, r * 0.5)
    polygon(c, pts, fill, outline, width)
    # A lighter upper half.
    polygon(c, star_points(cx, cy - r * 0.08, r * 0.55, r * 0.27), GOLD_LIGHT if fill == GOLD else fill)


# ---- red envelopes -----------------------------------------------------------------------

def envelope(c, emblem=None, flap=True):
    n = c.size
    w, h = n * 0.62, n * 0.80
    x0, y0 = (n - w) / 2, (n - h) / 2
    box = (x0, y0, x0 + w, y0 + h)
    shadow(c, box)
    rrect(c, box, w * 0.12, RED, RED_DARK, n * 0.018)
    if flap:
        # The folded flap: a curve over the upper third, a shade darker.
        layer = c.layer()
        d = ImageDraw.Draw(layer)
        d.chord(s((x0 - w * 0.15, y0 - h * 0.42, x0 + w * 1.15, y0 + h * 0.42)), 0, 180, fill=RED_DARK + (255,))
        mask = Image.new("L", c.img.size, 0)
        ImageDraw.Draw(mask).rounded_rectangle(s(box), radius=s(w * 0.12), fill=255)
        layer.putalpha(Image.composite(layer.getchannel("A"), Image.new("L", c.img.size, 0), mask))
        c.paste(layer)
        rrect(c, box, w * 0.12, None, RED_DEEP, n * 0.018)
    gloss(c, (x0, y0, x0 + w, y0 + h * 0.5), 60)
    # The gold seal where the flap closes.
    r = w * 0.22
    cx, cy = n / 2, y0 + h * 0.42
    ellipse(c, (cx - r, cy - r, cx + r, cy + r), GOLD, GOLD_DARK, n * 0.016)
    ellipse(c, (cx - r * 0.62, cy - r * 0.62, cx + r * 0.62, cy + r * 0.62), None, GOLD_DARK, n * 0.01)
    if emblem:
        emblem(c, cx, y0 + h * 0.74, w * 0.24)
    return cx, cy, r


def yuan(c, cx, cy, r, color=RED_DARK):
    """The ¥ sign drawn with strokes (no font needed)."""
    lw = r * 0.22
    d = c.draw()
    top = cy - r * 0.62
    mid = cy - r * 0.02
    d.line(s([(cx - r * 0.5, top), (cx, mid)]), fill=color, width=s(lw))
    d.line(s([(cx + r * 0.5, top), (cx, mid)]), fill=color, width=s(lw))
    d.line(s([(cx, mid), (cx, cy + r * 0.66)]), fill=color, width=s(lw))
    d.line(s([(cx - r * 0.42, cy + r * 0.1), (cx + r * 0.42, cy + r * 0.1)]), fill=color, width=s(lw * 0.8))
    d.line(s([(cx - r * 0.42, cy + r * 0.38), (cx + r * 0.42, cy + r * 0.38)]), fill=color, width=s(lw * 0.8))


def emblem_star(c, cx, cy, r):
    star(c, cx, cy, r * 0.9)


def emblem_bubbles(c, cx, cy, r):
    for dx, dy, k in ((-0.55, 0.15, 0.55), (0.35, -0.2, 0.75), (0.75, 0.55, 0.35)):
        rr = r * k
        x, y = cx + dx * r, cy + dy * r
        ellipse(c, (x - rr, y - rr, x + rr, y + rr), (190, 232, 255, 255), WHITE, max(2, rr * 0.18))
        ellipse(c, (x - rr * 0.5, y - rr * 0.6, x - rr * 0.1, y - rr * 0.2), WHITE)


def gift_box(c, cx, cy, r, body=(255, 182, 64), ribbon=RED, lid=None):
    lid = lid or GOLD
    w = r * 1.8
    rrect(c, (cx - w / 2, cy - r * 0.35, cx + w / 2, cy + r * 0.85), r * 0.12, body, GOLD_DARK, max(2, r * 0.1))
    rrect(c, (cx - w * 0.58, cy - r * 0.75, cx + w * 0.58, cy - r * 0.25), r * 0.12, lid, GOLD_DARK, max(2, r * 0.1))
    c.draw().rectangle(s((cx - r * 0.16, cy - r * 0.75, cx + r * 0.16, cy + r * 0.85)), fill=ribbon)
    # The bow.
    for side in (-1, 1):
        polygon(c, [(cx, cy - r * 0.75), (cx + side * r * 0.7, cy - r * 1.25), (cx + side * r * 0.62, cy - r * 0.72)],
                ribbon, RED_DARK, max(1, r * 0.08))


def emblem_box(c, cx, cy, r):
    gift_box(c, cx, cy + r * 0.15, r * 0.8)


def emblem_check(c, cx, cy, r):
    ellipse(c, (cx - r, cy - r, cx + r, cy + r), (76, 190, 110), WHITE, max(2, r * 0.14))
    c.draw().line(s([(cx - r * 0.5, cy), (cx - r * 0.12, cy + r * 0.4), (cx + r * 0.55, cy - r * 0.4)]),
                  fill=WHITE, width=s(r * 0.26), joint="curve")


def emblem_calendar(c, cx, cy, r):
    rrect(c, (cx - r, cy - r * 0.8, cx + r, cy + r * 0.95), r * 0.2, CREAM, GOLD_DARK, max(2, r * 0.12))
    rrect(c, (cx - r, cy - r * 0.8, cx + r, cy - r * 0.25), r * 0.2, (76, 150, 230), GOLD_DARK, max(2, r * 0.12))
    for dx in (-0.45, 0.45):
        rrect(c, (cx + dx * r - r * 0.1, cy - r * 1.05, cx + dx * r + r * 0.1, cy - r * 0.55), r * 0.08, INK)
    c.draw().line(s([(cx - r * 0.4, cy + r * 0.3), (cx - r * 0.05, cy + r * 0.62), (cx + r * 0.5, cy + r * 0.02)]),
                  fill=RED, width=s(r * 0.2), joint="curve")


def emblem_stack(c, cx, cy, r):
    for i, dx in enumerate((-0.45, 0.0, 0.45)):
        x = cx + dx * r
        y = cy + (1 - i) * r * 0.08
        rrect(c, (x - r * 0.42, y - r * 0.6, x + r * 0.42, y + r * 0.6), r * 0.1, (255, 120, 96), GOLD, max(2, r * 0.1))
        ellipse(c, (x - r * 0.16, y - r * 0.22, x + r * 0.16, y + r * 0.1), GOLD)


def emblem_clock(c, cx, cy, r):
    for side in (-1, 1):
        ellipse(c, (cx + side * r * 0.62 - r * 0.32, cy - r * 1.0, cx + side * r * 0.62 + r * 0.32, cy - r * 0.4),
                GOLD, GOLD_DARK, max(2, r * 0.1))
    ellipse(c, (cx - r, cy - r * 0.85, cx + r, cy + r * 1.05), CREAM, GOLD_DARK, max(2, r * 0.16))
    d = c.draw()
    d.line(s([(cx, cy + r * 0.1), (cx, cy - r * 0.5)]), fill=INK, width=s(r * 0.16))
    d.line(s([(cx, cy + r * 0.1), (cx + r * 0.45, cy + r * 0.3)]), fill=INK, width=s(r * 0.16))


def emblem_gem(c, cx, cy, r):
    pts = [(cx - r, cy - r * 0.3), (cx - r * 0.5, cy - r * 0.8), (cx + r * 0.5, cy - r * 0.8), (cx + r, cy - r * 0.3),
           (cx, cy + r * 0.95)]
    polygon(c, pts, (120, 200, 255), WHITE, max(2, r * 0.12))
    polygon(c, [(cx - r * 0.5, cy - r * 0.3), (cx + r * 0.5, cy - r * 0.3), (cx, cy + r * 0.8)], (80, 160, 240))


def red_envelope(emblem):
    def make(size):
        c = Canvas(size)
        cx, cy, r = envelope(c, emblem)
        yuan(c, cx, cy, r * 0.7)
        return c
    return make


def bubble_envelope(size):
    """The bubble a red envelope rides in on the board."""
    c = Canvas(size)
    n = size
    ellipse(c, (n * 0.04, n * 0.04, n * 0.96, n * 0.96), (190, 232, 255, 120), (255, 255, 255, 235), n * 0.04)
    inner = Canvas(size)
    cx, cy, r = envelope(inner)
    yuan(inner, cx, cy, r * 0.7)
    small = inner.img.resize((int(inner.img.size[0] * 0.7), int(inner.img.size[1] * 0.7)), Image.LANCZOS)
    off = (inner.img.size[0] - small.size[0]) // 2
    layer = c.layer()
    layer.paste(small, (off, off), small)
    c.paste(layer)
    ellipse(c, (n * 0.2, n * 0.14, n * 0.38, n * 0.3), (255, 255, 255, 200))
    return c


# ---- props, coins, stars, boxes, piggy bank, avatar ---------------------------------------

def badge_disc(c, color, dark):
    n = c.size
    box = (n * 0.06, n * 0.06, n * 0.94, n * 0.94)
    ellipse(c, box, color, dark, n * 0.035)
    gloss(c, box, 70)


def prop_boom(size):
    c = Canvas(size)
    n = size
    badge_disc(c, (255, 196, 90), GOLD_DARK)
    cx, cy, r = n * 0.47, n * 0.56, n * 0.27
    ellipse(c, (cx - r, cy - r, cx + r, cy + r), (34, 34, 44), (12, 12, 16), n * 0.02)
    ellipse(c, (cx - r * 0.6, cy - r * 0.7, cx - r * 0.1, cy - r * 0.25), (120, 120, 140))
    rrect(c, (cx + r * 0.35, cy - r * 1.2, cx + r * 0.95, cy - r * 0.62), n * 0.02, (110, 110, 130), (12, 12, 16),
          n * 0.012)
    c.draw().line(s([(cx + r * 0.7, cy - r * 1.15), (cx + r * 1.0, cy - r * 1.5)]), fill=(200, 160, 110),
                  width=s(n * 0.025))
    polygon(c, star_points(cx + r * 1.1, cy - r * 1.62, n * 0.1, n * 0.045, 8), (255, 150, 30), GOLD, n * 0.01)
    return c


def prop_color(size):
    c = Canvas(size)
    n = size
    badge_disc(c, (180, 79, 216), (120, 40, 150))
    cx, cy, r = n * 0.5, n * 0.53, n * 0.3
    # A palette with four paint drops.
    ellipse(c, (cx - r, cy - r * 0.85, cx + r, cy + r * 0.85), CREAM, GOLD_DARK, n * 0.02)
    ellipse(c, (cx + r * 0.25, cy + r * 0.15, cx + r * 0.65, cy + r * 0.55), (180, 79, 216))
    for (dx, dy), col in zip(((-0.5, -0.25), (-0.05, -0.5), (0.45, -0.3), (-0.45, 0.3)),
                             (RED, (76, 150, 230), (76, 190, 110), GOLD)):
        rr = r * 0.2
        x, y = cx + dx * r, cy + dy * r
        ellipse(c, (x - rr, y - rr, x + rr, y + rr), col)
    return c


def prop_reset(size):
    c = Canvas(size)
    n = size
    badge_disc(c, (47, 155, 224), (20, 100, 170))
    cx, cy, r = n / 2, n / 2, n * 0.24
    d = c.draw()
    lw = n * 0.07
    for start in (200, 20):
        d.arc(s((cx - r, cy - r, cx + r, cy + r)), start, start + 130, fill=WHITE, width=s(lw))
        a = math.radians(start + 130)
        tip = (cx + r * math.cos(a), cy + r * math.sin(a))
        t = (-math.sin(a), math.cos(a))  # direction of travel
        nrm = (math.cos(a), math.sin(a))
        k = n * 0.1
        polygon(c, [(tip[0] + t[0] * k, tip[1] + t[1] * k), (tip[0] + nrm[0] * k * 0.9, tip[1] + nrm[1] * k * 0.9),
                    (tip[0] - nrm[0] * k * 0.9, tip[1] - nrm[1] * k * 0.9)], WHITE)
    return c


def coin(size):
    c = Canvas(size)
    n = size
    box = (n * 0.08, n * 0.08, n * 0.92, n * 0.92)
    shadow(c, box, 50)
    ellipse(c, box, GOLD, GOLD_DARK, n * 0.05)
    ellipse(c, (n * 0.2, n * 0.2, n * 0.8, n * 0.8), None, (240, 180, 50), n * 0.03)
    yuan(c, n / 2, n / 2, n * 0.28, (196, 110, 20))
    gloss(c, box, 110)
    return c


def small_envelope(size):
    """The red-envelope coin balance: a plain envelope with its seal."""
    c = Canvas(size)
    cx, cy, r = envelope(c)
    yuan(c, cx, cy, r * 0.7)
    return c


def star_picture(size):
    """White with a soft shade, so a sprite's colour tints it (gold when lit, dim when off)."""
    c = Canvas(size)
    n = size
    pts = star_points(n / 2, n * 0.53, n * 0.46, n * 0.23)
    polygon(c, pts, (235, 235, 235), (170, 170, 170), n * 0.035)
    polygon(c, star_points(n / 2, n * 0.47, n * 0.26, n * 0.13), WHITE)
    return c


def gold_star(size):
    c = Canvas(size)
    n = size
    star(c, n / 2, n * 0.53, n * 0.45)
    return c


def lidded_box(size, body, lid, dark, emblem):
    """A box with its lid on and a gold band down the front; `emblem(c, cx, cy, n)` draws its
    badge on the band."""
    c = Canvas(size)
    n = size
    box = (n * 0.12, n * 0.34, n * 0.88, n * 0.86)
    shadow(c, box)
    rrect(c, box, n * 0.08, body, dark, n * 0.03)
    rrect(c, (n * 0.08, n * 0.24, n * 0.92, n * 0.44), n * 0.08, lid, dark, n * 0.03)
    c.draw().rectangle(s((n * 0.44, n * 0.24, n * 0.56, n * 0.86)), fill=GOLD)
    emblem(c, n / 2, n * 0.6, n)
    gloss(c, (n * 0.08, n * 0.24, n * 0.92, n * 0.6), 60)
    return c


def star_box(size):
    return lidded_box(size, (120, 80, 210), (150, 110, 235), (70, 40, 140),
                      lambda c, cx, cy, n: star(c, cx, cy, n * 0.17))


def flying_box(size):
    c = Canvas(size)
    n = size
    # Little wings on each side of a gift box.
    for side in (-1, 1):
        x = n / 2 + side * n * 0.3
        pts = [(x, n * 0.45), (x + side * n * 0.2, n * 0.3), (x + side * n * 0.16, n * 0.5), (x + side * n * 0.2, n * 0.62)]
        polygon(c, pts, WHITE, (150, 200, 240), n * 0.02)
    gift_box(c, n / 2, n * 0.55, n * 0.26)
    gloss(c, (n * 0.22, n * 0.3, n * 0.78, n * 0.7), 50)
    return c


def challenge_box(size):
    return lidded_box(size, RED, (245, 100, 80), RED_DARK, lambda c, cx, cy, n: emblem_gem(c, cx, cy, n * 0.14))


def piggy_bank(size):
    c = Canvas(size)
    n = size
    pink, dark = (255, 150, 184), (214, 90, 130)
    body = (n * 0.14, n * 0.3, n * 0.84, n * 0.84)
    shadow(c, body)
    for x in (0.28, 0.62):  # legs
        rrect(c, (n * x, n * 0.72, n * (x + 0.1), n * 0.9), n * 0.03, pink, dark, n * 0.02)
    polygon(c, [(n * 0.3, n * 0.36), (n * 0.36, n * 0.16), (n * 0.48, n * 0.33)], pink, dark, n * 0.025)  # ear
    ellipse(c, body, pink, dark, n * 0.03)
    ellipse(c, (n * 0.74, n * 0.46, n * 0.94, n * 0.66), (255, 180, 204), dark, n * 0.025)  # snout
    for x in (0.8, 0.87):
        ellipse(c, (n * x - n * 0.018, n * 0.54, n * x + n * 0.018, n * 0.59), dark)
    ellipse(c, (n * 0.62, n * 0.42, n * 0.68, n * 0.49), INK)  # eye
    rrect(c, (n * 0.4, n * 0.33, n * 0.58, n * 0.37), n * 0.02, dark)  # coin slot
    # A coin going in.
    ellipse(c, (n * 0.42, n * 0.1, n * 0.56, n * 0.3), GOLD, GOLD_DARK, n * 0.02)
    c.draw().arc(s((n * 0.04, n * 0.46, n * 0.2, n * 0.62)), 90, 300, fill=dark, width=s(n * 0.025))  # tail
    gloss(c, body, 70)
    return c


def avatar(size):
    """The default player picture until WeChat sends one: a smiling face on gold."""
    c = Canvas(size)
    n = size
    ellipse(c, (n * 0.03, n * 0.03, n * 0.97, n * 0.97), (255, 210, 106), GOLD_DARK, n * 0.03)
    # Head and shoulders.
    ellipse(c, (n * 0.2, n * 0.68, n * 0.8, n * 1.2), RED, RED_DARK, n * 0.025)
    ellipse(c, (n * 0.28, n * 0.2, n * 0.72, n * 0.66), (255, 226, 196), (214, 150, 110), n * 0.025)
    for x in (0.41, 0.59):
        ellipse(c, (n * x - n * 0.03, n * 0.38, n * x + n * 0.03, n * 0.45), INK)
    c.draw().arc(s((n * 0.4, n * 0.4, n * 0.6, n * 0.56)), 20, 160, fill=INK, width=s(n * 0.022))
    for x in (0.35, 0.65):
        ellipse(c, (n * x - n * 0.035, n * 0.47, n * x + n * 0.035, n * 0.52), (255, 160, 150))
    # Keep it round: clear what the shoulders put outside the disc.
    mask = Image.new("L", c.img.size, 0)
    ImageDraw.Draw(mask).ellipse(s((n * 0.03, n * 0.03, n * 0.97, n * 0.97)), fill=255)
    c.img.putalpha(Image.composite(c.img.getchannel("A"), Image.new("L", c.img.size, 0), mask))
    return c


# Name → (recipe, size in pixels). Envelope names follow the RedType they stand for.
PICTURES = {
    "red_level": (red_envelope(emblem_star), 320),
    "red_paopao": (red_envelope(emblem_bubbles), 320),
    "red_box": (red_envelope(emblem_box), 320),
    "red_task": (red_envelope(emblem_check), 320),
    "red_sigin": (red_envelope(emblem_calendar), 320),
    "red_storage": (red_envelope(emblem_stack), 320),
    "red_awakan": (red_envelope(emblem_clock), 320),
    "red_advancedBox": (red_envelope(emblem_gem), 320),
    "red_small": (small_envelope, 128),
    "bubble_red": (bubble_envelope, 128),
    "prop_Boom": (prop_boom, 200),
    "prop_Color": (prop_color, 200),
    "prop_Reset": (prop_reset, 200),
    "coin": (coin, 128),
    "star": (star_picture, 128),
    "star_gold": (gold_star, 128),
    "box_star": (star_box, 160),
    "box_challenge": (challenge_box, 160),
    "box_flying": (flying_box, 160),
    "pig": (piggy_bank, 160),
    "tx": (avatar, 192),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "Game")
    os.makedirs(out, exist_ok=True)
    for name, (recipe, size) in PICTURES.items():
        recipe(size).save(os.path.join(out, name + ".png"))
    print(f"{len(PICTURES)} pictures written to {os.path.normpath(out)}")


if __name__ == "__main__":
    main()
