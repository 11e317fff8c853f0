#!/usr/bin/env python3
"""Writes a pointer script of simple mixed strokes, as a new player might drag: swipes left, right,
up and down, two diagonals, and now and then the flick up and cut down the hint teaches, in a fixed
rotation with pauses between them. For playtests:

  python3 tools/mixed_strokes.py strokes.json [seconds] [seed]
  build/release/bamboo-duel --headless --replay strokes.json --levels 10 --data-dir /tmp/play --json

The screen is the headless run's 540 x 960 (pixels from the bottom-left); times are seconds.
"""
import json
import random
import sys

W, H = 540, 960
# (start, end) in fractions of the screen; the last one is two legs: up past the middle, then down.
STROKES = [
    ("right", [(0.25, 0.5), (0.75, 0.5)]),
    ("up", [(0.5, 0.3), (0.5, 0.7)]),
    ("left", [(0.75, 0.55), (0.25, 0.55)]),
    ("down", [(0.5, 0.75), (0.5, 0.3)]),
    ("down-left", [(0.7, 0.7), (0.3, 0.35)]),
    ("flick-and-cut", [(0.6, 0.35), (0.55, 0.7), (0.4, 0.35)]),
    ("up-right", [(0.3, 0.35), (0.7, 0.7)]),
    ("down-right", [(0.3, 0.7), (0.7, 0.35)]),
]


def script(seconds, seed):
    rng = random.Random(seed)
    events, t, i = [], 1.0, 0
    while t < seconds:
        _, legs = STROKES[i % len(STROKES)]
        i += 1
        jitter = [(x + rng.uniform(-0.05, 0.05), y + rng.uniform(-0.05, 0.05)) for x, y in legs]
        duration = rng.uniform(0.2, 0.35)
        steps = 12
        events.append({"t": round(t, 4), "id": 0, "phase": "down", "x": jitter[0][0] * W, "y": jitter[0][1] * H})
        for leg in range(len(jitter) - 1):
            (x0, y0), (x1, y1) = jitter[leg], jitter[leg + 1]
            for s in range(1, steps + 1):
                f = s / steps
                t += duration / steps / (len(jitter) - 1)
                events.append({"t": round(t, 4), "id": 0, "phase": "move", "x": round((x0 + (x1 - x0) * f) * W, 1),
                               "y": round((y0 + (y1 - y0) * f) * H, 1)})
        t += 1 / 60
        x, y = jitter[-1]
        events.append({"t": round(t, 4), "id": 0, "phase": "up", "x": round(x * W, 1), "y": round(y * H, 1)})
        t += rng.uniform(0.5, 1.0)
    return {"pointerEvents": events}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "strokes.json"
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 900
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    with open(out, "w") as f:
        json.dump(script(seconds, seed), f)
    print(f"{out}: {len(script(seconds, seed)['pointerEvents'])} events over {seconds:.0f} s")


if __name__ == "__main__":
    main()
