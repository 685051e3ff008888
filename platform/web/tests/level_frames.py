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
from webgl_calls import GL_COUNTER, measure, summary  # noqa: E402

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
        measure(page, 0.5)  # the crowd's first frames, its sprites rasterised
        frames = measure(page, args.seconds)
        out = {"throttle": args.throttle, "balloons": placed, "dpr": args.scale,
               "viewport": f"{args.width}x{args.height}"}
        out.update(summary(frames, args.seconds))
        print(json.dumps(out))
    finally:
        browser.close()
        server.stop()


if __name__ == "__main__":
    main()
