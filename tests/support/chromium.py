#!/usr/bin/python3
"""One headless Chromium for the tests, driven through the DevTools protocol over a pipe (no
network port, no outside module).

  chromium.py steps STEPS.json OUT.json
      A visitor's steps (a JSON list) in one browser; OUT.json gets {"dumps", "texts", "urls",
      "evals", "errors"}.
  chromium.py lines STEPS.txt
      The same steps as JSON lines; each "dom", "eval" and failed step is printed as
      "=== <label> [<address>]", its text, and "=== end".
  chromium.py pictures LIST.json OUT.json
      Pictures of local pages: LIST.json is {"width", "height", "pages": [{"page", "png",
      "fresh"}]}; OUT.json gets {"pictures": [{"page", "png", "cached"}], "errors"}. A picture
      depends only on the page's bytes, the files it loaded, the window size and the browser, so
      pictures are kept in a cache keyed by those ($TW_PICTURE_CACHE, else the user's cache
      folder): a page drawn before is not drawn again unless "fresh" asks for it.

Steps: {"goto"|"go": url}, {"fill": css, "value": text} or {"fill": [css, text]},
{"select": css, "value": v}, {"check": css}, {"click": css} (waits for the page it leads to),
{"dump": name} (the page's HTML), {"dom": label} (the same, printed with the address),
{"text": name} (the visible text), {"eval": [label, js]}, {"shot": file.png} (the page's height,
at most 4000) or {"shot": [file.png, width, height]}, {"tab": n} (another tab of the same
browser: same cookies).
"""
import base64
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request


class Browser:
    """A headless Chromium of its own profile; calls and events of several tabs at once."""

    def __init__(self, width=1024, height=900):
        self.profile = tempfile.mkdtemp(prefix="tw-chromium-")
        to_r, to_w = os.pipe()
        from_r, from_w = os.pipe()
        # The browser reads its calls from fd 3 and writes its answers to fd 4.
        high = [os.dup(fd) for fd in (to_r, from_w)]
        for fd in (to_r, from_w):
            os.close(fd)

        def child():
            os.dup2(high[0], 3)
            os.dup2(high[1], 4)

        self.proc = subprocess.Popen(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--remote-debugging-pipe",
             "--user-data-dir=" + self.profile, "--window-size=%d,%d" % (width, height), "--no-first-run",
             "--hide-scrollbars", "--disable-background-networking", "--disable-extensions",
             "--disable-renderer-backgrounding", "--disable-background-timer-throttling",
             "--disable-backgrounding-occluded-windows", "--force-device-scale-factor=1", "about:blank"],
            preexec_fn=child, close_fds=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for fd in high:
            os.close(fd)
        self.out = os.fdopen(to_w, "wb", buffering=0)
        self.inp = os.fdopen(from_r, "rb", buffering=0)
        self.buffer = b""
        self.next_id = 0
        self.replies = {}
        self.events = {}  # session id (None: the browser's) -> events not yet taken

    # The protocol: every call has an id; answers and events arrive in any order.
    def send(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.out.write(json.dumps(message).encode() + b"\0")
        return self.next_id

    def pump(self, deadline):
        while b"\0" not in self.buffer:
            if time.time() > deadline:
                raise TimeoutError("the browser did not answer")
            chunk = self.inp.read(1 << 20)
            if not chunk:
                raise EOFError("the browser ended")
            self.buffer += chunk
        raw, self.buffer = self.buffer.split(b"\0", 1)
        message = json.loads(raw)
        if "id" in message:
            self.replies[message["id"]] = message
        else:
            self.events.setdefault(message.get("sessionId"), []).append(message)

    def answer(self, call_id, method, timeout=60):
        deadline = time.time() + timeout
        while call_id not in self.replies:
            self.pump(deadline)
        reply = self.replies.pop(call_id)
        if "error" in reply:
            raise RuntimeError(method + ": " + json.dumps(reply["error"]))
        return reply.get("result", {})

    def call(self, method, params=None, session=None, timeout=60):
        return self.answer(self.send(method, params, session), method, timeout)

    def take_event(self, session, name):
        queue = self.events.get(session, [])
        for i, event in enumerate(queue):
            if event.get("method") == name:
                del queue[: i + 1]
                return event
        return None

    def wait_event(self, session, name, timeout=60):
        deadline = time.time() + timeout
        while True:
            event = self.take_event(session, name)
            if event:
                return event
            self.pump(deadline)

    def new_tab(self, network=False):
        # A window of its own: a tab behind another is hidden, and a hidden page draws no frames.
        target = self.call("Target.createTarget", {"url": "about:blank", "newWindow": True})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.call("Page.enable", session=session)
        self.call("Runtime.enable", session=session)
        if network:
            self.call("Network.enable", session=session)
        return session

    def js(self, session, expression, timeout=60):
        r = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True},
                      session, timeout)
        if "exceptionDetails" in r:
            raise RuntimeError("script failed: " + json.dumps(r["exceptionDetails"])[:400])
        return r.get("result", {}).get("value")

    def capture(self, session, path, width, height):
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False}, session)
        shot = self.call("Page.captureScreenshot", {"format": "png"}, session)
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))

    def close(self):
        try:
            self.call("Browser.close", timeout=5)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except Exception:
            self.proc.kill()
        shutil.rmtree(self.profile, ignore_errors=True)


# A visitor's steps.
class Visitor:
    def __init__(self, browser, report):
        self.browser = browser
        self.report = report  # report(kind, label, address, value)
        self.tabs = []
        self.current = None

    def tab(self, n):
        while len(self.tabs) <= n:
            self.tabs.append(self.browser.new_tab())
        self.current = self.tabs[n]

    def js(self, expression):
        return self.browser.js(self.current, expression)

    def wait_loaded(self):
        # The old page carries a mark; the new one is loaded when it has none and is complete.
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

    @staticmethod
    def element(css):
        return "(function(){var e=document.querySelector(%s); if(!e) throw new Error('no element ' + %s); return e;})()" % (
            json.dumps(css), json.dumps(css))

    def step(self, step):
        if "tab" in step:
            self.tab(step["tab"])
        elif "goto" in step or "go" in step:
            self.js("window.__twOld = 1")
            self.browser.call("Page.navigate", {"url": step.get("goto", step.get("go"))}, self.current)
            self.wait_loaded()
        elif "fill" in step:
            css, value = step["fill"] if isinstance(step["fill"], list) else (step["fill"], step["value"])
            self.js("(function(e){e.focus(); e.value=%s; e.dispatchEvent(new Event('input',{bubbles:true}));"
                    "e.dispatchEvent(new Event('change',{bubbles:true}));})(%s)" % (json.dumps(value), self.element(css)))
        elif "select" in step:
            self.js("(function(e){e.value=%s; if(e.value!==%s) throw new Error('no option ' + %s);"
                    "e.dispatchEvent(new Event('change',{bubbles:true}));})(%s)" % (
                        json.dumps(step["value"]), json.dumps(step["value"]), json.dumps(step["value"]),
                        self.element(step["select"])))
        elif "check" in step:
            self.js("(function(e){if(!e.checked) e.click();})(%s)" % self.element(step["check"]))
        elif "click" in step:
            self.js("window.__twOld = 1")
            self.js("(function(e){e.click();})(%s)" % self.element(step["click"]))
            self.wait_loaded()
        elif "dump" in step or "dom" in step:
            label = step.get("dump", step.get("dom"))
            kind = "dump" if "dump" in step else "dom"
            self.report(kind, label, self.js("location.href"), self.js("document.documentElement.outerHTML"))
        elif "text" in step:
            self.report("text", step["text"], None, self.js("document.body ? document.body.innerText : ''"))
        elif "eval" in step:
            label, expression = step["eval"]
            self.report("eval", label, None, self.js(expression))
        elif "shot" in step:
            if isinstance(step["shot"], list):
                path, width, height = step["shot"]
            else:
                path, width = step["shot"], 1024
                height = min(int(self.js("Math.max(document.body ? document.body.scrollHeight : 0, 600)")), 4000)
            self.browser.capture(self.current, path, width, height)
            self.browser.call("Emulation.clearDeviceMetricsOverride", session=self.current)
        else:
            raise RuntimeError("unknown step")

    def run(self, steps):
        self.tab(0)
        for step in steps:
            try:
                self.step(step)
            except Exception as e:  # the step fails, the run goes on so the test sees every failure
                self.report("error", "%s: %s" % (json.dumps(step)[:200], e), None, None)


def run_steps(steps_file, out_file):
    steps = json.load(open(steps_file))
    result = {"dumps": {}, "texts": {}, "urls": {}, "evals": {}, "errors": []}

    def report(kind, label, address, value):
        if kind == "error":
            result["errors"].append(label)
        elif kind == "text":
            result["texts"][label] = value
        elif kind == "eval":
            result["evals"][label] = value
        else:
            result["dumps"][label] = value
            result["urls"][label] = address

    browser = Browser()
    try:
        Visitor(browser, report).run(steps)
    finally:
        browser.close()
    json.dump(result, open(out_file, "w"))


def run_lines(steps_file):
    steps = [json.loads(line) for line in open(steps_file) if line.strip()]

    def report(kind, label, address, value):
        if kind == "error":
            print("=== error %s\n=== end" % label, flush=True)
        elif kind == "eval":
            print("=== %s\n%s\n=== end" % (label, value), flush=True)
        else:
            print("=== %s %s\n%s\n=== end" % (label, address, value), flush=True)

    browser = Browser()
    try:
        Visitor(browser, report).run(steps)
    finally:
        browser.close()


# Pictures of pages, kept by content.
def browser_stamp():
    """What identifies the browser that draws: its program's path, size and time."""
    for path in ("/usr/lib/chromium/chromium", shutil.which("chromium") or ""):
        if path and os.path.exists(path):
            st = os.stat(os.path.realpath(path))
            return "%s %d %d" % (os.path.realpath(path), st.st_size, st.st_mtime_ns)
    return "chromium"


def picture_cache():
    folder = os.environ.get("TW_PICTURE_CACHE")
    if not folder:
        base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
        folder = os.path.join(base, "tradewyn-tests", "pictures")
    os.makedirs(folder, exist_ok=True)
    return folder


def file_digest(path):
    try:
        with open(path, "rb") as f:
            return hashlib.sha256(f.read()).hexdigest()
    except OSError:
        return None  # missing, or not a file: the page drew without it


def loaded_files(page, addresses):
    """The local files a page loaded, as (name, digest): names inside the page's folder relative to
    it, so that a page and its save beside it, in any folder, share their entries."""
    folder = os.path.dirname(os.path.abspath(page))
    files = set()
    for address in addresses:
        parts = urllib.parse.urlsplit(address)
        if parts.scheme != "file":
            continue
        path = urllib.request.url2pathname(parts.path)
        if os.path.abspath(path) == os.path.abspath(page):
            continue
        relative = os.path.relpath(path, folder)
        name = relative if not relative.startswith("..") else os.path.abspath(path)
        files.add((name, file_digest(path)))
    return sorted(files)


def files_unchanged(page, files):
    folder = os.path.dirname(os.path.abspath(page))
    return all(file_digest(name if os.path.isabs(name) else os.path.join(folder, name)) == digest
               for name, digest in files)


def page_key(page, width, height, stamp):
    h = hashlib.sha256()
    h.update(("%s\n%dx%d\n" % (stamp, width, height)).encode())
    with open(page, "rb") as f:
        h.update(f.read())
    return h.hexdigest()


def run_pictures(list_file, out_file):
    job = json.load(open(list_file))
    width, height = int(job.get("width", 1024)), int(job.get("height", 3000))
    cache = picture_cache()
    stamp = browser_stamp()
    result = {"pictures": [], "errors": []}
    to_draw = []
    for entry in job["pages"]:
        key = page_key(entry["page"], width, height, stamp)
        meta = os.path.join(cache, key + ".json")
        png = os.path.join(cache, key + ".png")
        if not entry.get("fresh") and os.path.exists(meta) and os.path.exists(png):
            try:
                if files_unchanged(entry["page"], json.load(open(meta))["files"]):
                    shutil.copyfile(png, entry["png"])
                    os.utime(meta)  # kept as recently used
                    result["pictures"].append({"page": entry["page"], "png": entry["png"], "cached": True})
                    continue
            except (OSError, ValueError, KeyError):
                pass
        to_draw.append((entry, key))
    if to_draw:
        draw(to_draw, width, height, cache, result, int(job.get("tabs", 4)))
    prune(cache)
    json.dump(result, open(out_file, "w"))


def draw(entries, width, height, cache, result, tab_count):
    """Draws the pages in a few windows at once. No call waits for its answer: each window goes
    through its steps (load, two frames, picture) as the browser answers, so that one window's
    picture is encoded while the others load or draw."""
    browser = Browser(width, height)
    try:
        tabs = [browser.new_tab(network=True) for _ in range(max(1, min(tab_count, len(entries))))]
        for session in tabs:
            browser.call("Emulation.setDeviceMetricsOverride",
                         {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False}, session)
            browser.call("Emulation.setScrollbarsHidden", {"hidden": True}, session)
        waiting = list(entries)
        busy = {}  # session -> the page being drawn there and its step
        while waiting or busy:
            for session in tabs:
                if session not in busy and waiting:
                    entry, key = waiting.pop(0)
                    browser.events.pop(session, None)
                    url = "file://" + urllib.request.pathname2url(os.path.abspath(entry["page"]))
                    busy[session] = {"entry": entry, "key": key, "addresses": [], "loaded": False,
                                     "step": "load", "calls": [browser.send("Page.navigate", {"url": url}, session)],
                                     "deadline": time.time() + 120}
            progressed = False
            for session in list(busy):
                job = busy[session]
                for event in browser.events.pop(session, []):
                    if event.get("method") == "Network.requestWillBeSent":
                        job["addresses"].append(event["params"]["request"]["url"])
                    elif event.get("method") == "Page.loadEventFired":
                        job["loaded"] = True
                try:
                    if advance(browser, session, job, width, height):
                        progressed = True
                        if job["step"] == "done":
                            keep(job["entry"], job["key"], job["addresses"], cache, result)
                except Exception as e:
                    progressed = True
                    job["step"] = "done"
                    result["errors"].append("%s: %s" % (job["entry"]["page"], e))
                if job["step"] == "done":
                    del busy[session]
                    continue
                if time.time() > job["deadline"]:
                    progressed = True
                    del busy[session]
                    result["errors"].append(job["entry"]["page"] + ": the page did not finish loading")
            if busy and not progressed:
                try:
                    browser.pump(time.time() + 120)
                except TimeoutError:
                    pass
    finally:
        browser.close()


def answers(browser, calls):
    """The results of the calls once all are answered (None before); raises on an error."""
    if any(c not in browser.replies for c in calls):
        return None
    results = []
    for c in calls:
        reply = browser.replies.pop(c)
        if "error" in reply:
            raise RuntimeError(json.dumps(reply["error"]))
        results.append(reply.get("result", {}))
    return results


def advance(browser, session, job, width, height):
    """Takes a window one step on if the browser has answered its last calls; True if it moved."""
    step = job["step"]
    if step == "load":
        if not job["loaded"] or answers(browser, job["calls"]) is None:
            return False
        # Two frames after the load, so that what the load event's handlers changed is drawn.
        job["calls"] = [browser.send("Runtime.evaluate", {
            "expression": "new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))",
            "returnByValue": True, "awaitPromise": True}, session)]
        job["step"] = "frames"
        return True
    if step == "frames":
        done = answers(browser, job["calls"])
        if done is None:
            return False
        if "exceptionDetails" in done[0]:
            raise RuntimeError("script failed: " + json.dumps(done[0]["exceptionDetails"])[:400])
        # Calls of one window are carried out in the order sent.
        job["calls"] = [browser.send("Emulation.setDeviceMetricsOverride",
                                     {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False},
                                     session),
                        browser.send("Page.captureScreenshot", {"format": "png"}, session)]
        job["step"] = "picture"
        return True
    if step == "picture":
        done = answers(browser, job["calls"])
        if done is None:
            return False
        with open(job["entry"]["png"], "wb") as f:
            f.write(base64.b64decode(done[1]["data"]))
        job["step"] = "done"
        return True
    return False


def keep(entry, key, addresses, cache, result):
    """Records a drawn picture, and keeps it in the cache unless a file it loaded changed."""
    files = loaded_files(entry["page"], addresses)
    if files_unchanged(entry["page"], files):
        shutil.copyfile(entry["png"], os.path.join(cache, key + ".png.tmp"))
        os.replace(os.path.join(cache, key + ".png.tmp"), os.path.join(cache, key + ".png"))
        with open(os.path.join(cache, key + ".json.tmp"), "w") as f:
            json.dump({"page": entry["page"], "files": files}, f)
        os.replace(os.path.join(cache, key + ".json.tmp"), os.path.join(cache, key + ".json"))
    result["pictures"].append({"page": entry["page"], "png": entry["png"], "cached": False})


def prune(cache, keep_days=30):
    """Pictures nobody asked for in a month go."""
    limit = time.time() - keep_days * 86400
    for name in os.listdir(cache):
        if name.endswith(".json"):
            meta = os.path.join(cache, name)
            try:
                if os.stat(meta).st_mtime < limit:
                    os.remove(meta)
                    os.remove(meta[:-5] + ".png")
            except OSError:
                pass


def main():
    mode = sys.argv[1] if len(sys.argv) > 1 else ""
    if mode == "steps" and len(sys.argv) == 4:
        run_steps(sys.argv[2], sys.argv[3])
    elif mode == "lines" and len(sys.argv) == 3:
        run_lines(sys.argv[2])
    elif mode == "pictures" and len(sys.argv) == 4:
        run_pictures(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
