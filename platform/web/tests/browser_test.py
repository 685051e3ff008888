#!/usr/bin/env python3
"""The web front end in headless Chromium, driven through the DevTools protocol: the page reaches
the main menu, a tap starts the level, ten fingers pop ten balloons in one frame, the back gesture
pauses and so does a hidden page, the mouse is one finger, a reload keeps the settings, a second tab waits
and starts once the first is closed, the game plays offline after one visit, promotion requests go through
the browser's fetch and the catalogue they bring comes back offline, and with failing ads no banner shows;
sound starts from the first tap, every value set survives a reload or a killed browser right after,
blocked storage is told to the parent, the grown-up check comes from the address and stays, a bad address
parameter is passed over, and the files come compressed. The browser runs without autoplay or other
easing flags. The page's trace (trace=console) says what happened.

usage: browser_test.py BUILD_WEB_DIR [--nginx] [--screenshots DIR] [--report FILE]
"""
import argparse
import json
import os
import shutil
import struct
import sys
import tempfile
import threading
import time
import traceback
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import devtools  # noqa: E402
import serve  # noqa: E402
import webgl_calls  # noqa: E402

REPOSITORY = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
WIDTH, HEIGHT, SCALE = 360, 640, 2
QUIET = "trace=console&ads=off&seed=3&clock=2026-03-02T08:30"


class Server:
    """The build folder on 127.0.0.1 at a port of its own, until stopped."""

    def __init__(self, folder, port=0):
        self.httpd = serve.serve(folder, "127.0.0.1", port)
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, query=""):
        return f"http://127.0.0.1:{self.port}/index.html" + (f"?{query}" if query else "")

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def trace_lines(page):
    """The page's trace so far: each console message that is one JSON object with a kind."""
    out = []
    for _, text in page.console_lines():
        if text.startswith("{") and '"kind"' in text:
            try:
                out.append(json.loads(text))
            except ValueError:
                pass
    return out


def wait_for(what, predicate, timeout=30.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


def wait_trace(page, what, match, timeout=30.0):
    return wait_for(what, lambda: next((l for l in trace_lines(page) if match(l)), None), timeout)


def next_frames(page, count=2):
    """Waits for `count` of the page's animation frames: the game's frame runs in each."""
    page.evaluate("new Promise((done) => { let left = %d; const each = () => --left ? requestAnimationFrame(each) : done(true);"
                  " requestAnimationFrame(each); })" % count)


def menu_animating(page):
    """Whether the main menu's animator still plays (its entrance); None while it is not on screen."""
    menu = locate(page, "Canvas/MainMenu")
    return menu["snapshot"]["Animator"]["playing"] if menu else None


def store_written(page):
    """Waits until the store's file as it is now is in the browser's storage (IndexedDB)."""
    failed = page.evaluate("new Promise((done) => FS.syncfs(false, (err) => done(err ? String(err) : '')))")
    assert not failed, f"the store was not written to the browser's storage: {failed}"


def balloons_held(page):
    """How many balloons the level's holder holds, or None while it is not on screen."""
    holder = locate(page, "BaloonsHolder")
    return len(holder["snapshot"].get("children", [])) if holder else None


def popped_after_touch(lines):
    """The balloons destroyed after the frame the first touch of these trace lines began in."""
    began = [l["f"] for l in lines if l.get("kind") == "input" and l.get("phase") == "began"]
    return [l for l in lines if began and l.get("kind") == "object" and l.get("event") == "destroy"
            and l.get("path", "").endswith("BaloonsHolder/Baloon") and l["f"] > began[0]]


def wait_console(page, what, match, timeout=30.0):
    """The first console message (its text) for which match holds."""
    return wait_for(what, lambda: next((t for _, t in page.console_lines() if match(t)), None), timeout)


def setting(key, match=lambda value: True):
    return lambda l: l.get("kind") == "setting" and l.get("key") == key and match(l.get("value"))


def stored(page, key):
    return page.evaluate(f"Module.ccall('WebSetting', 'number', ['number', 'string'], [Module.run, {json.dumps(key)}])")


def page_saves_written(page):
    """Waits until every save the page has made so far is in IndexedDB by the page's own copy."""
    saved = page.evaluate("Module.store.saved")
    wait_for(f"save {saved} written into IndexedDB", lambda: page.evaluate("Module.store.written") >= saved, 20)


def contrast(foreground, background):
    """WCAG contrast ratio of two CSS rgb()/rgba() colours (the background taken as opaque)."""
    def luminance(css):
        parts = [float(v) for v in css[css.index("(") + 1:css.index(")")].split(",")[:3]]
        linear = [c / 255 / 12.92 if c / 255 <= 0.03928 else ((c / 255 + 0.055) / 1.055) ** 2.4 for c in parts]
        return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]
    high, low = sorted((luminance(foreground), luminance(background)), reverse=True)
    return (high + 0.05) / (low + 0.05)


# Counts what the game's sound hands the browser: every ScriptProcessor callback, and the samples
# in it that are not silence, once the game's own handler has filled the buffer.
COUNT_SOUND = """
(() => {
  window.soundFed = {callbacks: 0, nonSilent: 0};
  const create = AudioContext.prototype.createScriptProcessor;
  AudioContext.prototype.createScriptProcessor = function (...args) {
    const node = create.apply(this, args);
    let handler = null;
    const counted = (e) => {
      handler(e);
      soundFed.callbacks++;
      for (let c = 0; c < e.outputBuffer.numberOfChannels; ++c)
        for (const v of e.outputBuffer.getChannelData(c)) if (v !== 0) soundFed.nonSilent++;
    };
    Object.defineProperty(node, "onaudioprocess", {
      get: () => handler,
      set: (fn) => { handler = fn; node.addEventListener("audioprocess", counted); },
    });
    return node;
  };
})();
"""

# Storage as a browser that blocks it has it: IndexedDB and localStorage both refuse.
BLOCK_STORAGE = """
(() => {
  const refuse = () => { throw new DOMException("The user denied permission to access the database.", "SecurityError"); };
  Object.defineProperty(window, "localStorage", {get: refuse});
  IDBFactory.prototype.open = refuse;
})();
"""


def is_scene(name):
    return lambda l: l.get("kind") == "scene" and l.get("name") == name


def menu_shown(l):
    return l.get("kind") == "object" and l.get("event") == "show" and l.get("path") == "Canvas/MainMenu"


def locate(page, path):
    """Where the object at path shows, in the page's CSS pixels, with its snapshot; None if nowhere."""
    answer = page.evaluate(f"Module.ccall('WebLocate', 'string', ['number', 'string'], [Module.run, {json.dumps(path)}])")
    found = json.loads(answer)
    if found:
        found["x"] /= SCALE
        found["y"] /= SCALE
    return found


def touch(page, points, kind):
    page.call("Input.dispatchTouchEvent", type=kind,
              touchPoints=[{"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4} for i, (x, y) in enumerate(points)])


def tap(page, x, y):
    touch(page, [(x, y)], "touchStart")
    time.sleep(0.05)
    page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


def tap_object(page, path):
    found = wait_for(f"{path} on screen", lambda: locate(page, path))
    tap(page, found["x"], found["y"])


def pop_one_by_one(page, count):
    """A still crowd placed in the running level and count of its balloons tapped one after
    another, each once its pop has sounded."""
    wait_trace(page, "the level's clock running", lambda l: l.get("kind") == "text" and l.get("path", "").endswith("TimerText"))
    crowd = 3 * count
    assert page.evaluate(f"Module._WebCrowd(Module.run, {crowd}, 0)") == crowd
    next_frames(page)  # the crowd's colliders placed
    points = []
    for i in range(crowd):
        balloon = locate(page, f"BaloonsHolder/#{i}")
        # Clear of the top bar and the edges, and apart, so that each tap is one balloon's.
        if balloon and 20 < balloon["x"] < WIDTH - 20 and 0.15 * HEIGHT < balloon["y"] < HEIGHT - 30 and all(
                (balloon["x"] - px) ** 2 + (balloon["y"] - py) ** 2 > 60 ** 2 for px, py in points):
            points.append((balloon["x"], balloon["y"]))
    assert len(points) >= count, f"only {len(points)} balloons apart on screen"
    points = points[:count]
    for i, (x, y) in enumerate(points):
        before = len(trace_lines(page))
        tap(page, x, y)
        wait_for(f"pop {i + 1}", lambda: any(l.get("kind") == "sound" and l.get("source") == "BaloonPop" and l.get("event") == "play"
                                             for l in trace_lines(page)[before:]), 10)


def open_game(page, server, query=QUIET):
    page.clear_console()
    page.call("Page.navigate", url=server.url(query))
    wait_trace(page, "the main menu", menu_shown, timeout=40)


def read_png(data):
    """Width, height and rows of RGB(A) pixels of a non-interlaced 8-bit PNG (what Chromium writes)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat, width, height, channels = 8, b"", 0, 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(row))
        previous = row
    return width, height, channels, rows


def screenshot(page):
    import base64
    return base64.b64decode(page.call("Page.captureScreenshot", format="png")["data"])


class Suite:
    def __init__(self, build, shots):
        self.build = build
        self.shots = shots
        self.report = {}
        self.server = Server(build)

    # --- the tests -------------------------------------------------------------------------------

    def test_menu_and_screenshot(self):
        browser = devtools.Browser(width=WIDTH, height=HEIGHT, scale=SCALE)
        try:
            page = browser.page
            page.call("Page.navigate", url=self.server.url(QUIET))
            wait_trace(page, "the intro", is_scene("Intro"), timeout=30)
            wait_for("the first drawn frame", lambda: page.evaluate("window.Module && Module.startup.firstDrawn"), 30)
            self.report["start after navigation (ms)"] = {k: round(v) for k, v in page.evaluate("Module.startup").items()}
            if self.shots:
                time.sleep(1.0)
                self.save(page, "web-intro.png")
                wait_trace(page, "the splash", is_scene("Splash"))
                time.sleep(0.5)
                self.save(page, "web-splash.png")
            wait_trace(page, "the main menu", menu_shown, timeout=40)
            self.report["main menu after navigation (ms)"] = round(page.evaluate("performance.now()"))
            wait_for("the menu's entrance animation over", lambda: menu_animating(page) is False)
            png = screenshot(page)
            if self.shots:
                self.save_bytes(png, "web-main-menu.png")
            width, height, channels, rows = read_png(png)
            assert (width, height) == (WIDTH * SCALE, HEIGHT * SCALE), (width, height)
            colours = {rows[y][x * channels:x * channels + 3] for y in range(0, height, 7) for x in range(0, width, 7)}
            assert len(colours) > 200, f"a nearly blank picture: {len(colours)} colours"
            play = locate(page, "PlayButton")
            assert play, "no play button on screen"
            # The play button's face left of its white arrow: green, not the sky's blue.
            y = int(play["y"] * SCALE)
            face = [rows[y][x * channels:x * channels + 3] for x in range(int((play["x"] - 60) * SCALE),
                                                                            int((play["x"] - 25) * SCALE), 4)]
            green = [p for p in face if p[1] > p[0] + 40 and p[1] > p[2] + 20]
            assert len(green) > len(face) // 2, f"the play button's face is {face}"
        finally:
            browser.close()

    def test_level_fingers_back_and_reload(self):
        browser = devtools.Browser(width=WIDTH, height=HEIGHT, scale=SCALE)
        try:
            page = browser.page
            open_game(page, self.server)
            first = [l for l in trace_lines(page) if l.get("kind") == "setting" and l.get("key") == "appStartedNumber"]
            assert first and first[-1]["value"] == 1, first
            play = wait_for("the play button", lambda: locate(page, "PlayButton"))
            tap(page, play["x"], play["y"])
            wait_trace(page, "the level", is_scene("Level"), timeout=10)
            if self.shots:
                time.sleep(3)
                self.save(page, "web-level.png")
            self.ten_fingers(page)
            # The back gesture pops the page's history entry: the game takes it as its back key.
            page.evaluate("history.back()")
            wait_trace(page, "the pause popup", lambda l: l.get("kind") == "object" and l.get("event") == "show"
                       and l.get("path", "").endswith("PopUpPause"), timeout=10)
            assert page.evaluate("location.pathname").endswith("index.html"), "the back gesture left the page"
            # Back again closes the pause; the countdown's end saves the best score.
            page.evaluate("history.back()")
            best_line = wait_trace(page, "the best score stored", lambda l: l.get("kind") == "setting"
                                   and l.get("key") == "ScoreOfTheHighes" and l.get("value", 0) > 0, timeout=90)
            best = best_line["value"]
            wait_trace(page, "the best score saved", lambda l: l.get("kind") == "save" and l["f"] >= best_line["f"])
            store_written(page)
            page.clear_console()
            page.call("Page.reload")
            wait_trace(page, "the main menu after the reload", menu_shown, timeout=40)
            stored = lambda key: page.evaluate(
                f"Module.ccall('WebSetting', 'number', ['number', 'string'], [Module.run, '{key}'])")
            assert stored("appStartedNumber") == 2, stored("appStartedNumber")
            assert stored("ScoreOfTheHighes") == best, (stored("ScoreOfTheHighes"), best)
        finally:
            browser.close()

    def ten_fingers(self, page):
        """Ten fingers in one touch event over ten still balloons pop them in one frame."""
        # The spawner runs once it has made a balloon (named before it joins its holder).
        wait_trace(page, "the level's first balloon", lambda l: l.get("kind") == "object" and l.get("event") == "spawn"
                   and l.get("path", "").split("/")[-1] == "Baloon")
        assert page.evaluate("Module._WebCrowd(Module.run, 10, 0)") == 10
        # The old balloons leave at the end of the crowd's frame; the next frame places the crowd's colliders.
        wait_for("the old balloons gone", lambda: balloons_held(page) == 10)
        next_frames(page)
        found = page.evaluate("""(() => {
            const out = [];
            for (let i = 0; i < 10; ++i) {
              const a = Module.ccall('WebLocate', 'string', ['number', 'string'], [Module.run, 'BaloonsHolder/#' + i]);
              if (a !== 'null') out.push(JSON.parse(a));
            }
            return out;
        })()""")
        points = []
        for b in found:
            x, y = b["x"] / SCALE, b["y"] / SCALE
            # Clear of the top bar and the edges, and far enough apart that no two fingers share a balloon.
            if 20 < x < WIDTH - 20 and 90 < y < HEIGHT - 30 and all((x - px) ** 2 + (y - py) ** 2 > 60 ** 2
                                                                    for px, py in points):
                points.append((x, y))
        assert len(points) == 10, f"only {len(points)} balloons apart on screen"
        before = len(trace_lines(page))
        score_before = self.score(page)
        touch(page, points, "touchStart")
        page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        wait_for("the ten balloons gone after their pops", lambda: len(popped_after_touch(trace_lines(page)[before:])) >= 10)
        lines = trace_lines(page)[before:]
        began = [l for l in lines if l.get("kind") == "input" and l.get("phase") == "began"]
        assert len(began) == 10 and len({l["f"] for l in began}) == 1, began
        frame = began[0]["f"]
        doubled = any(l.get("path", "").endswith("DoublePointsIndicator") and l.get("event") == "show"
                      for l in trace_lines(page))
        # The pops score in the fingers' frame; the balloons leave after their pop animation.
        scored = [int(l["text"]) for l in lines if l.get("kind") == "text" and l["f"] == frame
                  and l.get("path", "").endswith("PointsHolder/PointsText")]
        assert scored and scored[-1] - score_before == 10 * (2 if doubled else 1), (score_before, scored)
        popped = popped_after_touch(lines)
        assert len(popped) == 10, f"{len(popped)} balloons left after the pops"
        # A crowd of 200 rising at a balloon's speed, for the level frame's cost, and ten fingers on it.
        page.evaluate("Module._WebCrowd(Module.run, 200, 380)")
        next_frames(page)
        self.report["level frame with 200 balloons: main-thread ms (page)"] = self.frame_times(page, 30)
        page.evaluate("Module._WebCrowd(Module.run, 200, 0)")
        next_frames(page)
        fingers = [(WIDTH * (0.2 + 0.15 * (i % 5)), HEIGHT * (0.35 + 0.25 * (i // 5))) for i in range(10)]
        touch(page, fingers, "touchStart")
        # This page frame runs after the game's: the game's frame that took the touches, and the next.
        frames = page.evaluate("""new Promise((done) => requestAnimationFrame(() => {
            const first = Module.frameMs();
            requestAnimationFrame(() => done([first, Module.frameMs()]));
        }))""")
        page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        self.report["ten fingers over a crowd of 200: frame main-thread ms (page)"] = round(max(frames), 2)

    def score(self, page):
        texts = [l["text"] for l in trace_lines(page)
                 if l.get("kind") == "text" and l.get("path", "").endswith("PointsHolder/PointsText")]
        return int(texts[-1]) if texts else 0

    def frame_times(self, page, count):
        """Main-thread milliseconds of `count` frames, measured in the page around each frame."""
        return page.evaluate("""new Promise((done) => {
            const times = [];
            const each = () => {
              times.push(Module.frameMs());
              if (times.length < %d) { requestAnimationFrame(each); return; }
              times.sort((a, b) => a - b);
              const at = (q) => +times[Math.min(times.length - 1, Math.floor(q * times.length))].toFixed(2);
              done({median: at(0.5), p90: at(0.9), max: at(1)});
            };
            requestAnimationFrame(each);
        })""" % count)

    def test_hidden_page_pauses_and_the_mouse_is_a_finger(self):
        browser = devtools.Browser(width=WIDTH, height=HEIGHT, scale=SCALE)
        try:
            page = browser.page
            open_game(page, self.server)
            app = lambda event: (lambda l: l.get("kind") == "app" and l.get("event") == event)
            # As a phone sends a page away: hidden, then shown again.
            for hidden, event in ((True, "pause"), (False, "resume")):
                page.evaluate(f"Object.defineProperty(document, 'hidden', {{value: {str(hidden).lower()}, "
                              "configurable: true}); document.dispatchEvent(new Event('visibilitychange'))")
                wait_trace(page, f"the app's {event}", app(event), timeout=5)
            play = wait_for("the play button", lambda: locate(page, "PlayButton"))
            for kind in ("mousePressed", "mouseReleased"):
                page.call("Input.dispatchMouseEvent", type=kind, x=play["x"], y=play["y"], button="left",
                          clickCount=1)
            wait_trace(page, "the level from a mouse click", is_scene("Level"), timeout=10)
        finally:
            browser.close()

    def test_second_tab_waits_then_starts(self):
        browser = devtools.Browser(width=WIDTH, height=HEIGHT, scale=SCALE)
        try:
            first = browser.page
            open_game(first, self.server)
            other = browser.new_page()
            other.call("Page.navigate", url=self.server.url(QUIET))
            wait_console(other, "the second tab's notice", lambda t: "already open" in t, 20)
            assert "already open" in other.evaluate("document.getElementById('notice').textContent")
            # Its own wait ends only with the first tab: by then it has run nothing.
            other.evaluate("new Promise((done) => setTimeout(done, 1000))")
            assert not trace_lines(other), "the second tab ran the game"
            first.call("Page.close")
            wait_trace(other, "the second tab's main menu once the first is closed", menu_shown, timeout=40)
            assert other.evaluate("document.getElementById('notice').hidden")
        finally:
            browser.close()

    def test_sound_from_the_first_tap(self):
        browser = devtools.Browser(width=WIDTH, height=HEIGHT, scale=SCALE)
        try:
            page = browser.page
            page.call("Page.addScriptToEvaluateOnNewDocument", source=COUNT_SOUND)
            open_game(page, self.server)
            state = lambda: page.evaluate("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'")
            # No gesture yet: the browser holds the sound back, as it does on a phone.
            assert state() == "suspended", state()
            tap_object(page, "PlayButton")
            wait_console(page, "the sound running", lambda t: t == "balloonpop: sound running", 10)
            wait_trace(page, "the level", is_scene("Level"), timeout=10)
            fed = page.evaluate("soundFed")
            pop_one_by_one(page, 10)
            wait_for("the pops' samples fed to the browser", lambda: page.evaluate("soundFed.nonSilent") > fed["nonSilent"], 10)
            after = page.evaluate("soundFed")
            assert state() == "running", state()
            self.report["sound fed after a tap and ten pops"] = {
                "callbacks": after["callbacks"], "non-silent samples": after["nonSilent"],
                "non-silent samples during the pops": after["nonSilent"] - fed["nonSilent"]}
        finally:
            browser.close()

    def switch_sound_off(self, page):
        wait_trace(page, "the main menu", menu_shown, timeout=40)
        tap_object(page, "SoundButton")

    def play_a_level(self, page):
        wait_trace(page, "the main menu", menu_shown, timeout=40)
        tap_object(page, "PlayButton")
        wait_trace(page, "the level", is_scene("Level"), timeout=10)
        pop_one_by_one(page, 3)

    def test_a_value_set_survives_a_reload_or_a_killed_browser(self):
        # What changes it, which of its values counts, and what it must read after the start that follows.
        changes = {
            "SoundOn": (self.switch_sound_off, lambda value: value == 0, lambda value: value),
            "appStartedNumber": (None, lambda value: True, lambda value: value + 1),
            "ScoreOfTheHighes": (self.play_a_level, lambda value: value > 0, lambda value: value),
        }
        latency = {}
        for key, (change, counts, expected) in changes.items():
            for ending in ("reload at once", "browser killed"):
                profile = tempfile.mkdtemp(prefix="balloonpop-chromium-")
                browser = devtools.Browser(profile=profile, width=WIDTH, height=HEIGHT, scale=SCALE)
                try:
                    page = browser.page
                    page.call("Page.navigate", url=self.server.url(QUIET))
                    if change:
                        change(page)
                    value = wait_trace(page, f"{key} set", setting(key, counts), timeout=90)["value"]
                    changed = time.time()
                    if ending == "reload at once":
                        page.clear_console()
                        page.call("Page.reload")
                    else:
                        page_saves_written(page)
                        latency[key] = round(time.time() - changed, 3)
                        browser.kill()
                        browser = devtools.Browser(profile=profile, width=WIDTH, height=HEIGHT, scale=SCALE)
                        page = browser.page
                        page.call("Page.navigate", url=self.server.url(QUIET))
                    wait_trace(page, f"the main menu after the {ending}", menu_shown, timeout=40)
                    after = stored(page, key)
                    assert after == expected(value), f"{key} {value}, then {ending}: read back {after}"
                finally:
                    browser.close()
                    shutil.rmtree(profile, ignore_errors=True)
        self.report["a change to its copy in IndexedDB, as the test saw it (s)"] = latency

    def test_blocked_storage_is_told_and_the_game_plays(self):
        browser = devtools.Browser(width=WIDTH, height=HEIGHT, scale=SCALE)
        try:
            page = browser.page
            page.call("Page.addScriptToEvaluateOnNewDocument", source=BLOCK_STORAGE)
            open_game(page, self.server)
            wait_for("the notice for the parent", lambda: page.evaluate("!document.getElementById('store-notice').hidden"), 10)
            colours = page.evaluate("(() => { const s = getComputedStyle(document.getElementById('store-notice')); "
                                    "return [s.color, s.backgroundColor]; })()")
            assert contrast(*colours) >= 4.5, colours
            tap_object(page, "PlayButton")
            wait_trace(page, "the level", is_scene("Level"), timeout=10)
        finally:
            browser.close()

    def test_parental_gate_from_the_address_stays(self):
        browser = devtools.Browser(width=WIDTH, height=HEIGHT, scale=SCALE)
        gate = lambda event: (lambda l: l.get("kind") == "gate" and l.get("event") == event)
        try:
            page = browser.page
            # Switched on by the address, then kept by the store when the address no longer says so.
            for query in (QUIET + "&parental-gate=on", QUIET):
                open_game(page, self.server, query)
                for button in ("PrivacyPolicyButton", "RateButton"):
                    before = len(trace_lines(page))
                    tap_object(page, button)
                    wait_for(f"the check before {button}'s link", lambda: any(gate("open")(l) for l in trace_lines(page)[before:]), 10)
                    page.evaluate("history.back()")
                    wait_for("the back key's refusal", lambda: any(gate("refused")(l) for l in trace_lines(page)[before:]), 10)
                opened = [l for l in trace_lines(page) if l.get("kind") == "url"]
                assert not opened, opened
            open_game(page, self.server, QUIET + "&parental-gate=off")
            tap_object(page, "PrivacyPolicyButton")
            wait_trace(page, "the privacy page opened without the check", lambda l: l.get("kind") == "url", 10)
        finally:
            browser.close()

    def test_bad_address_parameters_are_passed_over(self):
        browser = devtools.Browser(width=WIDTH, height=HEIGHT, scale=SCALE)
        try:
            page = browser.page
            bad = ["seed=abc", "scene=Nowhere", "parental-gate=maybe", "fps=0", "colour=red", "trace=file"]
            open_game(page, self.server, "&".join([QUIET] + bad))
            warned = [t for kind, t in page.console_lines() if kind == "warning" and "ignored the address's" in t]
            for parameter in bad:
                assert any(parameter in t for t in warned), (parameter, warned)
            # The good ones still count: seed=3 from QUIET, trace=console (this trace) among them.
            tap_object(page, "PlayButton")
            wait_trace(page, "the level", is_scene("Level"), timeout=10)
        finally:
            browser.close()

    def test_a_failure_notice_is_readable(self):
        folder = tempfile.mkdtemp(prefix="balloonpop-web-")
        # The page without the program it loads.
        for name in os.listdir(self.build):
            if name == "index.html" or name.startswith("page") and name.endswith(".js"):
                shutil.copy(os.path.join(self.build, name), folder)
        server = Server(folder)
        browser = devtools.Browser(width=WIDTH, height=HEIGHT, scale=SCALE)
        try:
            page = browser.page
            page.call("Page.navigate", url=server.url(QUIET))
            wait_for("the notice", lambda: "could not be loaded" in page.evaluate("document.getElementById('notice')?.textContent || ''"), 20)
            colours = page.evaluate("(() => { const s = getComputedStyle(document.getElementById('notice')); "
                                    "return [s.color, s.backgroundColor]; })()")
            assert contrast(*colours) >= 4.5, colours
        finally:
            browser.close()
            server.stop()
            shutil.rmtree(folder, ignore_errors=True)

    def test_files_come_compressed(self):
        browser = devtools.Browser(width=WIDTH, height=HEIGHT, scale=SCALE)
        try:
            page = browser.page
            open_game(page, self.server)
            sizes = page.evaluate("performance.getEntriesByType('resource').filter((e) => /balloonpop[^/]*\\.(js|wasm|data)$/"
                                  ".test(e.name)).map((e) => [e.name.split('/').pop(), e.encodedBodySize, e.decodedBodySize])")
            assert len(sizes) == 3, sizes
            for name, encoded, decoded in sizes:
                assert 0 < encoded < decoded, (name, encoded, decoded)
            self.report["transferred / whole bytes"] = {name: f"{encoded} / {decoded}" for name, encoded, decoded in sizes}
        finally:
            browser.close()

    def test_offline_after_one_visit(self):
        server = Server(self.build)
        browser = devtools.Browser(width=WIDTH, height=HEIGHT, scale=SCALE)
        try:
            page = browser.page
            page.clear_console()
            page.call("Page.navigate", url=server.url(QUIET))
            wait_trace(page, "the main menu", menu_shown, timeout=40)
            wait_for("the offline cache", lambda: page.evaluate(
                "navigator.serviceWorker.ready.then(() => caches.keys())"
                ".then((names) => Promise.all(names.map((n) => caches.open(n).then((c) => c.keys()))))"
                ".then((lists) => lists.flat().some((r) => r.url.endsWith('.wasm')))"), 30)
            url = server.url(QUIET)
            server.stop()
            page.clear_console()
            page.call("Page.navigate", url=url)
            wait_trace(page, "the main menu with the server gone", menu_shown, timeout=40)
            play = wait_for("the play button", lambda: locate(page, "PlayButton"))
            tap(page, play["x"], play["y"])
            wait_trace(page, "the level offline", is_scene("Level"), timeout=10)
        finally:
            browser.close()

    def test_a_new_version_on_the_host_takes_over_and_plays_offline(self):
        """The page's console names the version; the host's folder swapped for the next version, the
        page plays the new files, whose names differ, the new service worker takes over with a cache
        of its own and drops the last version's, and the next version plays offline."""
        import re
        import shutil
        import tempfile
        with open(os.path.join(self.build, "sw.js")) as sw:
            version = re.search(r'const cacheName = "balloonpop-([0-9.]+)"', sw.read()).group(1)
        parts = version.split(".")
        following = ".".join(parts[:-1] + [str(int(parts[-1]) + 1)])
        site = tempfile.mkdtemp(prefix="balloonpop-web-")
        for name in os.listdir(self.build):
            os.symlink(os.path.join(self.build, name), os.path.join(site, name))
        server = Server(site)
        browser = devtools.Browser(width=WIDTH, height=HEIGHT, scale=SCALE)
        caches = "navigator.serviceWorker.ready.then(() => caches.keys()).then((names) => names.join(' '))"
        try:
            page = browser.page
            open_game(page, server)
            said = [text for _, text in page.console_lines()]
            assert f"balloonpop {version}" in said, f"the console does not name version {version}"
            wait_for("the first version's cache", lambda: page.evaluate(caches) == f"balloonpop-{version}", 30)
            # The next version, as a host unpacks it: the versioned files under their new names.
            for name in os.listdir(self.build):
                plain = name[:-3] if name.endswith((".br", ".gz")) else name
                if version not in name and plain not in ("index.html", "sw.js"):
                    continue
                os.remove(os.path.join(site, name))
                # The text files change below, so their compressed copies would be the old version's.
                if plain != name and not plain.endswith((".wasm", ".data")):
                    continue
                renamed = os.path.join(site, name.replace(version, following))
                if plain.endswith((".wasm", ".data")):
                    os.symlink(os.path.join(self.build, name), renamed)
                    continue
                with open(os.path.join(self.build, name)) as old:
                    text = old.read()
                for prefix in ("balloonpop-", "page-"):
                    text = text.replace(prefix + version, prefix + following)
                with open(renamed, "w") as out:
                    out.write(text)
            open_game(page, server)
            loaded = page.evaluate("[...document.scripts].map((s) => s.src).join(' ')")
            assert f"balloonpop-{following}.js" in loaded, loaded
            wait_for("the next version's program kept for offline play", lambda: page.evaluate(
                "caches.keys().then((names) => Promise.all(names.map((n) => caches.open(n).then((c) => c.keys()))))"
                f".then((lists) => lists.flat().some((r) => r.url.endsWith('balloonpop-{following}.wasm')))"), 30)
            # Its worker, fetched again by the browser in its own time, takes over and drops the last cache.
            wait_for("the next version's cache alone", lambda: page.evaluate(caches) == f"balloonpop-{following}", 180)
            url = server.url(QUIET)
            server.stop()
            page.clear_console()
            page.call("Page.navigate", url=url)
            wait_trace(page, "the next version's main menu with the server gone", menu_shown, timeout=40)
        finally:
            browser.close()
            server.stop()
            shutil.rmtree(site, ignore_errors=True)

    def test_failing_ads_show_no_banner(self):
        browser = devtools.Browser(width=WIDTH, height=HEIGHT, scale=SCALE)
        try:
            page = browser.page
            open_game(page, self.server, "trace=console&ads=fail&ad-latency=0.2&seed=3")
            wait_trace(page, "the banner's failed load", lambda l: l.get("kind") == "ad" and l.get("ad") == "banner"
                       and l.get("event") == "failed")
            next_frames(page)
            ads = [l for l in trace_lines(page) if l.get("kind") == "ad" and l.get("ad") == "banner"]
            assert any(l.get("call") == "LoadAd" for l in ads), "no banner was asked for"
            assert not any(l.get("event") == "loaded" or l.get("call") == "Show" for l in ads), ads
        finally:
            browser.close()

    def test_filled_ads_show_the_start_interstitial(self):
        browser = devtools.Browser(width=WIDTH, height=HEIGHT, scale=SCALE)
        try:
            page = browser.page
            page.call("Page.navigate", url=self.server.url("trace=console&ads=fill&ad-latency=0.2&seed=3"))
            wait_trace(page, "the start interstitial shown", lambda l: l.get("kind") == "ad"
                       and l.get("ad") == "interstitial" and l.get("event") == "opening", timeout=40)
        finally:
            browser.close()

    def test_promotion_through_the_browsers_fetch(self):
        # The page and a copy of the example promotion server's folder on one origin, as a page may
        # fetch only there; its description names the folder by the page's own address.
        folder = tempfile.mkdtemp(prefix="balloonpop-web-")
        for name in os.listdir(self.build):
            os.symlink(os.path.join(self.build, name), os.path.join(folder, name))
        promo = os.path.join(folder, "promo")
        shutil.copytree(os.path.join(REPOSITORY, "examples", "promotion-server", "content"),
                        os.path.join(promo, "content"))
        server = Server(folder)
        base = f"http://127.0.0.1:{server.port}/promo/"
        with open(os.path.join(promo, "content", "CrossPromotionPlexa", "New", "AssetbundlesPath.xml"), "w") as out:
            out.write(f"<AssetbundlesPath><path>{base}content/CrossPromotionPlexa/New/</path></AssetbundlesPath>")
        current = "Crosspromotion: downloaded catalogue version 2 is current"

        def archive_asked(page):
            return [l for l in trace_lines(page) if l.get("kind") == "request"
                    and l["url"].endswith("/crosspromotionsettings") and "bytes" not in l]

        browser = devtools.Browser(width=WIDTH, height=HEIGHT, scale=SCALE)
        try:
            page = browser.page
            open_game(page, server, f"{QUIET}&promotion-server={base}")
            wait_trace(page, "the downloaded catalogue", lambda l: l.get("text") == current, 30)
            done = [l for l in trace_lines(page) if l.get("kind") == "request" and ("status" in l or "error" in l)]
            assert done and all(l.get("status") == 200 and l["bytes"] > 0 for l in done), done
            # The probe is the description file, and its answer is taken as the description.
            assert [l["url"].rsplit("/", 1)[1] for l in done] == [
                "AssetbundlesPath.xml", "Version.xml", "crosspromotionsettings"], done
            # The next visit, with the server gone and typed by another name: the catalogue stored in
            # the browser comes back, and no archive is asked for.
            shutil.rmtree(promo)
            open_game(page, server, f"{QUIET}&promotion-server=http://localhost:{server.port}/promo/")
            wait_trace(page, "the stored catalogue", lambda l: l.get("text") == current, 30)
            assert not archive_asked(page), archive_asked(page)
        finally:
            browser.close()
            server.stop()

    def test_a_cancelled_touch_on_play_starts_nothing(self):
        """A touch on Play that the browser cancels (a system gesture took it) clicks nothing: the
        trace says cancelled and the menu stays; the tap after it starts the level."""
        browser = devtools.Browser(width=WIDTH, height=HEIGHT, scale=SCALE)
        try:
            page = browser.page
            open_game(page, self.server)
            play = wait_for("the play button", lambda: locate(page, "PlayButton"))
            touch(page, [(play["x"], play["y"])], "touchStart")
            wait_trace(page, "the touch begun", lambda l: l.get("kind") == "input" and l.get("phase") == "began")
            page.call("Input.dispatchTouchEvent", type="touchCancel", touchPoints=[])
            wait_trace(page, "the touch cancelled", lambda l: l.get("kind") == "input"
                       and l.get("phase") == "cancelled")
            # Ten frames more, time enough for a click and a scene load to show in the trace.
            page.evaluate("new Promise((done) => { let n = 0; const f = () => (++n < 10 ? "
                          "requestAnimationFrame(f) : done(true)); requestAnimationFrame(f); })")
            lines = trace_lines(page)
            assert not [l for l in lines if l.get("kind") == "click"], "the cancelled touch clicked"
            assert not [l for l in lines if is_scene("Level")(l)], "the cancelled touch started the level"
            assert not [l for l in lines if l.get("kind") == "input" and l.get("phase") == "ended"]
            tap(page, play["x"], play["y"])
            wait_trace(page, "the level after a real tap", is_scene("Level"), timeout=10)
        finally:
            browser.close()

    def test_a_steady_level_uploads_nothing_and_batches_its_draws(self):
        """A crowd of 200 rising under a running countdown: the frames upload no texture and draw in
        a few calls (counted on the page's WebGL context)."""
        browser = devtools.Browser(width=WIDTH, height=HEIGHT, scale=SCALE)
        try:
            page = browser.page
            page.call("Page.addScriptToEvaluateOnNewDocument", source=webgl_calls.GL_COUNTER)
            open_game(page, self.server)
            play = wait_for("the play button", lambda: locate(page, "PlayButton"))
            tap(page, play["x"], play["y"])
            wait_trace(page, "the level", is_scene("Level"), timeout=10)
            # Past the level's opening: the countdown has shown three different seconds.
            wait_for("the countdown running", lambda: len({l["text"].split(":")[1] for l in trace_lines(page)
                                                           if l.get("kind") == "text" and l.get("path", "")
                                                           .endswith("TimerText") and l["text"].count(":") == 2}) >= 3)
            assert page.evaluate("Module._WebCrowd(Module.run, 200, 30)") == 200
            webgl_calls.measure(page, 0.5)  # the crowd's sprites and the countdown's digits placed
            frames = webgl_calls.measure(page, 2)
            figures = webgl_calls.summary(frames, 2)
            self.report["steady level with 200 balloons (page)"] = figures
            assert figures["frames with a texture upload"] == 0, figures
            assert figures["draw calls per frame"]["max"] <= 30, figures
        finally:
            browser.close()

    # --- running -------------------------------------------------------------------------------

    def save(self, page, name):
        self.save_bytes(screenshot(page), name)

    def save_bytes(self, png, name):
        os.makedirs(self.shots, exist_ok=True)
        with open(os.path.join(self.shots, name), "wb") as out:
            out.write(png)

    def run(self, only=None):
        tests = [n for n in dir(self) if n.startswith("test_") and (not only or only in n)]
        passed = failed = 0
        for name in tests:
            started = time.time()
            try:
                getattr(self, name)()
                passed += 1
                print(f"ok   {name} ({time.time() - started:.1f} s)", flush=True)
            except Exception:  # noqa: BLE001 - every failure is reported and the suite goes on
                failed += 1
                print(f"FAIL {name} ({time.time() - started:.1f} s)\n{traceback.format_exc()}", flush=True)
        self.server.stop()
        return passed, failed


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--nginx", action="store_true", help="serve the folder with nginx, as a static host")
    parser.add_argument("--screenshots", help="also write the intro, splash, menu and level here")
    parser.add_argument("--report", help="write the measured figures here as JSON")
    parser.add_argument("--only", help="run only the tests whose name holds this")
    args = parser.parse_args()
    if args.nginx:
        global Server
        from nginx_server import NginxServer as Server
    suite = Suite(os.path.abspath(args.build), args.screenshots)
    passed, failed = suite.run(args.only)
    for what, figure in suite.report.items():
        print(f"figure: {what}: {figure}")
    if args.report:
        with open(args.report, "w") as out:
            json.dump(suite.report, out, indent=2)
    print(f"browser: {passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
