// The page's lifecycle and the browser's audio rules, for the game in the page.
//
// Sound: the audio contexts start suspended until a gesture that lets a page play audio. A
// touchstart is not one, and the page cancels touch events, so no mouse event follows a touch:
// the end of a touch (touchend, pointerup), a click or a key resumes them. Out of sight (hidden,
// frozen, being left) they are suspended, and they resume when the page is seen again, once the
// player has touched it.
//
// Game: out of sight pauses the game, as a desktop window losing the focus does
// (bamboo_page_hidden), and the persistent folder is written back to IndexedDB at once, so a
// level cleared just before stays cleared if the page is thrown away. Back in sight the game
// waits on its pause card for the player.
(function () {
  'use strict';
  if (typeof document === 'undefined') return;  // under node

  function audioContexts() {
    var out = [];
    if (typeof AL === 'undefined' || !AL.contexts) return out;
    for (var id in AL.contexts) {
      var c = AL.contexts[id];
      if (c && c.audioCtx) out.push(c.audioCtx);
    }
    return out;
  }

  function inSight() { return document.visibilityState !== 'hidden'; }

  function resumeAudio() {
    if (!inSight()) return;
    audioContexts().forEach(function (ctx) {
      if (ctx.state === 'suspended') ctx.resume().catch(function () {});
    });
  }

  ['touchend', 'pointerup', 'click', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resumeAudio, { capture: true, passive: true });
  });

  var hiddenOnce = false;  // one pause per stay out of sight, whichever events announce it
  function outOfSight() {
    audioContexts().forEach(function (ctx) {
      if (ctx.state === 'running') ctx.suspend().catch(function () {});
    });
    if (hiddenOnce) return;
    hiddenOnce = true;
    if (typeof Module['_bamboo_page_hidden'] === 'function' && typeof runtimeInitialized !== 'undefined' &&
        runtimeInitialized) {
      try { Module['_bamboo_page_hidden'](); } catch (e) { console.error('pausing on hide failed: ' + e); }
    }
    if (Module['bambooStorage']) Module['bambooStorage'].persist();
  }

  function backInSight() {
    hiddenOnce = false;
    var activation = navigator.userActivation;
    if (!activation || activation.hasBeenActive) resumeAudio();
  }

  document.addEventListener('visibilitychange', function () {
    if (inSight()) backInSight(); else outOfSight();
  });
  window.addEventListener('pagehide', outOfSight);
  window.addEventListener('pageshow', function (e) { if (e.persisted && inSight()) backInSight(); });
  document.addEventListener('freeze', outOfSight);
  document.addEventListener('resume', function () { if (inSight()) backInSight(); });
}());
