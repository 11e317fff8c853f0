// The browser build in a real headless Chromium, served by the same plain static server a person
// uses (tools/serve-web.sh). Run: node tests/browser/browser-test.mjs [web-folder] [--only NAME]
// (default folder build/web). Ends with "N passed, N failed"; exit status 1 on any failure.
import path from 'node:path';
import { existsSync } from 'node:fs';
import { assert, evaluate, launchBrowser, openPage, repoRoot, runTests, startServer, waitFor } from './harness.mjs';
import {
  countColours, frameTimes, levelColours, levelNames, mouseDrag, object, percentile, playerKatana, prefInt,
  startFrameClock, state, touchDrag, waitForFrame, waitForLevel, watchForSound,
} from './game.mjs';
import { phoneTests } from './phone.mjs';
import { replayTests } from './replays.mjs';
import { siteTests } from './site.mjs';

const args = process.argv.slice(2);
const onlyAt = args.indexOf('--only');
const only = onlyAt >= 0 ? args.splice(onlyAt, 2)[1] : undefined;
const webDir = path.resolve(args[0] || path.join(repoRoot, 'build', 'web'));
if (!existsSync(path.join(webDir, 'index.html'))) {
  console.log(`no browser build in ${webDir} (bash tools/build-web.sh makes it)`);
  console.log('0 passed, 1 failed');
  process.exit(1);
}

const desktop = { viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 };
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// Records every call of the page's analytics hooks, in order, from before the game's first line.
function recordHooks() {
  window.hookCalls = [];
  window.bambooDuelAnalytics = {};
  for (const name of ['levelStart', 'levelEnd', 'levelLoop', 'engagement']) {
    window.bambooDuelAnalytics[name] = () => window.hookCalls.push(name);
  }
}

// The page's own state that a drag must leave alone.
const pageScroll = (page) => evaluate(page, () => ({
  scrollX: window.scrollX, scrollY: window.scrollY, scrollTop: document.scrollingElement.scrollTop,
  zoom: window.visualViewport ? window.visualViewport.scale : 1,
}));

// Two fingers spreading apart around (x, y).
async function pinch(cdp, page, x, y) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: x - 10, y: y - 20, id: 1 }, { x: x + 10, y: y + 20, id: 2 }] });
  for (let i = 1; i <= 8; i++) {
    await cdp.send('Input.dispatchTouchEvent', {
      type: 'touchMove', touchPoints: [{ x: x - 10 - i * 3, y: y - 20 - i * 12, id: 1 }, { x: x + 10 + i * 3, y: y + 20 + i * 12, id: 2 }],
    });
    await page.waitForTimeout(16);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Waits in node for `fn` to hold (console lines arrive from the browser on their own).
async function until(what, fn, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  while (!fn()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

const angularSpeed = (katana) => Math.hypot(...katana.rigidBody.angularVelocity);
// Angle in degrees between two rotations [x, y, z, w].
const angleBetween = (a, b) => {
  const dot = Math.abs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]);
  return (2 * Math.acos(Math.min(1, dot)) * 180) / Math.PI;
};

// Samples the player's katana for `ms` while `action` runs: the largest angular speed seen and
// the largest turn away from where it started.
async function watchKatana(page, level, ms, action) {
  const start = await playerKatana(page, level);
  let maxSpeed = 0;
  let maxTurn = 0;
  let done = false;
  const sampling = (async () => {
    const end = Date.now() + ms;
    while (!done || Date.now() < end) {
      const k = await playerKatana(page, level);
      if (k) {
        maxSpeed = Math.max(maxSpeed, angularSpeed(k));
        maxTurn = Math.max(maxTurn, angleBetween(start.rotation, k.rotation));
      }
      if (done && Date.now() >= end) break;
      await page.waitForTimeout(30);
    }
  })();
  if (action) await action();
  done = true;
  await sampling;
  return { maxSpeed, maxTurn };
}

let server;
let browser;
let quietBrowser;  // keeps Chromium's autoplay rule: no sound before a user gesture
const measures = [];

const tests = [
  {
    name: 'the page loads from a static server, draws the level in a 9:16 canvas, with a clean console',
    fn: async () => {
      const context = await browser.newContext(desktop);
      const navigationStart = Date.now();
      const { page, watch } = await openPage(context, server.url);
      await startFrameClock(page);
      const first = await waitForFrame(page, 1);
      assert(first.frame >= 1, 'no frame');
      // The loading state is up until the first frame, then goes.
      await waitFor(page, 'the loading state to go', () => document.getElementById('loading').classList.contains('done'));
      await waitForLevel(page, 'Level0');
      const sinceStart = await evaluate(page, () => window.__frameClock.firstFrame);
      measures.push(`time to first frame: ${(sinceStart / 1000).toFixed(2)} s from navigation (${((Date.now() - navigationStart) / 1000).toFixed(1)} s until the test saw it)`);

      // Frame time at 540x960 on software GL: five seconds of play.
      const from = (await evaluate(page, () => window.__frameClock.frames.length));
      await page.waitForTimeout(5000);
      const times = await frameTimes(page, from);
      assert(times.length > 10, `only ${times.length} frames in 5 s`);
      measures.push(`frame time at 540x960: median ${percentile(times, 0.5).toFixed(1)} ms, 95th percentile ${percentile(times, 0.95).toFixed(1)} ms over ${times.length} frames`);

      const s = await state(page);
      assert(s.screen[0] === 540 && s.screen[1] === 960, `drawable ${s.screen}, expected 540x960`);
      const colours = levelColours(await prefInt(page, 'levelIndex', 0));
      const shot = await page.screenshot();
      const { counts, total } = await countColours(page, shot, [
        { name: 'sky', rgb: colours.sky, lit: false },
        { name: 'ground', rgb: colours.ground, lit: true },
        { name: 'player', rgb: colours.player, lit: true },
        { name: 'enemy', rgb: colours.enemy, lit: true },
      ]);
      // The battle camera stands 3.6 m back, so the enemy fills less than 2 % of the picture.
      for (const [name, share] of [['sky', 0.05], ['ground', 0.05], ['player', 0.02], ['enemy', 0.01]]) {
        assert(counts[name] >= share * total, `${colours.name}: ${name} covers ${counts[name]} of ${total} pixels (${JSON.stringify(counts)})`);
      }

      // A wide window: the canvas keeps 9:16 at the full height, centred.
      await page.setViewportSize({ width: 1280, height: 720 });
      await waitFor(page, 'the game to take the new size', () => window.Module.bamboo.state().screen[1] === 720);
      const box = await evaluate(page, () => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; });
      assert(box[3] === 720 && Math.abs(box[2] - 405) <= 1 && Math.abs(box[0] - (1280 - box[2]) / 2) <= 1, `canvas at ${box}`);
      const wide = await state(page);
      assert(Math.abs(wide.screen[0] - 405) <= 1, `drawable ${wide.screen} in a 405x720 canvas`);
      assert(watch.errors.length === 0, `console errors:\n${watch.errors.join('\n')}`);
      await context.close();
    },
  },
  {
    name: 'drags swing the player\'s katana, by touch on a phone and by mouse on a desktop; the page never scrolls or zooms',
    fn: async () => {
      for (const [label, device] of [['touch', phone], ['mouse', desktop]]) {
        const context = await browser.newContext(device);
        const { page, watch } = await openPage(context, server.url);
        await waitForLevel(page, 'Level0');
        await waitForFrame(page, 60);
        const { width, height } = device.viewport;
        const s = await state(page);
        if (label === 'touch') {
          // The whole phone screen, at the device's pixels.
          const box = await evaluate(page, () => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.width, r.height]; });
          assert(box[0] === width && box[1] === height, `${label}: canvas ${box} on a ${width}x${height} screen`);
          // At most two drawing pixels per CSS pixel (fewer when frames run long), the canvas's own size.
          const ratio = s.screen[0] / width;
          const canvasSize = await evaluate(page, () => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
          assert(ratio >= 1 && ratio <= 2 && Math.abs(s.screen[1] - height * ratio) <= 1 && canvasSize[0] === s.screen[0] && canvasSize[1] === s.screen[1],
            `${label}: drawable ${s.screen}, canvas ${canvasSize}`);
        }
        const katana = await playerKatana(page, 'Level0');
        const enemyMarker = await object(page, 'Enemy', 'Level0');
        assert(katana && enemyMarker, `${label}: no katana or enemy`);
        const idle = await watchKatana(page, 'Level0', 1000);
        const cdp = label === 'touch' ? await context.newCDPSession(page) : null;
        // Up, then a cut down across the screen, twice.
        const stroke = [[width * 0.5, height * 0.75], [width * 0.55, height * 0.25], [width * 0.35, height * 0.85]];
        const swung = await watchKatana(page, 'Level0', 500, async () => {
          for (let i = 0; i < 2; i++) {
            if (cdp) await touchDrag(cdp, stroke, { page });
            else await mouseDrag(page, stroke);
          }
        });
        assert(swung.maxSpeed > 3 * idle.maxSpeed + 1 && swung.maxTurn > 20,
          `${label}: katana idle ${JSON.stringify(idle)}, dragged ${JSON.stringify(swung)}`);
        if (cdp) {
          await pinch(cdp, page, width / 2, height / 2);
          // A flick towards the bottom, as if to scroll the page up.
          await touchDrag(cdp, [[width / 2, height * 0.2], [width / 2, height * 0.95]], { page, stepsPerSegment: 4, stepMs: 8 });
          // The phone turned sideways (the game takes the whole screen): gestures at its sides
          // must not move the page either.
          await page.setViewportSize({ width: height, height: width });
          await waitFor(page, 'the game to take the sideways size', () => { const sc = window.Module.bamboo.state().screen; return sc[0] > sc[1]; });
          await pinch(cdp, page, 40, width / 2);
          await touchDrag(cdp, [[height - 40, width * 0.2], [height - 40, width * 0.9]], { page, stepsPerSegment: 4, stepMs: 8 });
          await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 40, y: 100, id: 1 }] });
          await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
          await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 40, y: 100, id: 1 }] });
          await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        } else {
          await page.mouse.wheel(0, 600);
        }
        await waitForFrame(page, (await state(page)).frame + 10);
        const scroll = await pageScroll(page);
        assert(scroll.scrollX === 0 && scroll.scrollY === 0 && scroll.scrollTop === 0 && scroll.zoom === 1,
          `${label}: the page moved: ${JSON.stringify(scroll)}`);
        assert(watch.errors.length === 0, `${label}: console errors:\n${watch.errors.join('\n')}`);
        await context.close();
      }
    },
  },
  {
    name: 'a clear shows the overlay and loads the next level; after a reload the game resumes there',
    fn: async () => {
      const context = await browser.newContext(desktop);
      // Only the allowed option reaches the game: with --frames it would stop after 30 frames.
      const { page, watch } = await openPage(context, `${server.url}?debug-keys&frames=30`);
      await waitForLevel(page, 'Level0');
      await waitForFrame(page, 60);
      const overlayShown = () => { const o = window.Module.bamboo.object('Main', 'Overlay'); return !!(o && o.images[0].enabled); };
      assert(!(await evaluate(page, overlayShown)), 'the overlay is up before any clear');
      await page.locator('#canvas').focus();
      await page.keyboard.press('c');
      await waitFor(page, 'the level-complete overlay', overlayShown);
      await waitForLevel(page, 'Level1');
      await waitFor(page, 'the overlay to go', () => !window.Module.bamboo.object('Main', 'Overlay').images[0].enabled);
      assert(await prefInt(page, 'levelIndex') === 1, 'levelIndex not stored as 1');
      assert(!(await object(page, 'Level0')), 'Level0 still there');
      // The copy to IndexedDB runs after the store (under a second on an idle machine, longer on
      // a loaded one); a reload before it ends would lose it.
      await waitFor(page, 'the write-back to IndexedDB', () => !window.Module.bambooStorage.pending());

      await page.reload({ waitUntil: 'load' });
      await waitForLevel(page, 'Level1');
      assert(!(await object(page, 'Level0')), 'after the reload the game started at Level0');
      assert(await prefInt(page, 'levelIndex') === 1, 'after the reload levelIndex is not 1');
      assert(watch.errors.length === 0, `console errors (no hooks defined):\n${watch.errors.join('\n')}`);
      await context.close();
    },
  },
  {
    name: 'two tabs of the game: the second says the game is open in the first, its clears never lower the first one\'s, and it keeps the progress once the first closes',
    fn: async () => {
      const context = await browser.newContext(desktop);
      // A hidden tab stops drawing: each tab is brought to the front before it plays.
      const clear = async (page, next) => {
        await page.bringToFront();
        await page.locator('#canvas').focus();
        await page.keyboard.press('c');
        await waitForLevel(page, next);
        await waitFor(page, 'the write-back to IndexedDB', () => !window.Module.bambooStorage.pending());
      };
      const first = await openPage(context, `${server.url}?debug-keys`);
      await waitForLevel(first.page, 'Level0');
      const second = await openPage(context, `${server.url}?debug-keys`);
      await waitForLevel(second.page, 'Level0');
      await clear(first.page, 'Level1');
      await clear(first.page, 'Level2');
      await clear(first.page, 'Level3');
      assert(await prefInt(first.page, 'levelIndex') === 3, 'the first tab did not store levelIndex 3');
      // The second tab still plays from 0: its clear would store 1 over the first tab's 3.
      await clear(second.page, 'Level1');
      const told = (w) => w.lines.some((l) => l.includes('the game is open in another tab'));
      const tookOver = (w) => w.lines.some((l) => l.includes('this one keeps the progress now'));
      assert(told(second.watch), `the second tab did not say the game is open elsewhere:\n${second.watch.lines.join('\n')}`);
      assert(!told(first.watch), 'the first tab was told the game is open elsewhere');
      assert(!tookOver(second.watch), 'the second tab took the progress over while the first was open');
      assert(first.watch.errors.length === 0, `console errors in the first tab:\n${first.watch.errors.join('\n')}`);

      // The first tab goes: the second, not reloaded, reads the first one's progress again and owns it.
      await first.page.close();
      await waitFor(second.page, 'the second tab to own the progress', () => !window.Module.bambooStorage.elsewhere);
      assert(tookOver(second.watch), `the second tab did not say it keeps the progress now:\n${second.watch.lines.join('\n')}`);
      const errorsBefore = second.watch.errors.length;
      // Its next clear (to Level2) is stored, merged with the first tab's 3: never lower.
      await clear(second.page, 'Level2');
      assert(await prefInt(second.page, 'levelIndex') === 3, 'the second tab\'s clear lowered the first tab\'s levelIndex 3');
      await clear(second.page, 'Level3');
      await clear(second.page, 'Level4');
      assert(await prefInt(second.page, 'levelIndex') === 4, 'the second tab did not store levelIndex 4');
      assert(second.watch.errors.length === errorsBefore,
        `console errors in the second tab after it took over:\n${second.watch.errors.slice(errorsBefore).join('\n')}`);
      await second.page.close();

      const next = await openPage(context, server.url);
      await waitForLevel(next.page, 'Level4');
      assert(await prefInt(next.page, 'levelIndex') === 4, 'a new tab does not start at the second tab\'s levelIndex 4');
      assert(!told(next.watch), 'with the others closed, a new tab was told the game is open elsewhere');
      await context.close();
    },
  },
  {
    name: 'the page\'s analytics hooks see a start, each clear and the loop in order, and engagement; a throwing hook stops nothing',
    fn: async () => {
      const context = await browser.newContext(desktop);
      await context.addInitScript(recordHooks);
      const { page, watch } = await openPage(context, `${server.url}?debug-keys`);
      const names = levelNames();
      const count = names.length;
      await waitForLevel(page, names[0]);
      await page.locator('#canvas').focus();
      const expected = ['levelStart'];
      for (let i = 0; i < count; i++) {
        await waitForLevel(page, names[i]);
        await page.keyboard.press('c');
        expected.push('levelEnd');
        if (i === count - 1) expected.push('levelLoop');
        expected.push('levelStart');
        await waitForLevel(page, names[(i + 1) % count]);
        await waitFor(page, `${expected.length} hook calls`, (n) => window.hookCalls.filter((c) => c !== 'engagement').length >= n, expected.length);
      }
      const calls = (await evaluate(page, () => window.hookCalls)).filter((c) => c !== 'engagement');
      assert(JSON.stringify(calls) === JSON.stringify(expected), `hooks called ${JSON.stringify(calls)}, expected ${JSON.stringify(expected)}`);
      // Thirty seconds of running time (each frame counts at most 0.05 s) bring an engagement.
      await waitFor(page, 'an engagement call', () => window.hookCalls.includes('engagement'), undefined, 300000);
      assert(watch.errors.length === 0, `console errors:\n${watch.errors.join('\n')}`);

      // A page whose levelStart throws and which has no levelLoop: the throw is reported, the
      // game goes on and the other hook still runs.
      await evaluate(page, () => {
        window.hookCalls = [];
        window.bambooDuelAnalytics = { levelStart() { throw new Error('page fault'); }, levelEnd() { window.hookCalls.push('levelEnd'); } };
      });
      await page.keyboard.press('c');
      await waitForLevel(page, names[1 % count]);
      await waitFor(page, 'levelEnd', () => window.hookCalls.length > 0);
      await until('the report of the throw', () => watch.errors.some((e) => e.includes('bambooDuelAnalytics.levelStart threw') && e.includes('page fault')));
      assert(JSON.stringify(await evaluate(page, () => window.hookCalls)) === '["levelEnd"]', `calls: ${JSON.stringify(await evaluate(page, () => window.hookCalls))}`);
      // The game went on: it runs frames in the next level.
      await waitForFrame(page, (await state(page)).frame + 30);
      await context.close();
    },
  },
  {
    name: 'sound waits for a user gesture under the autoplay rule; a hit then plays a sound',
    fn: async () => {
      const context = await quietBrowser.newContext(desktop);
      // Every AudioContext the game makes, to read its state.
      await context.addInitScript(() => {
        const Original = window.AudioContext || window.webkitAudioContext;
        window.audioContexts = [];
        window.AudioContext = window.webkitAudioContext = class extends Original {
          constructor(...a) { super(...a); window.audioContexts.push(this); }
        };
      });
      const { page, watch } = await openPage(context, server.url);
      await waitForLevel(page, 'Level0');
      await waitForFrame(page, (await state(page)).frame + 60);
      const before = await evaluate(page, () => window.audioContexts.map((c) => c.state));
      assert(before.length > 0 && before.every((s) => s !== 'running'), `audio before a gesture: ${JSON.stringify(before)}`);
      // The first click is the gesture; strokes follow until a blade strikes something.
      const { width, height } = desktop.viewport;
      await page.mouse.click(width / 2, height / 2);
      await waitFor(page, 'the audio to start after the click', () => window.audioContexts.some((c) => c.state === 'running'));
      const startedBefore = (await state(page)).sounds.started;
      await watchForSound(page, startedBefore);
      const stroke = [[width * 0.5, height * 0.8], [width * 0.5, height * 0.15], [width * 0.45, height * 0.9]];
      // Strokes until a blade strikes something; the enemy attacks on its own too.
      const deadline = Date.now() + 240000;
      while (!(await evaluate(page, () => window.__sound)) && Date.now() < deadline) await mouseDrag(page, stroke);
      const heard = await evaluate(page, () => window.__sound);
      assert(heard, 'no sound played within four minutes of strokes');
      assert(await evaluate(page, () => window.audioContexts.some((c) => c.state === 'running')), 'audio stopped');
      assert(watch.errors.length === 0, `console errors:\n${watch.errors.join('\n')}`);
      await context.close();
    },
  },
  ...phoneTests({
    get url() { return server.url; },
    get browser() { return browser; },
    get quietBrowser() { return quietBrowser; },
    measures,
  }),
  ...replayTests({ get url() { return server.url; }, get browser() { return browser; }, webDir }),
];

tests.push(...siteTests({ webDir, measures, get browser() { return browser; } }));

let ok = false;
try {
  server = await startServer(webDir);
  browser = await launchBrowser();
  quietBrowser = await launchBrowser({ autoplay: false });
  ok = await runTests(tests, { only });
  for (const m of measures) console.log(`measured: ${m}`);
} catch (e) {
  console.log(`FAIL setting up: ${e.stack || e}`);
  console.log('0 passed, 1 failed');
} finally {
  await browser?.close().catch(() => {});
  await quietBrowser?.close().catch(() => {});
  await server?.stop().catch(() => {});
}
process.exit(ok ? 0 : 1);
