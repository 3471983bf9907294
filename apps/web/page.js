// Starts the game in the canvas and feeds it the page: animation frames, pointer events (the mouse with its
// buttons and wheel, every finger with its own id), the back key (Escape and the phone's back button), the
// canvas size and the page's visibility.
(function () {
  "use strict";
  var canvas = document.getElementById("game");
  var notice = document.getElementById("notice");
  var audio = null;
  var game = null;
  var backArmed = false;

  function audioContext() {
    if (!audio && (window.AudioContext || window.webkitAudioContext)) {
      var Ctx = window.AudioContext || window.webkitAudioContext;
      audio = new Ctx();
    }
    return audio;
  }

  // The backing store in device pixels, so the game draws sharp at the screen's density.
  function fitCanvas() {
    var ratio = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(canvas.clientWidth * ratio));
    var h = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      if (game) game._reef_resize(w, h);
    }
  }

  function canvasPoint(e) {
    var r = canvas.getBoundingClientRect();
    return [(e.clientX - r.left) * canvas.width / Math.max(1, r.width),
            (e.clientY - r.top) * canvas.height / Math.max(1, r.height)];
  }

  // The first touch may start sound, and gives the back button a history entry to take back.
  function firstGesture() {
    var ctx = audioContext();
    if (ctx && ctx.state === "suspended") ctx.resume();
    if (!backArmed) {
      backArmed = true;
      history.pushState({ reefhunt: true }, "");
    }
  }

  // Every finger goes on with its own id (two of them pinch the board); the mouse goes on with its button.
  function pointer(phase) {
    return function (e) {
      if (!game) return;
      var touch = e.pointerType === "touch";
      if (!touch && !e.isPrimary) return;
      e.preventDefault();
      if (phase === 0) {
        firstGesture();
        if (canvas.setPointerCapture) canvas.setPointerCapture(e.pointerId);
      }
      var p = canvasPoint(e);
      game._reef_pointer(phase, touch ? 1 : 0, touch ? e.pointerId : e.button, p[0], p[1]);
    };
  }

  // A wheel notch is about 100 pixels of scroll, or 3 lines; scrolling away from the player zooms in.
  function wheel(e) {
    if (!game) return;
    e.preventDefault();
    var unit = e.deltaMode === 1 ? 3 : e.deltaMode === 2 ? 1 : 100;
    var p = canvasPoint(e);
    game._reef_wheel(p[0], p[1], -e.deltaY / unit);
  }

  function backKey() {
    game._reef_back(1);
    game._reef_back(0);
  }

  function wire() {
    canvas.addEventListener("pointerdown", pointer(0));
    canvas.addEventListener("pointermove", pointer(1));
    canvas.addEventListener("pointerup", pointer(2));
    canvas.addEventListener("pointercancel", pointer(3));
    canvas.addEventListener("wheel", wheel, { passive: false });
    canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });
    window.addEventListener("keydown", function (e) {
      if (e.key === "Escape" && !e.repeat) { firstGesture(); game._reef_back(1); }
    });
    window.addEventListener("keyup", function (e) {
      if (e.key === "Escape") game._reef_back(0);
    });
    // The phone's back button takes back the entry made on the first touch; a new one keeps the next.
    window.addEventListener("popstate", function () {
      backKey();
      history.pushState({ reefhunt: true }, "");
    });
    document.addEventListener("visibilitychange", function () {
      game._reef_visibility(document.hidden ? 1 : 0);
    });
    window.addEventListener("pagehide", function () { game._reef_visibility(1); });
    window.addEventListener("resize", fitCanvas);
    if (window.ResizeObserver) new ResizeObserver(fitCanvas).observe(canvas);
    function frame(now) {
      fitCanvas();
      game._reef_frame(now);
      window.requestAnimationFrame(frame);
    }
    window.requestAnimationFrame(frame);
  }

  function seed() {
    var m = /[?&]seed=(\d+)/.exec(location.search);
    return m ? Number(m[1]) >>> 0 : (Date.now() >>> 0) || 1;
  }

  // ?record=1 records the session from the boot; the bar's button hands the player the file so far.
  var recording = /[?&]record=1(&|$)/.test(location.search);

  function wireRecording() {
    var button = document.getElementById("download");
    document.body.classList.add("recording");
    button.hidden = false;
    button.addEventListener("click", function () {
      var text = game.ccall("reef_recording", "string", [], []);
      var url = URL.createObjectURL(new Blob([text], { type: "application/jsonl" }));
      var a = document.createElement("a");
      a.href = url;
      a.download = "reefhunt-session.jsonl";
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function () { URL.revokeObjectURL(url); }, 1000);
    });
  }

  // The art and the fonts come before the first frame, so it is drawn whole.
  function font(file, weight) {
    return new FontFace("ReefSans", "url(" + file + ")", { weight: weight }).load().then(function (f) {
      document.fonts.add(f);
    });
  }
  var fontsReady = Promise.all([font("reefsans.woff2", "normal"), font("reefsans-bold.woff2", "bold")]);
  var atlas = new Image();
  var atlasReady = new Promise(function (done, fail) {
    atlas.onload = done;
    atlas.onerror = function () { fail(new Error("the atlas picture did not load")); };
  });
  atlas.src = "atlas.png";

  // WebGL 2 unless the address asks for Canvas 2D (?canvas=1) or the browser has none. A canvas gives only
  // the first kind of context asked of it, so the choice is made before the game starts.
  // The drawing is kept between frames, as a 2D canvas keeps it: an unchanged frame is not drawn again, and
  // a copy of the canvas taken at any time shows the game.
  function glContext() {
    if (/[?&]canvas=1(&|$)/.test(location.search)) return null;
    try {
      return canvas.getContext("webgl2", { alpha: false, antialias: false, depth: false, stencil: false,
        premultipliedAlpha: true, preserveDrawingBuffer: true }) || null;
    } catch (e) {
      return null;
    }
  }

  // Where the font puts its baseline in the line's box, measured once it is loaded.
  function measureFont(game) {
    var m = document.createElement("canvas").getContext("2d");
    m.font = "100px ReefSans";
    var t = m.measureText("Hg");
    game.reefAscent = (t.fontBoundingBoxAscent || 93) / 100;
    game.reefDescent = (t.fontBoundingBoxDescent || 24) / 100;
  }

  Promise.all([ReefHunt({
    canvas: canvas,
    print: function (t) { console.log(t); },
    printErr: function (t) { console.warn(t); },
    reefAudio: audioContext,
    reefBuffers: {},
    reefVoices: {},
    reefSoundsStarted: 0,
    reefNotice: function (t) { notice.textContent = t; notice.hidden = false; }
  }), fontsReady, atlasReady]).then(function (loaded) {
    game = loaded[0];
    game.reefAtlas = atlas;
    game.reefGl = glContext();
    measureFont(game);
    game.drive = function (line) { return game.ccall("reef_drive", "string", ["string"], [line]); };
    game.hold = function (on) { game._reef_hold(on ? 1 : 0); };
    window.Module = game;
    // The bar takes its strip before the canvas is measured, so the game boots at the size it plays at.
    if (recording) wireRecording();
    fitCanvas();
    if (!game._reef_start(canvas.width, canvas.height, seed(), recording ? 1 : 0)) {
      notice.textContent = "The game could not start; the console says why.";
      notice.hidden = false;
      return;
    }
    wire();
    window.reefReady = true;
  }, function (e) {
    console.error("reefhunt: the page could not start: " + e);
    notice.textContent = "The game could not start: " + e;
    notice.hidden = false;
  });

  if ("serviceWorker" in navigator) {
    navigator.serviceWorker.register("sw.js").catch(function (e) {
      console.warn("reefhunt: no offline copy: " + e);
    });
  }
})();
