// Replays in the page: every run the page plays is recorded (--record, in memory), and while the
// game is paused "Save replay" downloads the record of what was played so far: the file the
// desktop's --record writes, which `bamboo-duel --replay FILE` plays. A record the player gives
// the page ("Open replay", a file dropped on the page, or a same-origin ?replay=URL) is checked by
// the running game first (PageReplay.h); a bad one gets a message and the game goes on. A good one
// is kept in a database of its own (never the saved game's), the page reloads, and the new run
// replays it on screen (--replay: the saved progress is neither read nor written), with
// "Back to the game" to play again.
(function () {
  'use strict';
  if (typeof document === 'undefined') return;  // under node

  var kPending = 'bamboo-duel-replay-pending';  // sessionStorage: the name of the record to replay
  var kMaxBytes = 64 * 1024 * 1024;             // RunRecord::kMaxBytes
  var recordPath = '/tmp/page.record';
  var replayPath = '/tmp/replay.record';
  var checkPath = '/tmp/check.record';

  var pendingName = null;
  try { pendingName = sessionStorage.getItem(kPending); } catch (e) { pendingName = null; }
  var replaying = pendingName !== null;

  // ---- the held record: one entry in a database of its own --------------------------------------
  function withStore(mode, fn) {
    return new Promise(function (resolve, reject) {
      var open = indexedDB.open('bamboo-duel-replays', 1);
      open.onupgradeneeded = function () { open.result.createObjectStore('records'); };
      open.onerror = function () { reject(open.error); };
      open.onsuccess = function () {
        var db = open.result;
        var tx = db.transaction('records', mode);
        var request = fn(tx.objectStore('records'));
        var value;
        if (request) request.onsuccess = function () { value = request.result; };
        tx.oncomplete = function () { db.close(); resolve(value); };
        tx.onerror = tx.onabort = function () { db.close(); reject(tx.error || new Error('aborted')); };
      };
    });
  }

  // ---- the run's command line ------------------------------------------------------------------
  // The glue keeps this very array as its arguments, so it is changed in place.
  var args = Module['arguments'] = Module['arguments'] || [];
  if (replaying) {
    args.push('--replay', replayPath, '--json');
    Module['preRun'] = [].concat(Module['preRun'] || [], function () {
      addRunDependency('replay-record');
      withStore('readwrite', function (store) { return store.get('pending'); }).then(function (bytes) {
        withStore('readwrite', function (store) { store.delete('pending'); }).catch(function () {});
        if (!bytes) throw new Error('the record to replay is gone');
        FS.writeFile(replayPath, new Uint8Array(bytes));
      }).catch(function (e) {
        // Play the game instead, and say why.
        args.splice(args.indexOf('--replay'), 3, '--record', recordPath, '--json');
        replaying = false;
        whenReady(function () { say('The replay could not be opened: ' + (e && e.message || e)); });
      }).then(function () {
        try { sessionStorage.removeItem(kPending); } catch (e) {}
        removeRunDependency('replay-record');
      });
    });
  } else {
    args.push('--record', recordPath, '--json');
  }

  // ---- the page's controls ---------------------------------------------------------------------
  var style = document.createElement('style');
  style.textContent =
    '#replay-bar{position:fixed;left:50%;bottom:calc(14px + env(safe-area-inset-bottom));transform:translateX(-50%);' +
    'display:none;gap:10px;z-index:5;font:600 15px/1.2 system-ui,sans-serif}' +
    '#replay-bar.shown{display:flex}' +
    '#replay-bar button,#replay-message button{border:0;border-radius:18px;padding:9px 16px;font:inherit;' +
    'color:#1d2a22;background:#e9c46a;touch-action:manipulation}' +
    '#replay-bar span{align-self:center;color:#f3efe2;background:rgba(29,42,34,.78);padding:6px 12px;border-radius:14px}' +
    '#replay-message{position:fixed;left:50%;top:calc(14px + env(safe-area-inset-top));transform:translateX(-50%);' +
    'display:none;max-width:min(90vw,560px);z-index:6;padding:12px 14px;border-radius:12px;' +
    'background:rgba(29,42,34,.94);color:#f3efe2;font:500 14px/1.35 system-ui,sans-serif;overflow-wrap:anywhere}' +
    '#replay-message.shown{display:block}#replay-message button{margin-top:8px;display:block}' +
    '#replay-file{display:none}';
  document.head.appendChild(style);

  function element(tag, id, text) {
    var e = document.createElement(tag);
    if (id) e.id = id;
    if (text) e.textContent = text;
    return e;
  }
  // Acts on pointerup: the page cancels touch events, so a tap on a phone gives no click.
  function onPress(button, fn) {
    button.type = 'button';
    button.addEventListener('pointerup', function (e) { e.stopPropagation(); fn(); });
    button.addEventListener('keydown', function (e) { if (e.key === 'Enter' || e.key === ' ') fn(); });
  }

  var bar = element('div', 'replay-bar');
  var message = element('div', 'replay-message');
  message.setAttribute('role', 'alert');
  var messageText = element('div', 'replay-message-text');
  var messageOk = element('button', 'replay-message-ok', 'OK');
  message.appendChild(messageText);
  message.appendChild(messageOk);
  onPress(messageOk, function () { message.classList.remove('shown'); });
  var fileInput = element('input', 'replay-file');
  fileInput.type = 'file';
  fileInput.accept = '.json,.record,application/json';
  fileInput.addEventListener('change', function () {
    if (fileInput.files && fileInput.files[0]) openRecord(fileInput.files[0]);
    fileInput.value = '';
  });

  function say(text) {
    messageText.textContent = text;
    message.classList.add('shown');
  }

  document.addEventListener('DOMContentLoaded', function () {
    document.body.appendChild(bar);
    document.body.appendChild(message);
    document.body.appendChild(fileInput);
  });
  if (document.readyState !== 'loading') {
    document.body.appendChild(bar);
    document.body.appendChild(message);
    document.body.appendChild(fileInput);
  }

  // ---- the runtime ---------------------------------------------------------------------------
  var ready = false;
  var waiting = [];
  function whenReady(fn) { if (ready) fn(); else waiting.push(fn); }
  Module['postRun'] = [].concat(Module['postRun'] || [], function () {
    ready = true;
    waiting.splice(0).forEach(function (fn) { fn(); });
  });

  // ---- saving ----------------------------------------------------------------------------------
  function stamp() {
    var d = new Date();
    function two(n) { return (n < 10 ? '0' : '') + n; }
    return d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '-' + two(d.getHours()) + two(d.getMinutes()) +
      two(d.getSeconds());
  }
  function saveReplay() {
    var text = ready && Module['_bamboo_replay_record'] ? UTF8ToString(Module['_bamboo_replay_record']()) : '';
    if (!text) {
      say('There is no replay to save yet.');
      return;
    }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
    link.download = 'bamboo-duel-replay-' + stamp() + '.json';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
  }

  // ---- opening ---------------------------------------------------------------------------------
  function check(bytes, name) {
    FS.writeFile(checkPath, bytes);
    try {
      return UTF8ToString(ccall('bamboo_replay_check', 'number', ['string', 'string'], [checkPath, name]));
    } finally {
      try { FS.unlink(checkPath); } catch (e) {}
    }
  }
  function openBytes(bytes, name) {
    whenReady(function () {
      var why;
      try { why = check(bytes, name); } catch (e) { why = name + ': cannot be checked: ' + e; }
      if (why) {
        say('This replay cannot be played. ' + why);
        return;
      }
      withStore('readwrite', function (store) { store.put(bytes.buffer, 'pending'); }).then(function () {
        sessionStorage.setItem(kPending, name);
        // The replay starts from a fresh page; a ?replay= address is not opened twice.
        var url = new URL(location.href);
        url.searchParams.delete('replay');
        location.replace(url.href);
      }).catch(function (e) { say('The replay could not be kept for playing: ' + (e && e.message || e)); });
    });
  }
  function tooLarge(name, size) {
    say('This replay cannot be played. ' + name + ': ' + size + ' bytes, larger than a record can be (' + kMaxBytes + ' bytes)');
  }
  function openRecord(file) {
    if (file.size > kMaxBytes) {
      tooLarge(file.name, file.size);
      return;
    }
    file.arrayBuffer().then(function (buffer) { openBytes(new Uint8Array(buffer), file.name); },
      function (e) { say('This replay cannot be played. ' + file.name + ': cannot be read: ' + e); });
  }

  document.addEventListener('dragover', function (e) { e.preventDefault(); });
  document.addEventListener('drop', function (e) {
    e.preventDefault();
    var files = e.dataTransfer && e.dataTransfer.files;
    if (files && files.length) openRecord(files[0]);
  });

  // ?replay=URL: a record on this site; another site's is not fetched.
  var wanted = new URLSearchParams(location.search).get('replay');
  if (wanted && !replaying) {
    var url;
    try { url = new URL(wanted, location.href); } catch (e) { url = null; }
    var name = wanted.split('/').pop() || wanted;
    if (!url || url.origin !== location.origin) {
      whenReady(function () { say('This replay cannot be played. ' + wanted + ': only records on this site are opened'); });
    } else {
      fetch(url.href).then(function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        var size = Number(response.headers.get('Content-Length') || 0);
        if (size > kMaxBytes) return tooLarge(name, size);
        return response.arrayBuffer().then(function (buffer) {
          if (buffer.byteLength > kMaxBytes) return tooLarge(name, buffer.byteLength);
          openBytes(new Uint8Array(buffer), name);
        });
      }).catch(function (e) {
        whenReady(function () { say('This replay cannot be played. ' + wanted + ': cannot be fetched: ' + (e && e.message || e)); });
      });
    }
  }

  // ---- the bar -------------------------------------------------------------------------------
  function backToGame() {
    try { sessionStorage.removeItem(kPending); } catch (e) {}
    location.reload();
  }
  if (replaying) {
    bar.appendChild(element('span', 'replay-title', 'Replay: ' + pendingName));
    var back = element('button', 'replay-back', 'Back to the game');
    onPress(back, backToGame);
    bar.appendChild(back);
    bar.classList.add('shown');
  } else {
    var save = element('button', 'save-replay', 'Save replay');
    onPress(save, saveReplay);
    var open = element('button', 'open-replay', 'Open replay');
    onPress(open, function () { fileInput.click(); });
    bar.appendChild(save);
    bar.appendChild(open);
    // Offered on the pause card: shown while the game's clock stands still.
    var running = true;
    Module['bambooRunEnded'] = function () { running = false; bar.classList.remove('shown'); };
    (function watch() {
      if (ready && running && Module['_bamboo_replay_paused']) bar.classList.toggle('shown', Module['_bamboo_replay_paused']() === 1);
      setTimeout(watch, 200);
    })();
  }
  if (replaying) {
    Module['bambooRunEnded'] = function () { say('The replay is over.'); };
  }
}());
