// This test program needs ASYNCIFY (to wait for IndexedDB), and with ASYNCIFY emscripten makes
// fsync() on an IDBFS file a write-back to IndexedDB. The game is built without ASYNCIFY, where
// fsync() is local: only FS.syncfs (BrowserStorage's Persist) reaches IndexedDB. Make it so here,
// so the tests see whether Persist does its job.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].unshift(function () {
  var viaSyncfs = false;
  var fsSyncfs = FS.syncfs;
  FS.syncfs = function () {
    viaSyncfs = true;  // FS.syncfs calls each mount's syncfs before it returns
    try { return fsSyncfs.apply(FS, arguments); } finally { viaSyncfs = false; }
  };
  var idbfsSyncfs = IDBFS.syncfs;
  IDBFS.syncfs = function (mount, populate, callback) {
    if (!populate && !viaSyncfs) return callback(null);
    return idbfsSyncfs(mount, populate, callback);
  };
});
