"""WebGL calls counted in a page, frame by frame, beside the game's own frame times."""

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


def measure(page, seconds):
    """Per animation frame for `seconds`: the game's frame time, the time since the last frame and
    the WebGL calls made since it."""
    return page.evaluate(MEASURE % int(seconds * 1000), timeout=seconds * 4 + 30)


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
