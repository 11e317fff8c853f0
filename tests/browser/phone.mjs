// The game on an emulated phone (390x844, device scale 3, touch), played by touch alone under
// Chromium's own autoplay rule: sound from the first stroke, the page's lifecycle, steady frames
// that never read back from the GPU, the on-screen pause and sound buttons, and the phone on its
// side. No mouse or key event is sent in these tests.
import { assert, evaluate, openPage, waitFor } from './harness.mjs';
import { object, playerKatana, prefInt, state, touchDrag, waitForFrame, waitForLevel } from './game.mjs';
import { launchRawBrowser, rawEvaluate, rawWaitFor } from './raw-cdp.mjs';

export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// Before the game's first line: every AudioContext it makes, and every GPU read-back it asks
// of WebGL (getError and readPixels wait for the GPU process).
function instrumentPage() {
  const Original = window.AudioContext || window.webkitAudioContext;
  window.audioContexts = [];
  window.AudioContext = window.webkitAudioContext = class extends Original {
    constructor(...a) { super(...a); window.audioContexts.push(this); }
  };
  window.__glReads = { getError: 0, readPixels: 0 };
  for (const proto of [window.WebGL2RenderingContext, window.WebGLRenderingContext].filter(Boolean).map((c) => c.prototype)) {
    for (const name of ['getError', 'readPixels']) {
      const original = proto[name];
      proto[name] = function (...a) { window.__glReads[name]++; return original.apply(this, a); };
    }
  }
}

// What the tests below do to a page, the same through playwright or a raw DevTools session:
// evaluate(fn, arg) in the page, send(method, params) on its DevTools session, wait(ms).
const playwrightDriver = (page, cdp) => ({
  evaluate: (fn, arg) => evaluate(page, fn, arg),
  send: (method, params) => cdp.send(method, params),
  wait: (ms) => page.waitForTimeout(ms),
});
const rawDriver = (tab) => ({
  evaluate: (fn, arg) => rawEvaluate(tab, fn, arg),
  send: (method, params) => tab.send(method, params),
  wait: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
});
const gameState = (d) => d.evaluate(() => window.Module.bamboo.state());
const gameObject = (d, name, under) => d.evaluate(([n, u]) => window.Module.bamboo.object(n, u), [name, under || '']);

// A tap of one finger at CSS pixel (x, y).
async function tap(d, x, y) {
  await d.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await d.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Taps the middle of a UI image of the game (its rectangle is in drawing-buffer pixels, origin
// bottom-left; the page's are CSS pixels from the top left).
async function tapImage(d, name, under) {
  const o = await gameObject(d, name, under);
  assert(o && o.images && o.images[0].enabled, `${name} is not on screen: ${JSON.stringify(o)}`);
  const [x, y, w, h] = o.images[0].rect;
  const { screen } = await gameState(d);
  const box = await d.evaluate(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; });
  const scale = screen[0] / box[2];
  await tap(d, box[0] + (x + w / 2) / scale, box[1] + (screen[1] - (y + h / 2)) / scale);
}

const shown = async (d, name) => {
  const o = await gameObject(d, name, 'Pause');
  return !!(o && o.images && o.images[0].enabled);
};

// GPU read-backs over `frames` steady game frames: a window in which the drawing buffer kept its
// size (a resize, or the render scale lowering itself, remakes the off-screen target, and that
// frame checks for GL errors where it waits for the GPU anyway).
async function readsOverSteadyFrames(d, waitUntil, frames) {
  for (let attempt = 0; attempt < 6; attempt++) {
    const before = await d.evaluate(() => ({ reads: { ...window.__glReads }, s: window.Module.bamboo.state() }));
    await waitUntil(`game frame ${before.s.frame + frames}`, (f) => window.Module.bamboo.state().frame >= f, before.s.frame + frames);
    const after = await d.evaluate(() => ({ reads: { ...window.__glReads }, s: window.Module.bamboo.state() }));
    if (after.s.screen[0] !== before.s.screen[0] || after.s.screen[1] !== before.s.screen[1]) continue;
    return {
      frames: after.s.frame - before.s.frame,
      getError: after.reads.getError - before.reads.getError,
      readPixels: after.reads.readPixels - before.reads.readPixels,
    };
  }
  throw new Error('the drawing buffer never kept its size for long enough');
}

export function phoneTests(env) {
  return [
    {
      name: 'on a phone, by touch alone: sound from the first stroke; hidden, the sound and the game stop and the game comes back paused; steady frames never read back from the GPU',
      fn: async () => {
        // Raw DevTools: under playwright a page never goes hidden.
        const raw = await launchRawBrowser();
        try {
          const tab = await raw.newTab();
          const d = rawDriver(tab);
          const errors = [];
          raw.onEvent((m) => {
            if (m.sessionId !== tab.sessionId) return;
            if (m.method === 'Runtime.consoleAPICalled' && m.params.type === 'error') errors.push(m.params.args.map((a) => a.value ?? a.description).join(' '));
            if (m.method === 'Runtime.exceptionThrown') errors.push(`uncaught: ${m.params.exceptionDetails.exception?.description || m.params.exceptionDetails.text}`);
          });
          await d.send('Runtime.enable');
          await d.send('Page.enable');
          const { width, height } = phone.viewport;
          await d.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: phone.deviceScaleFactor, mobile: true });
          await d.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
          await d.send('Page.addScriptToEvaluateOnNewDocument', { source: `(${instrumentPage.toString()})()` });
          await d.send('Page.navigate', { url: env.url });
          const until = (what, fn, arg, ms = 120000) => rawWaitFor(tab, what, fn, arg, ms);
          await until('level Level0 running', () => { const b = window.Module && window.Module.bamboo; return !!(b && b.object('Level0', '') && b.object('Katana', 'Level0')); });
          const frameAfter = async (n) => {
            const f = (await gameState(d)).frame + n;
            await until(`game frame ${f}`, (x) => window.Module.bamboo.state().frame >= x, f, 300000);
          };
          await frameAfter(60);
          const before = await d.evaluate(() => window.audioContexts.map((c) => c.state));
          assert(before.length > 0 && before.every((st) => st !== 'running'), `audio before any touch: ${JSON.stringify(before)}`);

          // One stroke, as a finger makes it: the sound starts.
          await touchDrag(d, [[width * 0.5, height * 0.75], [width * 0.55, height * 0.3], [width * 0.4, height * 0.8]], { page: { waitForTimeout: d.wait } });
          await until('the audio to run after the first stroke', () => window.audioContexts.some((c) => c.state === 'running'), undefined, 30000);

          // 300 steady frames: no GL error query and no pixel read in any of them.
          const reads = await readsOverSteadyFrames(d, (what, fn, arg) => until(what, fn, arg, 300000), 300);
          assert(reads.getError === 0 && reads.readPixels === 0, `GPU read-backs in ${reads.frames} frames: ${JSON.stringify(reads)}`);
          env.measures.push(`GPU read-backs in ${reads.frames} steady frames on the phone: getError ${reads.getError}, readPixels ${reads.readPixels}`);

          // Another tab in front: the game's page is hidden.
          const other = await raw.newTab();
          await raw.activate(other.targetId);
          await until('the game page to be hidden', () => document.visibilityState === 'hidden', undefined, 30000);
          await until('the audio to be suspended', () => window.audioContexts.every((c) => c.state !== 'running'), undefined, 30000);
          const hidden = await gameState(d);
          assert(hidden.timeScale === 0, `hidden, the game's clock still runs: ${JSON.stringify(hidden)}`);
          // Out of sight for a while: game time does not move on.
          await d.wait(1500);
          const later = await gameState(d);
          assert(later.time === hidden.time, `game time moved while hidden: ${hidden.time} -> ${later.time}`);

          // Back: the pause card waits for the player; the game's time has not moved.
          await raw.activate(tab.targetId);
          await until('the game page to be visible', () => document.visibilityState === 'visible', undefined, 30000);
          await frameAfter(30);
          const back = await gameState(d);
          assert(back.timeScale === 0 && back.time === hidden.time, `back, the game runs on: ${JSON.stringify(back)} (hidden at ${hidden.time})`);
          assert(await shown(d, 'Card') && await shown(d, 'Resume') && await shown(d, 'Sound'), 'no pause card on return');
          assert(!(await shown(d, 'Quit')), 'a browser page offers Quit');
          await until('the audio to run again', () => window.audioContexts.some((c) => c.state === 'running'), undefined, 30000);

          // Resume is the player's: a tap on the card's button.
          await tapImage(d, 'Resume', 'Pause');
          await until('the game to run again', () => window.Module.bamboo.state().timeScale === 1);
          const resumed = await gameState(d);
          await until('game time to move on', (t) => window.Module.bamboo.state().time > t, resumed.time);
          assert(!(await shown(d, 'Card')), 'the card stayed up');
          assert(errors.length === 0, `console errors:\n${errors.join('\n')}`);
        } finally {
          await raw.close();
        }
      },
    },
    {
      name: 'on a phone, the corner button pauses and the card\'s sound button mutes and shows it, by touch',
      fn: async () => {
        const context = await env.quietBrowser.newContext(phone);
        const { page, watch } = await openPage(context, env.url);
        const d = playwrightDriver(page, await context.newCDPSession(page));
        await waitForLevel(page, 'Level0');
        await waitForFrame(page, (await state(page)).frame + 30);
        assert(await shown(d, 'PauseButton'), 'no pause button while the game runs');
        await tapImage(d, 'PauseButton', 'Pause');
        await waitFor(page, 'the pause card', () => window.Module.bamboo.state().timeScale === 0);
        assert(await shown(d, 'Card') && !(await shown(d, 'PauseButton')), 'the card is not up, or the corner button stayed');

        const muted0 = await prefInt(page, 'muted', 0);
        const sprite = async () => (await object(page, 'Sound', 'Pause')).images[0].sprite;
        const soundOn = await sprite();
        for (const want of [1 - muted0, muted0]) {
          await tapImage(d, 'Sound', 'Pause');
          await waitFor(page, `muted ${want}`, (w) => window.Module.bamboo.prefInt('muted', -1) === w, want);
          const now = await sprite();
          assert(want === muted0 ? now === soundOn : now !== soundOn, `muted ${want}, the button shows ${now} (sound on: ${soundOn})`);
        }
        assert(soundOn === 'UI/ButtonSoundOn', `the unmuted button shows ${soundOn}`);
        assert((await state(page)).timeScale === 0, 'the sound button resumed the game');

        await tapImage(d, 'Resume', 'Pause');
        await waitFor(page, 'the game to run again', () => window.Module.bamboo.state().timeScale === 1);
        assert(await shown(d, 'PauseButton'), 'no pause button after resuming');
        assert(watch.errors.length === 0, `console errors:\n${watch.errors.join('\n')}`);
        await context.close();
      },
    },
    {
      name: 'a phone on its side: the game takes the whole screen, a stroke on either side plays, and a hint asks to turn the phone',
      fn: async () => {
        const context = await env.browser.newContext(phone);
        const { page, watch } = await openPage(context, env.url);
        const cdp = await context.newCDPSession(page);
        await waitForLevel(page, 'Level0');
        await waitForFrame(page, 60);
        const hint = () => evaluate(page, () => getComputedStyle(document.getElementById('turn')).display !== 'none');
        assert(!(await hint()), 'the hint shows upright');
        const { width, height } = phone.viewport;
        await page.setViewportSize({ width: height, height: width });
        await waitFor(page, 'the game to take the sideways screen', () => { const s = window.Module.bamboo.state().screen; return s[0] > s[1]; });
        const box = await evaluate(page, () => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; });
        assert(box[0] === 0 && box[1] === 0 && box[2] === height && box[3] === width, `sideways canvas at ${box}`);
        assert(await hint(), 'no hint on the side');
        // A stroke near the left edge, where the upright picture would leave page: the katana turns.
        const start = await playerKatana(page, 'Level0');
        const angle = (a, b) => (2 * Math.acos(Math.min(1, Math.abs(a.reduce((sum, v, j) => sum + v * b[j], 0)))) * 180) / Math.PI;
        let turned = 0;
        for (let i = 0; i < 3 && turned < 20; i++) {
          let dragging = true;
          const sampling = (async () => {
            while (dragging) {
              const k = await playerKatana(page, 'Level0');
              if (k) turned = Math.max(turned, angle(start.rotation, k.rotation));
              await page.waitForTimeout(30);
            }
          })();
          await touchDrag(cdp, [[60, width * 0.8], [80, width * 0.15], [40, width * 0.9]], { page });
          // The swing plays out over the game's next frames, however slowly a busy machine runs them.
          await waitForFrame(page, (await state(page)).frame + 20);
          dragging = false;
          await sampling;
        }
        assert(turned > 20, `strokes at the side turned the katana ${turned.toFixed(1)} degrees`);
        await page.setViewportSize(phone.viewport);
        await waitFor(page, 'the game to stand upright again', () => { const s = window.Module.bamboo.state().screen; return s[0] < s[1]; });
        assert(!(await hint()), 'the hint stayed upright');
        assert(watch.errors.length === 0, `console errors:\n${watch.errors.join('\n')}`);
        await context.close();
      },
    },
  ];
}
