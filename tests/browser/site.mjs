// The browser build as a site: installable, playable offline after one visit, a new build taken
// on the next launch, failed downloads that say so and can be retried, and what a first visit
// costs on a slow phone network. Each test serves its own copy of the site (tools/serve-web.sh),
// so it can take files away, put a new build in, or stop the server to cut the network.
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, existsSync, mkdtempSync, readFileSync, renameSync, rmSync, mkdirSync, copyFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { assert, evaluate, launchProfile, openPage, repoRoot, startServer, waitFor } from './harness.mjs';
import { countColours, levelColours, waitForFrame, waitForLevel } from './game.mjs';

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const desktop = { viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 };
const python = existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';
const GAME_FILES = ['bamboo-duel.js', 'bamboo-duel.wasm', 'bamboo-duel.data'];
// What the packager takes from a link: the files the game starts with, and the sounds that follow.
const LINKED_FILES = [...GAME_FILES, 'bamboo-duel-sounds.data'];

const readBuild = (dir) => JSON.parse(readFileSync(path.join(dir, 'build.json'), 'utf8'));

// A copy of the site in a temporary folder, served on its own port.
async function servedCopy(webDir) {
  const root = mkdtempSync(path.join(os.tmpdir(), 'bamboo-site-'));
  const dir = path.join(root, 'site');
  cpSync(webDir, dir, { recursive: true });
  const server = await startServer(dir);
  return {
    root, dir, server,
    close: async () => { await server.stop(); rmSync(root, { recursive: true, force: true }); },
  };
}

// Another build of the same game in `dir`, made by the build's own packager from the files
// there, with the glue changed by a comment: every hash and the version change with it.
function repackage(dir, root) {
  const build = readBuild(dir);
  const game = path.join(root, 'game');
  mkdirSync(game, { recursive: true });
  for (const name of LINKED_FILES) copyFileSync(path.join(dir, build.files[name].name), path.join(game, name));
  appendFileSync(path.join(game, 'bamboo-duel.js'), '\n// a later build\n');
  execFileSync(python, [path.join(repoRoot, 'tools', 'package_web.py'), game, path.join(repoRoot, 'platform', 'app', 'web', 'shell'), dir]);
  return readBuild(dir);
}

// The loading card as a person sees it.
const loadingCard = (page) => evaluate(page, () => {
  const card = document.getElementById('loading');
  const retry = document.getElementById('retry');
  return {
    failed: card.classList.contains('failed'),
    done: card.classList.contains('done'),
    text: document.getElementById('status').textContent,
    retryShown: !retry.hidden && retry.getBoundingClientRect().height > 0,
    barShown: document.getElementById('bar').getBoundingClientRect().height > 0,
  };
});

const storeNames = (page) => evaluate(page, () => caches.keys());

async function drawsLevel(page, what) {
  await waitForLevel(page, 'Level0');
  // The card fades out over a quarter of a second: a picture taken during the fade sees the
  // level through it, its colours mixed with the card's.
  await waitFor(page, `${what}: the loading card to go`, () => {
    const card = document.getElementById('loading');
    return card.classList.contains('done') && getComputedStyle(card).opacity === '0';
  });
  const colours = levelColours(0);
  const { counts, total } = await countColours(page, await page.screenshot(), [
    { name: 'sky', rgb: colours.sky, lit: false },
    { name: 'ground', rgb: colours.ground, lit: true },
  ]);
  assert(counts.sky >= 0.05 * total && counts.ground >= 0.05 * total, `${what}: the level is not drawn: ${JSON.stringify(counts)} of ${total}`);
}

// In the page from its first line: the loading figure's every value with its time, and the
// time of the first frame the game drew (performance.now(), from the navigation).
function watchLoading() {
  window.__loading = { figures: [], firstFrame: null };
  document.addEventListener('DOMContentLoaded', () => {
    const bar = document.getElementById('bar');
    const note = () => window.__loading.figures.push({ t: Date.now(), value: Number(bar.getAttribute('aria-valuenow')) });
    note();
    new MutationObserver(note).observe(bar, { attributes: true, attributeFilter: ['aria-valuenow'] });
  });
  const tick = () => {
    const b = window.Module && window.Module.bamboo;
    let frame = -1;
    try { frame = b ? b.state().frame : -1; } catch (e) { /* not running yet */ }
    if (frame >= 1) window.__loading.firstFrame = performance.now();
    else requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

export function siteTests(env) {
  return [
    {
      name: 'the site is installable, and after one visit the game starts and draws its level with no network',
      fn: async () => {
        const site = await servedCopy(env.webDir);
        // A profile of its own: a private window cannot install an app.
        const context = await launchProfile(path.join(site.root, 'profile'), phone);
        try {
          const { page } = await openPage(context, site.server.url);
          await drawsLevel(page, 'online');
          await waitFor(page, 'the service worker to take the page', () => !!navigator.serviceWorker.controller);
          const version = readBuild(site.dir).version;
          assert(JSON.stringify(await storeNames(page)) === JSON.stringify([`bamboo-duel-${version}`]), `stores: ${await storeNames(page)}`);

          const cdp = await context.newCDPSession(page);
          const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
          assert(installabilityErrors.length === 0, `not installable: ${JSON.stringify(installabilityErrors)}`);
          // Every icon is the picture its manifest entry says, and the launchers' sizes are there.
          const icons = await evaluate(page, async () => {
            const manifest = await (await fetch('manifest.webmanifest')).json();
            return Promise.all(manifest.icons.map(async (icon) => {
              const picture = await createImageBitmap(await (await fetch(icon.src)).blob());
              return { ...icon, drawn: `${picture.width}x${picture.height}` };
            }));
          });
          assert(icons.every((i) => i.drawn === i.sizes), `icons: ${JSON.stringify(icons)}`);
          for (const [sizes, purpose] of [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']]) {
            assert(icons.some((i) => i.sizes === sizes && i.purpose === purpose), `no ${purpose} icon of ${sizes}: ${JSON.stringify(icons)}`);
          }

          // No network at all: the server is gone and the browser offline.
          await site.server.stop();
          await context.setOffline(true);
          await page.reload({ waitUntil: 'load', timeout: 120000 });
          await drawsLevel(page, 'offline');
          assert(await evaluate(page, () => window.bambooBuild.version) === version, 'offline: another build');
        } finally {
          await context.close();
          await site.close();
        }
      },
    },
    {
      name: 'a new build is taken on the next launch, whole, and is the one kept offline',
      fn: async () => {
        const site = await servedCopy(env.webDir);
        const context = await env.browser.newContext(desktop);
        try {
          const { page } = await openPage(context, site.server.url);
          const first = readBuild(site.dir);
          await waitForLevel(page, 'Level0');
          await waitFor(page, 'the first build stored', (v) => navigator.serviceWorker.controller
            && caches.keys().then((k) => k.length === 1 && k[0] === `bamboo-duel-${v}`), first.version);

          const second = repackage(site.dir, site.root);
          assert(second.version !== first.version && second.files['bamboo-duel.js'].name !== first.files['bamboo-duel.js'].name, 'the second build has the same names');
          await page.reload({ waitUntil: 'load' });
          await waitForLevel(page, 'Level0');
          assert(await evaluate(page, () => window.bambooBuild.version) === second.version, 'the next launch ran the first build');
          const loaded = await evaluate(page, () => performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname.slice(1)));
          // Files whose content did not change keep their names; the changed glue is the new one.
          for (const name of GAME_FILES) {
            assert(loaded.includes(second.files[name].name), `${second.files[name].name} not loaded: ${loaded}`);
            const old = first.files[name].name;
            assert(old === second.files[name].name || !loaded.includes(old), `the new page loaded the old ${old}`);
          }
          // The new build replaces the old in the offline store, and is what plays offline.
          await waitFor(page, 'only the second build stored', (v) => caches.keys().then((k) => k.length === 1 && k[0] === `bamboo-duel-${v}`), second.version);
          await site.server.stop();
          await context.setOffline(true);
          await page.reload({ waitUntil: 'load', timeout: 120000 });
          await drawsLevel(page, 'offline');
          assert(await evaluate(page, () => window.bambooBuild.version) === second.version, 'offline: not the second build');
        } finally {
          await context.close();
          await site.close();
        }
      },
    },
    {
      name: 'a file that cannot be downloaded shows a plain message and Retry within 15 s; a tap on Retry then starts the game',
      fn: async () => {
        const site = await servedCopy(env.webDir);
        const build = readBuild(site.dir);
        const aside = path.join(site.root, 'aside');
        mkdirSync(aside);
        // [what, the file, how it fails, whether Retry is tried once it is back]
        const cases = [
          ['the assets missing', 'bamboo-duel.data', 'missing', true],
          ['the program missing', 'bamboo-duel.wasm', 'missing', false],
          ['the network cut under the glue', 'bamboo-duel.js', 'cut', true],
        ];
        try {
          for (const [what, file, how, retry] of cases) {
            const served = build.files[file].name;
            const siblings = [served, `${served}.br`, `${served}.gz`].filter((n) => existsSync(path.join(site.dir, n)));
            const context = await env.browser.newContext(phone);
            try {
              if (how === 'missing') for (const n of siblings) renameSync(path.join(site.dir, n), path.join(aside, n));
              else await context.route(`**/${served}`, (route) => route.abort('internetdisconnected'));
              const { page } = await openPage(context);
              const start = Date.now();
              await page.goto(site.server.url, { waitUntil: 'load' });
              await waitFor(page, `${what}: the failure`, () => document.getElementById('loading').classList.contains('failed'), undefined, 15000 - (Date.now() - start));
              const card = await loadingCard(page);
              assert(card.retryShown && !card.barShown, `${what}: ${JSON.stringify(card)}`);
              assert(/could not be downloaded/.test(card.text) && !/loading|error|undefined|http|wasm|\.js|\.data/i.test(card.text), `${what}: the message is ${JSON.stringify(card.text)}`);
              if (retry) {
                if (how === 'missing') for (const n of siblings) renameSync(path.join(aside, n), path.join(site.dir, n));
                else await context.unroute(`**/${served}`);
                // A finger's tap, as a phone gives it: the page cancels touches, but not on its buttons.
                const box = await evaluate(page, () => { const r = document.getElementById('retry').getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; });
                const cdp = await context.newCDPSession(page);
                await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: box[0], y: box[1], id: 1 }] });
                await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
                await drawsLevel(page, `${what}, retried`);
              }
            } finally {
              await context.close();
              for (const n of siblings) if (existsSync(path.join(aside, n))) renameSync(path.join(aside, n), path.join(site.dir, n));
            }
          }
        } finally {
          await site.close();
        }
      },
    },
    {
      name: 'a first visit on a slow phone network: one loading figure over every file; its bytes and time to the first frame',
      fn: async () => {
        // Its own server on the build itself, so every byte of the visit is counted.
        const server = await startServer(env.webDir);
        const context = await env.browser.newContext(phone);
        try {
          await context.addInitScript(watchLoading);
          const { page } = await openPage(context);
          const cdp = await context.newCDPSession(page);
          await cdp.send('Network.enable');
          // 1.6 Mbit/s down, 750 kbit/s up, 150 ms; the CPU four times slower.
          await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 7.5e5 / 8 });
          await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
          const build = readBuild(env.webDir);
          const served = new Map(GAME_FILES.map((n) => [build.files[n].name, n]));
          const requests = new Map();
          const finished = {};
          cdp.on('Network.requestWillBeSent', (e) => {
            const name = new URL(e.request.url).pathname.slice(1);
            if (served.has(name)) requests.set(e.requestId, served.get(name));
          });
          cdp.on('Network.loadingFinished', (e) => { if (requests.has(e.requestId)) finished[requests.get(e.requestId)] = Date.now(); });
          const navigation = Date.now();
          await page.goto(server.url, { waitUntil: 'load', timeout: 120000 });
          await waitFor(page, 'the first frame', () => window.__loading.firstFrame !== null, undefined, 300000);
          await waitFor(page, 'the offline copy', () => navigator.serviceWorker.ready.then(() => caches.keys()).then((k) => k.length === 1), undefined, 300000);

          const { figures, firstFrame } = await evaluate(page, () => window.__loading);
          const marks = await evaluate(page, () => Object.fromEntries(performance.getEntriesByType('mark').map((m) => [m.name, m.startTime])));
          const firstDone = Math.min(...GAME_FILES.map((n) => finished[n]));
          const lastDone = Math.max(...GAME_FILES.map((n) => finished[n]));
          assert(GAME_FILES.every((n) => finished[n]), `not every file seen to finish: ${JSON.stringify(finished)}`);
          const values = figures.map((f) => f.value);
          assert(values.every((v, i) => i === 0 || v >= values[i - 1]), `the figure went back: ${values}`);
          // It moves on while the files arrive, is far from full when the first of them is in,
          // and is full only once the last one is.
          const atFirstDone = Math.max(0, ...figures.filter((f) => f.t <= firstDone).map((f) => f.value));
          const full = figures.find((f) => f.value === 100);
          assert(new Set(values.filter((v) => v > 0 && v < 100)).size >= 5, `the figure did not move on: ${values}`);
          assert(atFirstDone < 90, `the figure read ${atFirstDone} % when the first file was in`);
          // (The network's events reach this process a little late on a busy machine.)
          assert(full && full.t >= firstDone && full.t >= lastDone - 1000, `the figure was full ${full && full.t - lastDone} ms before the last file was in`);

          const bytes = server.answers.reduce((sum, a) => sum + a.bytes, 0);
          const game = server.answers.filter((a) => served.has(a.path.slice(1)));
          env.measures.push(`first visit: ${(bytes / 1e6).toFixed(2)} MB sent by tools/serve-web.sh in ${server.answers.length} answers `
            + `(${game.map((a) => `${served.get(a.path.slice(1))} ${(a.bytes / 1e3).toFixed(0)} kB ${a.encoding}`).join(', ')})`);
          env.measures.push(`slow 4G (150 ms, 1.6 Mbit/s) and CPU 4x, phone 390x844 at 3x: first frame ${(firstFrame / 1000).toFixed(2)} s from navigation; `
            + `files in ${GAME_FILES.map((n) => `${n.split('.').pop()} ${((finished[n] - navigation) / 1000).toFixed(2)} s`).join(', ')}; `
            + `compiled and all in ${(marks['bamboo-files-in'] / 1000).toFixed(2)} s, glue run ${(marks['bamboo-glue-run'] / 1000).toFixed(2)} s, `
            + `runtime up ${(marks['bamboo-runtime-up'] / 1000).toFixed(2)} s`);
        } finally {
          await context.close();
          await server.stop();
        }
      },
    },
  ];
}
