// Loads the game into the page: the glue (.js), the program (.wasm) and the assets (.data), all
// three at once, with one progress figure over their bytes as they cost on the wire; then hands
// them to the glue, which starts the game. The sounds (bamboo-duel-sounds.data) are downloaded
// only then, so that they do not share the network with what the first frame needs: the game
// waits for each sound it plays until the package is in (and a phone's audio starts only at the
// first touch anyway). The page defines `window.Module` (canvas, arguments, console) before this
// runs; the build writes `window.bambooBuild` (names with content hashes, sizes as decoded) in front.
//
// A file that fails (missing, an HTTP error, the network gone, no byte for a long while) shows a
// plain message and a Retry button; never an endless "Loading…". Retry fetches again only what is
// missing, without leaving the page: on a first visit there is no offline copy of the page yet.
// After the files are in (the sounds too), the service worker is registered: it stores them from
// the browser's cache for the next launch without the network.
(function () {
  'use strict';
  var build = window.bambooBuild;
  var Module = window.Module;
  var loading = document.getElementById('loading');
  var statusText = document.getElementById('status');
  var meter = document.getElementById('bar');
  var bar = meter.firstElementChild;
  var retryButton = document.getElementById('retry');

  // No byte for this long from a download that has not ended: the network is gone in all but name.
  var STALL_MS = 20000;
  var GLUE = 'bamboo-duel.js';
  var PROGRAM = 'bamboo-duel.wasm';
  var ASSETS = 'bamboo-duel.data';
  var names = [GLUE, PROGRAM, ASSETS];
  var SOUNDS = 'bamboo-duel-sounds.data';
  // A sounds download that fails is tried again this often, then given up (the game plays silent).
  var SOUNDS_RETRY_MS = 5000;
  var SOUNDS_TRIES = 6;
  var SOUNDS_TIMEOUT_MS = 120000;

  // The figure counts bytes as sent: a file's decoded bytes (what a stream gives) weighed by its
  // encoding's ratio, once its answer says which encoding came.
  var wire = {};
  names.forEach(function (n) { wire[n] = build.files[n].size; });
  var received = {};   // decoded bytes so far per file
  var results = {};    // what each finished download gave: glue text, compiled program, assets
  var pending = null;  // the downloads in flight: {controller, lastByte}
  var failed = false;
  var started = false;  // the glue has been handed everything: a retry needs a fresh page
  var runtimeUp = false;
  var sounds = null;  // the sounds' package, until the runtime takes it

  function showProgress() {
    var bytes = 0;
    var total = 0;
    names.forEach(function (n) {
      bytes += ((received[n] || 0) * wire[n]) / build.files[n].size;
      total += wire[n];
    });
    var percent = Math.min(100, Math.floor((100 * bytes) / total));
    bar.style.width = percent + '%';
    meter.setAttribute('aria-valuenow', String(percent));
    statusText.textContent = percent < 100 ? 'Loading… ' + percent + ' %' : 'Starting…';
  }

  function fail(message, detail) {
    if (detail) console.warn('bamboo-duel: ' + detail);
    failed = true;
    loading.classList.remove('done');
    loading.classList.add('failed');
    statusText.textContent = message;
    retryButton.hidden = false;
  }
  var NO_DOWNLOAD = 'The game could not be downloaded. Check your connection and try again.';

  // Reads a response's body as it arrives, counting its bytes; resolves with the chunks.
  function readCounting(name, response) {
    if (!response.body || !response.body.getReader) {
      return response.arrayBuffer().then(function (buffer) {
        received[name] = buffer.byteLength;
        showProgress();
        return [new Uint8Array(buffer)];
      });
    }
    var reader = response.body.getReader();
    var chunks = [];
    function next() {
      return reader.read().then(function (step) {
        if (step.done) return chunks;
        chunks.push(step.value);
        received[name] = (received[name] || 0) + step.value.length;
        pending.lastByte = Date.now();
        showProgress();
        return next();
      });
    }
    return next();
  }

  function joined(chunks) {
    var length = 0;
    chunks.forEach(function (c) { length += c.length; });
    var all = new Uint8Array(length);
    var at = 0;
    chunks.forEach(function (c) { all.set(c, at); at += c.length; });
    return all;
  }

  // The response, or a rejection that says which file and why.
  function request(name, signal) {
    var url = build.files[name].name;
    return fetch(url, { signal: signal }).then(function (response) {
      if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
      var encoding = (response.headers.get('Content-Encoding') || '').trim().toLowerCase();
      wire[name] = build.files[name][encoding] || build.files[name].size;
      return response;
    }, function (e) {
      throw new Error(url + ': ' + (e && e.message ? e.message : e));
    });
  }

  // The program compiles while it downloads when the host sends application/wasm; from the
  // downloaded bytes otherwise.
  function loadProgram(signal) {
    return request(PROGRAM, signal).then(function (response) {
      var counted = readCounting(PROGRAM, response.clone());
      var compiled;
      if (WebAssembly.compileStreaming && /^application\/wasm\b/.test(response.headers.get('Content-Type') || '')) {
        compiled = WebAssembly.compileStreaming(response);
      } else {
        console.warn('bamboo-duel: ' + build.files[PROGRAM].name + ' is not served as application/wasm; compiling after the download');
        compiled = counted.then(function (chunks) { return WebAssembly.compile(joined(chunks)); });
      }
      return Promise.all([compiled, counted]).then(function (both) { return both[0]; });
    });
  }

  function loadGlue(signal) {
    return request(GLUE, signal).then(function (r) { return readCounting(GLUE, r); })
      .then(function (chunks) { return new TextDecoder().decode(joined(chunks)); });
  }

  function loadAssets(signal) {
    return request(ASSETS, signal).then(function (r) { return readCounting(ASSETS, r); })
      .then(function (chunks) { return joined(chunks).buffer; });
  }

  var loaders = {};
  loaders[GLUE] = loadGlue;
  loaders[PROGRAM] = loadProgram;
  loaders[ASSETS] = loadAssets;

  function download() {
    failed = false;
    loading.classList.remove('failed');
    retryButton.hidden = true;
    var controller = new AbortController();
    pending = { controller: controller, lastByte: Date.now() };
    var mine = pending;
    var watchdog = setInterval(function () {
      if (Date.now() - mine.lastByte > STALL_MS) controller.abort();
    }, 1000);
    var missing = names.filter(function (n) { return !(n in results); });
    missing.forEach(function (n) { received[n] = 0; });
    showProgress();
    Promise.all(missing.map(function (n) {
      return loaders[n](controller.signal).then(function (value) { results[n] = value; }, function (e) {
        received[n] = 0;
        throw e;
      });
    })).then(function () {
      clearInterval(watchdog);
      start();
    }, function (e) {
      clearInterval(watchdog);
      controller.abort();  // the others would finish for nothing
      if (e instanceof WebAssembly.CompileError) {
        fail('This browser cannot run the game.', String(e));
      } else {
        fail(NO_DOWNLOAD, controller.signal.aborted && Date.now() - mine.lastByte > STALL_MS ? 'the download stalled' : e.message);
      }
    });
  }

  // Marks on the page's timeline (performance.getEntriesByType('mark')) say where a slow start
  // goes: "bamboo-files-in" (every file downloaded, the program compiled), "bamboo-glue-run",
  // "bamboo-runtime-up" (the program instantiated, the assets in its file system),
  // "bamboo-sounds-in" (the sounds handed to the game).
  function mark(name) {
    if (performance.mark) performance.mark(name);
  }

  // The sounds' package to the game once both are there (latefiles.js writes its files).
  function handSounds() {
    if (!runtimeUp || !sounds) return;
    var buffer = sounds;
    sounds = null;
    Module.bambooLateFilesIn(buffer);
    mark('bamboo-sounds-in');
  }

  function loadSounds(attempt) {
    var controller = new AbortController();
    var timer = setTimeout(function () { controller.abort(); }, SOUNDS_TIMEOUT_MS);
    request(SOUNDS, controller.signal).then(function (r) { return r.arrayBuffer(); }).then(function (buffer) {
      clearTimeout(timer);
      sounds = buffer;
      handSounds();
      registerWorker();
    }, function (e) {
      clearTimeout(timer);
      var again = attempt < SOUNDS_TRIES;
      console.warn('bamboo-duel: the sounds did not come (' + (e && e.message ? e.message : e) + ')' +
                   (again ? '; trying again' : '; the game plays on without them'));
      if (again) setTimeout(function () { loadSounds(attempt + 1); }, SOUNDS_RETRY_MS);
      else registerWorker();
    });
  }

  function start() {
    started = true;
    mark('bamboo-files-in');
    showProgress();
    // The files the game is to wait for (latefiles.js).
    Module.bambooLate = { names: build.files[SOUNDS] ? build.files[SOUNDS].holds : [] };
    Module.locateFile = function (path) { return build.files[path] ? build.files[path].name : path; };
    Module.getPreloadedPackage = function () {
      var assets = results[ASSETS];
      results[ASSETS] = null;  // the glue copies it into its file system; keep no second copy
      return assets;
    };
    Module.instantiateWasm = function (imports, receive) {
      WebAssembly.instantiate(results[PROGRAM], imports).then(function (instance) {
        receive(instance, results[PROGRAM]);
      }, function (e) {
        fail('This browser cannot run the game.', String(e));
      });
      return {};
    };
    Module.onRuntimeInitialized = function () {
      mark('bamboo-runtime-up');
      runtimeUp = true;
      handSounds();
      // main() runs next and starts the frame loop; the first frame is drawn on the next
      // animation frame, so the game is on screen two animation frames from here.
      requestAnimationFrame(function () {
        requestAnimationFrame(function () {
          if (!failed) loading.classList.add('done');
        });
      });
    };
    Module.onAbort = function (what) {
      fail('The game stopped unexpectedly.', 'abort: ' + what);
    };
    var glue = document.createElement('script');
    glue.textContent = results[GLUE] + '\n//# sourceURL=' + build.files[GLUE].name + '\n';
    results[GLUE] = '';
    document.body.appendChild(glue);
    mark('bamboo-glue-run');
    // The offline copy is made once the sounds are in too: its worker then finds every file in
    // the browser's cache rather than downloading the sounds a second time.
    if (build.files[SOUNDS]) loadSounds(1);
    else registerWorker();
  }

  function registerWorker() {
    if (!('serviceWorker' in navigator)) return;
    // The build's version in the worker's address: a page of a new build registers a new worker
    // at once (the same address would wait for the browser's own check, which can come a minute
    // later), so the build this launch runs is the one stored for the next.
    navigator.serviceWorker.register('sw.js?build=' + build.version).catch(function (e) {
      // Plain http on another host than this computer, or a private window: no offline copy.
      console.warn('bamboo-duel: no offline copy: ' + (e && e.message ? e.message : e));
    });
  }

  retryButton.addEventListener('click', function () {
    // A game that stopped starts again only with a fresh page; downloads go on from where they are.
    if (started) location.reload();
    else download();
  });

  // An audio context takes long to make (a fifth of a second on a phone's slowed CPU) and the
  // game makes one as it starts, with the page otherwise idle while the files download: the page
  // makes it now, and the first context the game asks for at that rate is this one. (It starts
  // suspended, as the game's own would; the rate is the game's AudioOutputConfig::sampleRate.)
  var AUDIO_RATE = 48000;
  function prepareAudio() {
    var Native = window.AudioContext;
    if (typeof Native !== 'function') return;
    var early;
    try {
      early = new Native({ sampleRate: AUDIO_RATE });
    } catch (e) {
      return;
    }
    function AudioContext(options) {
      window.AudioContext = Native;
      if (options && options.sampleRate === AUDIO_RATE && early.state !== 'closed') return early;
      early.close().catch(function () {});
      return options ? new Native(options) : new Native();
    }
    AudioContext.prototype = Native.prototype;
    window.AudioContext = AudioContext;
  }

  if (typeof WebAssembly !== 'object' || typeof fetch !== 'function') {
    fail('This browser cannot run the game.', 'no WebAssembly or fetch');
    return;
  }
  prepareAudio();
  download();
}());
