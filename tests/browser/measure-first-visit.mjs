// Figures for a first visit on a slow phone network, not a test: a phone (390x844 at 3x, touch)
// on slow 4G (150 ms, 1.6 Mbit/s down, 750 kbit/s up) with the CPU slowed 4x, a fresh private
// window each run, through tools/serve-web.sh. Per run: when each file was in, the loader's marks,
// the game's start-up log lines (stamped in the page as they are written) and the first frame;
// then the median and range of each over the runs, and the machine's load.
//   node tests/browser/measure-first-visit.mjs [web-folder] [--runs 5]
import { readFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { evaluate, launchBrowser, openPage, repoRoot, startServer, waitFor } from './harness.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args.splice(at, 2)[1] : fallback;
};
const runs = Number(option('--runs', '5'));
const webDir = path.resolve(args[0] || path.join(repoRoot, 'build', 'web'));
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// In the page from its first line: every console line with its time, and the first game frame.
function watchStart() {
  window.__start = { lines: [], firstFrame: null };
  for (const level of ['log', 'info', 'warn', 'error']) {
    const original = console[level].bind(console);
    console[level] = (...a) => { window.__start.lines.push({ t: performance.now(), text: a.join(' ') }); original(...a); };
  }
  const tick = () => {
    const b = window.Module && window.Module.bamboo;
    let state = null;
    try { state = b ? b.state() : null; } catch (e) { /* not running yet */ }
    if (state && state.frame >= 1) {
      window.__start.firstFrame = performance.now();
      window.__start.firstFrameGameSeconds = state.time;  // the game time its first frame covered
    } else {
      requestAnimationFrame(tick);
    }
  };
  requestAnimationFrame(tick);
}

// Log lines that mark a step of the start, by the first words of the game's own line.
const STEPS = [['SDL video up', /video driver: /], ['WebGL context up', /OpenGL: /]];

const build = JSON.parse(readFileSync(path.join(webDir, 'build.json'), 'utf8'));
const served = new Map(Object.entries(build.files).map(([n, f]) => [f.name, n]));
const server = await startServer(webDir);
const browser = await launchBrowser({ autoplay: false });
const results = [];
try {
  for (let run = 0; run < runs; run++) {
    const load = os.loadavg()[0];
    const context = await browser.newContext(phone);
    await context.addInitScript(watchStart);
    const { page } = await openPage(context);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 7.5e5 / 8 });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    const requests = new Map();
    const finished = {};
    cdp.on('Network.requestWillBeSent', (e) => {
      const name = new URL(e.request.url).pathname.slice(1);
      if (served.has(name)) requests.set(e.requestId, served.get(name));
    });
    cdp.on('Network.loadingFinished', (e) => { if (requests.has(e.requestId)) finished[requests.get(e.requestId)] = e.timestamp; });
    let navigationStart = null;
    cdp.on('Network.requestWillBeSent', (e) => { if (navigationStart === null) navigationStart = e.timestamp; });
    await page.goto(server.url, { waitUntil: 'load', timeout: 120000 });
    await waitFor(page, 'the first frame', () => window.__start.firstFrame !== null, undefined, 300000);
    const { lines, firstFrame, firstFrameGameSeconds } = await evaluate(page, () => window.__start);
    const marks = await evaluate(page, () => Object.fromEntries(performance.getEntriesByType('mark').map((m) => [m.name, m.startTime])));
    const r = { load, 'first frame': firstFrame / 1000 };
    // Network timestamps are seconds on the browser's monotonic clock; the first request is the page's.
    for (const [name, t] of Object.entries(finished)) r[`${name} in`] = t - navigationStart;
    for (const [name, t] of Object.entries(marks)) r[name] = t / 1000;
    for (const [step, pattern] of STEPS) {
      const line = lines.find((l) => pattern.test(l.text));
      if (line) r[step] = line.t / 1000;
    }
    results.push(r);
    console.log(`run ${run + 1} (load ${load.toFixed(1)}, game time in the first frame ${firstFrameGameSeconds.toFixed(3)} s): ` + Object.entries(r).filter(([k]) => k !== 'load').sort((a, b) => a[1] - b[1])
      .map(([k, v]) => `${k} ${v.toFixed(2)}`).join(', '));
    if (run === 0) for (const l of lines) console.log(`  ${(l.t / 1000).toFixed(2)} ${l.text.slice(0, 140)}`);
    await context.close();
  }
} finally {
  await browser.close().catch(() => {});
  await server.stop().catch(() => {});
}
const median = (v) => { const s = [...v].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };
const keys = [...new Set(results.flatMap((r) => Object.keys(r)))];
const rows = keys.map((k) => [k, results.map((r) => r[k]).filter((v) => v !== undefined)]).sort((a, b) => median(a[1]) - median(b[1]));
console.log(`${runs} runs, seconds from navigation (load: 1-minute load average of ${os.cpus().length} cores):`);
for (const [k, v] of rows) console.log(`  ${k.padEnd(28)} median ${median(v).toFixed(2)}  range ${Math.min(...v).toFixed(2)}-${Math.max(...v).toFixed(2)}`);
