// The page around the game: the runner's options from the address, the store in IndexedDB, one
// copy at a time, the back gesture and the page's visibility, and the offline cache.
"use strict";
(function () {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById("canvas");
  const notice = document.getElementById("notice");
  const traceToConsole = params.get("trace") === "console";
  const say = (text) => { notice.textContent = text; notice.hidden = false; };

  // Address parameters the runner takes as options of the same name.
  const valued = ["ads", "ad-latency", "seed", "clock", "promotion-server", "probe", "scene", "fps"];
  function programArguments() {
    const args = ["--data-dir", "/data", "--size", `${Math.max(16, innerWidth)}x${Math.max(16, innerHeight)}`];
    for (const name of valued) {
      if (params.has(name)) args.push(`--${name}`, params.get(name));
    }
    if (params.has("show-fps")) args.push("--show-fps");
    if (traceToConsole) args.push("--trace", "-");
    return args;
  }

  // One save at a time goes to IndexedDB; a save during one is carried by the next.
  let syncing = false, syncAgain = false;
  function syncStore() {
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn("Store: not written to the browser's storage:", err);
      if (syncAgain) { syncAgain = false; syncStore(); }
    });
  }

  let run = 0;
  window.Module = {
    canvas,
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    preRun: [() => {
      FS.mkdir("/data");
      FS.mount(IDBFS, {}, "/data");
      Module.addRunDependency("store");
      FS.syncfs(true, (err) => {
        if (err) console.warn("Store: cannot read the browser's storage:", err);
        Module.removeRunDependency("store");
      });
    }],
    // Milliseconds after navigation at each step of the start, for the page's measurements.
    startup: {},
    onRuntimeInitialized: () => {
      Module.startup.runtimeReady = performance.now();
      notice.hidden = true;
      Module.callMain(programArguments());
    },
    storeSaved: syncStore,
    gameFailed: (why) => say(`Balloon Pop cannot start: ${why}`),
    gameStarted: (pointer) => {
      run = pointer;
      Module.run = pointer;
      Module.startup.gameStarted = performance.now();
      // This animation frame comes before the game's first; the one after it, after the first is drawn.
      requestAnimationFrame(() => requestAnimationFrame(() => { Module.startup.firstDrawn = performance.now(); }));
      // The phone's back gesture pops this entry; the game takes it as its back key and the page stays.
      history.pushState({ balloonpop: true }, "");
      addEventListener("popstate", () => {
        history.pushState({ balloonpop: true }, "");
        Module._WebBack(run);
      });
      document.addEventListener("visibilitychange", () => Module._WebVisibility(run, document.hidden ? 1 : 0));
    },
    frameMs: () => (run ? Module._WebFrameMs(run) : 0),
  };

  for (const type of ["contextmenu", "selectstart", "dragstart", "gesturestart"])
    document.addEventListener(type, (e) => e.preventDefault());
  document.addEventListener("touchmove", (e) => e.preventDefault(), { passive: false });

  function load() {
    Module.startup.loadStarted = performance.now();
    const script = document.createElement("script");
    script.src = "@BALLOONPOP_PROGRAM@.js";
    script.onerror = () => say("Balloon Pop could not be loaded.");
    document.body.appendChild(script);
  }

  // One copy plays at a time (it owns the store); another tab says so and writes nothing.
  if (navigator.locks) {
    navigator.locks.request("balloonpop", { ifAvailable: true }, (lock) => {
      if (!lock) {
        console.warn("balloonpop: the game is already open in another tab or window");
        say("Balloon Pop is already open in another tab or window.");
        return undefined;
      }
      load();
      return new Promise(() => {});
    });
  } else {
    console.warn("balloonpop: running without the one-copy lock, this browser has no Web Locks here");
    load();
  }

  if ("serviceWorker" in navigator) {
    navigator.serviceWorker.register("sw.js").catch((err) => console.warn("Offline cache not installed:", err));
  }
})();
