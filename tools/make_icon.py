#!/usr/bin/env python3
"""Draws the game's icon (our own art, no third-party files): two crossed katanas, steel blades,
dark grips and gold guards, over a bamboo stalk on a rounded bamboo-green plate.

  Icon.png                    256x256 RGBA, transparent outside the plate: the page's icon
  icon-192.png, icon-512.png  the same at the sizes an installed web app asks for
  icon-maskable-512.png       full bleed for the launchers that cut their own shape: the plate's
                              green to every edge, the swords and the stalk shrunk into the
                              central circle (40 % of the size in radius) that any mask keeps

Pure Python, 2x2 supersampled (the renderer of make_ui_images.py). Run from anywhere:
  python3 tools/make_icon.py [output-dir [web-dir]]
      default Assets/Resources/UI and platform/app/web/shell/icons
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_images import in_rounded_rect, render, write_png  # noqa: E402

SIZE = 256


def segment_distance(x, y, ax, ay, bx, by):
    """Distance from (x, y) to the segment a-b, and where along it (0..1) the nearest point is."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy)), t


def katana(x, y, grip, tip):
    """The colour of one katana at (x, y), or None. grip and tip: its two ends, in pixels."""
    gx, gy = grip
    tx, ty = tip
    length = math.hypot(tx - gx, ty - gy)
    ux, uy = (tx - gx) / length, (ty - gy) / length
    guard = (gx + ux * 0.3 * length, gy + uy * 0.3 * length)
    # The guard: a gold disc across the sword where the grip meets the blade.
    if math.hypot(x - guard[0], y - guard[1]) <= 14:
        return (232, 186, 72, 255) if math.hypot(x - guard[0], y - guard[1]) <= 11.5 else (120, 86, 24, 255)
    d, t = segment_distance(x, y, gx, gy, tx, ty)
    if t < 0.3:  # the grip, with a diamond wrap
        if d <= 8:
            along = t * length
            wrap = (along + d * 1.5) % 12 < 3 or (along - d * 1.5) % 12 < 3
            return (200, 190, 170, 255) if wrap else (34, 26, 22, 255)
        return None
    # The blade narrows to a point; a bright edge on one side.
    half = 6.5 * min(1.0, (1.0 - t) / 0.12)
    if d <= half:
        side = (x - gx) * -uy + (y - gy) * ux
        return (246, 248, 252, 255) if side > half * 0.35 else (184, 192, 206, 255)
    return None


# The maskable icon's drawing, shrunk about the centre: the swords' far ends sit 118 px from it,
# and the mask's safe circle is 0.4 * 256 = 102 px in radius.
MASKABLE_SCALE = 0.8


def icon_colour(x, y, maskable=False):
    if maskable:
        x = SIZE / 2 + (x - SIZE / 2) / MASKABLE_SCALE
        y = SIZE / 2 + (y - SIZE / 2) / MASKABLE_SCALE
    elif not in_rounded_rect(x, y, 8, 8, SIZE - 8, SIZE - 8, 48):
        return (0, 0, 0, 0)
    # Blades first, the second on top.
    for grip, tip in (((54, 206), (214, 44)), ((202, 206), (42, 44))):
        c = katana(x, y, grip, tip)
        if c:
            return c
    # The plate's light rim (a maskable icon's edge is the launcher's to draw).
    if not maskable and not in_rounded_rect(x, y, 16, 16, SIZE - 16, SIZE - 16, 40):
        return (143, 209, 138, 255)
    # A bamboo stalk behind the swords, with its nodes.
    if abs(x - 128) <= 15:
        node = (y - 20) % 62 < 5
        light = 1.0 - abs(x - 122) / 30
        base = (74, 140, 58) if not node else (46, 98, 40)
        return tuple(int(c * (0.75 + 0.35 * light)) for c in base) + (255,)
    # The plate: deep green, lighter towards the top.
    shade = 0.8 + 0.25 * (1 - min(max(y, 0), SIZE) / SIZE)
    return (int(31 * shade), int(96 * shade), int(52 * shade), 255)


def draw(path, size, maskable=False):
    scale = SIZE / size
    w, h, data = render(size, size, lambda x, y: icon_colour(x * scale, y * scale, maskable))
    write_png(path, w, h, data)
    print(f"{path}: {w}x{h}")


def main():
    repo = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(repo, "Assets", "Resources", "UI")
    web_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(repo, "platform", "app", "web", "shell", "icons")
    os.makedirs(out_dir, exist_ok=True)
    os.makedirs(web_dir, exist_ok=True)
    draw(os.path.join(out_dir, "Icon.png"), SIZE)
    for name, size, maskable in (("icon-192.png", 192, False), ("icon-512.png", 512, False),
                                 ("icon-maskable-512.png", 512, True)):
        draw(os.path.join(web_dir, name), size, maskable)


if __name__ == "__main__":
    main()
