#!/usr/bin/python3
"""Drives headless Chromium through the DevTools protocol over a pipe (no outside modules):
reads steps as JSON lines from the file given, runs them in one browser tab (so cookies carry
from page to page, as for a visitor) and prints, per "dom" or "eval" step, "=== <label> <address>", the page (or value) and "=== end".

Steps: {"go": url} | {"fill": [css, text]} | {"click": css} (waits for the page it loads) |
{"dom": label} | {"eval": [label, js]} | {"shot": [path, width, height]}
"""
import base64
import json
import os
import subprocess
import sys
import tempfile
import time


class Browser:
    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="cdp-")
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        # The browser reads fd 3 and writes fd 4.
        def child_fds():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)
        self.proc = subprocess.Popen(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--remote-debugging-pipe",
             "--no-first-run", "--user-data-dir=" + self.profile, "about:blank"],
            pass_fds=(3, 4), preexec_fn=child_fds, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.call("Page.enable", {}, self.session)
        self.call("Runtime.enable", {}, self.session)

    def read_message(self, deadline):
        while b"\0" not in self.buffer:
            if time.time() > deadline:
                raise TimeoutError("the browser did not answer")
            chunk = os.read(self.from_browser, 65536)
            if not chunk:
                raise EOFError("the browser ended")
            self.buffer += chunk
        raw, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(raw)

    def call(self, method, params, session=None, timeout=60):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.time() + timeout
        while True:
            m = self.read_message(deadline)
            if m.get("id") == self.next_id:
                if "error" in m:
                    raise RuntimeError(method + ": " + json.dumps(m["error"]))
                return m.get("result", {})
            self.events.append(m)

    def wait_event(self, name, timeout=60):
        deadline = time.time() + timeout
        while True:
            for i, e in enumerate(self.events):
                if e.get("method") == name:
                    del self.events[: i + 1]
                    return e
            self.events.append(self.read_message(deadline))

    def evaluate(self, js):
        r = self.call("Runtime.evaluate", {"expression": js, "returnByValue": True}, self.session)
        return r.get("result", {}).get("value")

    def close(self):
        try:
            self.call("Browser.close", {}, None, timeout=10)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except Exception:
            self.proc.kill()


def main():
    steps = [json.loads(line) for line in open(sys.argv[1]) if line.strip()]
    b = Browser()
    try:
        for step in steps:
            if "go" in step:
                b.events.clear()
                b.call("Page.navigate", {"url": step["go"]}, b.session)
                b.wait_event("Page.loadEventFired")
            elif "fill" in step:
                css, text = step["fill"]
                ok = b.evaluate("(function(){var e=document.querySelector(%s); if(!e) return false; e.value=%s; return true;})()"
                                % (json.dumps(css), json.dumps(text)))
                if not ok:
                    print("=== error no field " + css + "\n=== end", flush=True)
            elif "click" in step:
                b.events.clear()
                ok = b.evaluate("(function(){var e=document.querySelector(%s); if(!e) return false; e.click(); return true;})()"
                                % json.dumps(step["click"]))
                if not ok:
                    print("=== error nothing to click at " + step["click"] + "\n=== end", flush=True)
                    continue
                b.wait_event("Page.loadEventFired")
            elif "dom" in step:
                html = b.evaluate("document.documentElement.outerHTML")
                url = b.evaluate("location.href")
                print("=== %s %s\n%s\n=== end" % (step["dom"], url, html), flush=True)
            elif "eval" in step:
                label, js = step["eval"]
                print("=== %s\n%s\n=== end" % (label, b.evaluate(js)), flush=True)
            elif "shot" in step:
                path, width, height = step["shot"]
                b.call("Emulation.setDeviceMetricsOverride",
                       {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False}, b.session)
                shot = b.call("Page.captureScreenshot", {"format": "png"}, b.session)
                with open(path, "wb") as f:
                    f.write(base64.b64decode(shot["data"]))
    finally:
        b.close()


if __name__ == "__main__":
    main()
