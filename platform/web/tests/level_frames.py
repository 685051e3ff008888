#!/usr/bin/env python3
"""Figures of the level's frame in headless Chromium, as a slow phone meets it: the CPU throttled
(×4 unless told), the level filled with a crowd of balloons (200 unless told), then for a few
seconds the game's own frame times, the page's frame rate and, per frame, the WebGL calls that
draw and that upload textures. Prints one JSON object; it measures, it does not judge.

usage: level_frames.py BUILD_WEB_DIR [--throttle N] [--balloons N] [--scale DPR] [--seconds S]
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test  # noqa: E402
import devtools  # noqa: E402

# Installed before the page's own scripts: every WebGL context the page makes counts its draw calls
# and texture uploads in window.glCalls.
GL_COUNTER = """
(() => {
  const counted = ["drawArrays", "drawElements", "texImage2D", "texSubImage2D"];
  window.glCalls = Object.fromEntries(counted.map((name) => [name, 0]));
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
    const gl = getContext.call(this, kind, ...rest);
    if (gl && /webgl/.test(kind) && !gl.counted) {
      gl.counted = true;
      for (const name of counted) {
        const real = gl[name].bind(gl);
        gl[name] = (...args) => { ++window.glCalls[name]; return real(...args); };
      }
    }
    return gl;
  };
})();
"""

# Frame by frame for `seconds`: the game's frame time and the WebGL calls since the last frame.
MEASURE = """new Promise((done) => {
  const frames = [];
  let last = {...window.glCalls}, started = performance.now(), previous = started;
  const each = (now) => {
    const calls = {};
    for (const name in window.glCalls) calls[name] = window.glCalls[name] - last[name];
    last = {...window.glCalls};
    frames.push({game: Module.frameMs(), interval: now - previous, calls});
    previous = now;
    if (now - started < %d) requestAnimationFrame(each);
    else done(frames.slice(1));
  };
  requestAnimationFrame(each);
})"""


def quantile(values, q):
    ordered = sorted(values)
    return round(ordered[min(len(ordered) - 1, int(q * len(ordered)))], 2)


def summary(frames, seconds):
    game = [f["game"] for f in frames]
    calls = {name: [f["calls"][name] for f in frames] for name in frames[0]["calls"]}
    uploads = [f["calls"]["texImage2D"] + f["calls"]["texSubImage2D"] for f in frames]
    draws = [f["calls"]["drawArrays"] + f["calls"]["drawElements"] for f in frames]
    return {
        "frames": len(frames),
        "fps": round(len(frames) / seconds, 1),
        "game frame ms": {"median": quantile(game, 0.5), "p95": quantile(game, 0.95), "max": max(game)},
        "page frame interval ms p95": quantile([f["interval"] for f in frames], 0.95),
        "draw calls per frame": {"median": quantile(draws, 0.5), "max": max(draws)},
        "frames with a texture upload": sum(1 for u in uploads if u),
        "calls per frame (max)": {name: max(values) for name, values in calls.items()},
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("build")
    parser.add_argument("--throttle", type=float, default=4)
    parser.add_argument("--balloons", type=int, default=200)
    parser.add_argument("--scale", type=float, default=1)
    parser.add_argument("--seconds", type=float, default=5)
    parser.add_argument("--width", type=int, default=390)
    parser.add_argument("--height", type=int, default=844)
    args = parser.parse_args()
    server = browser_test.Server(args.build)
    browser = devtools.Browser(width=args.width, height=args.height, scale=args.scale)
    try:
        page = browser.page
        page.call("Page.addScriptToEvaluateOnNewDocument", source=GL_COUNTER)
        # No trace: a phone writes none, and its console lines would weigh on every frame.
        page.call("Page.navigate", url=server.url("ads=off&seed=3&clock=2026-03-02T08:30"))
        locate = lambda path: page.evaluate(
            "window.Module && Module.startup && Module.startup.gameStarted ? JSON.parse(Module.ccall('WebLocate', 'string', ['number', 'string'],"
            f" [Module.run, '{path}'])) : null")
        play = browser_test.wait_for("the play button", lambda: locate("PlayButton"), timeout=40)
        browser_test.wait_for("the menu's entrance", lambda: page.evaluate(
            "new Promise((done) => setTimeout(() => done(true), 1500))"))
        play = locate("PlayButton")
        browser_test.tap(page, play["x"] / args.scale, play["y"] / args.scale)
        browser_test.wait_for("the level", lambda: locate("BaloonsHolder"), timeout=10)
        browser_test.wait_for("the level's opening", lambda: page.evaluate(
            "new Promise((done) => setTimeout(() => done(true), 1500))"))
        page.call("Emulation.setCPUThrottlingRate", rate=args.throttle)
        # Slow enough that the crowd stays on the screen while it is measured.
        placed = page.evaluate(f"Module._WebCrowd(Module.run, {args.balloons}, 30)")
        page.evaluate(MEASURE % 500)  # the crowd's first frames, its sprites rasterised
        frames = page.evaluate(MEASURE % int(args.seconds * 1000), timeout=args.seconds * 4 + 30)
        out = {"throttle": args.throttle, "balloons": placed, "dpr": args.scale,
               "viewport": f"{args.width}x{args.height}"}
        out.update(summary(frames, args.seconds))
        print(json.dumps(out))
    finally:
        browser.close()
        server.stop()


if __name__ == "__main__":
    main()
