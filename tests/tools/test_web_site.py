"""tools/package_web.py and tools/web_server.py on a tiny made-up game with the real page folder:
the names and version follow the content, the compressed siblings hold the same bytes, and the
server answers each browser with the encoding, type and caching a host must give."""
import gzip
import hashlib
import http.client
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import pack_files  # noqa: E402
import package_web  # noqa: E402
import web_server  # noqa: E402

SHELL = os.path.join(ROOT, "platform", "app", "web", "shell")
try:
    import brotli
except ImportError:
    brotli = None


def write_game(folder, data_text="assets " * 4000):
    os.makedirs(folder, exist_ok=True)
    files = {
        "bamboo-duel.js": ("var Module = Module || {};\n" * 500).encode(),
        "bamboo-duel.wasm": b"\0asm\1\0\0\0" + bytes(range(256)) * 40,
        "bamboo-duel.data": data_text.encode(),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    # The sounds' package, as the build packs it, of two made-up clips.
    assets = os.path.join(folder, "assets")
    for name, text in (("Sounds/B/C.wav", "clash " * 900), ("Sounds/A.wav", "music " * 1500)):
        os.makedirs(os.path.dirname(os.path.join(assets, name)), exist_ok=True)
        with open(os.path.join(assets, name), "w") as f:
            f.write(text)
    sounds = os.path.join(folder, "bamboo-duel-sounds.data")
    pack_files.pack(sounds, assets, "Sounds")
    with open(sounds, "rb") as f:
        files["bamboo-duel-sounds.data"] = f.read()
    return files


def package(game, out):
    subprocess.run([sys.executable, os.path.join(ROOT, "tools", "package_web.py"), game, SHELL, out],
                   check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(out, "build.json")) as f:
        return json.load(f)


class Packaging(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.game = os.path.join(self.tmp, "game")
        self.out = os.path.join(self.tmp, "site")
        self.files = write_game(self.game)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def test_names_carry_the_content_hash_and_the_page_and_worker_the_build(self):
        build = package(self.game, self.out)
        for plain, data in self.files.items():
            entry = build["files"][plain]
            stem, ext = os.path.splitext(plain)
            self.assertEqual(entry["name"], f"{stem}.{hashlib.sha256(data).hexdigest()[:16]}{ext}")
            self.assertEqual(entry["size"], len(data))
            with open(os.path.join(self.out, entry["name"]), "rb") as f:
                self.assertEqual(f.read(), data)
        with open(os.path.join(self.out, "index.html"), encoding="utf-8") as f:
            page = f.read()
        described = json.loads(re.search(r"window\.bambooBuild = (\{.*\});</script>", page).group(1))
        self.assertEqual(described, build)
        self.assertIn(f'<script src="{build["files"]["loader.js"]["name"]}"></script>', page)
        self.assertNotIn('src="loader.js"', page)
        with open(os.path.join(self.out, "sw.js"), encoding="utf-8") as f:
            worker = f.read()
        self.assertEqual(json.loads(re.search(r"^const build = (\{.*\});$", worker, re.M).group(1)), build)
        for icon in ("icons/icon-192.png", "icons/icon-512.png", "icons/icon-maskable-512.png"):
            self.assertIn(icon, build["files"])
        # The package that comes later names what it holds, in its own order: length, list, bytes.
        self.assertEqual(build["files"]["bamboo-duel-sounds.data"]["holds"], ["Sounds/A.wav", "Sounds/B/C.wav"])
        sounds = self.files["bamboo-duel-sounds.data"]
        length = int.from_bytes(sounds[:4], "little")
        index = json.loads(sounds[4:4 + length])
        self.assertEqual(index, {"files": [{"name": "Sounds/A.wav", "size": 9000}, {"name": "Sounds/B/C.wav", "size": 5400}]})
        self.assertEqual(sounds[4 + length:], b"music " * 1500 + b"clash " * 900)

    def test_compressed_siblings_hold_the_same_bytes_and_their_sizes_are_described(self):
        build = package(self.game, self.out)
        for plain, data in self.files.items():
            entry = build["files"][plain]
            path = os.path.join(self.out, entry["name"])
            with open(path + ".gz", "rb") as f:
                packed = f.read()
            self.assertEqual(gzip.decompress(packed), data)
            self.assertEqual(entry["gzip"], len(packed))
            if brotli is not None:
                with open(path + ".br", "rb") as f:
                    packed = f.read()
                self.assertEqual(brotli.decompress(packed), data)
                self.assertEqual(entry["br"], len(packed))
        # Nothing is written that would not save bytes: the icons are PNG already.
        self.assertFalse(os.path.exists(os.path.join(self.out, "icons", "icon-192.png.gz")))

    def test_a_changed_file_changes_its_name_and_the_version_and_no_old_file_stays(self):
        first = package(self.game, self.out)
        write_game(self.game, data_text="other assets " * 3000)
        second = package(self.game, self.out)
        self.assertNotEqual(first["version"], second["version"])
        self.assertNotEqual(first["files"]["bamboo-duel.data"]["name"], second["files"]["bamboo-duel.data"]["name"])
        self.assertEqual(first["files"]["bamboo-duel.wasm"]["name"], second["files"]["bamboo-duel.wasm"]["name"])
        self.assertFalse(os.path.exists(os.path.join(self.out, first["files"]["bamboo-duel.data"]["name"])))
        self.assertTrue(os.path.exists(os.path.join(self.out, second["files"]["bamboo-duel.data"]["name"])))
        self.assertFalse(os.path.exists(self.out + ".old") or os.path.exists(self.out + ".new"))
        # The same input gives the same build.
        self.assertEqual(package(self.game, self.out), second)

    def test_a_missing_input_or_a_foreign_folder_is_refused_and_named(self):
        os.remove(os.path.join(self.game, "bamboo-duel.wasm"))
        result = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "package_web.py"), self.game, SHELL, self.out],
                                capture_output=True, text=True)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("bamboo-duel.wasm", result.stderr)
        write_game(self.game)
        foreign = os.path.join(self.tmp, "photos")
        os.makedirs(foreign)
        with open(os.path.join(foreign, "holiday.jpg"), "wb") as f:
            f.write(b"x")
        result = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "package_web.py"), self.game, SHELL, foreign],
                                capture_output=True, text=True)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("not replacing", result.stderr)
        self.assertTrue(os.path.exists(os.path.join(foreign, "holiday.jpg")))


class Serving(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp()
        write_game(os.path.join(cls.tmp, "game"))
        cls.site = os.path.join(cls.tmp, "site")
        cls.build = package(os.path.join(cls.tmp, "game"), cls.site)

        class Handler(web_server.Handler):
            def __init__(self, *a, **kw):
                super().__init__(*a, directory=cls.site, **kw)

            def log_answer(self, line):
                pass

        cls.server = web_server.http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        cls.thread = threading.Thread(target=cls.server.serve_forever, daemon=True)
        cls.thread.start()

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()
        shutil.rmtree(cls.tmp)

    def get(self, path, **headers):
        connection = http.client.HTTPConnection("127.0.0.1", self.server.server_port, timeout=30)
        connection.request("GET", path, headers=headers)
        response = connection.getresponse()
        body = response.read()
        connection.close()
        return response, body

    def test_each_browser_gets_the_best_encoding_it_accepts_with_the_original_type(self):
        wasm = self.build["files"]["bamboo-duel.wasm"]
        with open(os.path.join(self.site, wasm["name"]), "rb") as f:
            original = f.read()
        cases = [
            # Accept-Encoding, the encoding expected, how to undo it
            ("gzip, deflate, br", "br", None if brotli is None else brotli.decompress),
            ("gzip", "gzip", gzip.decompress),
            ("br;q=0, gzip;q=0.5", "gzip", gzip.decompress),
            ("identity", None, lambda b: b),
            ("", None, lambda b: b),
        ]
        for accept, expected, undo in cases:
            if expected == "br" and brotli is None:
                expected, undo = "gzip", gzip.decompress
            with self.subTest(accept=accept):
                response, body = self.get("/" + wasm["name"], **{"Accept-Encoding": accept})
                self.assertEqual(response.status, 200)
                self.assertEqual(response.getheader("Content-Encoding"), expected)
                self.assertEqual(response.getheader("Content-Type"), "application/wasm")
                self.assertEqual(response.getheader("Vary"), "Accept-Encoding")
                self.assertEqual(int(response.getheader("Content-Length")), len(body))
                self.assertEqual(undo(body), original)

    def test_hashed_files_are_kept_for_a_year_the_rest_revalidated(self):
        cases = [
            ("/" + self.build["files"]["bamboo-duel.data"]["name"], "public, max-age=31536000, immutable", "application/octet-stream"),
            ("/" + self.build["files"]["loader.js"]["name"], "public, max-age=31536000, immutable", "text/javascript"),
            ("/", "no-cache", "text/html; charset=utf-8"),
            ("/sw.js", "no-cache", "text/javascript"),
            ("/manifest.webmanifest", "no-cache", "application/manifest+json"),
            ("/icons/icon-192.png", "no-cache", "image/png"),
        ]
        for path, caching, kind in cases:
            with self.subTest(path=path):
                response, _ = self.get(path, **{"Accept-Encoding": "gzip"})
                self.assertEqual(response.status, 200)
                self.assertEqual(response.getheader("Cache-Control"), caching)
                self.assertEqual(response.getheader("Content-Type"), kind)

    def test_an_unchanged_file_answers_304_and_a_missing_one_404(self):
        response, _ = self.get("/sw.js", **{"Accept-Encoding": "gzip"})
        etag = response.getheader("ETag")
        again, body = self.get("/sw.js", **{"Accept-Encoding": "gzip", "If-None-Match": etag})
        self.assertEqual((again.status, body), (304, b""))
        # The other encoding is another representation: not the same tag.
        plain, body = self.get("/sw.js", **{"If-None-Match": etag})
        self.assertEqual(plain.status, 200)
        self.assertTrue(body.startswith(b"// The build this worker keeps"))
        missing, _ = self.get("/bamboo-duel.0000000000000000.data")
        self.assertEqual(missing.status, 404)
        folder, _ = self.get("/icons")
        self.assertEqual((folder.status, folder.getheader("Location")), (301, "/icons/"))


if __name__ == "__main__":
    unittest.main()
