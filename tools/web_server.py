#!/usr/bin/env python3
"""A static file server for the browser build that sends what a real host should send.

  python3 tools/web_server.py PORT FOLDER      (tools/serve-web.sh is the way to start it)

- Compression without work at request time: the build writes `name.br` and `name.gz` beside each
  file worth compressing; a request for `name` from a browser that accepts `br` (or `gzip`) gets
  the sibling's bytes with `Content-Encoding`, the original's `Content-Type` and
  `Vary: Accept-Encoding`. Without a sibling, or for a client that accepts neither, the file as is.
- Types: `.wasm` as `application/wasm` (else the browser cannot compile while it downloads),
  `.webmanifest` as `application/manifest+json`, `.js` as `text/javascript`.
- Caching: a file whose name carries a content hash (`bamboo-duel.0123456789abcdef.wasm`) never
  changes, so it may be kept for a year (`immutable`); everything else (the page, the service
  worker, the manifest, the icons) is `no-cache`: asked again every time, answered `304` with its
  `ETag` while it has not changed.
- One line per answer on standard output: `"GET /path HTTP/1.1" 200 12345 br`, the body's bytes as
  sent, so a test can add up what a visit cost.

Port 0 picks a free port; the "Serving HTTP on 127.0.0.1 port N" line says which.
"""
import email.utils
import http.server
import os
import re
import sys
import urllib.parse

# A content hash in the name: at least 8 hex digits between two dots.
HASHED = re.compile(r"\.[0-9a-f]{8,}\.[A-Za-z0-9]+$")
TYPES = {
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".js": "text/javascript",
    ".mjs": "text/javascript",
    ".json": "application/json",
    ".html": "text/html; charset=utf-8",
    ".data": "application/octet-stream",
    ".png": "image/png",
}
# The order of preference when the browser accepts both.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The content codings an Accept-Encoding header allows (q > 0), lower case."""
    allowed = set()
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        name = fields[0].lower()
        if not name:
            continue
        q = 1.0
        for f in fields[1:]:
            if f.lower().startswith("q="):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        if q > 0:
            allowed.add(name)
    return allowed


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_request(self, code="-", size="-"):
        pass  # one line per answer, with its real size, comes from answer()

    def do_GET(self):
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    def answer(self, send_body):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not urllib.parse.urlsplit(self.path).path.endswith("/"):
                # The folder's own address ends with a slash, so relative links resolve inside it.
                return self.plain(301, b"", {"Location": urllib.parse.urlsplit(self.path).path + "/"}, send_body)
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return self.plain(404, b"Not found\n", {"Content-Type": "text/plain; charset=utf-8"}, send_body)

        encoding, served = None, path
        allowed = accepted_encodings(self.headers.get("Accept-Encoding"))
        for name, suffix in ENCODINGS:
            if name in allowed and os.path.isfile(path + suffix):
                encoding, served = name, path + suffix
                break
        stat = os.stat(served)
        etag = '"%x-%x%s"' % (stat.st_mtime_ns, stat.st_size, "-" + encoding if encoding else "")
        headers = {
            "Content-Type": TYPES.get(os.path.splitext(path)[1], "application/octet-stream"),
            "Cache-Control": "public, max-age=31536000, immutable" if HASHED.search(path) else "no-cache",
            "ETag": etag,
            "Last-Modified": email.utils.formatdate(stat.st_mtime, usegmt=True),
            "Vary": "Accept-Encoding",
        }
        if encoding:
            headers["Content-Encoding"] = encoding
        if etag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            return self.plain(304, b"", headers, send_body, length=False)
        with open(served, "rb") as f:
            body = f.read()
        self.plain(200, body, headers, send_body)

    def plain(self, code, body, headers, send_body, length=True):
        self.send_response_only(code)
        self.send_header("Date", self.date_time_string())
        for key, value in headers.items():
            self.send_header(key, value)
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        sent = 0
        if send_body and body:
            try:
                self.wfile.write(body)
                sent = len(body)
            except (BrokenPipeError, ConnectionResetError):
                pass  # the browser went away (a test closed its page); nothing to answer
        self.log_answer('"%s" %d %d %s' % (self.requestline, code, sent, headers.get("Content-Encoding", "identity")))

    def log_answer(self, line):
        print(line, flush=True)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: web_server.py PORT FOLDER")
    port, folder = int(sys.argv[1]), os.path.abspath(sys.argv[2])

    class FolderHandler(Handler):
        def __init__(self, *a, **kw):
            super().__init__(*a, directory=folder, **kw)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), FolderHandler)
    server.daemon_threads = True
    print("Serving HTTP on 127.0.0.1 port %d (http://127.0.0.1:%d/) ..." % (server.server_port, server.server_port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
