// Assets that may come after the game has started: the sounds, packed apart from the other
// assets by tools/pack_files.py (bamboo-duel-sounds.data), so that a first visit draws the game
// before they are in. Under node the package beside the glue is unpacked before main. A page's
// loader names the package's files in Module.bambooLate.names before the glue runs (the game
// waits for those) and hands the package over with Module.bambooLateFilesIn(bytes) once both it
// and the runtime are there: its files are written below /assets and each is reported to the game.
(function () {
  var ROOT = '/assets/';
  var PACKAGE = 'bamboo-duel-sounds.data';

  // The package's files, written into the file system; returns their names.
  function unpack(buffer) {
    var bytes = new Uint8Array(buffer);
    var length = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength).getUint32(0, true);
    var index = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + length)));
    var at = 4 + length;
    return index.files.map(function (file) {
      var path = ROOT + file.name;
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes.subarray(at, at + file.size));
      at += file.size;
      return file.name;
    });
  }

  Module['bambooLateFilesIn'] = function (buffer) {
    unpack(buffer).forEach(function (name) {
      Module['ccall']('bamboo_file_arrived', null, ['string'], [name]);
    });
  };

  if (typeof process === 'object' && typeof process.versions === 'object' &&
      typeof process.versions.node === 'string') {
    Module['preRun'] = [].concat(Module['preRun'] || [], function () {
      unpack(require('fs').readFileSync(locateFile(PACKAGE)));
    });
  }
})();
