#!/usr/bin/env python3
"""Turns the linked browser build into the site a host serves (cmake/WebExecutable.cmake runs it
after every link; tools/build-web.sh writes build/web/ with it).

  python3 tools/package_web.py GAME-DIR SHELL-DIR OUT-DIR

GAME-DIR holds what the linker wrote: bamboo-duel.js, .wasm, .data, and the sounds' package
bamboo-duel-sounds.data (tools/pack_files.py). SHELL-DIR is the page's
folder (platform/app/web/shell): index.html, loader.js, sw.js, manifest.webmanifest, icons/.
OUT-DIR is replaced as a whole by:

- `bamboo-duel.<hash>.js`, `.wasm`, `.data`, `bamboo-duel-sounds.<hash>.data` and `loader.<hash>.js`: each named after the first 16
  hex digits of its content's SHA-256, so a host may cache them for ever and a new build can never
  be answered with an old file;
- `index.html`: the entry page, with the build's description inlined before the loader
  (`window.bambooBuild = {"version": ..., "files": {"bamboo-duel.wasm": {"name": ..., "size": ...,
  "br": ..., "gz": ...}}}`: bytes as decoded, and as sent with each encoding, so that the loading
  figure can weigh what arrives by what it costs on the wire; a package that comes later also
  lists the asset files it `holds`);
- `sw.js`: the service worker, with the same version and the list of files it keeps offline;
- `manifest.webmanifest` and `icons/`;
- `build.json`: the description again, for tools;
- beside every text or binary file worth it, `name.br` and `name.gz` (only when smaller), which
  tools/web_server.py sends to a browser that accepts them.

The version is a hash over every file's name and content, so any change of the game, its assets
or the page gives a new one. Without python3's brotli module only the .gz files are written.
"""
import gzip
import hashlib
import json
import os
import shutil
import struct
import sys

try:
    import brotli
except ImportError:  # Debian's python3-brotli (tools/install-deps.sh --web) brings it
    brotli = None

GAME_FILES = ("bamboo-duel.js", "bamboo-duel.wasm", "bamboo-duel.data", "bamboo-duel-sounds.data")
# Packages of assets the page downloads after the game has started (tools/pack_files.py): the
# description names the files each holds, so that the game knows to wait for them.
LATE_PACKAGES = ("bamboo-duel-sounds.data",)
HASHED_SHELL_FILES = ("loader.js",)
PLAIN_SHELL_FILES = ("manifest.webmanifest",)
COMPRESSED = (".js", ".wasm", ".data", ".html", ".webmanifest", ".json")
# Where the page names the loader; the build's description goes in front of it.
LOADER_TAG = '<script src="loader.js"></script>'


def content_name(name, data):
    stem, ext = os.path.splitext(name)
    return f"{stem}.{hashlib.sha256(data).hexdigest()[:16]}{ext}"


def compress_beside(path, data):
    """Writes the smaller encodings of `data` beside `path`; returns {encoding: bytes}."""
    sizes = {}
    variants = [(".gz", gzip.compress(data, 9, mtime=0))]
    if brotli is not None:
        variants.append((".br", brotli.compress(data, quality=11)))
    for suffix, packed in variants:
        if len(packed) < 0.95 * len(data):
            with open(path + suffix, "wb") as f:
                f.write(packed)
            sizes["br" if suffix == ".br" else "gzip"] = len(packed)
    return sizes


def package(game_dir, shell_dir, out_dir):
    out_dir = os.path.abspath(out_dir)
    if os.path.exists(out_dir) and os.listdir(out_dir) and not (
            os.path.exists(os.path.join(out_dir, "index.html")) or os.path.exists(os.path.join(out_dir, "build.json"))):
        sys.exit(f"package_web: {out_dir} is not empty and holds no site of ours; not replacing it")
    staging = out_dir + ".new"
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(os.path.join(staging, "icons"))

    files = {}  # plain name -> {"name": served name, "size": bytes}
    contents = {}

    def add(plain, data, hashed):
        served = content_name(plain, data) if hashed else plain
        with open(os.path.join(staging, served), "wb") as f:
            f.write(data)
        files[plain] = {"name": served, "size": len(data)}
        if served.endswith(COMPRESSED):
            files[plain].update(compress_beside(os.path.join(staging, served), data))
        contents[served] = data

    def read(folder, name):
        path = os.path.join(folder, name)
        try:
            with open(path, "rb") as f:
                return f.read()
        except OSError as e:
            sys.exit(f"package_web: cannot read {path}: {e.strerror}")

    for name in GAME_FILES:
        add(name, read(game_dir, name), hashed=True)
    for name in LATE_PACKAGES:
        data = contents[files[name]["name"]]
        length = struct.unpack_from("<I", data)[0]
        files[name]["holds"] = [f["name"] for f in json.loads(data[4:4 + length])["files"]]
    for name in HASHED_SHELL_FILES:
        add(name, read(shell_dir, name), hashed=True)
    for name in PLAIN_SHELL_FILES:
        add(name, read(shell_dir, name), hashed=False)
    for name in sorted(os.listdir(os.path.join(shell_dir, "icons"))):
        add("icons/" + name, read(shell_dir, "icons/" + name), hashed=False)

    page = read(shell_dir, "index.html").decode("utf-8")
    if page.count(LOADER_TAG) != 1:
        sys.exit(f"package_web: {shell_dir}/index.html must name the loader once as {LOADER_TAG}")
    version_hash = hashlib.sha256(page.encode("utf-8"))
    version_hash.update(read(shell_dir, "sw.js"))
    for served in sorted(contents):
        version_hash.update(served.encode("utf-8") + b"\0" + contents[served])
    version = version_hash.hexdigest()[:16]
    build = {"version": version, "files": files}
    described = json.dumps(build, sort_keys=True)

    page = page.replace(LOADER_TAG, f'<script>window.bambooBuild = {described};</script>\n'
                                    f'<script src="{files["loader.js"]["name"]}"></script>')
    with open(os.path.join(staging, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)
    worker = read(shell_dir, "sw.js").decode("utf-8")
    with open(os.path.join(staging, "sw.js"), "w", encoding="utf-8") as f:
        f.write(f"// The build this worker keeps (written by tools/package_web.py).\nconst build = {described};\n{worker}")
    with open(os.path.join(staging, "build.json"), "w", encoding="utf-8") as f:
        f.write(json.dumps(build, indent=2, sort_keys=True) + "\n")

    for name in ("index.html", "sw.js", "build.json"):
        with open(os.path.join(staging, name), "rb") as f:
            compress_beside(os.path.join(staging, name), f.read())

    # The new site replaces the old in two renames, so a server never sees half of each.
    old = out_dir + ".old"
    shutil.rmtree(old, ignore_errors=True)
    if os.path.exists(out_dir):
        os.rename(out_dir, old)
    os.rename(staging, out_dir)
    shutil.rmtree(old, ignore_errors=True)
    total = sum(os.path.getsize(os.path.join(out_dir, files[n]["name"])) for n in GAME_FILES)
    print(f"package_web: {out_dir}: build {version}, game files {total} bytes"
          f"{'' if brotli else ' (no brotli module: .gz only)'}")


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: package_web.py GAME-DIR SHELL-DIR OUT-DIR")
    package(*sys.argv[1:])


if __name__ == "__main__":
    main()
