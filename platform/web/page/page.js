// The page around the game: the runner's options from the address, the store kept in the browser,
// one copy at a time, sound from the first gesture, the back gesture and the page's visibility,
// and the offline cache.
"use strict";
(function () {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById("canvas");
  const notice = document.getElementById("notice");
  const storeNotice = document.getElementById("store-notice");
  const say = (text) => { notice.textContent = text; notice.hidden = false; };

  // Address parameters the runner takes as options of the same name. Each goes to the program as
  // one "--name=value" argument, which it checks on its own and drops with a warning when bad.
  const valued = ["ads", "ad-latency", "seed", "clock", "promotion-server", "probe", "scene", "fps", "parental-gate"];
  const flags = ["show-fps"];
  let traceToConsole = false;
  function programArguments() {
    const args = ["--data-dir=/data", `--size=${Math.max(16, innerWidth)}x${Math.max(16, innerHeight)}`];
    for (const [name, value] of params) {
      if (valued.includes(name)) {
        args.push(`--${name}=${value}`);
      } else if (flags.includes(name) && ["", "on", "1"].includes(value)) {
        args.push(`--${name}`);
      } else if (name === "trace" && value === "console") {
        traceToConsole = true;
      } else {
        console.warn(`balloonpop: ignored the address's parameter ${name}=${value}: ` +
          (valued.includes(name) || flags.includes(name) || name === "trace" ? "bad value" : "unknown parameter"));
      }
    }
    if (traceToConsole) args.push("--trace=-");
    return args;
  }

  // The store: the SQLite file on IDBFS, copied into IndexedDB after every save, and a copy of
  // every value in localStorage, which a page gone before IndexedDB's copy finished still has.
  const copyKey = "balloonpop-store";
  const storage = { indexedDB: true, local: true, noticed: false };
  function storageFailed(which, err) {
    if (storage[which]) console.warn(`balloonpop: the browser's ${which === "local" ? "localStorage" : "IndexedDB"} cannot be used:`, err);
    storage[which] = false;
    if (!storage.indexedDB && !storage.local && !storage.noticed) {
      storage.noticed = true;
      storeNotice.hidden = false;
    }
  }
  storeNotice.addEventListener("click", () => { storeNotice.hidden = true; });

  // One copy into IndexedDB at a time; a save during one is carried by the next. The generations
  // saved and written so far tell tests that stop the browser when a change is on disk.
  const generations = { saved: 0, written: 0 };
  let syncing = false, syncAgain = false;
  function syncStore() {
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    const generation = generations.saved;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) {
        storageFailed("indexedDB", err);
      } else {
        generations.written = generation;
        console.log(`balloonpop: store written, generation ${generation}`);
      }
      if (syncAgain) { syncAgain = false; syncStore(); }
    });
  }

  // Browsers start sound only from a gesture: a touch's end, a click or a key, not a touch's
  // start. Every such gesture tries again until the sound runs, and again after the system stops it.
  let soundWatched = null;
  function resumeSound() {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context) return;
    if (soundWatched !== context) {
      soundWatched = context;
      context.addEventListener("statechange", () => console.log(`balloonpop: sound ${context.state}`));
    }
    if (context.state !== "running") context.resume().catch((err) => console.warn("balloonpop: sound not started:", err));
  }
  for (const type of ["touchend", "pointerup", "click", "keydown"]) document.addEventListener(type, resumeSound, true);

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
        if (err) storageFailed("indexedDB", err);
        Module.removeRunDependency("store");
      });
      try {
        localStorage.getItem(copyKey);
      } catch (err) {
        storageFailed("local", err);
      }
    }],
    // Milliseconds after navigation at each step of the start, for the page's measurements.
    startup: {},
    onRuntimeInitialized: () => {
      Module.startup.runtimeReady = performance.now();
      notice.hidden = true;
      Module.callMain(programArguments());
    },
    // The program's side of the store: the localStorage copy read at start and written at each
    // save, then the file copied into IndexedDB.
    storeCopy: () => {
      try {
        return localStorage.getItem(copyKey) || "";
      } catch (err) {
        storageFailed("local", err);
        return "";
      }
    },
    store: generations,
    storeSaved: (text, generation) => {
      try {
        localStorage.setItem(copyKey, text);
      } catch (err) {
        storageFailed("local", err);
      }
      generations.saved = generation;
      syncStore();
    },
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
      // Asks the browser not to clear the store when space runs short.
      if (navigator.storage && navigator.storage.persist && storage.indexedDB) {
        navigator.storage.persisted()
          .then((kept) => kept || navigator.storage.persist())
          .then((kept) => console.log(`balloonpop: store ${kept ? "kept" : "may be cleared"} when space runs short`))
          .catch((err) => console.warn("balloonpop: cannot ask for a lasting store:", err));
      }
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

  // One copy plays at a time (it owns the store); another tab says so, writes nothing and starts
  // by itself once the first copy is gone.
  const forever = () => new Promise(() => {});
  if (navigator.locks) {
    navigator.locks.request("balloonpop", { ifAvailable: true }, (lock) => {
      if (lock) {
        load();
        return forever();
      }
      console.warn("balloonpop: the game is already open in another tab or window; this one waits for it to close");
      say("Balloon Pop is already open in another tab or window. It starts here when that one is closed.");
      navigator.locks.request("balloonpop", () => {
        console.log("balloonpop: the other copy is gone; starting");
        say("Balloon Pop");
        load();
        return forever();
      });
      return undefined;
    });
  } else {
    console.warn("balloonpop: running without the one-copy lock, this browser has no Web Locks here");
    load();
  }

  if ("serviceWorker" in navigator) {
    navigator.serviceWorker.register("sw.js").catch((err) => console.warn("Offline cache not installed:", err));
  }
})();
