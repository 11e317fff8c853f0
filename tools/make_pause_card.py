#!/usr/bin/env python3
"""Draws the pause card's pictures into Assets/Resources/UI (our own art, no third-party files),
in the style of the level-complete banner (make_ui_images.py: its renderer and blocky font):

  PauseCard.png       "PAUSED" on a rounded dark bamboo plate with a gold rule, 360x384 (three buttons)
  PauseCardShort.png  the same plate one button row shorter, 360x300 (no quit button)
  ButtonResume.png    "RESUME" on a bright bamboo-green pill, 260x72
  ButtonSoundOn.png   "SOUND ON" on a sky-blue pill, 260x72
  ButtonSoundOff.png  "SOUND OFF" on a grey pill with a red slash across it (muted), 260x72
  ButtonQuit.png      "QUIT" on a muted clay-red pill, 260x72
  ButtonPause.png     two cream bars on a round dark plate, 56x56 (the corner pause button)

Pure Python, 2x2 supersampled. Run from anywhere:
  python3 tools/make_pause_card.py [output-dir]        default Assets/Resources/UI
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_ui_images  # noqa: E402
from make_ui_images import in_rounded_rect, render, text_cells, write_png  # noqa: E402

# The letters the card needs beyond the banner's.
make_ui_images.GLYPHS.update({
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
})


def filled_cells(word, cell, width, top):
    w = (len(word) * 6 - 1) * cell
    filled = set()
    for x0, y0, x1, y1 in text_cells(word, cell, (width - w) // 2, top):
        for yy in range(y0, y1):
            for xx in range(x0, x1):
                filled.add((xx, yy))
    return filled


def card(width=360, height=300):
    filled = filled_cells("PAUSED", 8, width, 44)

    def colour(x, y):
        xi, yi = int(x), int(y)
        if (xi, yi) in filled:
            return (255, 244, 214, 255)  # cream letters
        if (xi - 3, yi - 3) in filled:
            return (10, 28, 16, 255)  # drop shadow
        if in_rounded_rect(x, y, 8, 8, width - 8, height - 8, 30):
            if not in_rounded_rect(x, y, 15, 15, width - 15, height - 15, 23):
                return (143, 209, 138, 255)  # light rim
            if 116 <= y < 121 and 50 <= x < width - 50:
                return (232, 186, 72, 255)  # gold rule under the title
            shade = 0.8 + 0.2 * (1 - y / height)
            return (int(22 * shade), int(62 * shade), int(36 * shade), 245)
        return (0, 0, 0, 0)

    return render(width, height, colour)


def button(word, fill, rim, width=260, height=72, slashed=False):
    cell = min(6, (width - 40) // (len(word) * 6 - 1))  # long words in smaller letters
    filled = filled_cells(word, cell, width, (height - 7 * cell) // 2)

    def colour(x, y):
        xi, yi = int(x), int(y)
        # Muted: a red slash from the bottom left to the top right, over everything.
        if slashed and abs((y - height / 2) + (x - width / 2) * (height - 24) / (width - 40)) < 3.2 \
                and 20 <= x < width - 20:
            return (214, 64, 52, 255)
        if (xi, yi) in filled:
            return (255, 250, 236, 255)
        if (xi - 2, yi - 2) in filled:
            return (0, 0, 0, 110)
        r = (height - 8) / 2
        if in_rounded_rect(x, y, 4, 4, width - 4, height - 4, r):
            if not in_rounded_rect(x, y, 9, 9, width - 9, height - 9, r - 5):
                return rim + (255,)
            shade = 0.85 + 0.25 * (1 - y / height)
            return tuple(min(255, int(c * shade)) for c in fill) + (255,)
        return (0, 0, 0, 0)

    return render(width, height, colour)


def pause_button(size=56):
    def colour(x, y):
        c = size / 2
        d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
        if d > c - 1:
            return (0, 0, 0, 0)
        if d > c - 4:
            return (143, 209, 138, 255)  # light rim
        if 18 <= y < size - 18 and (17 <= x < 25 or 31 <= x < 39):
            return (255, 244, 214, 255)  # cream bars
        return (22, 62, 36, 220)

    return render(size, size, colour)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets", "Resources", "UI")
    out_dir = sys.argv[1] if len(sys.argv) > 1 else root
    os.makedirs(out_dir, exist_ok=True)
    pictures = (
        ("PauseCard.png", card(height=384)),
        ("PauseCardShort.png", card()),
        ("ButtonResume.png", button("RESUME", (52, 150, 74), (170, 226, 160))),
        ("ButtonSoundOn.png", button("SOUND ON", (52, 112, 160), (160, 200, 232))),
        ("ButtonSoundOff.png", button("SOUND OFF", (96, 100, 98), (176, 180, 176), slashed=True)),
        ("ButtonQuit.png", button("QUIT", (150, 70, 56), (222, 160, 140))),
        ("ButtonPause.png", pause_button()),
    )
    for name, picture in pictures:
        w, h, data = picture
        path = os.path.join(out_dir, name)
        write_png(path, w, h, data)
        print(f"{path}: {w}x{h}")


if __name__ == "__main__":
    main()
