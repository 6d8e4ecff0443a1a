"""Figures of the browser build, on the real game in headless Chromium.

Run through browser_test.py --measure FILE: transfer size (gzip, as the server sends it:
the start screen's files, then the levels' packages), the bytes the server sent for a
first visit (page, worker and its cache of every level) and the time to
the start screen from a cold cache on a phone network (4 Mbit/s, 100 ms, DevTools'
throttling), the first frame on loopback in every engine, frame times while a tool is
carried (requestAnimationFrame timestamps) on the phone, the tablet and the phone with
its CPU slowed 4x and 6x, WebAssembly memory after three replays of level 1.
"""

import gzip
import json
import os
import statistics
import time

OFFLINE = ["index.html", "manifest.webmanifest", "kittyheart.js", "kittyheart.wasm",
           "kittyheart-data.js", "kittyheart.data", "sw.js", "host-config.json"]
# Fetched after the start screen's first frame: the rest of the program, when it is split.
AFTER_FIRST_FRAME = ["kittyheart.deferred.wasm"]


def transfer(site):
    sizes = {}
    for name in OFFLINE:
        with open(os.path.join(site, name), "rb") as f:
            raw = f.read()
        sizes[name] = {"bytes": len(raw), "gzip": len(gzip.compress(raw, 6))}
    total = sum(v["gzip"] for v in sizes.values())
    after = {}
    for name in AFTER_FIRST_FRAME:
        path = os.path.join(site, name)
        if os.path.exists(path):
            with open(path, "rb") as f:
                raw = f.read()
            after[name] = {"bytes": len(raw), "gzip": len(gzip.compress(raw, 6))}
    # The levels' packages, fetched after the start screen.
    levels = {}
    for name in sorted(os.listdir(os.path.join(site, "levels"))):
        if not name.endswith(".khpack"):
            continue  # the compressed copies beside each package are the same bytes
        with open(os.path.join(site, "levels", name), "rb") as f:
            raw = f.read()
        levels[name] = {"bytes": len(raw), "gzip": len(gzip.compress(raw, 6))}
    return {"files": sizes, "afterFirstFrame": after, "startGzipTotal": total, "rawTotal": sum(v["bytes"] for v in sizes.values()),
            "levels": levels, "levelsGzipTotal": sum(v["gzip"] for v in levels.values()),
            "gzipTotal": total + sum(v["gzip"] for v in after.values()) + sum(v["gzip"] for v in levels.values()),
            "brotliStart": brotli_sizes(site, OFFLINE)}


def brotli_sizes(site, names):
    """The brotli copies the server sends a browser that takes them (web/compress.py)."""
    sizes = {}
    for name in names:
        path = os.path.join(site, name + ".br")
        if os.path.exists(path):
            sizes[name] = os.path.getsize(path)
    return {"files": sizes, "total": sum(sizes.values())}


def first_frame(Browser, runs=3):
    times = []
    for _ in range(runs):
        b = Browser("phone")  # a new profile: nothing cached, no service worker
        try:
            b.open(stepped=False)
            times.append(b.js("return Module.khFirstFrameMs"))
        finally:
            b.close()
    return {"runsMs": times, "medianMs": statistics.median(times)}


def first_visit(Browser, serve, site_url):
    """A new profile on a phone network: bytes sent until the worker has cached every
    file, and the time to the start screen."""
    b = Browser("phone")
    try:
        b.driver.execute_cdp_cmd("Network.enable", {})
        b.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 100, "downloadThroughput": 4e6 / 8,
            "uploadThroughput": 1e6 / 8})
        serve.Handler.sent = 0
        b.driver.get(site_url)
        end = time.time() + 60
        while time.time() < end and not b.js("return window.Module && Module.khFrames || 0"):
            time.sleep(0.05)
        start_ms = b.js("return Module.khFirstFrameMs")
        started = serve.Handler.sent
        # The rest of the program, when it comes in a later module: the game moves from then.
        end = time.time() + 60
        while time.time() < end and b.js("return !!Module.khHeld"):
            time.sleep(0.05)
        whole_ms = b.js("return Module.khWholeMs || Module.khFirstFrameMs")
        end = time.time() + 120
        while time.time() < end and not b.js("return !!Module.khLevelsCached"):
            time.sleep(0.2)
        time.sleep(1)
        return {"startScreenMs": start_ms, "bytesSentToStartScreen": started, "wholeProgramMs": whole_ms,
                "bytesSent": serve.Handler.sent,
                "levelsCached": b.js("return !!Module.khLevelsCached")}
    finally:
        b.close()


def late_share(deltas, interval=1000.0 / 60):
    """The share of frames that took longer than one and a half display intervals."""
    return sum(1 for d in deltas if d > interval * 1.5) / float(len(deltas)) if deltas else 0


def carrying(Browser, case, profile="phone", cpu=1, warm=12.0):
    b = Browser(profile)
    try:
        if cpu > 1:
            b.driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": cpu})
        case.browser = b
        b.open(stepped=False)
        case.enter_level_1()
        case.pass_intro()
        tool = b.find("tool1_1")
        spot = b.find("dirty1*")
        gx, gy = tool["x"] + tool["width"] / 2, tool["y"] + tool["height"] / 2
        b.touch("touchStart", gx, gy)
        b.wait_ticks(2)
        i = 0

        def carry(seconds):
            nonlocal i
            start = time.time()
            while time.time() - start < seconds:
                x = gx + (spot["originX"] - gx) * ((i % 60) / 60.0)
                y = gy + (spot["originY"] - gy - 60) * ((i % 60) / 60.0)
                b.touch("touchMove", x, y)
                i += 1

        # A slowed device first settles the density it draws at (reel::DrawingDensity).
        if cpu > 1:
            carry(warm)
        b.js("""window.__raf = []; window.__rafRun = true;
                (function f(t) { __raf.push(t); if (__rafRun) requestAnimationFrame(f); })(performance.now());
                window.__frames0 = Module.khFrames;""")
        # Three seconds of carrying the tool around the room, one move per tick.
        carry(3.0)
        b.js("window.__rafRun = false;")
        stamps = b.js("return window.__raf")
        presented = b.js("return Module.khFrames - window.__frames0")
        b.touch("touchEnd")
        deltas = [b2 - a for a, b2 in zip(stamps, stamps[1:])]
        deltas.sort()
        return {"profile": profile, "cpuSlowdown": cpu, "lateShare": late_share(deltas),
                "canvas": b.js("return [Module.canvas.width, Module.canvas.height]"),
                "drawingRatio": b.js("return Module.khDrawingRatio"),
                "wasmBytes": b.js("return Module.HEAPU8.length"),
                "frames": len(deltas), "meanMs": statistics.mean(deltas),
                "p95Ms": deltas[int(len(deltas) * 0.95)], "maxMs": deltas[-1],
                "fps": 1000.0 / statistics.mean(deltas), "presentedFrames": presented,
                "moves": i}
    finally:
        b.close()


def replays(Browser, case, rounds=3):
    b = Browser("phone")
    try:
        case.browser = b
        b.open()
        memory = []
        for r in range(rounds):
            case.enter_level_1()
            b.wait_ticks(120)
            # The level's home button has no name in the art: the button-sized object in
            # the top right corner of the level.
            objects = json.loads(b.js("return Module.ccall('kh_web_objects', 'string', [], [])"))
            corner = [o for o in objects if o["visible"] and o["x"] > 250 and o["y"] < 80 and
                      30 < o["width"] < 90 and 20 < o["height"] < 90]
            if not corner:
                raise AssertionError("no home button in level 1")
            home = corner[0]
            b.tap(home["x"] + home["width"] / 2, home["y"] + home["height"] / 2)
            b.wait_for(lambda: b.find("level_1").get("visible"), 900, "the level select screen")
            b.wait_ticks(60)
            memory.append({
                "round": r + 1,
                "wasmBytes": b.js("return Module.HEAPU8.length"),
                "jsHeapBytes": b.js("return performance.memory ? performance.memory.usedJSHeapSize : 0"),
            })
            # Back to the start screen's road: the level select is where the next round starts.
            b.js("Module.khAnalytics = []")
            b.tap_on("AssetshomeBtn")
            b.wait_ticks(60)
        return memory
    finally:
        b.close()


def run(args, site, Browser):
    import browser_test

    # Run as the main program, the tests' module is a second copy: it needs the site too.
    browser_test.SITE, browser_test.ARGS = site, args

    class Case(browser_test.GameByTouch):
        PROFILE = "phone"

    case = Case()
    figures = {"transfer": transfer(args.site)}
    figures["firstVisit"] = first_visit(Browser, browser_test.serve, site.url)
    figures["firstFrame"] = first_frame(Browser)
    for name, engine in [("webkit", browser_test.WebKitBrowser), ("firefox", browser_test.FirefoxBrowser)]:
        try:
            figures["firstFrame_" + name] = first_frame(engine)
        except Exception as e:  # noqa: BLE001  (an engine that cannot start gives no figure)
            figures["firstFrame_" + name] = {"error": str(e)}
    # The other engines' screen is not needed after their first frames.
    browser_test.Display.close()
    figures["carrying"] = [carrying(Browser, case, p, c)
                           for p, c in [("phone", 1), ("tablet", 1), ("phone", 4), ("phone", 6)]]
    try:
        figures["replays"] = replays(Browser, case)
    except AssertionError as e:
        figures["replays"] = {"error": str(e)}
    with open(args.measure, "w") as f:
        json.dump(figures, f, indent=2)
    print(json.dumps(figures, indent=2))
