#!/usr/bin/python3
"""The game in headless Chromium, played by touch at phone and tablet sizes.

    tests/web/browser_test.py --site build-web/site --native build/bin/kittyheart [--measure FILE]

Serves the built page on the loopback interface, opens it with touch emulation
(DevTools: device metrics, touch emulation, touch events, which reach the game as SDL
finger events) and checks what a child would see: the start screen as the native
renderer draws the same tick, taps through level select into level 1, a tool carried
onto its spot cleaning it, a stored flag kept over a reload, a link held back, no
console error, and level 1 played to its end panel. Stage coordinates are the game's
375 x 512; they are turned into the page's CSS pixels for each size. The page is opened
with ?step=1: its clock runs no ticks, the tests step them (Module._kh_web_step), so a
finger lands on the tick the test meant and a fault in input timing fails the test
instead of being covered by a retry.

--measure FILE also writes the figures of docs/performance.md (transfer size, time to
the first frame from a cold cache, frame times while a tool is carried, memory after
replays) as JSON.
"""

import argparse
import base64
import contextlib
import gzip
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from PIL import Image, ImageChops
from selenium import webdriver
from selenium.webdriver.chrome.service import Service

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "web"))
import serve  # noqa: E402  (the project's own server)

STAGE_W, STAGE_H = 375.0, 512.0
# The page draws at most two canvas pixels per CSS pixel (reel::kMaxDrawingRatio), and no
# more canvas pixels than the 2x phone (reel::kMaxCanvasPixels).
MAX_DRAWING_RATIO = 2
MAX_CANVAS_PIXELS = 390 * 844 * 4


def drawing_ratio(ratio, width, height, upright=None):
    """Canvas pixels per CSS pixel on a page of width x height CSS pixels: the picture
    drawn (upright: the shape the game was laid out for, when the page is sideways) holds
    no more than MAX_CANVAS_PIXELS."""
    # Opened sideways, the game is laid out for the stage's own shape.
    upright = STAGE_W / STAGE_H if upright is None else upright
    picture_w = width if width <= height else round(height * upright)
    return min(ratio, MAX_DRAWING_RATIO, (MAX_CANVAS_PIXELS / float(picture_w * height)) ** 0.5)
PROFILES = {
    "phone": (390, 844, 3),
    "tablet": (820, 1180, 2),
}
# A pixel differs when a channel differs by more than this (anti-aliasing, rounding);
# at most this share of the pixels may differ.
PIXEL_TOLERANCE = 24
DIFFERING_SHARE = 0.005
# Ticks stepped between two looks while waiting for something in game time.
WAIT_CHUNK = 4

ARGS = None


class Site:
    """The built page served on a free loopback port for the whole run."""

    def __init__(self, root):
        handler = lambda *a, **k: serve.Handler(*a, directory=root, **k)  # noqa: E731
        os.environ["KH_SERVE_QUIET"] = "1"
        self.httpd = serve.Server(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()


SITE = None


DIGIT_WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven",
               "eight", "nine"]
CHINESE_DIGITS = ["\u96f6", "\u4e00", "\u4e8c", "\u4e09", "\u56db", "\u4e94", "\u516d", "\u4e03",
                  "\u516b", "\u4e5d"]


class Browser:
    """One headless Chromium with touch emulation at a device size."""

    ENGINE = "chromium"
    # The page's language, as the browser tells it ("zh-CN"); None: the browser's own.
    LANGUAGE = None

    def __init__(self, profile):
        self.width, self.height, self.ratio = PROFILES[profile]
        self.drawn = drawing_ratio(self.ratio, self.width, self.height)  # canvas pixels per CSS pixel
        opts = webdriver.ChromeOptions()
        opts.binary_location = "/usr/bin/chromium"
        self.profile_dir = tempfile.mkdtemp(prefix="kh-chromium-")
        for arg in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                    "--window-size=%d,%d" % (self.width, self.height),
                    "--user-data-dir=" + self.profile_dir,
                    "--disable-background-timer-throttling", "--disable-renderer-backgrounding"]:
            opts.add_argument(arg)
        if self.LANGUAGE:
            opts.add_argument("--lang=" + self.LANGUAGE)
            opts.add_experimental_option("prefs", {"intl.accept_languages": self.LANGUAGE})
        opts.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=opts)
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": self.width, "height": self.height, "deviceScaleFactor": self.ratio,
            "mobile": True})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                    {"enabled": True, "maxTouchPoints": 5})
        self.console = []

    def close(self):
        try:
            self.driver.quit()
        finally:
            # A profile is tens of MB; hundreds of cases filled the disk.
            if getattr(self, "profile_dir", None):
                shutil.rmtree(self.profile_dir, ignore_errors=True)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def open(self, query="", stepped=True):
        """Opens the page; `stepped`: only the test moves the game on (else the page's
        clock does, as for a child)."""
        self.stepped = stepped
        self.driver.get(SITE.url + "?" + "&".join(q for q in ["step=1" if stepped else "", query] if q))
        self.until(lambda: self.js("return window.Module && Module.khFrames || 0") >= 1, 30,
                   "the first frame")
        self.until_whole("the rest of the program")
        self.refresh_viewport()

    def until_whole(self, what):
        """Waits for the rest of the program: until it has come the game holds still."""
        self.until(lambda: self.js("return !Module.khHeld"), 30, what)

    def reload(self):
        self.collect_console()
        self.driver.refresh()
        self.until(lambda: self.js("return window.Module && Module.khFrames || 0") >= 1, 30,
                   "the first frame after the reload")
        self.until_whole("the rest of the program after the reload")
        self.refresh_viewport()

    def until(self, condition, seconds, what):
        end = time.time() + seconds
        while time.time() < end:
            if condition():
                return
            time.sleep(0.02)
        raise AssertionError("waited %.0f s for %s" % (seconds, what))

    def ticks(self):
        return self.js("return Module._kh_web_ticks()")

    def step(self, n):
        """Delivers the input that came, runs n ticks and shows the frame; the ticks that
        ran (fewer while the page is hidden)."""
        return self.js("return Module._kh_web_step(arguments[0])", n)

    @contextlib.contextmanager
    def offline(self):
        """The network gone for the page and its worker; what failing fetches print is
        no error of the game."""
        self.driver.execute_cdp_cmd("Network.enable", {})
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        # The browser's offline mode does not reach the worker's own fetches: the server
        # goes down too.
        serve.Handler.down = True
        try:
            yield
        finally:
            serve.Handler.down = False
            self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
                "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        # Offline, the host's settings file cannot be fetched either.
        self.console = [e for e in self.collect_console()
                        if "host-config.json" not in e["message"] and
                        "ERR_INTERNET_DISCONNECTED" not in e["message"] and
                        "503" not in e["message"]]

    def wait_ticks(self, n):
        ran = self.step(n)
        assert ran == n, "%d of %d ticks ran" % (ran, n)

    def wait_for(self, condition, ticks, what):
        """Steps up to `ticks` game ticks until the condition holds."""
        stepped = 0
        while True:
            if condition():
                return
            if stepped >= ticks:
                break
            n = min(WAIT_CHUNK, ticks - stepped)
            self.wait_ticks(n)
            stepped += n
        raise AssertionError("%s did not happen within %d ticks" % (what, ticks))

    def find(self, name):
        return json.loads(self.js("return Module.ccall('kh_web_find', 'string', ['string'], [arguments[0]])",
                                  name))

    def reaches(self, name, x, y):
        """Whether a press at the stage point reaches `name` (a path's last name)."""
        hit = json.loads(self.js("return Module.ccall('kh_web_hit', 'string', ['number', 'number'], "
                                 "[arguments[0], arguments[1]])", x, y))
        return name.split("/")[-1] in hit

    def touchable(self, name):
        """Where a finger reaches `name`: the middle of its box when that is on its drawing
        and not covered, else the nearest such point of a grid over the box; None when no
        point does."""
        o = self.find(name)
        if not o["found"]:
            return None
        on_screen = lambda x, y: 0 <= x < STAGE_W and 0 <= y < STAGE_H  # noqa: E731
        cx, cy = o["x"] + o["width"] / 2, o["y"] + o["height"] / 2
        if on_screen(cx, cy) and self.reaches(name, cx, cy):
            return cx, cy
        grid = [(o["x"] + o["width"] * i / 6, o["y"] + o["height"] * k / 6)
                for i in range(1, 6) for k in range(1, 6)]
        grid = [p for p in grid if on_screen(*p) and self.reaches(name, *p)]
        return min(grid, key=lambda p: (p[0] - cx) ** 2 + (p[1] - cy) ** 2) if grid else None

    def touch_point(self, name):
        p = self.touchable(name)
        assert p, "no point of %s can be touched: %s" % (name, self.find(name))
        return p

    def refresh_viewport(self):
        """Where the game's picture is on the page, in CSS pixels (the canvas covers it)."""
        x, y, w, h = self.js("return Module.khViewport")
        per_css = self.js("return Module.canvas.width / Module.canvas.clientWidth")
        self.viewport = [v / per_css for v in (x, y, w, h)]

    def css(self, x, y):
        vx, vy, vw, vh = self.viewport
        return {"x": vx + x / STAGE_W * vw, "y": vy + y / STAGE_H * vh}

    def touch(self, kind, x=None, y=None):
        if kind != "touchEnd":
            self.finger = (x, y)
        points = [] if kind == "touchEnd" else [self.css(x, y)]
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def tap(self, x, y):
        self.touch("touchStart", x, y)
        self.wait_ticks(2)
        self.touch("touchEnd")
        self.wait_ticks(2)

    def tap_on(self, name):
        self.tap(*self.touch_point(name))

    def carry(self, name, to_x, to_y, steps=8):
        """Presses the middle of `name` and carries it so that its origin lands on the
        point; the finger stays down."""
        o = self.find(name)
        gx, gy = self.touch_point(name)
        ex, ey = gx + to_x - o["originX"], gy + to_y - o["originY"]
        self.touch("touchStart", gx, gy)
        self.wait_ticks(2)
        for i in range(1, steps + 1):
            self.touch("touchMove", gx + (ex - gx) * i / steps, gy + (ey - gy) * i / steps)
            self.wait_ticks(1)

    def move_onto(self, name, steps=6):
        """Moves the finger that is down onto the middle of `name`; False when it has
        gone (swept away on the finger's way)."""
        o = self.find(name)
        if not o["found"]:
            return False
        (fx, fy), tx, ty = self.finger, o["x"] + o["width"] / 2, o["y"] + o["height"] / 2
        for i in range(1, steps + 1):
            self.touch("touchMove", fx + (tx - fx) * i / steps, fy + (ty - fy) * i / steps)
            self.wait_ticks(1)
        return True

    def analytics(self):
        return self.js("return (Module.khAnalytics || []).map(function(e) { return e.key; })")

    def canvas(self):
        data = self.js("return Module.canvas.toDataURL('image/png')")
        return Image.open(io.BytesIO(base64.b64decode(data.split(",", 1)[1]))).convert("RGB")

    def collect_console(self):
        self.console += self.driver.get_log("browser")
        return self.console

    def errors(self):
        return [e for e in self.collect_console() if e["level"] == "SEVERE"]


class Display:
    """An Xvfb of our own for browsers that need a screen, started at first use."""

    process = None

    @classmethod
    def ensure(cls):
        if cls.process and cls.process.poll() is None:
            return
        # A display number no other server holds (a stale socket counts as held).
        number = next(n for n in range(90, 200) if not os.path.exists("/tmp/.X%d-lock" % n) and
                      not os.path.exists("/tmp/.X11-unix/X%d" % n))
        cls.process = subprocess.Popen(
            ["Xvfb", ":%d" % number, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.time() + 10
        while not os.path.exists("/tmp/.X11-unix/X%d" % number):
            if cls.process.poll() is not None or time.time() > end:
                raise AssertionError("Xvfb did not start on :%d" % number)
            time.sleep(0.05)
        os.environ["DISPLAY"] = ":%d" % number

    @classmethod
    def close(cls):
        if cls.process:
            cls.process.terminate()
            cls.process.wait()
            cls.process = None


class WebKitBrowser(Browser):
    """WebKit, the engine of every browser on an iPhone or iPad: Debian's MiniBrowser
    through WebKitWebDriver on an Xvfb screen, played with the mouse (the game takes the
    mouse and touch as one pointer). Its driver reads no console: the page keeps its own
    errors (khErrors)."""

    ENGINE = "webkit"
    MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"

    def __init__(self, profile):
        from selenium.webdriver.common.actions import interaction
        from selenium.webdriver.common.actions.action_builder import ActionBuilder
        from selenium.webdriver.common.actions.pointer_input import PointerInput
        self._actions = lambda: ActionBuilder(
            self.driver, mouse=PointerInput(interaction.POINTER_MOUSE, "finger"))
        Display.ensure()
        self.width, self.height, _ = PROFILES[profile]
        self.ratio = self.drawn = 1
        opts = webdriver.WebKitGTKOptions()
        opts.binary_location = self.MINIBROWSER
        opts.add_argument("--automation")
        self.driver = webdriver.WebKitGTK(executable_path="/usr/bin/WebKitWebDriver", options=opts)
        self.driver.set_window_size(self.width, self.height)
        self.console = []
        self.down = False

    def open(self, query="", stepped=True):
        Browser.open(self, query, stepped)
        # The window's frame takes its share: the page is what is left of it.
        self.width, self.height = self.js("return [innerWidth, innerHeight]")
        self.ratio = self.drawn = self.js("return devicePixelRatio")

    def reload(self):
        self.collect_console()
        Browser.reload(self)

    def touch(self, kind, x=None, y=None):
        if kind != "touchEnd":
            self.finger = (x, y)
        a = self._actions()
        if kind == "touchEnd":
            a.pointer_action.pointer_up()
        else:
            p = self.css(x, y)
            a.pointer_action.move_to_location(int(round(p["x"])), int(round(p["y"])))
            if kind == "touchStart":
                a.pointer_action.pointer_down()
        a.perform()

    def collect_console(self):
        try:
            self.console += [{"level": "SEVERE", "message": m}
                             for m in self.js("var e = window.khErrors || []; window.khErrors = []; return e;")]
        except Exception:  # noqa: BLE001  (a page gone away has nothing more to say)
            pass
        return self.console


def differing_share(a, b):
    diff = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v > PIXEL_TOLERANCE else 0)
    return diff.histogram()[255] / float(a.width * a.height)


def native_picture(width, height, ticks):
    out = tempfile.mkdtemp(prefix="kh-native-")
    try:
        path = os.path.join(out, "frame.png")
        subprocess.run([ARGS.native, "--headless", "--silent", "--size", "%dx%d" % (width, height),
                        "--ticks", str(ticks), "--screenshot", path, "--data-dir", os.path.join(out, "data")],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with Image.open(path) as picture:
            return picture.convert("RGB")
    finally:
        shutil.rmtree(out, ignore_errors=True)


# The buttons on the road into level 1, by their names in the art (the layout puts them
# elsewhere on each screen shape).
def level_packages():
    """The levels' package files of the built site."""
    return sorted(n for n in os.listdir(os.path.join(ARGS.site, "levels")) if n.endswith(".khpack"))


START_BUTTON = "startBtn"
# What the start screen does without, fetched once the game runs (web/package.py).
LATER_PACKAGE = "sounds.khpack"
LEVEL_1 = "level_1"
RATE_BUTTON = "rateBtn"


class FirefoxBrowser(Browser):
    """Firefox ESR, headless, through WebDriver BiDi (tests/web/bidi.py) at a phone's
    viewport and density, played with the mouse; console errors from BiDi's log."""

    ENGINE = "firefox"

    class Driver:
        """The few calls of Selenium's driver the cases make."""

        def __init__(self, ff):
            self.ff = ff

        def get(self, url):
            self.ff.send("browsingContext.navigate", {"context": self.ff.context, "url": url,
                                                      "wait": "complete"})

        def refresh(self):
            self.ff.send("browsingContext.reload", {"context": self.ff.context, "wait": "complete"})

        def execute_script(self, body, *args):
            return self.ff.call(body, *args)

        def quit(self):
            self.ff.quit()

    def __init__(self, profile):
        import bidi
        self.width, self.height, self.ratio = PROFILES[profile]
        self.drawn = drawing_ratio(self.ratio, self.width, self.height)
        ff = bidi.Firefox()
        self.driver = self.Driver(ff)
        ff.send("session.subscribe", {"events": ["log.entryAdded"]})
        ff.send("browsingContext.setViewport", {
            "context": ff.context, "viewport": {"width": self.width, "height": self.height},
            "devicePixelRatio": self.ratio})
        self.console = []

    def touch(self, kind, x=None, y=None):
        if kind != "touchEnd":
            self.finger = (x, y)
        steps = []
        if kind == "touchEnd":
            steps.append({"type": "pointerUp", "button": 0})
        else:
            p = self.css(x, y)
            steps.append({"type": "pointerMove", "x": int(round(p["x"])), "y": int(round(p["y"]))})
            if kind == "touchStart":
                steps.append({"type": "pointerDown", "button": 0})
        ff = self.driver.ff
        ff.send("input.performActions", {"context": ff.context, "actions": [{
            "type": "pointer", "id": "finger", "parameters": {"pointerType": "mouse"},
            "actions": steps}]})

    def collect_console(self):
        ff = self.driver.ff
        for e in ff.events:
            if e.get("method") == "log.entryAdded":
                p = e["params"]
                self.console.append({"level": "SEVERE" if p.get("level") == "error" else p.get("level"),
                                     "message": p.get("text")})
        ff.events = []
        return self.console


class GameByTouch:
    """The cases, run once per device size (subclasses set PROFILE)."""

    PROFILE = None

    BROWSER = Browser
    # The cases this engine runs (None: every case).
    ROAD = None

    def setUp(self):
        if self.ROAD is not None and self._testMethodName not in self.ROAD:
            self.skipTest("not on this engine's road")
        self.browser = self.BROWSER(self.PROFILE)

    def tearDown(self):
        try:
            errors = self.browser.errors()
            self.assertEqual(errors, [], "console errors: %s" % errors)
        finally:
            self.browser.close()

    def enter_level_1(self):
        b = self.browser
        b.wait_for(lambda: b.find(START_BUTTON).get("visible"), 300, "the start button")
        b.wait_ticks(30)
        b.tap_on(START_BUTTON)
        b.wait_for(lambda: b.find(LEVEL_1).get("visible"), 300, "the level select screen")
        b.wait_ticks(30)
        b.tap_on(LEVEL_1)
        b.wait_for(lambda: "QB207_heart_1/Init" in b.analytics(), 600, "level 1 starting")

    def pass_intro(self):
        b = self.browser
        b.wait_for(lambda: b.find("okBtn").get("visible"), 900, "the doctor's speech")
        b.wait_ticks(20)
        b.tap_on("okBtn")
        b.wait_for(lambda: b.find("tool1_1").get("visible"), 600, "the tool tray")
        # The guide hand leaves at the first press.
        b.tap(1, 1)
        b.wait_ticks(80)

    def test_start_screen_matches_the_native_renderer(self):
        b = self.browser
        ticks = 60
        b.open("dpi=96")
        b.wait_ticks(ticks)
        self.assertEqual(b.ticks(), ticks)
        web = b.canvas()
        self.assertEqual(web.size, (round(b.width * b.drawn), round(b.height * b.drawn)))
        native = native_picture(web.width, web.height, ticks)
        share = differing_share(web, native)
        sys.stderr.write("[%s: %.4f%% of the pixels differ] " % (self.PROFILE, share * 100))
        if share > DIFFERING_SHARE:
            web.save(os.path.join(tempfile.gettempdir(), "kh-web-%s.png" % self.PROFILE))
            native.save(os.path.join(tempfile.gettempdir(), "kh-native-%s.png" % self.PROFILE))
        self.assertLessEqual(share, DIFFERING_SHARE, "share of differing pixels")

    def test_taps_reach_level_select_and_level_1(self):
        b = self.browser
        b.open()
        b.wait_for(lambda: b.find(START_BUTTON).get("visible"), 300, "the start button")
        b.wait_ticks(30)
        start = b.canvas()
        self.assertFalse(b.find(LEVEL_1).get("visible"))
        b.tap_on(START_BUTTON)
        b.wait_for(lambda: b.find(LEVEL_1).get("visible"), 300, "the level select screen")
        b.wait_ticks(60)
        # The level select screen replaced the start screen.
        self.assertGreater(differing_share(start, b.canvas()), 0.3)
        self.assertNotIn("QB207_heart_1/Init", b.analytics())
        b.tap_on(LEVEL_1)
        b.wait_for(lambda: "QB207_heart_1/Init" in b.analytics(), 600, "level 1 starting")

    def test_a_carried_tool_cleans_its_spot(self):
        b = self.browser
        b.open()
        self.enter_level_1()
        self.pass_intro()
        spot = b.find("dirty1*")
        self.assertTrue(spot["found"])
        before = spot.get("frame")
        b.carry("tool1_1", spot["originX"], spot["originY"])
        b.wait_for(lambda: b.find("dirty1*").get("frame") != before, 300, "the spot changing")
        b.touch("touchEnd")
        b.wait_ticks(5)
        self.assertNotEqual(b.find("dirty1*").get("frame"), before)

    def test_a_stored_flag_survives_a_reload(self):
        b = self.browser
        b.open()
        key = "kh_web_test_flag"
        self.assertEqual(b.js("return Module.ccall('kh_web_read_data', 'string', ['string'], [arguments[0]])", key),
                         "null")
        ok = b.js("return Module.ccall('kh_web_write_data', 'number', ['string', 'string'], [arguments[0], arguments[1]])",
                  key, json.dumps({"saved": True, "level": 3}))
        self.assertEqual(ok, 1)
        # At once, before IndexedDB has finished: the write returned, so it must stay.
        b.reload()
        got = b.js("return Module.ccall('kh_web_read_data', 'string', ['string'], [arguments[0]])", key)
        self.assertEqual(json.loads(got), {"saved": True, "level": 3})
        # And once IndexedDB has it, from IndexedDB alone (the journal is gone then).
        b.until(lambda: not b.js("return Module.khStore.pending()"), 10, "IndexedDB to take the store")
        self.assertIsNone(b.js("return localStorage.getItem('kittyheart-journal')"))
        b.reload()
        got = b.js("return Module.ccall('kh_web_read_data', 'string', ['string'], [arguments[0]])", key)
        self.assertEqual(json.loads(got), {"saved": True, "level": 3})
        # A page that goes away before IndexedDB has taken a write: the journal has it.
        b.js("Module.FS.syncfs = function() {};")
        b.js("Module.ccall('kh_web_write_data', 'number', ['string', 'string'], [arguments[0], arguments[1]])",
             key, json.dumps({"saved": True, "level": 4}))
        self.assertIsNotNone(b.js("return localStorage.getItem('kittyheart-journal')"))
        b.reload()
        got = b.js("return Module.ccall('kh_web_read_data', 'string', ['string'], [arguments[0]])", key)
        self.assertEqual(json.loads(got), {"saved": True, "level": 4})

    def test_the_canvas_follows_a_turn_of_the_device(self):
        b = self.browser
        b.open()
        b.wait_for(lambda: b.find(START_BUTTON).get("visible"), 300, "the start button")
        b.wait_ticks(30)
        self.assertEqual(b.js("return [Module.canvas.width, Module.canvas.height]"),
                         [round(b.width * b.drawn), round(b.height * b.drawn)])
        upright = b.width / float(b.height)
        # Sideways, at a smaller density: the canvas takes the new size at once, and the
        # upright picture stands in its middle, not stretched.
        b.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": b.height, "height": b.width, "deviceScaleFactor": 2, "mobile": True})
        sideways = drawing_ratio(2, b.height, b.width, upright)
        b.wait_for(lambda: b.js("return Module.canvas.width") == round(b.height * sideways), 120,
                   "the new size")
        b.wait_ticks(2)
        cw, ch = b.js("return [Module.canvas.width, Module.canvas.height]")
        self.assertEqual(ch, round(b.width * sideways))
        x, y, w, h = b.js("return Module.khViewport")
        self.assertEqual((y, h), (0, ch))
        self.assertAlmostEqual(w / float(h), upright, delta=0.01)
        self.assertLessEqual(abs(x - (cw - w - x)), 1, "the picture in the middle")
        # The sides carry the picture's edge on: nothing black, nothing stretched.
        picture = b.canvas()
        for row in range(0, ch, ch // 8):
            self.assertEqual(picture.getpixel((0, row)), picture.getpixel((x, row)), row)
            self.assertEqual(picture.getpixel((cw - 1, row)), picture.getpixel((x + w - 1, row)), row)
        # A tap on a button still presses that button.
        b.refresh_viewport()
        b.tap_on(START_BUTTON)
        b.wait_for(lambda: b.find(LEVEL_1).get("visible"), 300, "the level select screen")

    def test_sound_starts_at_the_first_touch(self):
        b = self.browser
        b.open()
        b.wait_ticks(10)
        state = "return Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'"
        self.assertNotEqual(b.js(state), "none", "the game opened no audio")
        b.tap(10, 10)
        b.wait_for(lambda: b.js(state) == "running", 120, "the sound to run")

    def test_once_loaded_it_plays_offline(self):
        b = self.browser
        b.open()
        b.until(lambda: b.js("return !!(navigator.serviceWorker && navigator.serviceWorker.controller)") or
                b.js("return navigator.serviceWorker.ready.then(function() { return true; })"), 30,
                "the service worker")
        # The worker has cached every file once it is active.
        b.until(lambda: b.js("return caches.keys().then(function(k) { return k.length; })") > 0, 30,
                "the offline cache")
        with b.offline():
            b.reload()
            b.wait_ticks(30)
            b.wait_for(lambda: b.find(START_BUTTON).get("visible"), 300, "the start screen offline")

    def test_a_first_visit_downloads_each_file_once(self):
        b = self.browser
        serve.Handler.sent = 0
        serve.Handler.sent_by_path = {}
        b.open()
        # The worker comes after the first frame and has cached every file once active.
        b.until(lambda: b.js("return navigator.serviceWorker.getRegistration().then("
                             "function(r) { return !!(r && r.active); })"), 30, "the service worker")
        b.until(lambda: b.js("return caches.keys().then(function(k) { return k.length; })") > 0, 30,
                "the offline cache")
        # And the levels' packages once the page has been idle.
        b.until(lambda: b.js("return !!Module.khLevelsCached"), 60, "the levels cached")
        files = sorted(p for p in serve.Handler.sent_by_path
                       if p.endswith((".wasm", ".data", ".js", ".khpack")) and not p.endswith("sw.js"))
        self.assertIn("/kittyheart.wasm", files)
        self.assertEqual(len([p for p in files if p.startswith("/levels/")]), len(level_packages()))
        # Each file went over the wire once: twice its share would be a second download.
        on_disk = {}
        for path in files:
            with open(os.path.join(ARGS.site, path.lstrip("/")), "rb") as f:
                on_disk[path] = len(gzip.compress(f.read(), 6))
        for path in files:
            self.assertLess(serve.Handler.sent_by_path[path], 1.5 * on_disk[path], path)
        sys.stderr.write("[%d bytes sent for %d bytes of files] " % (
            serve.Handler.sent, sum(on_disk.values())))

    def test_the_start_screen_waits_only_for_its_own_files(self):
        b = self.browser
        serve.Handler.requests = []
        b.open()
        asked = list(serve.Handler.requests)
        self.assertIn("/kittyheart.data", asked)
        # The start screen's files hold no level's art: each level has a package.
        self.assertEqual(len(level_packages()), 4, level_packages())
        exists = "return Module.FS.analyzePath(arguments[0]).exists"
        self.assertFalse(b.js(exists, "/app/art/levels/heart_2.art.json"))
        # The worker, registered after the first frame, is the first to ask for a level.
        first_level = next((i for i, p in enumerate(asked) if p.startswith("/levels/")), None)
        if first_level is not None:
            self.assertIn("/sw.js", asked[:first_level], "a level's package before the first frame")
        # The level list brings them in while the child chooses, and level 1 plays.
        b.wait_for(lambda: b.find(START_BUTTON).get("visible"), 300, "the start button")
        b.wait_ticks(30)
        b.tap_on(START_BUTTON)
        b.wait_for(lambda: b.find(LEVEL_1).get("visible"), 300, "the level select screen")
        b.until(lambda: set("/levels/" + p for p in level_packages()) <= set(serve.Handler.requests), 30,
                "the levels' packages while on the list")
        b.wait_for(lambda: b.js(exists, "/app/art/levels/heart_2.art.json"), 300,
                   "level 2's library unpacked")
        b.wait_ticks(30)
        b.tap_on(LEVEL_1)
        b.wait_for(lambda: "QB207_heart_1/Init" in b.analytics(), 600, "level 1 starting")
        self.pass_intro()

    def held_start(self, b, query="step=1"):
        """Opens the page while the rest of the program cannot come: the first frame shows
        and the game holds still, whatever reaches the page."""
        serve.Handler.requests = []
        b.driver.get(SITE.url + "?" + query)
        b.until(lambda: b.js("return window.Module && Module.khFrames || 0") >= 1, 30, "the first frame")
        self.assertTrue(b.js("return !!Module.khHeld"),
                        "the game did not wait for the rest of the program: a function it called "
                        "before the first frame was not there (scripts/web-first-frame remakes "
                        "the list): %s" % b.js("return khErrors"))
        # What the start screen does without is not fetched before the game runs.
        self.assertNotIn("/" + LATER_PACKAGE, serve.Handler.requests)
        b.refresh_viewport()
        # Taps over the picture and a turn of the device reach nothing that is not there.
        for x, y in [(STAGE_W / 2, STAGE_H / 2), (STAGE_W / 2, STAGE_H * 0.75), (40, 40)]:
            b.touch("touchStart", x, y)
            b.touch("touchEnd")
        if b.ENGINE == "chromium":
            for w, h in [(b.height, b.width), (b.width, b.height)]:
                b.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": w, "height": h, "deviceScaleFactor": b.ratio, "mobile": True})
        time.sleep(0.3)  # the browser's own event and frame callbacks, in wall-clock time
        self.assertEqual(b.js("return khErrors"), [])
        self.assertIsNone(b.js("return Module.khMissingFunction === undefined ? null : Module.khMissingFunction"))
        self.assertEqual(b.js("return Module.khFrames"), 1, "the held game drew again")

    def test_the_start_screen_shows_before_the_rest_of_the_program(self):
        b = self.browser
        if not b.js("return true") or not os.path.exists(os.path.join(ARGS.site, "kittyheart.deferred.wasm")):
            self.skipTest("the program is not split")
        rest = "/kittyheart.deferred.wasm"
        serve.Handler.refused = {rest}
        try:
            self.held_start(b)
            # A returning player's page holds as well.
            self.held_start(b)
            # The rest comes once the server is back (the page tries again): the game goes
            # on from its first frame, and the taps while it waited were not kept.
            serve.Handler.refused = set()
            b.until_whole("the rest of the program once the server is back")
            b.refresh_viewport()
            b.wait_ticks(30)
            self.assertFalse(b.find(LEVEL_1).get("visible"), "a tap made while held came through")
            b.tap_on(START_BUTTON)
            b.wait_for(lambda: b.find(LEVEL_1).get("visible"), 300, "the level select screen")
            self.assertIsNone(b.js("return sessionStorage.getItem('kittyheart-whole')"))
        finally:
            serve.Handler.refused = set()
        b.console = [e for e in b.collect_console() if "503" not in e["message"]]
        if b.ENGINE != "chromium":
            return
        # In Chinese, run by the page's own clock, on a second device.
        Chinese = type("Chinese", (Browser,), {"LANGUAGE": "zh-CN"})
        other = Chinese("tablet" if self.PROFILE == "phone" else "phone")
        serve.Handler.refused = {rest}
        try:
            self.assertIn("zh", other.js("return navigator.language"))
            self.held_start(other, query="")
        finally:
            serve.Handler.refused = set()
            other.close()

    def test_a_function_called_before_the_rest_came_restarts_with_the_whole_program(self):
        b = self.browser
        if b.ENGINE != "chromium" or not os.path.exists(os.path.join(ARGS.site, "kittyheart.deferred.wasm")):
            self.skipTest("the program is not split")
        with open(os.path.join(ARGS.site, "kittyheart.deferred.names"), encoding="utf-8") as f:
            index, name = f.readline().rstrip("\n").split(":", 1)
        serve.Handler.refused = {"/kittyheart.deferred.wasm"}
        serve.Handler.requests = []
        try:
            b.driver.get(SITE.url + "?step=1")
            b.until(lambda: b.js("return window.Module && Module.khFrames || 0") >= 1, 30, "the first frame")
            # As the game would: through the table, where the missing function stands.
            with self.assertRaises(Exception):
                b.js("var t = Object.values(Module.asm).filter(function(x) {"
                     " return x instanceof WebAssembly.Table; })[0]; t.get(arguments[0])();", int(index))
            # Named in the errors, then the page starts again with the program whole.
            b.until(lambda: "/kittyheart.whole.wasm" in serve.Handler.requests, 30, "the whole program")
            b.until(lambda: b.js("return window.Module && Module.khFrames || 0") >= 1, 30,
                    "the first frame of the whole program")
            self.assertFalse(b.js("return !!Module.khHeld"))
            errors = [e["message"] for e in b.collect_console() if e["level"] == "SEVERE"]
            self.assertTrue(any(name in e for e in errors), errors)
            b.refresh_viewport()
            b.wait_ticks(30)
            b.tap_on(START_BUTTON)
            b.wait_for(lambda: b.find(LEVEL_1).get("visible"), 300, "the level select screen")
        finally:
            serve.Handler.refused = set()
        b.console = []

    def sound_ms(self, symbol):
        return self.browser.js("return Module.ccall('kh_web_sound_ms', 'number', ['string'], [arguments[0]])",
                               symbol)

    def test_the_interface_sounds_come_after_the_start_screen(self):
        b = self.browser
        if not os.path.exists(os.path.join(ARGS.site, LATER_PACKAGE)):
            self.skipTest("the interface sounds are in the start package")
        serve.Handler.refused = {"/" + LATER_PACKAGE}
        try:
            b.open()
            # The start screen's music is there from the start; a click is not, and is silent.
            self.assertGreater(self.sound_ms("ShellMusic_start"), 0)
            self.assertEqual(self.sound_ms("ClickSound1_C"), -1)
            b.wait_for(lambda: b.find(START_BUTTON).get("visible"), 300, "the start button")
            b.wait_ticks(30)
            b.tap_on(START_BUTTON)
            b.wait_for(lambda: b.find(LEVEL_1).get("visible"), 300, "the level select screen")
            self.assertEqual(b.js("return khErrors"), [])
            # The server back, the game's next try brings them, and they decode.
            serve.Handler.refused = set()
            b.until(lambda: b.js("return !!Module.khLaterFiles"), 30, "the interface sounds")
        finally:
            serve.Handler.refused = set()
        for symbol in ["ClickSound1_C", "ShellMusic_levels", "SnapshotSound_C", "ShellMusic_start"]:
            self.assertGreater(self.sound_ms(symbol), 0, symbol)
        b.console = [e for e in b.collect_console() if "503" not in e["message"]]
        if b.ENGINE != "chromium":
            return
        # Kept by the worker: an offline reload has them too (a new visitor, whose worker
        # could fetch them).
        b.close()
        self.browser = b = self.BROWSER(self.PROFILE)
        b.open()
        b.until(lambda: b.js("return !!Module.khLevelsCached"), 60, "the worker's cache")
        b.driver.execute_cdp_cmd("Network.enable", {})
        b.driver.execute_cdp_cmd("Network.clearBrowserCache", {})
        with b.offline():
            b.reload()
            b.until(lambda: b.js("return !!Module.khLaterFiles"), 30, "the interface sounds offline")
            self.assertGreater(self.sound_ms("ClickSound1_C"), 0)

    def test_every_level_opens_offline_once_the_worker_has_cached_them(self):
        b = self.browser
        b.open()
        # Only the worker fetched the levels: the stepped page never showed their list.
        b.until(lambda: b.js("return !!Module.khLevelsCached"), 60, "the levels cached")
        b.driver.execute_cdp_cmd("Network.enable", {})
        b.driver.execute_cdp_cmd("Network.clearBrowserCache", {})
        with b.offline():
            for level in range(1, 5):
                b.reload()
                b.wait_for(lambda: b.find(START_BUTTON).get("visible"), 300, "the start screen offline")
                b.wait_ticks(30)
                b.tap_on(START_BUTTON)
                button = "level_%d" % level
                b.wait_for(lambda: b.find(button).get("visible"), 300, "the level select screen")
                b.wait_ticks(30)
                b.tap_on(button)
                b.wait_for(lambda: "QB207_heart_%d/Init" % level in b.analytics(), 600,
                           "level %d starting offline" % level)

    def test_a_level_whose_package_cannot_come_shows_the_failure_picture(self):
        b = self.browser
        own = "/levels/QB207_heart_2.khpack"
        serve.Handler.refused = {own}
        try:
            b.open()
            b.wait_for(lambda: b.find(START_BUTTON).get("visible"), 300, "the start button")
            b.wait_ticks(30)
            b.tap_on(START_BUTTON)
            b.wait_for(lambda: b.find("level_2").get("visible"), 300, "the level select screen")
            b.wait_ticks(30)
            b.tap_on("level_2")
            failed = lambda: [l for l in b.js("return Module.khLog || []") if "QB207_heart_2" in l and
                              "did not load" in l]  # noqa: E731
            b.wait_for(failed, 600, "the failed load in the log")
            self.assertIn("503", failed()[0])
            self.assertNotIn("QB207_heart_2/Init", b.analytics())
            # The child's tap leaves the picture for the list; a second try, the server
            # back, opens the level.
            b.wait_ticks(30)
            b.tap(STAGE_W / 2, STAGE_H / 2)
            b.wait_for(lambda: b.find("level_2").get("visible"), 300, "the list again")
            serve.Handler.refused = set()
            b.wait_ticks(30)
            b.tap_on("level_2")
            b.wait_for(lambda: "QB207_heart_2/Init" in b.analytics(), 600, "level 2 starting")
        finally:
            serve.Handler.refused = set()
        b.console = [e for e in b.collect_console() if "503" not in e["message"]]

    def test_the_loading_heart_fills_by_the_bytes_on_a_slow_link(self):
        b = self.browser
        # A phone network: 4 Mbit/s down, 100 ms each way.
        b.driver.execute_cdp_cmd("Network.enable", {})
        b.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 100, "downloadThroughput": 4e6 / 8,
            "uploadThroughput": 1e6 / 8})
        b.driver.get(SITE.url + "?step=1")
        seen = []
        end = time.time() + 60
        while time.time() < end:
            state = b.js("return window.Module ? [Module.khLoaded || 0, Module.khFrames || 0, "
                         "document.getElementById('loading').getBoundingClientRect().height] : null")
            if state:
                seen.append(state)
                if state[1] >= 1:
                    break
            time.sleep(0.05)
        fills = [s[0] for s in seen]
        self.assertTrue(seen and seen[-1][1] >= 1, "no first frame on the slow link")
        self.assertEqual(fills, sorted(fills), "the heart never empties")
        self.assertTrue(any(0 < f < 1 for f in fills), "the heart fills step by step: %s" % fills)
        self.assertEqual(fills[-1], 1.0)
        self.assertGreater(max(s[2] for s in seen), 0, "the heart showed")
        self.assertEqual(b.js("return document.getElementById('loading').getBoundingClientRect().height"), 0,
                         "the heart goes with the first frame")
        self.assertEqual(b.js("return document.title"), "Kitty Heart Doctor")
        sys.stderr.write("[start screen after %.1f s on 4 Mbit/s, 100 ms] " % (
            b.js("return Module.khFirstFrameMs") / 1000.0))

    def test_no_link_opens_without_the_grown_up_gate(self):
        b = self.browser
        b.open()
        b.wait_for(lambda: b.find(RATE_BUTTON).get("visible"), 300, "the rating button")
        b.wait_ticks(30)
        links = lambda: b.js("return Module.khLinks || []")
        # Rating opens the store page: a child's tap meets the gate, and no link opens.
        b.tap_on(RATE_BUTTON)
        b.wait_for(lambda: b.find("key_ok").get("visible"), 120, "the grown-ups' gate")
        b.wait_ticks(30)
        self.assertEqual(links(), [])
        def asked():
            """The gate's number, read from its words as a grown-up reads it."""
            question = b.find("question")["text"]
            if "numbers " in question:
                words = question.split("numbers ", 1)[1].split(",")
                return [DIGIT_WORDS.index(w.strip()) for w in words]
            return [CHINESE_DIGITS.index(w) for w in question.split("\uff1a", 1)[1].split("\u3001")]

        def type_number(digits, opens=False):
            for d in digits:
                b.tap_on("key_%d" % d)
                b.wait_ticks(8)
            if not opens:
                b.tap_on("key_ok")
                return
            # The store page opens in a new tab, which may hide this one and so pause the
            # game: the release is the last thing waited for in ticks.
            ok = b.find("key_ok")
            b.touch("touchStart", ok["x"] + ok["width"] / 2, ok["y"] + ok["height"] / 2)
            b.wait_ticks(2)
            b.touch("touchEnd")
            b.step(2)

        # A child's guesses (two wrong numbers; a third would close the gate) open nothing.
        for _ in range(2):
            type_number([(d + 1) % 10 for d in asked()])
            b.wait_ticks(60)
        self.assertEqual(links(), [])
        # A grown-up reads the numbers in words and types them: the store page opens.
        type_number(asked(), opens=True)
        # In wall time: the game may be paused behind the new tab. A second link would come
        # from the same release.
        b.until(lambda: len(links()) > 0, 10, "the link")
        self.assertEqual(len(links()), 1)

    def settle(self, name):
        """Waits until `name` has kept its place for ten ticks (the tray has stopped)."""
        b = self.browser
        last = [None]

        def still():
            o = b.find(name)
            place = (round(o.get("x", 0), 1), round(o.get("y", 0), 1), o.get("visible"))
            if place == last[0] and o.get("visible") and b.touchable(name):
                return True
            last[0] = place
            b.wait_ticks(10)
            return False

        b.wait_for(still, 600, name + " at rest within reach")

    def treat(self, tool, name, hold=600, on_release=False):
        """Carries `tool` (once at rest) onto the spot `name` and holds it there until the
        spot is done or the tool has gone into its place, then lets go; `on_release`: the
        spot is done by letting go over it, after `hold` ticks."""
        b = self.browser
        self.settle(tool)
        spot = b.find(name)
        tool_at = b.find(tool)
        b.carry(tool, spot["originX"], spot["originY"])
        done = lambda: self.spot_done(name) or not b.find(tool).get("visible")  # noqa: E731
        if on_release:
            b.wait_ticks(hold)
        else:
            try:
                b.wait_for(done, hold, name + " done")
            except AssertionError as e:
                raise AssertionError("%s: %s carried from %s to %s, now %s; the spot %s" % (
                    e, tool, tool_at, (spot["originX"], spot["originY"]), b.find(tool), b.find(name)))
        b.touch("touchEnd")
        b.wait_for(done, 30, name + " done once let go")
        b.wait_ticks(30)

    def clean_spots_with(self, tool, prefix):
        """Carries `tool` onto every spot whose name starts with `prefix`, holding it
        there until the spot has played to its clean last frame."""
        b = self.browser
        for k in range(1, 10):
            name = "%s%d" % (prefix, k)
            spot = b.find(name)
            if not spot["found"]:
                self.assertGreater(k, 1, "no spot " + name)
                return
            b.wait_for(lambda: 0 <= b.find(tool).get("x", -1) < STAGE_W, 600, tool + " on the tray")
            self.treat(tool, name)

    def play_body_stage(self):
        """Level 1's body-cleaning stage by touch: the first tool held over its spot, the
        second tool's spots, the connection game won piece by piece, tools 3 to 6."""
        b = self.browser
        spot = b.find("dirty1*")
        b.carry("tool1_1", spot["originX"], spot["originY"])
        b.wait_for(lambda: b.find("dirty1*").get("frame") == spot.get("totalFrames") or
                   not b.find("tool1_1").get("visible"), 900, "the first spot clean")
        b.touch("touchEnd")
        b.wait_for(lambda: b.find("tool2").get("visible"), 600, "the second tool")
        self.clean_spots_with("tool2", "dirty2_")
        b.wait_for(lambda: 0 <= b.find("tool3Game").get("x", -1) < STAGE_W, 600,
                   "the connection game on the tray")
        self.settle("tool3Game")
        b.tap_on("tool3Game")
        b.wait_for(lambda: b.find("dirtyTool/tool1").get("visible"), 300, "the connection popup")
        b.wait_ticks(60)  # it grows in
        for k in (1, 2, 3):
            # A piece joins its place when it is let go over it.
            self.treat("dirtyTool/tool%d" % k, "dirtyTool/dirty%d_1" % k, hold=20, on_release=True)
        for n in (3, 4, 5, 6):
            self.clean_spots_with("tool%d" % n, "dirty%d_" % n)

    def play_heart_stage(self):
        """The heart stage by touch: tools 7 to 10 carried onto their spots, tool 11
        opening the spraying popup, whose two sprays are swept over every insect."""
        b = self.browser
        for tool, spots in [("tool7", ["dirty7_1", "dirty7_2"]), ("tool8", ["dirty8_1", "dirty8_2"]),
                            ("tool9_1", ["dirty9_1"]), ("tool10", ["dirty10_1"]),
                            ("tool11", ["dirty11_1"])]:
            for name in spots:
                b.wait_for(lambda: b.find(tool).get("visible") and
                           0 <= b.find(tool).get("x", -1) < STAGE_W, 600, tool + " on the tray")
                self.treat(tool, name)
                b.wait_ticks(30)
        b.wait_for(lambda: b.find("tools/tool1").get("visible"), 600, "the spraying popup")
        b.wait_ticks(60)
        for k in (1, 2):
            spray = "tools/tool%d" % k
            if b.find(spray + "/getfree_mc").get("visible"):
                b.tap_on(spray)  # the badge's gate takes the first tap
                b.wait_ticks(20)
            o = b.find(spray)
            b.touch("touchStart", o["x"] + o["width"] / 2, o["y"] + o["height"] / 2)
            b.wait_ticks(3)
            for n in range(1, 10):
                insect = "dirtys/dirty%d_%d" % (k, n)
                if not b.find(insect).get("found"):
                    break
                if self.spot_done(insect):
                    continue  # swept on the way to another
                b.move_onto(insect)
                # Held over it as a finger would, until the spray has done it.
                b.wait_for(lambda: self.spot_done(insect), 300, insect + " sprayed")
            b.touch("touchEnd")
            b.wait_ticks(40)

    def spot_done(self, name):
        o = self.browser.find(name)
        return not o.get("found") or not o.get("visible") or o.get("frame", 0) >= o.get("totalFrames", 0)

    def test_level_1_played_by_touch_to_its_end(self):
        b = self.browser
        b.open()
        self.enter_level_1()
        self.pass_intro()
        self.play_body_stage()
        b.wait_for(lambda: b.find("tool7").get("visible") and b.find("dirty7_1").get("visible"),
                   900, "the heart stage")
        self.play_heart_stage()
        # The doctor comes back to praise; her OK ends the level.
        b.wait_for(lambda: b.find("okBtn").get("visible"), 1200, "the closing speech")
        b.wait_ticks(20)
        b.tap_on("okBtn")
        b.wait_for(lambda: "QB207_heart_1/LEVEL_PRE_COMPLETE" in b.analytics(), 600,
                   "the level's end")
        b.wait_for(lambda: b.find("home_btn").get("visible") and b.find("replay_btn").get("visible"),
                   600, "the end panel")
        self.assertNotIn("QB207_heart_1/LEVEL_QUIT", b.analytics())


class Compression(unittest.TestCase):
    """The server sends a file's brotli or gzip copy to a browser that takes it, the file
    compressed here when there is no fresh copy, and the file as it is to one that takes
    neither; every answer decodes to the file's bytes."""

    CASES = [
        # (Accept-Encoding, copies beside the file, the coding sent)
        ("gzip, deflate, br, zstd", [".br", ".gz"], "br"),
        ("gzip, deflate", [".br", ".gz"], "gzip"),
        ("br;q=0, gzip", [".br", ".gz"], "gzip"),
        ("br", [".gz"], None),
        ("gzip, br", [], "gzip"),
        ("gzip, br", ["stale .br"], "gzip"),
        ("", [".br", ".gz"], None),
    ]

    def test_each_browser_gets_what_it_takes(self):
        import brotli
        import urllib.request
        root = tempfile.mkdtemp(prefix="kh-serve-")
        handler = lambda *a, **k: serve.Handler(*a, directory=root, **k)  # noqa: E731
        httpd = serve.Server(("127.0.0.1", 0), handler)
        threading.Thread(target=httpd.serve_forever, daemon=True).start()
        data = b"".join(b"frame %d of the game\n" % (i % 97) for i in range(20000))
        path = os.path.join(root, "kittyheart.wasm")
        try:
            for accept, copies, expected in self.CASES:
                with self.subTest(accept=accept, copies=copies):
                    for suffix in (".br", ".gz"):
                        if os.path.exists(path + suffix):
                            os.remove(path + suffix)
                    with open(path, "wb") as f:
                        f.write(data)
                    for copy in copies:
                        suffix = copy.split()[-1]
                        with open(path + suffix, "wb") as f:
                            f.write(brotli.compress(data) if suffix == ".br" else gzip.compress(data))
                        if copy.startswith("stale"):
                            os.utime(path + suffix, ns=(0, 0))
                    request = urllib.request.Request(
                        "http://127.0.0.1:%d/kittyheart.wasm" % httpd.server_address[1],
                        headers={"Accept-Encoding": accept} if accept else {"Accept-Encoding": "identity"})
                    with urllib.request.urlopen(request) as response:
                        body = response.read()
                        coding = response.headers.get("Content-Encoding")
                        self.assertEqual(response.headers.get("Content-Type"), "application/wasm")
                        self.assertEqual(int(response.headers.get("Content-Length")), len(body))
                    self.assertEqual(coding, expected)
                    decoded = {"br": brotli.decompress, "gzip": gzip.decompress}.get(coding, lambda b: b)(body)
                    self.assertEqual(decoded, data)
        finally:
            httpd.shutdown()
            httpd.server_close()
            import shutil
            shutil.rmtree(root, ignore_errors=True)


class Phone(GameByTouch, unittest.TestCase):
    PROFILE = "phone"


class Tablet(GameByTouch, unittest.TestCase):
    PROFILE = "tablet"


# What every other engine must do as Chromium does.
SMOKE_ROAD = {
    "test_start_screen_matches_the_native_renderer",
    "test_taps_reach_level_select_and_level_1",
    "test_a_carried_tool_cleans_its_spot",
    "test_a_stored_flag_survives_a_reload",
    "test_no_link_opens_without_the_grown_up_gate",
    "test_sound_starts_at_the_first_touch",
    "test_the_start_screen_waits_only_for_its_own_files",
    "test_the_start_screen_shows_before_the_rest_of_the_program",
    "test_the_interface_sounds_come_after_the_start_screen",
}


class Firefox(GameByTouch, unittest.TestCase):
    PROFILE = "phone"
    BROWSER = FirefoxBrowser
    # NOTE: a headless Firefox on a machine without a sound device never starts an
    # AudioContext (its resume() never settles), whatever the page does.
    ROAD = SMOKE_ROAD - {"test_sound_starts_at_the_first_touch"}


class WebKit(GameByTouch, unittest.TestCase):
    PROFILE = "phone"
    BROWSER = WebKitBrowser
    ROAD = SMOKE_ROAD


def main():
    global ARGS, SITE
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--native", required=True)
    ap.add_argument("--measure")
    ARGS, rest = ap.parse_known_args()
    ARGS.site = os.path.abspath(ARGS.site)
    SITE = Site(ARGS.site)
    try:
        if ARGS.measure:
            import measure
            measure.run(ARGS, SITE, Browser)
            return 0
        prog = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
        return 0 if prog.result.wasSuccessful() else 1
    finally:
        SITE.close()
        Display.close()


if __name__ == "__main__":
    sys.exit(main())
