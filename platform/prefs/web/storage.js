// The browser build's persistent folder (platform/prefs/BrowserStorage.h): an IDBFS mount at
// /persistent, filled from IndexedDB before main() runs and written back after each durable write.
// XDG_DATA_HOME points into it, so the default data folder (preferences, the reporter's record)
// survives a reload and a closed tab. Without IndexedDB (node) the folder lives in memory only.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var mount = '/persistent';
  var state = {
    mounted: false, running: false, again: false, error: '',
    pending: function () { return state.running || state.again; },
    persist: function () {
      if (!state.mounted) return;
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
  FS.syncfs(true, function (err) {
    // Unreadable storage starts the game afresh rather than not at all.
    if (err) console.error('IndexedDB could not be read: ' + (err.message || err));
    removeRunDependency('bamboo-storage');
  });
});
