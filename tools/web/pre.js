// Runs in the page before the game's main: keeps the saved game in IndexedDB and lets only one
// tab of a browser profile play it.
//
// - The store's folder (/save/Tankful) is an IndexedDB file system, loaded before main starts.
// - Every change to a file in it is flushed to IndexedDB as soon as the frame that made it ends
//   (a committed transaction writes its files within one frame), and again when the page is
//   hidden or left.
// - One tab holds the lock on the store; another tab says so and waits, writing nothing, until
//   the lock is free (then it loads the store afresh and starts).
//
// The page may set Module.onBusy(isBusy) to show or hide its message; Module.storeIdle()
// resolves once every change has reached IndexedDB (for tests).

(function () {
  var SAVE = '/save';
  var LOCK = 'tankful-store';
  var dirty = false;
  var syncing = false;
  var idleWaiters = [];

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
    FS.syncfs(false, function (err) {
      syncing = false;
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
      var holdForever = function () { return new Promise(function () {}); };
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
    if (typeof BroadcastChannel === 'undefined') { start(); return; }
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

  // The names of the objects a player sees and can touch, in creation order.
  Module.touchable = function () {
    var p = Module._tankful_objects();
    var s = UTF8ToString(p);
    Module._free(p);
    return s.split('\n').map(function (l) { return l.split('\t'); })
      .filter(function (f) { return f.length >= 4 && f[3] === 'yes'; })
      .map(function (f) { return f[0]; });
  };

  // The centre of the first visible object of that name, in CSS pixels of the page, or null.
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
    return { x: box.left + r[0] * box.width, y: box.top + r[1] * box.height };
  };

  function leaving() { if (dirty) flush(); }
  addEventListener('pagehide', leaving);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') leaving();
  });
})();
