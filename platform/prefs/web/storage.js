// The browser build's persistent folder (platform/prefs/BrowserStorage.h): an IDBFS mount at
// /persistent, filled from IndexedDB before main() runs and written back after each durable write.
// XDG_DATA_HOME points into it, so the default data folder (preferences, the reporter's record)
// survives a reload and a closed tab. Without IndexedDB (node) the folder lives in memory only.
// Tabs of one site share one IndexedDB, and a write-back copies the whole folder over it: so the
// first tab holds the Web Lock "bamboo-duel-progress" for its life and owns the progress; a tab
// opened while it is held reads the progress but keeps none (`elsewhere`; its writes are refused
// and say why, BrowserStorage.h), so it can never lower the owner's. It waits in line for the lock
// meanwhile: when the owner's page goes, it reads the folder again (the owner's last progress) and
// owns it from then on, without a reload; its next write merges its own changes on top.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var mount = '/persistent';
  var state = {
    mounted: false, running: false, again: false, error: '', elsewhere: false,
    pending: function () { return state.running || state.again; },
    persist: function () {
      if (!state.mounted || state.elsewhere) return;
      if (state.running) { state.again = true; return; }
      state.running = true;
      FS.syncfs(false, function (err) {
        state.running = false;
        state.error = err ? 'IndexedDB write-back failed: ' + (err.message || err) : '';
        if (err) console.error(state.error);
        if (state.again) { state.again = false; state.persist(); }
      });
    },
  };
  Module['bambooStorage'] = state;
  FS.mkdir(mount);
  ENV['XDG_DATA_HOME'] = mount;
  if (typeof indexedDB === 'undefined') return;
  FS.mount(IDBFS, {}, mount);
  state.mounted = true;
  addRunDependency('bamboo-storage');
  var load = function () {
    FS.syncfs(true, function (err) {
      // Unreadable storage starts the game afresh rather than not at all.
      if (err) console.error('IndexedDB could not be read: ' + (err.message || err));
      removeRunDependency('bamboo-storage');
    });
  };
  var locks = typeof navigator !== 'undefined' ? navigator.locks : undefined;
  if (!locks) { load(); return; }  // no Web Locks (an insecure origin): one tab is assumed
  var failed = function (err) { console.error('the tab lock could not be asked for: ' + (err.message || err)); };
  // Held until the page goes: the lock is released only with it.
  var forever = function () { return new Promise(function () {}); };
  var takeOver = function () {
    // Still `elsewhere` until the folder is read again, so nothing is written from the old copy.
    FS.syncfs(true, function (err) {
      // Kept from a copy older than the owner's last one, progress could go down: none is kept.
      if (err) {
        console.error('IndexedDB could not be read again: ' + (err.message || err) + '; nothing is saved in this tab');
        return;
      }
      state.elsewhere = false;
      console.log('preferences: the game\'s other tab has closed; this one keeps the progress now');
    });
    return forever();
  };
  locks.request('bamboo-duel-progress', { ifAvailable: true }, function (lock) {
    state.elsewhere = !lock;
    load();
    if (lock) return forever();
    locks.request('bamboo-duel-progress', takeOver).catch(failed);
    return undefined;
  }).catch(function (err) {
    failed(err);
    load();
  });
});
