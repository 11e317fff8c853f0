// Under node, the files named by --record and --replay are the host's: a relative name is made
// absolute against node's working folder, and each file's folder is mounted (NODEFS) at the same
// path in the program's file system, so messages name the file as the shell knows it and a record
// is written beside its final name and renamed over it, as on the desktop. In a page nothing changes.
if (typeof process === 'object' && typeof process.versions === 'object' &&
    typeof process.versions.node === 'string') {
  (function () {
    var nodePath = require('path');
    var args = process.argv.slice(2);
    var folders = [];
    for (var i = 0; i < args.length; ++i) {
      var m = /^--(record|replay)(=(.*))?$/.exec(args[i]);
      if (!m) continue;
      var joined = m[2] !== undefined;
      var value = joined ? m[3] : args[i + 1];
      if (value === undefined || value === '' || value.charAt(0) === '-') continue;
      var file = nodePath.resolve(value);
      if (joined) args[i] = '--' + m[1] + '=' + file;
      else args[++i] = file;
      var folder = nodePath.dirname(file);
      if (folder !== '/' && folders.indexOf(folder) < 0) folders.push(folder);
    }
    Module['arguments'] = args;
    Module['preRun'] = [].concat(Module['preRun'] || [], function () {
      folders.forEach(function (folder) {
        try {
          FS.mkdirTree(folder);
          FS.mount(NODEFS, { root: folder }, folder);
        } catch (e) {
          // The run then reports the file it cannot open, by name.
          err('cannot reach the host folder ' + folder + ': ' + e);
        }
      });
    });
  })();
}
