#!/usr/bin/env python3
"""Packs the files below one folder into one file, for the browser build's assets that may come
after the game has started (cmake/WebExecutable.cmake: the sounds).

  python3 tools/pack_files.py OUT ROOT FOLDER

Every file below ROOT/FOLDER, in name order, named relative to ROOT ("Sounds/MusicBed.wav").
The package: a 4-byte little-endian length, that many bytes of UTF-8 JSON
`{"files": [{"name": ..., "size": ...}, ...]}`, then the files' bytes one after another in that
order. platform/app/web/latefiles.js unpacks it into the program's file system.
"""
import json
import os
import struct
import sys


def pack(out, root, folder):
    names = []
    for base, dirs, files in os.walk(os.path.join(root, folder)):
        dirs.sort()
        for name in files:
            if not name.startswith("."):
                names.append(os.path.relpath(os.path.join(base, name), root).replace(os.sep, "/"))
    names.sort()
    if not names:
        sys.exit(f"pack_files: no file below {os.path.join(root, folder)}")
    contents = []
    for name in names:
        with open(os.path.join(root, name), "rb") as f:
            contents.append(f.read())
    header = json.dumps({"files": [{"name": n, "size": len(c)} for n, c in zip(names, contents)]},
                        separators=(",", ":")).encode("utf-8")
    staging = out + ".new"
    with open(staging, "wb") as f:
        f.write(struct.pack("<I", len(header)))
        f.write(header)
        for c in contents:
            f.write(c)
    os.replace(staging, out)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: pack_files.py OUT ROOT FOLDER")
    pack(*sys.argv[1:])
