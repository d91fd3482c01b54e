// Runs in the page before the game's main: keeps the saved game in IndexedDB and lets only one
// tab of a browser profile play it; gives the game the phone's manners (sound from the first
// touch, the back gesture, the screen's safe area, a drawing path that suits the browser).
//
// - The store's folder (/save/Tankful) is an IndexedDB file system, loaded before main starts.
// - Every change to a file in it is flushed to IndexedDB as soon as the frame that made it ends
//   (a committed transaction writes its files within one frame), and again when the page is
//   hidden or left.
// - One tab holds the lock on the store; another tab says so and waits, writing nothing, until
//   the lock is free (then it loads the store afresh and starts).
//
// - A change the game commits is also written at once to a small journal in localStorage
//   (Module.journalAdd, from the game's frame), which survives a reload or a closed tab that
//   comes before IndexedDB holds the change; each entry goes once a flush that includes it has
//   finished, and the game plays what is left over its store at start (Module.journalText).
//
// The page may set Module.onBusy(isBusy) to show or hide its message; Module.storeIdle()
// resolves once every change has reached IndexedDB, Module.flushTimes lists how long each
// flush took in milliseconds (for tests and measuring).

(function () {
  var SAVE = '/save';
  var LOCK = 'tankful-store';
  var dirty = false;
  var syncing = false;
  var idleWaiters = [];
  var JOURNAL = 'tankful-journal';
  var journal = Object.create(null);  // key -> [generation, change]: what IndexedDB may not hold yet
  var generation = 0;
  Module.flushTimes = [];

  function storage() { try { return window.localStorage; } catch (e) { return null; } }
  function saveJournal() {
    var ls = storage();
    if (!ls) return;
    var out = Object.create(null);
    var any = false;
    for (var k in journal) { out[k] = journal[k][1]; any = true; }
    try {
      if (any) ls.setItem(JOURNAL, JSON.stringify(out)); else ls.removeItem(JOURNAL);
    } catch (e) {
      console.log('The journal of recent saves cannot be written (' + e.message + '): they wait for IndexedDB');
    }
  }
  // Called by the game in the frame that committed the changes ({"key": [type, value] | null}).
  Module.journalAdd = function (text) {
    var changes = JSON.parse(text);
    generation++;
    for (var k in changes) journal[k] = [generation, changes[k]];
    saveJournal();
  };
  // What the last run left unstored, for the game to play over its store at start.
  Module.journalText = function () {
    var ls = storage();
    var t = ls && ls.getItem(JOURNAL);
    if (!t) return '';
    try {
      var left = JSON.parse(t);
      generation++;
      for (var k in left) journal[k] = [generation, left[k]];
    } catch (e) { /* the game says it is unreadable */ }
    return t;
  };

  function underSave(p) {
    return typeof p === 'string' && (p === SAVE || p.indexOf(SAVE + '/') === 0);
  }

  function settle() {
    if (dirty || syncing) return;
    var w = idleWaiters;
    idleWaiters = [];
    w.forEach(function (f) { f(); });
  }

  function flush() {
    if (syncing || !dirty) return settle();
    syncing = true;
    dirty = false;
    var upTo = generation;
    var t0 = performance.now();
    FS.syncfs(false, function (err) {
      syncing = false;
      if (!err) {
        Module.flushTimes.push(performance.now() - t0);
        // What this flush stored needs no journal any more.
        var kept = false;
        for (var k in journal) { if (journal[k][0] <= upTo) { delete journal[k]; kept = true; } }
        if (kept) saveJournal();
      }
      if (err) {
        console.error('The saved game could not be written to the browser\'s storage: ' + err);
        dirty = true;
        setTimeout(flush, 1000);  // storage full or busy: try again rather than lose it
        return;
      }
      if (dirty) flush(); else settle();
    });
  }

  function changed() {
    if (dirty) return;
    dirty = true;
    // A microtask runs once the game's frame has returned to the browser.
    Promise.resolve().then(flush);
  }

  // Every way the game's code changes a file goes through one of these.
  function watch() {
    function wrap(name, pathOf) {
      var f = FS[name];
      FS[name] = function () {
        var r = f.apply(this, arguments);
        try { if (underSave(pathOf.apply(null, arguments))) changed(); } catch (e) { changed(); }
        return r;
      };
    }
    var streamPath = function (s) { return s && s.path; };
    var fdPath = function (fd) { var s = FS.getStream(fd); return s && s.path; };
    var first = function (p) { return typeof p === 'string' ? p : (p && p.path) || SAVE; };
    wrap('write', streamPath);
    wrap('ftruncate', fdPath);
    wrap('truncate', first);
    wrap('unlink', first);
    wrap('rmdir', first);
    wrap('mkdir', first);
    wrap('rename', function (a, b) { return underSave(a) ? a : b; });
  }

  function showBusy(b) { if (Module.onBusy) Module.onBusy(b); }

  // Calls start() once this tab holds the store. Web Locks where the page is a secure context
  // (https, or 127.0.0.1); elsewhere a BroadcastChannel asks whether another tab has it.
  function takeLock(start) {
    if (navigator.locks && navigator.locks.request) {
      // Held until the game lets its store go (Module.releaseStore) or the page goes.
      var holdForever = function () {
        Module.storeHeld = true;
        return new Promise(function (resolve) {
          Module.releaseStore = function () { Module.storeHeld = false; resolve(); };
        });
      };
      navigator.locks.request(LOCK, { ifAvailable: true }, function (lock) {
        if (lock) { start(); return holdForever(); }
        showBusy(true);
        navigator.locks.request(LOCK, function () {
          showBusy(false);
          start();
          return holdForever();
        });
      });
      return;
    }
    if (typeof BroadcastChannel === 'undefined') { Module.storeHeld = true; start(); return; }
    var ch = new BroadcastChannel(LOCK);
    var mine = false;
    var other = false;
    ch.onmessage = function (e) {
      if (e.data === 'who' && mine) ch.postMessage('mine');
      else if (e.data === 'mine' && !mine) other = true;
      else if (e.data === 'free' && !mine && other) { other = false; ask(); }
    };
    function ask() {
      ch.postMessage('who');
      setTimeout(function () {
        if (other) { showBusy(true); return; }
        mine = true;
        Module.storeHeld = true;
        Module.releaseStore = function () { Module.storeHeld = false; mine = false; ch.postMessage('free'); };
        showBusy(false);
        addEventListener('pagehide', function () { ch.postMessage('free'); });
        start();
      }, 250);
    }
    ask();
  }

  Module.preRun = Module.preRun || [];
  if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
  Module.preRun.push(function () {
    readSafeArea();
    ENV.XDG_DATA_HOME = SAVE;
    FS.mkdir(SAVE);
    FS.mount(IDBFS, {}, SAVE);
    addRunDependency('tankful-store');
    takeLock(function () {
      FS.syncfs(true, function (err) {
        if (err) console.error('The saved game could not be read from the browser\'s storage: ' + err);
        watch();
        removeRunDependency('tankful-store');
      });
    });
  });

  Module.storeIdle = function () {
    return new Promise(function (resolve) { idleWaiters.push(resolve); settle(); });
  };
  Module.savedState = function () {
    var p = Module._tankful_saved_state();
    var s = UTF8ToString(p);
    Module._free(p);
    return JSON.parse(s);
  };

  // The language the game speaks ("de"), as the page's languages chose it.
  Module.language = function () {
    var p = Module._tankful_language();
    var s = UTF8ToString(p);
    Module._free(p);
    return s;
  };

  // The names of the objects a player sees and can touch, in creation order.
  Module.touchable = function () {
    var p = Module._tankful_objects();
    var s = UTF8ToString(p);
    Module._free(p);
    return s.split('\n').map(function (l) { return l.split('\t'); })
      .filter(function (f) { return f.length >= 4 && f[3] === 'yes'; })
      .map(function (f) { return f[0]; });
  };

  // The centre (x, y) and edges of the first visible object of that name, in CSS pixels of the
  // page, or null.
  Module.locate = function (name) {
    var buf = Module._malloc(lengthBytesUTF8(name) + 1);
    stringToUTF8(name, buf, lengthBytesUTF8(name) + 1);
    var p = Module._tankful_locate(buf);
    Module._free(buf);
    var s = UTF8ToString(p);
    Module._free(p);
    if (!s) return null;
    var r = s.split(' ').map(Number);
    var box = Module.canvas.getBoundingClientRect();
    var at = function (i) { return (i % 2 ? box.top + r[i] * box.height : box.left + r[i] * box.width); };
    return { x: at(0), y: at(1), left: at(2), top: at(3), right: at(4), bottom: at(5) };
  };

  // ---- drawing: WebGL, or the 2D canvas -------------------------------------------------
  // WebGL where the browser has it on a graphics card. Where it has none, or only emulates it on
  // the processor (SwiftShader, llvmpipe), the 2D canvas draws the game's software pixels for
  // less. "?draw=webgl" or "?draw=2d" in the address decides instead (for measuring both).
  var webglVerdict = null;
  Module.drawWithWebGL = function () {
    if (webglVerdict !== null) return webglVerdict;
    var asked = /[?&]draw=(webgl|2d)\b/.exec(location.search);
    if (asked) return (webglVerdict = asked[1] === 'webgl');
    var gl = null;
    try {
      var c = document.createElement('canvas');
      gl = c.getContext('webgl2') || c.getContext('webgl');
    } catch (e) { gl = null; }
    if (!gl) return (webglVerdict = false);
    var name = '';
    var info = gl.getExtension('WEBGL_debug_renderer_info');
    try { name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || ''); } catch (e) { name = ''; }
    var lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    Module.webglRenderer = name;
    return (webglVerdict = !/SwiftShader|llvmpipe|softpipe|Software/i.test(name));
  };

  // ---- the screen's safe area (notches, rounded corners), in CSS pixels -----------------------
  var safe = [0, 0, 0, 0];  // top, right, bottom, left
  var probe = null;
  function readSafeArea() {
    if (!document.body) return;
    if (!probe) {
      probe = document.createElement('div');
      probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
        'padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) env(safe-area-inset-bottom,0px) env(safe-area-inset-left,0px)';
      document.body.appendChild(probe);
    }
    var s = getComputedStyle(probe);
    safe = [s.paddingTop, s.paddingRight, s.paddingBottom, s.paddingLeft].map(function (v) { return parseFloat(v) || 0; });
  }
  Module.safeArea = function () { return safe; };
  addEventListener('resize', readSafeArea);
  addEventListener('orientationchange', readSafeArea);
  // Not every change of the insets comes with a resize (a phone turned half way, a toolbar).
  setInterval(readSafeArea, 500);

  // ---- sound: the first touch, click or key starts it; a hidden tab is silent -----------------
  // Browsers let a page's audio start only inside a user gesture, and a touch counts only when it
  // ends. The game's audio context is SDL's; it may not exist yet at the first touch.
  var WAKE = ['touchend', 'pointerup', 'click', 'keydown'];
  var waking = false;
  function audio() { return Module.SDL2 && Module.SDL2.audioContext; }
  Module.audioState = function () { var a = audio(); return a ? a.state : 'none'; };
  function wake() {
    var a = audio();
    if (document.visibilityState === 'hidden' || !a) return;
    if (a.state === 'running') { stopWaking(); return; }
    a.resume().then(function () { if (a.state === 'running') stopWaking(); }, function () {});
  }
  function startWaking() {
    if (waking) return;
    waking = true;
    WAKE.forEach(function (e) { addEventListener(e, wake, { capture: true, passive: true }); });
  }
  function stopWaking() {
    if (!waking) return;
    waking = false;
    WAKE.forEach(function (e) { removeEventListener(e, wake, { capture: true }); });
  }
  startWaking();
  document.addEventListener('visibilitychange', function () {
    var a = audio();
    if (!a) return;
    if (document.visibilityState === 'hidden') {
      if (a.state === 'running') a.suspend();
    } else {
      a.resume().then(function () { if (a.state !== 'running') startWaking(); }, startWaking);
    }
  });

  // ---- the back gesture: the game's back key, not leaving the page ----------------------------
  // A history entry of the page's own stands in front of the page; the back gesture takes it away
  // (the game asks whether to quit) and the next touch puts it back. Browsers skip entries made
  // without a touch when going back, so it is made only inside one.
  var guarded = !!(history.state && history.state.tankfulGuard);
  function guard() {
    if (guarded || !Module.calledRun) return;
    guarded = true;
    try { history.pushState({ tankfulGuard: true }, ''); } catch (e) { guarded = false; }
  }
  WAKE.forEach(function (e) { addEventListener(e, guard, { capture: true, passive: true }); });
  addEventListener('popstate', function (e) {
    if (e.state && e.state.tankfulGuard) { guarded = true; return; }  // forward again onto it
    guarded = false;
    if (Module._tankful_back) Module._tankful_back();
  });

  function leaving() { if (dirty) flush(); }
  addEventListener('pagehide', leaving);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') leaving();
  });
})();
