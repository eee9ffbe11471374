#!/usr/bin/python3
# Drives headless Chromium through the DevTools protocol over a pipe (no network port, no extra
# package): a visitor's clicks and form fills, read from a JSON list of steps.
#   browser.py STEPS.json OUT.json
# Steps: {"goto": url}, {"fill": css, "value": text}, {"select": css, "value": v},
# {"check": css}, {"click": css} (waits for the page it leads to), {"dump": name} (the page's
# HTML), {"text": name} (the page's visible text), {"shot": file.png}, {"tab": n} (a second
# tab of the same browser: same cookies).
import base64, json, os, shutil, subprocess, sys, tempfile, time

class Browser:
    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="tw-chromium-")
        to_r, to_w = os.pipe()
        from_r, from_w = os.pipe()
        hi = [os.dup(fd) for fd in (to_r, from_w)]
        for fd in (to_r, from_w):
            os.close(fd)
        def child():
            os.dup2(hi[0], 3)
            os.dup2(hi[1], 4)
        self.proc = subprocess.Popen(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--remote-debugging-pipe",
             "--user-data-dir=" + self.profile, "--window-size=1024,900", "--no-first-run",
             "--disable-background-networking", "--disable-extensions", "about:blank"],
            preexec_fn=child, close_fds=False,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for fd in hi:
            os.close(fd)
        self.out = os.fdopen(to_w, "wb", buffering=0)
        self.inp = os.fdopen(from_r, "rb", buffering=0)
        self.buf = b""
        self.next_id = 0
        self.sessions = []
        self.current = None

    def send(self, method, params=None, session=None, timeout=60):
        self.next_id += 1
        msg = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        self.out.write(json.dumps(msg).encode() + b"\0")
        end = time.time() + timeout
        while time.time() < end:
            while b"\0" not in self.buf:
                chunk = self.inp.read(65536)
                if not chunk:
                    raise RuntimeError("chromium went away")
                self.buf += chunk
            raw, self.buf = self.buf.split(b"\0", 1)
            reply = json.loads(raw)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(method + ": " + json.dumps(reply["error"]))
                return reply.get("result", {})
        raise RuntimeError(method + ": no answer")

    def tab(self, n):
        while len(self.sessions) <= n:
            target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
            session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
            self.send("Page.enable", session=session)
            self.send("Runtime.enable", session=session)
            self.sessions.append(session)
        self.current = self.sessions[n]

    def js(self, expression):
        r = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True},
                      session=self.current)
        if "exceptionDetails" in r:
            raise RuntimeError("script failed: " + json.dumps(r["exceptionDetails"])[:400])
        return r.get("result", {}).get("value")

    def wait_loaded(self, marker_gone=False):
        end = time.time() + 60
        while time.time() < end:
            try:
                state = self.js("(window.__twOld ? 'old' : document.readyState)")
            except RuntimeError:
                state = "navigating"
            if state == "complete":
                return
            time.sleep(0.05)
        raise RuntimeError("the page did not load")

    def element(self, css):
        return "(function(){var e=document.querySelector(%s); if(!e) throw new Error('no element ' + %s); return e;})()" % (
            json.dumps(css), json.dumps(css))

    def run(self, steps):
        result = {"dumps": {}, "texts": {}, "errors": []}
        self.tab(0)
        for step in steps:
            try:
                if "tab" in step:
                    self.tab(step["tab"])
                elif "goto" in step:
                    self.js("window.__twOld = 1")
                    self.send("Page.navigate", {"url": step["goto"]}, session=self.current)
                    self.wait_loaded()
                elif "fill" in step:
                    self.js("(function(e){e.focus(); e.value=%s; e.dispatchEvent(new Event('input',{bubbles:true}));"
                            "e.dispatchEvent(new Event('change',{bubbles:true}));})(%s)" % (json.dumps(step["value"]),
                                                                                        self.element(step["fill"])))
                elif "select" in step:
                    self.js("(function(e){e.value=%s; if(e.value!==%s) throw new Error('no option %s');"
                            "e.dispatchEvent(new Event('change',{bubbles:true}));})(%s)" % (
                                json.dumps(step["value"]), json.dumps(step["value"]), step["value"],
                                self.element(step["select"])))
                elif "check" in step:
                    self.js("(function(e){if(!e.checked) e.click();})(%s)" % self.element(step["check"]))
                elif "click" in step:
                    self.js("window.__twOld = 1")
                    self.js("(function(e){e.click();})(%s)" % self.element(step["click"]))
                    self.wait_loaded()
                elif "dump" in step:
                    result["dumps"][step["dump"]] = self.js("document.documentElement.outerHTML")
                elif "text" in step:
                    result["texts"][step["text"]] = self.js("document.body ? document.body.innerText : ''")
                elif "shot" in step:
                    height = self.js("Math.max(document.body ? document.body.scrollHeight : 0, 600)")
                    self.send("Emulation.setDeviceMetricsOverride",
                              {"width": 1024, "height": min(int(height), 4000), "deviceScaleFactor": 1, "mobile": False},
                              session=self.current)
                    shot = self.send("Page.captureScreenshot", {"format": "png"}, session=self.current)
                    with open(step["shot"], "wb") as f:
                        f.write(base64.b64decode(shot["data"]))
                    self.send("Emulation.clearDeviceMetricsOverride", session=self.current)
            except Exception as e:  # the step fails, the run goes on so the test sees every failure
                result["errors"].append("%s: %s" % (json.dumps(step)[:200], e))
        return result

    def close(self):
        try:
            self.send("Browser.close", timeout=5)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except Exception:
            self.proc.kill()
        shutil.rmtree(self.profile, ignore_errors=True)

def main():
    steps = json.load(open(sys.argv[1]))
    browser = Browser()
    try:
        result = browser.run(steps)
    finally:
        browser.close()
    json.dump(result, open(sys.argv[2], "w"))

if __name__ == "__main__":
    main()
