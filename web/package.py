#!/usr/bin/env python3
"""Packs the web page of the game into the build folder.

The art and the movies assembled beside the binaries go into one preloaded package
(kittyheart.data, read by kittyheart-data.js) under /app, with the fonts the renderer
looks for at their usual paths. A file that a movie folder shares with the art folder
(its level's library, the level's sounds) is packed once and listed in
package-copies.txt; the game puts the copies in place at start. Then the page, the web
app manifest, its icons and the service worker with the list of files to keep offline.
"""

import argparse
import hashlib
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import zlib

FONTS = [
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
]
# The renderer's fallback face, for the Chinese texts: cut to the characters the art
# and the game's own texts use, with CJK punctuation (the whole face is 4 MB).
FALLBACK_FONT = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"
FALLBACK_CHARACTERS = "U+3000-303F,U+FF00-FFEF"
PACKAGER = "/usr/share/emscripten/tools/file_packager.py"
# The characters the fonts keep in the page's package: Latin with its accents,
# punctuation, currency, arrows, shapes and the symbols of the game's texts (hearts,
# stars). Characters outside fall back as on a desktop without the font; the whole fonts
# are five times the size.
FONT_CHARACTERS = ("U+0020-007E,U+00A0-017F,U+2000-206F,U+20AC,U+2122,U+2190-21FF,"
                   "U+25A0-25FF,U+2600-27BF")


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def stage_app(runtime, stage, descriptor):
    """Copies art/ and movies/ into stage/, movie files found in art/ only listed."""
    if os.path.isdir(stage):
        shutil.rmtree(stage)
    os.makedirs(stage)
    art = os.path.join(runtime, "art")
    shutil.copytree(art, os.path.join(stage, "art"))
    by_hash = {}
    for dirpath, _, names in os.walk(art):
        for name in sorted(names):
            path = os.path.join(dirpath, name)
            by_hash.setdefault(digest(path), os.path.relpath(path, runtime))
    copies = []
    movies = os.path.join(runtime, "movies")
    for dirpath, _, names in os.walk(movies):
        for name in sorted(names):
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, runtime)
            original = by_hash.get(digest(path))
            if original:
                copies.append((rel, original))
                continue
            target = os.path.join(stage, rel)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy2(path, target)
    # Movie folders holding nothing of their own still need to exist.
    for dirpath, dirs, _ in os.walk(movies):
        for d in dirs:
            os.makedirs(os.path.join(stage, os.path.relpath(os.path.join(dirpath, d), runtime)),
                        exist_ok=True)
    with open(os.path.join(stage, "package-copies.txt"), "w") as f:
        for copy, original in sorted(copies):
            f.write(copy + "\t" + original + "\n")
    shutil.copy2(descriptor, os.path.join(stage, "application.xml"))
    return len(copies)


def game_characters(folders):
    """Every character past the Latin ranges in the art's and the game's texts, as a
    fontTools list of code points."""
    found = set()
    for folder in folders:
        for dirpath, _, names in os.walk(folder):
            for name in names:
                if not name.endswith((".json", ".cpp", ".h")):
                    continue
                with open(os.path.join(dirpath, name), encoding="utf-8", errors="ignore") as f:
                    found.update(c for c in f.read() if ord(c) >= 0x2E80)
    return ",".join("U+%04X" % ord(c) for c in sorted(found))


def subset_font(font, target, characters=FONT_CHARACTERS):
    """The font cut down to `characters` (Debian's fontTools), else the whole font."""
    stamp = target + ".chars"
    if (os.path.exists(target) and os.path.getmtime(target) >= os.path.getmtime(font)
            and os.path.exists(stamp) and open(stamp).read() == characters):
        return target
    for python in ["/usr/bin/python3", sys.executable]:
        result = subprocess.run([python, "-m", "fontTools.subset", font,
                                 "--unicodes=" + characters, "--layout-features=*",
                                 "--output-file=" + target],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if result.returncode == 0:
            with open(stamp, "w") as f:
                f.write(characters)
            return target
    print("package.py: fontTools missing, packing the whole " + font, file=sys.stderr)
    return font


def png(width, height, rows):
    """An 8-bit RGBA PNG from rows of bytes."""
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(size, maskable):
    """The game's icon: a red heart on a rounded pink tile (a full square when maskable,
    whose safe zone is the middle 80 %)."""
    back = (247, 214, 224)
    heart = (214, 48, 80)
    shine = (255, 255, 255)
    samples = 3
    rows = []
    scale = 0.62 if maskable else 0.78
    radius = 0.0 if maskable else 0.22
    for py in range(size):
        row = []
        for px in range(size):
            cover_tile = cover_heart = cover_shine = 0
            for sy in range(samples):
                for sx in range(samples):
                    u = (px + (sx + 0.5) / samples) / size
                    v = (py + (sy + 0.5) / samples) / size
                    # The rounded tile.
                    dx = max(abs(u - 0.5) - (0.5 - radius), 0.0)
                    dy = max(abs(v - 0.5) - (0.5 - radius), 0.0)
                    if dx * dx + dy * dy <= radius * radius or radius == 0.0:
                        cover_tile += 1
                    # The heart curve (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, centred.
                    x = (u - 0.5) / (scale / 2.3)
                    y = -(v - 0.53) / (scale / 2.3)
                    if (x * x + y * y - 1) ** 3 - x * x * y ** 3 <= 0:
                        cover_heart += 1
                        if math.hypot(x + 0.5, y - 0.55) < 0.22:
                            cover_shine += 1
            n = samples * samples
            t, h, s = cover_tile / n, cover_heart / n, cover_shine / n
            color = [back[i] * (1 - h) + heart[i] * h for i in range(3)]
            color = [color[i] * (1 - s * 0.7) + shine[i] * s * 0.7 for i in range(3)]
            row += [int(round(c)) for c in color] + [int(round(255 * t))]
        rows.append(row)
    return png(size, size, rows)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runtime", required=True)
    ap.add_argument("--page", required=True)
    ap.add_argument("--out", required=True, help="the site: only what a static host serves")
    ap.add_argument("--work", required=True, help="where the package is put together")
    ap.add_argument("--version", required=True)
    ap.add_argument("--descriptor", required=True)
    ap.add_argument("--texts", action="append", default=[],
                    help="a source folder whose texts the fallback font must cover")
    args = ap.parse_args()

    out = args.out
    stage = os.path.join(args.work, "package-stage")
    copies = stage_app(args.runtime, stage, args.descriptor)
    preload = ["--preload", stage + "@/app"]
    fonts = os.path.join(args.work, "package-fonts")
    os.makedirs(fonts, exist_ok=True)
    wide = game_characters([os.path.join(args.runtime, "art")] + args.texts)
    faces = [(font, FONT_CHARACTERS) for font in FONTS]
    faces.append((FALLBACK_FONT, FALLBACK_CHARACTERS + ("," + wide if wide else "")))
    for font, characters in faces:
        if not os.path.exists(font):
            print("package.py: missing font " + font + " (text falls back)", file=sys.stderr)
            continue
        packed = subset_font(font, os.path.join(fonts, os.path.basename(font)), characters)
        # Packed at the path the renderer looks for it.
        preload += [packed + "@" + font]
    packed = subprocess.run([sys.executable, PACKAGER, os.path.join(out, "kittyheart.data")] + preload
                            + ["--js-output=" + os.path.join(out, "kittyheart-data.js"), "--no-node"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if packed.returncode != 0:
        sys.exit("package.py: the file packager failed:\n" + packed.stderr)

    icons = os.path.join(out, "icons")
    os.makedirs(icons, exist_ok=True)
    for name, size, maskable in [("icon-192.png", 192, False), ("icon-512.png", 512, False),
                                 ("icon-maskable-512.png", 512, True)]:
        path = os.path.join(icons, name)
        # The icons depend on nothing but this script: made once per build folder.
        if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(__file__):
            with open(path, "wb") as f:
                f.write(icon(size, maskable))

    shutil.copy2(os.path.join(args.page, "manifest.webmanifest"), os.path.join(out, "manifest.webmanifest"))
    # The page's loading picture fills by the bytes of the module and the package.
    with open(os.path.join(args.page, "index.html")) as f:
        page = f.read()
    for marker, name in [("@WASM_BYTES@", "kittyheart.wasm"), ("@DATA_BYTES@", "kittyheart.data")]:
        path = os.path.join(out, name)
        page = page.replace(marker, str(os.path.getsize(path) if os.path.exists(path) else 0))
    with open(os.path.join(out, "index.html"), "w") as f:
        f.write(page)
    config = os.path.join(out, "host-config.json")
    if not os.path.exists(config):  # a deployment's own settings are kept
        shutil.copy2(os.path.join(args.page, "host-config.json"), config)

    offline = ["./", "index.html", "manifest.webmanifest", "kittyheart.js", "kittyheart.wasm",
               "kittyheart-data.js", "kittyheart.data", "icons/icon-192.png",
               "icons/icon-512.png", "icons/icon-maskable-512.png"]
    h = hashlib.sha256(args.version.encode())
    for name in offline[1:]:
        path = os.path.join(out, name)
        if os.path.exists(path):
            h.update(name.encode())
            with open(path, "rb") as f:
                h.update(f.read())
    with open(os.path.join(args.page, "sw.js")) as f:
        sw = f.read()
    sw = sw.replace("@VERSION@", args.version + "-" + h.hexdigest()[:12])
    sw = sw.replace("@FILES@", json.dumps(offline))
    with open(os.path.join(out, "sw.js"), "w") as f:
        f.write(sw)
    print("package.py: %d files shared between movies and art packed once" % copies)


if __name__ == "__main__":
    main()
