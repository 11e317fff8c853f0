// Replays between the page and the desktop game: a run played in the page and saved through its
// own "Save replay" replays natively and in the page with the same level lines; a desktop record
// opened in the page or named by a same-origin ?replay= address replays on screen with the same
// lines; bad records are refused on the page and leave the saved level alone.
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { assert, evaluate, openPage, repoRoot, waitFor } from './harness.mjs';
import { mouseDrag, prefInt, state, waitForFrame, waitForLevel } from './game.mjs';

const desktopGame = process.env.BAMBOO_DESKTOP_GAME || path.join(repoRoot, 'build', 'release', 'bamboo-duel');

// The desktop game, headless; its stdout as lines.
function runDesktop(args) {
  assert(existsSync(desktopGame), `no desktop game at ${desktopGame} (build it, or set BAMBOO_DESKTOP_GAME)`);
  const r = spawnSync(desktopGame, ['--headless', ...args], { encoding: 'utf8', timeout: 600000, maxBuffer: 256 << 20 });
  assert(r.status === 0, `${desktopGame} ${args.join(' ')}: status ${r.status}\n${r.stderr}`);
  return r.stdout.split('\n').filter(Boolean);
}

// The JSON level lines of a run, as printed (by the desktop game, or into the page's console).
const levelLines = (lines) => lines.map((l) => l.replace(/^log: /, '')).filter((l) => l.startsWith('{"level":'));

const desktop = { viewport: { width: 540, height: 960 }, deviceScaleFactor: 1, acceptDownloads: true };

const messageOf = (page) => evaluate(page, () => {
  const m = document.getElementById('replay-message');
  return m && m.classList.contains('shown') ? document.getElementById('replay-message-text').textContent : null;
});

export function replayTests(env) {
  let tmp;
  const scratch = () => (tmp ||= mkdtempSync(path.join(os.tmpdir(), 'bamboo-replays-')));
  const cleanUps = [];
  const cleanUp = () => {
    for (const fn of cleanUps.splice(0)) fn();
    if (tmp) rmSync(tmp, { recursive: true, force: true });
    tmp = undefined;
  };

  return [
    {
      name: 'a run played in the page and saved with its Save replay button replays natively and in the page with the same level lines, leaving the saved level alone',
      fn: async () => {
        const context = await env.browser.newContext(desktop);
        try {
          const { page, watch } = await openPage(context, `${env.url}?debug-keys`);
          await waitForLevel(page, 'Level0');
          await waitForFrame(page, 30);
          // Strokes until a level has ended (the enemy fights back; a level rarely lasts a minute).
          const { width, height } = desktop.viewport;
          const stroke = [[width * 0.5, height * 0.78], [width * 0.56, height * 0.22], [width * 0.36, height * 0.86]];
          const deadline = Date.now() + 300000;
          while (levelLines(watch.lines).length === 0 && Date.now() < deadline) await mouseDrag(page, stroke);
          assert(levelLines(watch.lines).length > 0, 'no level ended within five minutes of strokes');
          // The pause card: its clock stands still, the page offers the replay.
          await page.locator('#canvas').focus();
          await page.keyboard.press('Escape');
          await waitFor(page, 'Save replay to be offered', () => {
            const b = document.getElementById('save-replay');
            return !!b && b.offsetParent !== null;
          });
          const played = levelLines(watch.lines);
          const [download] = await Promise.all([page.waitForEvent('download', { timeout: 120000 }), page.click('#save-replay')]);
          const file = path.join(scratch(), 'page.json');
          await download.saveAs(file);
          const record = JSON.parse(readFileSync(file, 'utf8'));
          assert(record.format === 'bamboo-duel-record' && record.frameTimes.length > 0 && record.pointerEvents.length > 0,
            `the saved file is not a played record: ${Object.keys(record)}`);
          assert(record.screen.width === 540 && record.screen.height === 960, `recorded screen ${JSON.stringify(record.screen)}`);
          assert(record.keys.some((k) => k.key === 'Escape'), `the pause is not in the record's keys: ${JSON.stringify(record.keys)}`);
          // The desktop game plays the same duel from it.
          const native = levelLines(runDesktop(['--replay', file, '--json']));
          assert(JSON.stringify(native) === JSON.stringify(played),
            `the page played:\n${played.join('\n')}\nthe desktop replayed:\n${native.join('\n')}`);

          // After the save the player goes on (a debug clear): the saved level moves past what
          // the record started from, and a replay must not move it back.
          await page.locator('#canvas').focus();
          await page.keyboard.press('Escape');
          const saved = await prefInt(page, 'levelIndex', -1);
          // Between two levels there is nothing to clear: C again until a clear is saved.
          let cleared = saved;
          for (let i = 0; i < 12 && cleared === saved; i++) {
            await page.keyboard.press('c');
            cleared = (await waitFor(page, 'a clear to be saved', (n) => {
              const v = window.Module.bamboo.prefInt('levelIndex', -1);
              return v !== n && { v };
            }, saved, 10000).catch(() => ({ v: saved }))).v;
          }
          assert(cleared !== saved, `no clear was saved after the replay was saved (levelIndex ${saved})`);

          const mark = watch.lines.length;
          await page.setInputFiles('#replay-file', file);
          await waitFor(page, 'the replay to end', () => {
            const m = document.getElementById('replay-message-text');
            return !!document.getElementById('replay-title') && m && m.textContent.includes('The replay is over');
          }, undefined, 600000);
          const replayed = levelLines(watch.lines.slice(mark));
          assert(JSON.stringify(replayed) === JSON.stringify(played),
            `the page played:\n${played.join('\n')}\nand replayed:\n${replayed.join('\n')}`);
          await page.click('#replay-back');
          await waitFor(page, 'the game to be back', () => !document.getElementById('replay-title') && window.Module && window.Module.bamboo);
          await waitForFrame(page, 5);
          assert(await prefInt(page, 'levelIndex', -1) === cleared, 'the replay changed the saved level');
          assert(watch.errors.length === 0, `console errors:\n${watch.errors.join('\n')}`);
        } finally {
          await context.close();
          cleanUp();
        }
      },
    },
    ...[
      // Given to the page as a file, or named by a same-origin ?replay= address.
      { how: 'opened in the page', seed: 1, open: (page, file) => page.setInputFiles('#replay-file', file) },
      {
        how: 'named by a same-origin ?replay= address', seed: 2,
        open: async (page, file) => {
          const served = `replay-test-${process.pid}-${path.basename(file)}`;
          copyFileSync(file, path.join(env.webDir, served));
          cleanUps.push(() => rmSync(path.join(env.webDir, served), { force: true }));
          await page.goto(`${env.url}?debug-keys&replay=${encodeURIComponent(served)}`, { waitUntil: 'load' });
        },
      },
    ].map(({ how, seed, open }) => ({
      name: `a desktop record ${how} replays on screen with the same level lines, and leaves the saved level alone`,
      fn: async () => {
        const context = await env.browser.newContext(desktop);
        try {
          const file = path.join(scratch(), 'desktop-run.json');
          const expected = levelLines(runDesktop(['--autoplay', '--levels', '1', '--seed', String(seed), '--record', file, '--json']));
          assert(expected.length === 1, `the desktop run printed ${expected.length} level lines`);
          const { page, watch } = await openPage(context, `${env.url}?debug-keys`);
          await waitForLevel(page, 'Level0');
          // A saved level to keep: the first level cleared (the record starts from the first).
          await page.locator('#canvas').focus();
          await page.keyboard.press('c');
          await waitForLevel(page, 'Level1');
          await waitFor(page, 'levelIndex 1 saved', () => window.Module.bamboo.prefInt('levelIndex', 0) === 1);
          const mark = watch.lines.length;
          await open(page, file);
          // The page reloads into the replay, which ends with the record's levels.
          await waitFor(page, 'the replay to start', () => {
            const t = document.getElementById('replay-title');
            return t && t.textContent;
          });
          assert((await evaluate(page, () => document.getElementById('replay-title').textContent)).includes('desktop-run.json'),
            'the replay does not name its file');
          await waitFor(page, 'the replay to end', () => {
            const m = document.getElementById('replay-message-text');
            return m && m.textContent.includes('The replay is over');
          }, undefined, 600000);
          const lines = levelLines(watch.lines.slice(mark));
          assert(JSON.stringify(lines) === JSON.stringify(expected),
            `the desktop printed:\n${expected.join('\n')}\nthe page replayed:\n${lines.join('\n')}`);
          assert(!(await evaluate(page, () => location.search.includes('replay='))), 'the address still names the replay');
          // Back to the game: the player's own saved level, as before the replay.
          await page.click('#replay-back');
          await waitForLevel(page, 'Level1');
          assert(await evaluate(page, () => !document.getElementById('replay-title')), 'still replaying after Back to the game');
          assert(await prefInt(page, 'levelIndex', -1) === 1, 'the replay changed the saved level');
          // The page reloads itself into the replay and back: what it had in flight then (an icon
          // the browser fetches when it likes) is cancelled, which is no fault.
          const errors = watch.errors.filter((e) => !(e.startsWith('request failed:') && e.endsWith('net::ERR_ABORTED')));
          assert(errors.length === 0, `console errors:\n${errors.join('\n')}`);
        } finally {
          await context.close();
          cleanUp();
        }
      },
    })),
    {
      name: 'a bad, foreign or too large record gets a message on the page; the game goes on and the saved level stays',
      fn: async () => {
        const context = await env.browser.newContext(desktop);
        try {
          const dir = scratch();
          const good = path.join(dir, 'short.json');
          runDesktop(['--frames', '20', '--seed', '3', '--record', good]);
          const goodRecord = JSON.parse(readFileSync(good, 'utf8'));
          const cases = [
            { name: 'not-a-record.json', text: 'hello, this is not a record', says: ['not-a-record.json'] },
            { name: 'other-build.json', text: JSON.stringify({ ...goodRecord, code: '0123456789abcdef', build: '0.0.1+elsewhere' }), says: ['another build', '0123456789abcdef'] },
            { name: 'old-other-build.json', text: JSON.stringify({ ...goodRecord, version: 1, code: undefined, build: '0.0.1+elsewhere' }), says: ['/version', '0.0.1+elsewhere'] },
            { name: 'other-data.json', text: JSON.stringify({ ...goodRecord, dataVersion: '0123456789abcdef' }), says: ['/dataVersion'] },
            { name: 'strokes.json', text: JSON.stringify({ pointerEvents: [] }), says: ['strokes.json', 'pointer events only'] },
            { name: 'huge.json', bytes: 65 << 20, drop: true, says: ['huge.json', 'larger'] },
          ];
          for (const c of cases) if (c.text !== undefined) writeFileSync(path.join(dir, c.name), c.text);

          const { page, watch } = await openPage(context, `${env.url}?debug-keys`);
          await waitForLevel(page, 'Level0');
          // A saved level to keep: the first level cleared.
          await page.locator('#canvas').focus();
          await page.keyboard.press('c');
          await waitForLevel(page, 'Level1');
          await waitFor(page, 'levelIndex 1 saved', () => window.Module.bamboo.prefInt('levelIndex', 0) === 1);
          await evaluate(page, () => { window.__samePage = true; });
          for (const c of cases) {
            if (c.drop) {
              // Dropped on the page, made in the page (no 65 MB file on disk).
              await evaluate(page, ([name, size]) => {
                const data = new DataTransfer();
                data.items.add(new File([new Uint8Array(size)], name, { type: 'application/json' }));
                document.getElementById('canvas').dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: data }));
              }, [c.name, c.bytes]);
            } else {
              await page.setInputFiles('#replay-file', path.join(dir, c.name));
            }
            const text = await waitFor(page, `the message about ${c.name}`, () => {
              const m = document.getElementById('replay-message');
              return m.classList.contains('shown') && document.getElementById('replay-message-text').textContent;
            });
            for (const s of c.says) assert(text.includes(s), `${c.name}: the message "${text}" does not say "${s}"`);
            assert(await evaluate(page, () => window.__samePage === true), `${c.name}: the page was reloaded`);
            assert(await prefInt(page, 'levelIndex', -1) === 1, `${c.name}: the saved level changed`);
            const frame = (await state(page)).frame;
            await waitForFrame(page, frame + 10);  // the game goes on
            await page.click('#replay-message-ok');
            assert(await messageOf(page) === null, `${c.name}: the message stays after OK`);
          }
          // Another site's record is not fetched.
          await page.goto(`${env.url}?replay=${encodeURIComponent('https://elsewhere.example/run.json')}`, { waitUntil: 'load' });
          const text = await waitFor(page, 'the message about another site', () => {
            const m = document.getElementById('replay-message');
            return m && m.classList.contains('shown') && document.getElementById('replay-message-text').textContent;
          });
          assert(text.includes('only records on this site'), `another site's record: "${text}"`);
          await waitForLevel(page, 'Level1');
          assert(await prefInt(page, 'levelIndex', -1) === 1, 'the saved level changed after the reload');
          assert(watch.errors.filter((e) => !e.includes('elsewhere.example')).length === 0, `console errors:\n${watch.errors.join('\n')}`);
        } finally {
          await context.close();
          cleanUp();
        }
      },
    },
  ];
}
