"""WebDriver BiDi, the little the browser tests need, over one WebSocket: Debian has
Firefox ESR, which speaks it, but no geckodriver for Selenium's classic WebDriver.

    ff = Firefox()                      # a headless Firefox ESR on a profile of its own
    ff.send("browsingContext.navigate", {"context": ff.context, "url": url, "wait": "complete"})
    ff.call("return document.title")    # a function body, as Selenium's execute_script
    ff.quit()
"""

import itertools
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

import websocket

# Prefs of the test profile.
PREFS = {
    # A browser of its own: no first-run pages, no updates, no telemetry.
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "app.update.disabledForTesting": True,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "remote.prefs.recommended": True,
}

class BiDiError(Exception):
    pass


def local(value):
    """A Python value as the page's argument (a BiDi LocalValue)."""
    if value is None:
        return {"type": "null"}
    if isinstance(value, bool):
        return {"type": "boolean", "value": value}
    if isinstance(value, (int, float)):
        return {"type": "number", "value": value}
    if isinstance(value, str):
        return {"type": "string", "value": value}
    if isinstance(value, (list, tuple)):
        return {"type": "array", "value": [local(v) for v in value]}
    if isinstance(value, dict):
        return {"type": "object", "value": [[str(k), local(v)] for k, v in value.items()]}
    raise TypeError("cannot hand %r to the page" % (value,))

def remote(v):
    """A BiDi RemoteValue as a Python value (nodes, functions and such as None)."""
    t = v.get("type")
    if t in ("undefined", "null"):
        return None
    if t == "number":
        x = v["value"]
        special = {"NaN": float("nan"), "-0": -0.0, "Infinity": float("inf"),
                   "-Infinity": float("-inf")}
        return special.get(x, x) if isinstance(x, str) else x
    if t in ("string", "boolean"):
        return v["value"]
    if t == "bigint":
        return int(v["value"])
    if t in ("array", "set"):
        return [remote(e) for e in v.get("value", [])]
    if t in ("object", "map"):
        return {(k if isinstance(k, str) else remote(k)): remote(e) for k, e in v.get("value", [])}
    return None

class Firefox:
    """One headless Firefox and its BiDi session; events that arrive while waiting for
    an answer are kept in `events`."""

    def __init__(self, binary="/usr/bin/firefox-esr"):
        self.profile = tempfile.mkdtemp(prefix="kh-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for k, v in PREFS.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(k), json.dumps(v)))
        self.process = subprocess.Popen(
            [binary, "--headless", "--no-remote", "--profile", self.profile, "--remote-debugging-port", "0"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        url = None
        end = time.time() + 60
        while time.time() < end:
            line = self.process.stderr.readline()
            if not line:
                break
            m = re.search(r"WebDriver BiDi listening on (ws://\S+)", line)
            if m:
                url = m.group(1)
                break
        if not url:
            self.process.kill()
            raise BiDiError("Firefox did not open its WebDriver BiDi port")
        # The rest of its talk is drained, so that a full pipe never blocks it.
        threading.Thread(target=lambda: [None for _ in self.process.stderr], daemon=True).start()
        self.ws = websocket.create_connection(url.rstrip("/") + "/session", timeout=120, suppress_origin=True)
        self.ids = itertools.count(1)
        self.events = []
        self.send("session.new", {"capabilities": {}})
        self.context = self.send("browsingContext.getTree", {})["contexts"][0]["context"]

    def send(self, method, params):
        mid = next(self.ids)
        self.ws.send(json.dumps({"id": mid, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == mid:
                if msg.get("type") == "error":
                    raise BiDiError("%s: %s %s" % (method, msg.get("error"), msg.get("message")))
                return msg.get("result", {})
            if msg.get("type") == "event":
                self.events.append(msg)

    def call(self, body, *args):
        """Runs a function body in the page (promises awaited); its answer."""
        r = self.send("script.callFunction", {
            "functionDeclaration": "function() {\n" + body + "\n}",
            "arguments": [local(a) for a in args], "target": {"context": self.context},
            "awaitPromise": True, "resultOwnership": "none"})
        if r.get("type") == "exception":
            raise BiDiError("the page threw: %s" % r["exceptionDetails"].get("text"))
        return remote(r["result"])

    def quit(self):
        try:
            self.ws.close()
        finally:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
            shutil.rmtree(self.profile, ignore_errors=True)
