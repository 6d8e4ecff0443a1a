#!/usr/bin/python3
"""Which functions of the page's program run up to the start screen's first frame.

    tests/web/first_frame.py --build build-web [--write web/first-frame-functions.txt]

The page's program is split in two (web/CMakeLists.txt): the functions named in
web/first-frame-functions.txt stay in kittyheart.wasm, the rest come afterwards in
kittyheart.deferred.wasm while the first frame shows and the game holds still. This
makes that list from real runs: the whole program, instrumented by Binaryen's wasm-split,
is served in place of the start module with the later module missing (so the page holds the
game after its first frame, as it does while the later module is on its way), and opened
in headless Chromium in every way a child may first see it: phone and tablet at their
densities, a small screen and a desktop window, English and Chinese, a first visit and a
returning player with stores, stepped by the tests and run by the page's clock; and in
WebKit and Firefox as the tests open them. The profiles together choose the functions; their names are written
sorted, one a line. Without --write it says whether the committed list is stale.
"""

import argparse
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import browser_test  # noqa: E402

FEATURES = ["--enable-bulk-memory", "--enable-sign-ext", "--enable-mutable-globals",
            "--enable-nontrapping-float-to-int"]
LIST = os.path.join(ROOT, "web", "first-frame-functions.txt")
# How long the held page is watched after its first frame: what the page's own timers
# and the browser's callbacks run meanwhile must be in the start module too.
HELD_SECONDS = 3
# Sizes and densities beside the tests' phone and tablet: what is drawn (text sizes, the
# rasteriser's paths, a letterbox) follows them.
EXTRA_PROFILES = {
    "phone-2x": (390, 844, 2),
    "small-1x": (360, 640, 1),
    "desktop": (1280, 800, 1),
}
VARIANTS = [("chromium", profile, language, stepped)
            for profile in ("phone", "tablet", "phone-2x", "small-1x", "desktop")
            for language in ("en-US", "zh-CN")
            for stepped in (True, False)]
# The other engines, as the tests open them.
VARIANTS += [(engine, "phone", None, stepped) for engine in ("webkit", "firefox")
             for stepped in (True, False)]

WRITE_PROFILE = """
  var write = Module.asm.__write_profile;
  var n = write(0, 0);
  var at = Module._malloc(n);
  write(at, n);
  var memory = Object.values(Module.asm).filter(function(x) { return x instanceof WebAssembly.Memory; })[0];
  var bytes = new Uint8Array(memory.buffer, at, n);
  var s = '';
  for (var i = 0; i < n; i++) s += String.fromCharCode(bytes[i]);
  Module._free(at);
  return btoa(s);
"""


def first_frame_profile(browser, url, out):
    browser.driver.get(url)
    browser.until(lambda: browser.js("return window.Module && Module.khFrames || 0") >= 1, 60,
                  "the first frame")
    time.sleep(HELD_SECONDS)
    with open(out, "wb") as f:
        f.write(base64.b64decode(browser.js(WRITE_PROFILE)))


def names_kept(named, profiles, work):
    merged = os.path.join(work, "merged.prof")
    subprocess.run(["wasm-split", "--merge-profiles"] + FEATURES + profiles + ["-o", merged], check=True)
    subprocess.run(["wasm-split"] + FEATURES + ["--profile=" + merged, named,
                    "-o1", os.path.join(work, "primary.wasm"), "-o2", os.path.join(work, "rest.wasm"),
                    "--symbolmap"], check=True, stdout=subprocess.DEVNULL)
    names = set()
    with open(os.path.join(work, "primary.wasm.symbols"), encoding="utf-8") as f:
        for line in f:
            index, _, name = line.rstrip("\n").partition(":")
            # The placeholders and imports are not functions of the program's own.
            if name and not name.startswith("placeholder_"):
                names.add(name)
    return sorted(names)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build-web"))
    ap.add_argument("--write", help="the list to write")
    args = ap.parse_args()
    named = os.path.join(args.build, "kittyheart.named.wasm")
    if not os.path.isfile(named):
        sys.exit("first_frame.py: no %s (build with scripts/web first)" % named)
    work = tempfile.mkdtemp(prefix="kh-first-frame-")
    try:
        site = os.path.join(work, "site")
        shutil.copytree(os.path.join(args.build, "site"), site)
        subprocess.run(["wasm-split", "--instrument"] + FEATURES + [named, "-o",
                        os.path.join(site, "kittyheart.wasm")], check=True)
        # The later module never comes: the page holds the game after its first frame.
        for gone in ["kittyheart.deferred.wasm", "sw.js"]:
            os.remove(os.path.join(site, gone))
        browser_test.SITE = browser_test.Site(site)
        browser_test.PROFILES.update(EXTRA_PROFILES)
        engines = {"chromium": browser_test.Browser, "webkit": browser_test.WebKitBrowser,
                   "firefox": browser_test.FirefoxBrowser}
        profiles = []
        for engine, profile, language, stepped in VARIANTS:
            Browser = type("Browser", (engines[engine],), {"LANGUAGE": language})
            b = Browser(profile)
            try:
                url = browser_test.SITE.url + ("?step=1" if stepped else "")
                for visit in ("first", "returning"):
                    out = os.path.join(work, "%s-%s-%s-%s-%s.prof" % (engine, profile, language, stepped, visit))
                    first_frame_profile(b, url, out)
                    profiles.append(out)
                    # A returning player has stores: the first visit leaves one behind.
                    b.js("Module.ccall('kh_web_write_data', 'number', ['string', 'string'],"
                         " ['kh_first_frame_visit', '{\"visits\": 1}'])")
            finally:
                b.close()
        browser_test.SITE.close()
        browser_test.Display.close()
        names = names_kept(named, profiles, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    text = "".join(n + "\n" for n in names)
    if args.write:
        with open(args.write, "w", encoding="utf-8") as f:
            f.write(text)
        print("first_frame.py: %d functions run up to the first frame" % len(names))
        return 0
    with open(LIST, encoding="utf-8") as f:
        committed = set(f.read().split("\n")) - {""}
    missing = sorted(set(names) - committed)
    if missing:
        print("first_frame.py: %d functions run before the first frame are not listed, e.g. %s"
              % (len(missing), missing[:5]))
        return 1
    print("first_frame.py: the list holds every function run up to the first frame")
    return 0


if __name__ == "__main__":
    sys.exit(main())
