#!/usr/bin/env python3
"""Opens a review page in headless Chromium, as an operator's browser would,
and checks that it loads without an error, asks for nothing outside its
folder, and shows every row and every picture; then takes a screenshot.

    browser_check.py INDEX.html SCREENSHOT.png --rows N

Exit status: 0 when the page is sound, 1 with the faults on standard error,
77 when Chromium is not installed. Chromium is driven over its DevTools pipe
(file descriptors 3 and 4): no port is opened and nothing is fetched."""
import argparse
import base64
import fcntl
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

TIMEOUT = 90  # seconds for the whole check

FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--remote-debugging-pipe", "--hide-scrollbars",
]


class Browser:
    def __init__(self, executable, profile):
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()

        def wire():  # in the child: the pipe ends where Chromium expects them
            # Out of the way first: either end may itself be 3 or 4.
            reading = fcntl.fcntl(to_browser_r, fcntl.F_DUPFD, 10)
            writing = fcntl.fcntl(from_browser_w, fcntl.F_DUPFD, 10)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        self._log = open(os.path.join(profile, "chromium.log"), "wb")
        self.process = subprocess.Popen(
            [executable, *FLAGS, "--user-data-dir=" + profile, "about:blank"],
            stdin=subprocess.DEVNULL, stdout=self._log, stderr=self._log,
            preexec_fn=wire, close_fds=False)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._buffer = b""
        self._next_id = 0
        self.events = []
        self.deadline = time.monotonic() + TIMEOUT

    def close(self):
        self.process.kill()
        self.process.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)
        self._log.close()

    def _message(self):
        while b"\0" not in self._buffer:
            left = self.deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("Chromium did not answer in time")
            ready, _, _ = select.select([self._from_browser], [], [], left)
            if not ready:
                continue
            chunk = os.read(self._from_browser, 1 << 20)
            if not chunk:
                raise RuntimeError("Chromium closed its pipe (see chromium.log)")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def send(self, method, params=None, session=None):
        self._next_id += 1
        command = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            command["sessionId"] = session
        os.write(self._to_browser, json.dumps(command).encode() + b"\0")
        while True:
            message = self._message()
            if message.get("id") == self._next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self.events.append(message)

    def wait_for(self, method):
        for event in self.events:
            if event.get("method") == method:
                return event
        while True:
            message = self._message()
            self.events.append(message)
            if message.get("method") == method:
                return message


# Run in the page by the driver (the page itself has no script): what it
# shows, and whether every picture it shows or links to decodes.
INSPECT = """(async () => {
  const rows = [...document.querySelectorAll('tbody tr')];
  const shown = [...document.images].map(i => ({src: i.getAttribute('src'),
      complete: i.complete, width: i.naturalWidth, height: i.naturalHeight}));
  const linked = [...new Set([...document.querySelectorAll('a[href]')]
      .map(a => a.getAttribute('href')))];
  const decoded = await Promise.all(linked.map(href => new Promise(done => {
    const image = new Image();
    image.onload = () => done({href, width: image.naturalWidth});
    image.onerror = () => done({href, width: 0});
    image.src = href;
  })));
  return {rows: rows.length,
          rowsWithPictureOrReason: rows.filter(r =>
              r.querySelector('img') || r.querySelector('.none')).length,
          shown, decoded,
          scripts: document.scripts.length,
          title: document.title,
          height: Math.ceil(document.body.getBoundingClientRect().bottom) + 16};
})()"""


def check(index, screenshot, rows):
    faults = []
    executable = shutil.which("chromium") or shutil.which("chromium-browser")
    if not executable:
        print("browser_check: Chromium is not installed (scripts/setup-deps.sh installs it)",
              file=sys.stderr)
        return 77
    folder_url = index.parent.resolve().as_uri() + "/"
    profile = tempfile.mkdtemp(prefix="qr2fr-chromium-")
    browser = Browser(executable, profile)
    try:
        target = browser.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = browser.send("Target.attachToTarget",
                               {"targetId": target, "flatten": True})["sessionId"]
        for domain in ("Page", "Runtime", "Log", "Network"):
            browser.send(domain + ".enable", session=session)
        browser.send("Emulation.setDeviceMetricsOverride",
                     {"width": 1400, "height": 1000, "deviceScaleFactor": 1, "mobile": False},
                     session=session)
        navigation = browser.send("Page.navigate", {"url": index.resolve().as_uri()},
                                  session=session)
        if navigation.get("errorText"):
            faults.append("cannot open the page: " + navigation["errorText"])
        browser.wait_for("Page.loadEventFired")
        page = browser.send("Runtime.evaluate", {"expression": INSPECT, "awaitPromise": True,
                                                 "returnByValue": True}, session=session)
        if "exceptionDetails" in page:
            raise RuntimeError("inspecting the page failed: " + json.dumps(page["exceptionDetails"]))
        seen = page["result"]["value"]
        # The whole page when it is not too long, else its top.
        browser.send("Emulation.setDeviceMetricsOverride",
                     {"width": 1400, "height": max(600, min(seen["height"], 2400)),
                      "deviceScaleFactor": 1, "mobile": False}, session=session)
        shot = browser.send("Page.captureScreenshot", {"format": "png"}, session=session)
        screenshot.write_bytes(base64.b64decode(shot["data"]))
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)

    for event in browser.events:
        method, params = event.get("method"), event.get("params", {})
        if method == "Runtime.exceptionThrown":
            faults.append("script error: " + json.dumps(params.get("exceptionDetails", {}))[:300])
        elif method == "Log.entryAdded" and params.get("entry", {}).get("level") == "error":
            entry = params["entry"]
            faults.append(f"error: {entry.get('text')} {entry.get('url', '')}")
        elif method == "Network.loadingFailed":
            faults.append("cannot load: " + params.get("errorText", ""))
        elif method == "Network.requestWillBeSent":
            url = params.get("request", {}).get("url", "")
            if not url.startswith(folder_url):
                faults.append("asks for something outside its folder: " + url)
    if seen["scripts"]:
        faults.append(f"the page holds {seen['scripts']} scripts")
    if seen["rows"] != rows:
        faults.append(f"{seen['rows']} rows shown, {rows} expected")
    if seen["rowsWithPictureOrReason"] != seen["rows"]:
        faults.append("a row has neither a picture nor the reason why not")
    for image in seen["shown"]:
        if not image["complete"] or image["width"] == 0:
            faults.append("a picture does not show: " + str(image["src"]))
    for link in seen["decoded"]:
        if link["width"] == 0:
            faults.append("a linked picture does not open: " + str(link["href"]))
    for fault in faults:
        print("browser_check: " + fault, file=sys.stderr)
    print(f"browser_check: {seen['rows']} rows, {len(seen['shown'])} thumbnails, "
          f"{len(seen['decoded'])} linked pictures, page {seen['height']} px high; "
          f"screenshot {screenshot}")
    return 1 if faults else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("index", type=Path)
    parser.add_argument("screenshot", type=Path)
    parser.add_argument("--rows", type=int, required=True)
    args = parser.parse_args()
    try:
        return check(args.index, args.screenshot, args.rows)
    except (RuntimeError, TimeoutError, OSError) as e:
        print("browser_check: " + str(e), file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
