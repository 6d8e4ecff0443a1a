#!/usr/bin/python3
"""Writes the site's big files compressed beside them: <file>.br (brotli, the best it
does) and <file>.gz (gzip -9), for a host that serves a file's compressed copy to a
browser that accepts it (web/serve.py does). A copy newer than its file is kept.

    web/compress.py SITE
"""

import gzip
import os
import sys

import brotli

# What is worth it: the program, its package, the level packages, the scripts.
EXTENSIONS = (".wasm", ".data", ".khpack", ".js", ".names", ".html")
SMALLEST = 4096


def fresh(copy, source):
    return os.path.exists(copy) and os.path.getmtime(copy) >= os.path.getmtime(source)


def main():
    site = sys.argv[1]
    written = 0
    for dirpath, _, names in os.walk(site):
        for name in names:
            path = os.path.join(dirpath, name)
            if not name.endswith(EXTENSIONS) or os.path.getsize(path) < SMALLEST:
                continue
            data = None
            for suffix, pack in [(".br", lambda d: brotli.compress(d, quality=11)),
                                 (".gz", lambda d: gzip.compress(d, 9, mtime=0))]:
                copy = path + suffix
                if fresh(copy, path):
                    continue
                if data is None:
                    with open(path, "rb") as f:
                        data = f.read()
                # Written whole, then renamed: a host never serves half a file.
                with open(copy + ".part", "wb") as f:
                    f.write(pack(data))
                os.replace(copy + ".part", copy)
                written += 1
    # Copies whose file went away would be served for nothing.
    for dirpath, _, names in os.walk(site):
        for name in names:
            path = os.path.join(dirpath, name)
            if name.endswith((".br", ".gz")) and not os.path.exists(path[:-3]):
                os.remove(path)
    print("compress.py: %d compressed copies written" % written)


if __name__ == "__main__":
    main()
