#!/usr/bin/env python3
"""Writes run records at the reader's size cap, one long list filling each, to measure what reading
them costs (docs/performance.md, "Reading a large run record").

Usage: tools/large_records.py BASE.rec OUTDIR
BASE.rec is a record of this build (bamboo-duel --headless --frames 1 --record BASE.rec), so the
records carry its build, code and data versions; each shape is written to OUTDIR/<shape>.rec.
"""
import json
import os
import sys

CAP = 64 << 20  # RunRecord::kMaxBytes


def header(base):
    keep = ["format", "version", "build", "code", "dataVersion", "seed", "levels", "frames", "screen", "preferences"]
    return "{\n" + "".join(f' "{k}": {json.dumps(base[k], separators=(",", ":"))},\n' for k in keep if k in base)


def fill(path, head, members, budget=CAP - 64):
    """members: (name, item(i) -> text) lists, items taken in turn until the file is at the cap."""
    closing = "\n}\n"
    parts = {name: [] for name, _ in members}
    size = len(head) + sum(len(f' "{n}": [],\n') for n, _ in members) + len(closing)
    i = 0
    while True:
        texts = [(name, item(i)) for name, item in members]
        extra = sum(len(t) + 1 for _, t in texts)
        if size + extra > budget:
            break
        for name, t in texts:
            parts[name].append(t)
        size += extra
        i += 1
    body = ",\n".join(f' "{name}": [{",".join(parts[name])}]' for name, _ in members)
    if "pointerEvents" not in parts:
        body += ',\n "pointerEvents": []'
    with open(path, "w") as f:
        f.write(head + body + closing)
    return i


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    base = json.load(open(sys.argv[1]))
    out = sys.argv[2]
    os.makedirs(out, exist_ok=True)
    head = header(base)
    move = lambda i: '{"t":%.6f,"id":0,"phase":"move","x":%d.5,"y":%d.25}' % (i / 240, i % 1080, i % 1920)
    shapes = {
        # keys all before the first frame (refused once more than 16 come before one frame)
        "keys-only": (head, [("keys", lambda i: '{"frame":1,"key":"Escape"}')]),
        "keys-and-frames": (head, [("frameTimes", lambda i: "0.016666666666666666"),
                                   ("keys", lambda i: '{"frame":%d,"key":"Escape"}' % (i + 1))]),
        "pointer-script": ("{\n", [("pointerEvents", move)]),
        "frames-sixtieths": (head, [("frameTimes", lambda i: "0.016666666666666666")]),
        "frames-zeros": (head, [("frameTimes", lambda i: "0")]),
        "frames-zero-one": (head, [("frameTimes", lambda i: str(i % 2))]),
        "frames-257-values": (head, [("frameTimes", lambda i: "%g" % ((i % 257) / 1000))]),
        "frames-3000-values": (head, [("frameTimes", lambda i: "%g" % ((i % 3000) / 10000))]),
        "frames-display": (head, [("frameTimes", lambda i: "%.17g" % (1 / 60 + ((i * 7919) % 13 - 6) * 1e-5))]),
    }
    for name, (h, members) in shapes.items():
        path = os.path.join(out, name + ".rec")
        n = fill(path, h, members)
        print(f"{path}: {os.path.getsize(path)} bytes, {n} items per list")


if __name__ == "__main__":
    main()
