#!/usr/bin/env python3
"""Draws the game's UI pictures into Assets/Resources/UI (our own art, no third-party files).

  LevelComplete.png      the level-complete banner: "LEVEL COMPLETE" in a blocky font on a
                         rounded bamboo-green plate with a gold rule
  LevelCompleteBack.png  the glow behind it: white, alpha falling off from the centre
  Touch.png              the hint's fingertip: a white disc with a dark rim and a soft halo
  TryAgain.png           the failed level's card: "TRY AGAIN" on a rounded vermilion plate
  Font1..Font12.png      the HUD's glyph atlases, one per dot size d (pixels per dot of the 5 x 7
                         glyphs): FONT_CHARS in FONT_COLUMNS columns of FONT_CELL_DOTS-dot cells,
                         white glyphs with a dark outline (tinted in game), so text is drawn with
                         one atlas pixel to one screen pixel at every size
  TimeUp.png             the stalemate's card: "TIME UP" on a rounded ochre plate

Pure Python (zlib + struct), 2x2 supersampled. Run from anywhere:
  python3 tools/make_ui_images.py [output-dir [name.png ...]]
"""
import math
import os
import struct
import sys
import zlib

GLYPHS = {
    " ": ["00000"] * 7,
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "J": ["00111", "00010", "00010", "00010", "00010", "10010", "01100"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "10001", "11001", "10101", "10011", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11111", "00010", "00100", "00010", "00001", "10001", "01110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    ".": ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    ",": ["00000", "00000", "00000", "00000", "01100", "00100", "01000"],
    "!": ["00100", "00100", "00100", "00100", "00100", "00000", "00100"],
    "?": ["01110", "10001", "00001", "00010", "00100", "00000", "00100"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    "'": ["00100", "00100", "01000", "00000", "00000", "00000", "00000"],
    ":": ["00000", "01100", "01100", "00000", "01100", "01100", "00000"],
    "/": ["00001", "00010", "00010", "00100", "01000", "01000", "10000"],
}

# The atlases the game reads (Assets/Scripts/Hud/HudText.h keeps the same values).
FONT_CHARS = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,!?-':/"
FONT_COLUMNS = 8
FONT_CELL_DOTS = (7, 9)  # dots per cell: the 5 x 7 glyph one dot in from the cell's left and top
FONT_MAX_DOT = 12        # Font1 .. Font12


def write_png(path, width, height, rgba):
    """rgba: bytes, top row first."""
    raw = b"".join(b"\x00" + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def text_cells(text, cell, left, top):
    """The filled squares of `text` in the glyph font: (x0, y0, x1, y1) in pixels."""
    cells = []
    for i, ch in enumerate(text):
        for row, bits in enumerate(GLYPHS[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    x = left + (i * 6 + col) * cell
                    y = top + row * cell
                    cells.append((x, y, x + cell, y + cell))
    return cells


def in_rounded_rect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def banner(width=512, height=256, lines=(("LEVEL", 38), ("COMPLETE", 132)), plate=(31, 96, 52),
           rim=(143, 209, 138), shadow=(16, 44, 26), cell=9):
    cells = []
    for word, top in lines:
        w = (len(word) * 6 - 1) * cell
        cells += text_cells(word, cell, (width - w) // 2, top)
    # Grid of filled cells for fast look-up.
    filled = set()
    for x0, y0, x1, y1 in cells:
        for yy in range(y0, y1):
            for xx in range(x0, x1):
                filled.add((xx, yy))

    def colour(x, y):
        xi, yi = int(x), int(y)
        if (xi, yi) in filled:
            return (255, 244, 214, 255)  # cream letters
        if (xi - 4, yi - 4) in filled:
            return shadow + (255,)  # drop shadow
        if in_rounded_rect(x, y, 12, 12, width - 12, height - 12, 36):
            if not in_rounded_rect(x, y, 20, 20, width - 20, height - 20, 28):
                return rim + (255,)  # light rim
            if len(lines) > 1 and 112 <= y < 118 and 60 <= x < width - 60:
                return (232, 186, 72, 255)  # gold rule between the lines
            shade = 0.85 + 0.15 * (1 - y / height)
            return (int(plate[0] * shade), int(plate[1] * shade), int(plate[2] * shade), 255)
        return (0, 0, 0, 0)

    return render(width, height, colour)


def glow(size=256):
    def colour(x, y):
        d = math.hypot(x - size / 2, y - size / 2) / (size / 2)
        a = max(0.0, 1.0 - d) ** 1.5
        return (255, 255, 255, int(255 * a + 0.5))

    return render(size, size, colour)


def touch(size=128):
    def colour(x, y):
        d = math.hypot(x - size / 2, y - size / 2) / (size / 2)
        if d <= 0.34:
            return (255, 255, 255, 255)
        if d <= 0.44:
            return (30, 34, 40, 235)
        a = max(0.0, 1.0 - (d - 0.44) / 0.56) ** 2
        return (255, 246, 200, int(150 * a + 0.5))

    return render(size, size, colour)


def try_again():
    return banner(512, 160, (("TRY AGAIN", 56),), plate=(168, 46, 32), rim=(240, 150, 120), shadow=(70, 14, 8), cell=7)


def time_up():
    return banner(512, 160, (("TIME UP", 56),), plate=(176, 120, 24), rim=(246, 210, 120), shadow=(78, 50, 6), cell=7)


def outline_of(dot):
    """The dark rim around a glyph, in pixels: half a dot, at least one pixel."""
    return (dot + 1) // 2


def font(dot):
    """White 5 x 7 glyphs of `dot`-pixel dots with a dark outline, one per cell, on whole pixels."""
    cw, ch = FONT_CELL_DOTS[0] * dot, FONT_CELL_DOTS[1] * dot
    rows = (len(FONT_CHARS) + FONT_COLUMNS - 1) // FONT_COLUMNS
    width, height = cw * FONT_COLUMNS, ch * rows
    outline = outline_of(dot)
    fill = set()
    for i, c in enumerate(FONT_CHARS):
        left = (i % FONT_COLUMNS) * cw + dot
        top = (i // FONT_COLUMNS) * ch + dot
        for row, bits in enumerate(GLYPHS[c]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    for yy in range(top + row * dot, top + (row + 1) * dot):
                        for xx in range(left + col * dot, left + (col + 1) * dot):
                            fill.add((xx, yy))
    edge = set()
    for (x, y) in fill:
        for dy in range(-outline, outline + 1):
            for dx in range(-outline, outline + 1):
                edge.add((x + dx, y + dy))

    def colour(x, y):
        p = (int(x), int(y))
        if p in fill:
            return (255, 255, 255, 255)
        if p in edge:
            return (20, 24, 28, 230)
        return (0, 0, 0, 0)

    return render(width, height, colour)


def render(width, height, colour):
    out = bytearray(width * height * 4)
    offsets = (0.25, 0.75)
    for y in range(height):
        for x in range(width):
            acc = [0, 0, 0, 0]
            for oy in offsets:
                for ox in offsets:
                    r, g, b, a = colour(x + ox, y + oy)
                    # Premultiplied while averaging, so edges do not darken.
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            i = (y * width + x) * 4
            if acc[3]:
                out[i:i + 3] = bytes(min(255, int(c / acc[3] + 0.5)) for c in acc[:3])
            out[i + 3] = int(acc[3] / 4 + 0.5)
    return width, height, bytes(out)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets", "Resources", "UI")
    out_dir = sys.argv[1] if len(sys.argv) > 1 else root
    os.makedirs(out_dir, exist_ok=True)
    pictures = [("LevelComplete.png", banner), ("LevelCompleteBack.png", glow), ("TryAgain.png", try_again),
                ("TimeUp.png", time_up), ("Touch.png", touch)]
    pictures += [(f"Font{d}.png", lambda d=d: font(d)) for d in range(1, FONT_MAX_DOT + 1)]
    only = sys.argv[2:]  # names to draw; all when none are given
    for name, draw in pictures:
        if only and name not in only:
            continue
        w, h, data = draw()
        path = os.path.join(out_dir, name)
        write_png(path, w, h, data)
        print(f"{path}: {w}x{h}")


if __name__ == "__main__":
    main()
