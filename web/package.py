#!/usr/bin/env python3
"""Packs the web page of the game into the build folder.

The art and the movies assembled beside the binaries go under /app: what only the levels
use (each level's library with the libraries it extends and the sounds they name) in
packages of their own (levels/*.khpack, listed per movie in /app/packages.json, fetched
when a level is first wanted), everything else in one preloaded package (kittyheart.data,
read by kittyheart-data.js) with the fonts the renderer looks for at their usual paths.
A file that a movie folder shares with the art folder is packed once and listed in
package-copies.txt; the game puts the copies in place at start. Then the page, the web
app manifest, its icons and the service worker with the lists of files to keep offline.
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

# The page's fonts are the desktop's: found by family and language through fontconfig
# (fc-match), then packed at the paths where the page's renderer opens them.
FONTS = [
    ("DejaVu Sans:lang=en:weight=regular", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
    ("DejaVu Sans:lang=en:weight=bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"),
]
# The renderer's fallback face, for the Chinese texts: cut to the characters the art
# and the game's own texts use, with CJK punctuation (the whole face is 4 MB).
FALLBACK_FONT = ("Droid Sans Fallback,Noto Sans CJK SC,Source Han Sans SC,WenQuanYi Zen Hei"
                 ":lang=zh-cn",
                 "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf")
FALLBACK_CHARACTERS = "U+3000-303F,U+FF00-FFEF"
PACKAGER = "/usr/share/emscripten/tools/file_packager.py"
# The characters the fonts keep in the page's package: Latin with its accents,
# punctuation, the euro and the trade mark, and any other symbol the game's texts use
# (found in them when packing). Characters outside fall back as on a desktop without the
# font; the arrows, shapes and dingbats no text uses were two thirds of the cut faces.
FONT_CHARACTERS = "U+0020-007E,U+00A0-017F,U+2000-206F,U+20AC,U+2122"


def fontconfig(*args):
    try:
        return subprocess.run(list(args), capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return ""


def font_file(pattern):
    """The file fontconfig chooses for `pattern` ("families:lang=xx:..."), among the
    fonts that cover its language (fc-match alone may offer one that does not), or None
    when no installed font covers it."""
    lang = next((p[5:] for p in pattern.split(":") if p.startswith("lang=")), None)
    # Any territory of the language will do (fontconfig counts Droid Sans Fallback as
    # Chinese of Taiwan, a few characters short of the mainland's list).
    covering = set(fontconfig("fc-list", "--format=%{file}\n", ":lang=" + lang.split("-")[0])
                   .split("\n") if lang else [])
    for found in fontconfig("fc-match", "--sort", "--format=%{file}\n", pattern).split("\n"):
        if found and (not lang or found in covering):
            return found
    return None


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

LEVEL_PACKAGES = "levels"
PACKAGE_MAGIC = b"KHPACK1\n"


def json_without_comments(text):
    """The art's JSON with its // and /* */ comments taken out (strings kept whole)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        else:
            out.append(c)
            i += 1
    return json.loads("".join(out))


def strings_in(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for v in value.values():
            yield from strings_in(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings_in(v)


def library_closure(stage, library, art_folders, seen=None):
    """Every staged file (relative to the stage) a library needs: itself, the libraries it
    extends or includes, and the files its texts name beside it (sounds, pictures)."""
    seen = set() if seen is None else seen
    rel = os.path.relpath(library, stage)
    if rel in seen:
        return seen
    seen.add(rel)
    data = json_without_comments(open(library, encoding="utf-8").read())
    folder = os.path.dirname(library)
    names = ([data.get("extends")] if data.get("extends") else []) + list(data.get("include") or [])
    for name in names:
        for where in [folder] + art_folders:
            found = os.path.join(where, name + ".art.json")
            if os.path.isfile(found):
                library_closure(stage, found, art_folders, seen)
                break
    for text in strings_in(data.get("symbols", {})):
        if "/" in text or "." in text:
            path = os.path.normpath(os.path.join(folder, text))
            if path.startswith(stage + os.sep) and os.path.isfile(path) and not text.endswith(".art.json"):
                seen.add(os.path.relpath(path, stage))
    return seen


def split_levels(stage):
    """Takes what only the levels need out of the stage: {package file: [paths]} and
    {movie: [package files]}. A file that several levels need goes into a package they
    share; what the shell's own libraries need stays."""
    art = os.path.join(stage, "art")
    art_folders = [art, os.path.join(art, "levels")]
    movies = os.path.join(stage, "movies")
    needs = {}
    for movie in sorted(os.listdir(movies)) if os.path.isdir(movies) else []:
        manifest = os.path.join(movies, movie, "movie.json")
        if not os.path.isfile(manifest):
            continue
        name = json_without_comments(open(manifest, encoding="utf-8").read()).get("art", "")
        for where in [os.path.join(movies, movie)] + art_folders:
            library = os.path.join(where, name)
            if name and os.path.isfile(library):
                needs[movie] = library_closure(stage, library, art_folders)
                break
    level_files = set().union(*needs.values()) if needs else set()
    shell = set()
    for dirpath, _, names in os.walk(art):
        for name in names:
            path = os.path.relpath(os.path.join(dirpath, name), stage)
            if name.endswith(".art.json") and path not in level_files:
                library_closure(stage, os.path.join(stage, path), art_folders, shell)
    # The originals of the copies made at start must be there at start.
    copies = os.path.join(stage, "package-copies.txt")
    if os.path.isfile(copies):
        shell.update(line.rstrip("\n").split("\t")[-1] for line in open(copies) if "\t" in line)
    owners = {}
    for movie, files in needs.items():
        for f in files - shell:
            owners.setdefault(f, set()).add(movie)
    groups = {}
    for f, who in owners.items():
        groups.setdefault(tuple(sorted(who)), []).append(f)
    packages, by_movie = {}, {m: [] for m in needs}
    # Shared packages first: a movie's own library extends what they hold.
    for who in sorted(groups, key=lambda w: (-len(w), w)):
        if len(who) == 1:
            name = who[0] + ".khpack"
        else:
            name = "shared-" + hashlib.sha256(",".join(who).encode()).hexdigest()[:10] + ".khpack"
        packages[name] = sorted(groups[who])
        for m in who:
            by_movie[m].append(name)
    return packages, by_movie


# The interface sounds' library: the start screen plays none of its sounds before the
# child's first touch, and the browser lets none play before it. Only the start screen's
# music stays in the start screen's package (the screen takes it when it is built); the
# rest come in a package of their own fetched once the game runs (LATER_PACKAGE), whose
# library replaces the one cut down to what the start package holds.
LATER_LIBRARY = os.path.join("art", "ui_sounds.art.json")
LATER_KEPT = {"ShellMusic_start"}
LATER_PACKAGE = "sounds.khpack"


def split_later(stage):
    """Takes the interface sounds the first frame does not need out of the stage: the
    package's files (the whole library with them), and writes the library cut down to
    the symbols whose files stay in its place."""
    path = os.path.join(stage, LATER_LIBRARY)
    if not os.path.isfile(path):
        return []
    with open(path, encoding="utf-8") as f:
        whole = f.read()
    data = json_without_comments(whole)
    folder = os.path.dirname(path)
    kept, later = {}, set()
    for name, symbol in data.get("symbols", {}).items():
        files = [os.path.normpath(os.path.join(folder, t)) for t in strings_in(symbol.get("file", ""))]
        if name in LATER_KEPT or symbol.get("kind") != "sound" or not files:
            kept[name] = symbol
        else:
            later.update(os.path.relpath(f, stage) for f in files if os.path.isfile(f))
    # A file a kept symbol names stays.
    for symbol in kept.values():
        for t in strings_in(symbol.get("file", "")):
            later.discard(os.path.relpath(os.path.normpath(os.path.join(folder, t)), stage))
    if not later:
        return []
    files = sorted(later) + [LATER_LIBRARY]
    # The whole library travels with its sounds; the cut one is what the start package has.
    os.makedirs(os.path.join(stage, "..", "package-later"), exist_ok=True)
    held = os.path.join(stage, "..", "package-later", "ui_sounds.art.json")
    with open(held, "w", encoding="utf-8") as f:
        f.write(whole)
    cut = dict(data, symbols=kept)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(cut, f, indent=1, ensure_ascii=False)
    return files


def write_package(path, stage, files, sources=None):
    """A level package (the format of reel/platform/FilePackage.h)."""
    blobs = []
    sources = sources or {}
    for f in files:
        with open(sources.get(f, os.path.join(stage, f)), "rb") as fh:
            blobs.append(fh.read())
    index = json.dumps({"files": [{"path": f.replace(os.sep, "/"), "size": len(b)}
                                  for f, b in zip(files, blobs)]},
                       separators=(",", ":")).encode()
    with open(path, "wb") as out:
        out.write(PACKAGE_MAGIC + struct.pack("<I", len(index)) + index + b"".join(blobs))


def game_characters(folders, low=0x2E80, high=0x110000):
    """Every character from `low` up to `high` in the art's and the game's texts, as a
    fontTools list of code points (by default those past the Latin ranges)."""
    found = set()
    for folder in folders:
        for dirpath, _, names in os.walk(folder):
            for name in names:
                if not name.endswith((".json", ".cpp", ".h")):
                    continue
                with open(os.path.join(dirpath, name), encoding="utf-8", errors="ignore") as f:
                    found.update(c for c in f.read() if low <= ord(c) < high)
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
    packages, by_movie = split_levels(stage)
    levels_out = os.path.join(out, LEVEL_PACKAGES)
    if os.path.isdir(levels_out):
        shutil.rmtree(levels_out)
    os.makedirs(levels_out)
    for name, files in packages.items():
        write_package(os.path.join(levels_out, name), stage, files)
    for files in packages.values():
        for f in files:
            os.remove(os.path.join(stage, f))
    with open(os.path.join(stage, "packages.json"), "w") as f:
        json.dump({"movies": by_movie}, f, indent=1, sort_keys=True)
    later_out = os.path.join(out, LATER_PACKAGE)
    later = split_later(stage)
    if later:
        write_package(later_out, stage, later, {
            LATER_LIBRARY: os.path.join(args.work, "package-later", "ui_sounds.art.json")})
        for f in later:
            if f != LATER_LIBRARY:
                os.remove(os.path.join(stage, f))
        # Read by the game: which package brings the interface sounds.
        with open(os.path.join(stage, "later-packages.json"), "w") as f:
            json.dump({"movies": {"interface-sounds": [LATER_PACKAGE]}}, f, indent=1)
    elif os.path.exists(later_out):
        os.remove(later_out)
    preload = ["--preload", stage + "@/app"]
    fonts = os.path.join(args.work, "package-fonts")
    os.makedirs(fonts, exist_ok=True)
    texts = [os.path.join(args.runtime, "art")] + args.texts
    wide = game_characters(texts)
    symbols = game_characters(texts, 0x2070, 0x2E80)
    faces = [(font, FONT_CHARACTERS + ("," + symbols if symbols else "")) for font in FONTS]
    faces.append((FALLBACK_FONT, FALLBACK_CHARACTERS + ("," + wide if wide else "")))
    for (pattern, target), characters in faces:
        font = font_file(pattern)
        if not font:
            print("package.py: no font for " + pattern + " (text falls back)", file=sys.stderr)
            continue
        packed = subset_font(font, os.path.join(fonts, os.path.basename(target)), characters)
        # Packed at the path the renderer looks for it.
        preload += [packed + "@" + target]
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
    for marker, name in [("@WASM_BYTES@", "kittyheart.wasm"), ("@DATA_BYTES@", "kittyheart.data"),
                         ("@WHOLE_BYTES@", "kittyheart.whole.wasm")]:
        path = os.path.join(out, name)
        page = page.replace(marker, str(os.path.getsize(path) if os.path.exists(path) else 0))
    # The program's later module, when the build split it.
    deferred = "kittyheart.deferred.wasm"
    page = page.replace("@DEFERRED_WASM@",
                        deferred if os.path.exists(os.path.join(out, deferred)) else "")
    with open(os.path.join(out, "index.html"), "w") as f:
        f.write(page)
    config = os.path.join(out, "host-config.json")
    if not os.path.exists(config):  # a deployment's own settings are kept
        shutil.copy2(os.path.join(args.page, "host-config.json"), config)

    offline = ["./", "index.html", "manifest.webmanifest", "kittyheart.js", "kittyheart.wasm",
               "kittyheart-data.js", "kittyheart.data", "icons/icon-192.png",
               "icons/icon-512.png", "icons/icon-maskable-512.png"]
    if os.path.exists(os.path.join(out, deferred)):
        offline.append(deferred)
    level_files = sorted(LEVEL_PACKAGES + "/" + name for name in packages)
    # Kept for offline play as the levels' are: when the page has fetched it.
    if later:
        level_files.append(LATER_PACKAGE)
    h = hashlib.sha256(args.version.encode())
    for name in offline[1:] + level_files:
        path = os.path.join(out, name)
        if os.path.exists(path):
            h.update(name.encode())
            with open(path, "rb") as f:
                h.update(f.read())
    with open(os.path.join(args.page, "sw.js")) as f:
        sw = f.read()
    sw = sw.replace("@VERSION@", args.version + "-" + h.hexdigest()[:12])
    sw = sw.replace("@FILES@", json.dumps(offline))
    sw = sw.replace("@LEVEL_FILES@", json.dumps(level_files))
    with open(os.path.join(out, "sw.js"), "w") as f:
        f.write(sw)
    print("package.py: %d files shared between movies and art packed once; %d level packages"
          % (copies, len(packages)))


if __name__ == "__main__":
    main()
