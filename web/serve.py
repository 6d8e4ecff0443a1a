#!/usr/bin/env python3
"""Serves the built web page on the loopback interface only.

The headers a WebAssembly game needs: application/wasm for the module (streaming
compilation), the manifest's type, cross-origin isolation (so a build with threads can
use shared memory), no caching of the page and the service worker (a new build is picked
up at once), and compression when the browser accepts it: a file's brotli or gzip copy
beside it (<file>.br, <file>.gz, written by web/compress.py) when there is one as new as
the file, else gzip made here for every compressible file. Nothing outside the root
folder is served.
"""

import argparse
import functools
import gzip
import io
import http.server
import os
import socketserver
import sys
import threading

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".data": "application/octet-stream",
    ".khpack": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".html": "text/html; charset=utf-8",
    ".png": "image/png",
}
# Already compressed: gzip would only cost time.
STORED = {".png", ".ogg"}


def accepted(header):
    """The content codings an Accept-Encoding header takes (those not refused by q=0)."""
    taken = set()
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        coding = fields[0].lower()
        q = 1.0
        for f in fields[1:]:
            if f.lower().startswith("q="):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        if coding and q > 0:
            taken.add(coding)
    return taken


# The copies beside a file, best first: (suffix, the coding's name).
COPIES = [(".br", "br"), (".gz", "gzip")]


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES)
    gzip_cache = {}
    # Bodies sent so far, in bytes, and by path (for the tests' transfer figures).
    sent = 0
    sent_by_path = {}

    sent_lock = threading.Lock()
    # The paths asked for, in order, and the paths answered with 503 as a server that is
    # down would (for the tests' failing fetches); `down`: every path.
    requests = []
    refused = set()
    down = False

    def copyfile(self, source, outputfile):
        data = source.read()
        outputfile.write(data)
        path = self.path.split("?", 1)[0]
        with Handler.sent_lock:
            Handler.sent += len(data)
            Handler.sent_by_path[path] = Handler.sent_by_path.get(path, 0) + len(data)

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("X-Content-Type-Options", "nosniff")
        path = self.path.split("?", 1)[0]
        if path.endswith("/") or path.endswith(".html") or path.endswith("sw.js") or \
                path.endswith("host-config.json"):
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        asked = self.path.split("?", 1)[0]
        with Handler.sent_lock:
            Handler.requests.append(asked)
        if Handler.down or asked in Handler.refused:
            self.send_error(503)
            return None
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        ext = os.path.splitext(path)[1]
        codings = accepted(self.headers.get("Accept-Encoding", ""))
        if not codings & {"gzip", "br"} or ext in STORED or not os.path.isfile(path):
            return super().send_head()
        stat = os.stat(path)
        coding, body = None, None
        for suffix, name in COPIES:
            copy = path + suffix
            if name in codings and os.path.isfile(copy) and os.stat(copy).st_mtime_ns >= stat.st_mtime_ns:
                coding = name
                with open(copy, "rb") as f:
                    body = f.read()
                break
        if body is None:
            if "gzip" not in codings:
                return super().send_head()
            coding = "gzip"
            key = (path, stat.st_mtime_ns, stat.st_size)
            body = self.gzip_cache.get(key)
            if body is None:
                with open(path, "rb") as f:
                    body = gzip.compress(f.read(), 6)
                self.gzip_cache[key] = body
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", coding)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return io.BytesIO(body)

    def log_message(self, fmt, *args):
        if os.environ.get("KH_SERVE_QUIET") != "1":
            super().log_message(fmt, *args)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--port", type=int, default=8080)
    args = ap.parse_args()
    root = os.path.abspath(args.root)
    if not os.path.isfile(os.path.join(root, "index.html")):
        sys.exit("web/serve.py: no index.html in " + root + " (run scripts/web first)")
    handler = functools.partial(Handler, directory=root)
    with Server(("127.0.0.1", args.port), handler) as httpd:
        print("Kitty Heart Doctor on http://127.0.0.1:%d/ (Ctrl-C ends)" % httpd.server_address[1],
              flush=True)
        try:
            httpd.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
