// What every browser test needs: the static server, Chromium, a page with its console watched,
// waiting on program state, and a tiny test runner that ends with "N passed, N failed".
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

// Debian's chromium, or the one named by BAMBOO_CHROMIUM, or the first on PATH.
export function findChromium() {
  const candidates = [process.env.BAMBOO_CHROMIUM, '/usr/bin/chromium'];
  for (const dir of (process.env.PATH || '').split(':')) {
    candidates.push(path.join(dir, 'chromium'), path.join(dir, 'chromium-browser'));
  }
  return candidates.find((c) => c && existsSync(c)) || null;
}

// tools/serve-web.sh on a free port of 127.0.0.1: the static server a person uses. `answers`
// collects its log, one {path, status, bytes, encoding} per answer, bytes as sent.
export async function startServer(webDir) {
  const child = spawn('bash', [path.join(repoRoot, 'tools', 'serve-web.sh'), '0', webDir], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`static server did not start:\n${output}`)), 30000);
    const onData = (chunk) => {
      output += chunk;
      const m = /Serving HTTP on 127\.0\.0\.1 port (\d+)/.exec(output);
      if (m) { clearTimeout(timer); resolve(`http://127.0.0.1:${m[1]}/`); }
    };
    child.stdout.on('data', onData);
    child.stderr.on('data', onData);
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`static server exited (${code}):\n${output}`)); });
  });
  child.stderr.removeAllListeners('data');
  child.stdout.removeAllListeners('data');
  child.removeAllListeners('exit');
  // Keep draining the request log so the server never blocks on a full pipe.
  const answers = [];
  let pendingLine = '';
  child.stdout.on('data', (chunk) => {
    const lines = (pendingLine + chunk).split('\n');
    pendingLine = lines.pop();
    for (const line of lines) {
      const m = /^"GET (\S+) [^"]*" (\d+) (\d+) (\S+)$/.exec(line);
      if (m) answers.push({ path: m[1], status: Number(m[2]), bytes: Number(m[3]), encoding: m[4] });
    }
  });
  child.stderr.resume();
  let exited = false;
  child.once('exit', () => { exited = true; });
  return {
    url,
    answers,
    stop: () => new Promise((resolve) => {
      if (exited) { resolve(); return; }
      child.once('exit', resolve);
      child.kill('SIGTERM');
    }),
  };
}

// Software WebGL2 through SwiftShader; no network besides 127.0.0.1. `autoplay` false keeps
// Chromium's own policy: audio may start only after a user gesture.
function chromiumArgs(autoplay) {
  return [
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    // Without the flag Chromium keeps its own rule, as a person's browser does.
    ...(autoplay ? ['--autoplay-policy=no-user-gesture-required'] : []),
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-domain-reliability',
    '--disable-sync',
    '--metrics-recording-only',
    '--no-first-run',
    '--no-default-browser-check',
    '--no-pings',
  ];
}

function chromiumPath() {
  const executablePath = findChromium();
  if (!executablePath) throw new Error('no chromium found (apt-get install chromium, or set BAMBOO_CHROMIUM)');
  return executablePath;
}

export async function launchBrowser({ autoplay = true } = {}) {
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args: chromiumArgs(autoplay), timeout: 120000 });
}

// A browser with a profile of its own in `userDataDir`, as a person's is: unlike the contexts
// of launchBrowser, which are private windows (no app can be installed from those).
export async function launchProfile(userDataDir, contextOptions) {
  return chromium.launchPersistentContext(userDataDir, {
    executablePath: chromiumPath(), headless: true, args: chromiumArgs(true), timeout: 120000, ...contextOptions,
  });
}

const sessions = new WeakMap();

// Runs `fn(arg)` in the page and returns its (JSON-able) value. Through the DevTools protocol
// rather than page.evaluate, which runs as a user gesture: polling would count as the person
// touching the page and lift the autoplay rule.
export async function evaluate(page, fn, arg) {
  const cdp = sessions.get(page);
  const expression = `(${fn.toString()})(${arg === undefined ? '' : JSON.stringify(arg)})`;
  const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true, userGesture: false });
  if (r.exceptionDetails) {
    throw new Error(r.exceptionDetails.exception?.description || r.exceptionDetails.text);
  }
  return r.result.value;
}

// A page whose console errors and uncaught exceptions are collected; `lines` keeps every line.
export async function openPage(context, url) {
  const page = await context.newPage();
  sessions.set(page, await context.newCDPSession(page));
  const watch = { errors: [], lines: [] };
  page.on('console', (msg) => {
    const text = `${msg.type()}: ${msg.text()}`;
    watch.lines.push(text);
    if (msg.type() === 'error') watch.errors.push(text);
  });
  page.on('pageerror', (err) => watch.errors.push(`uncaught: ${err.message}`));
  page.on('requestfailed', (req) => watch.errors.push(`request failed: ${req.url()} ${req.failure()?.errorText}`));
  if (url) await page.goto(url, { waitUntil: 'load', timeout: 120000 });
  return { page, watch };
}

// Calls `probe` until it gives a truthy value and returns that, with `pause` between calls; the
// ceiling is generous because CI machines are busy and the GL is software. The last value seen (or
// what the probe threw) is in the error.
export async function pollUntil(what, probe, pause, timeoutMs = 120000) {
  const start = Date.now();
  let last;
  for (;;) {
    try {
      last = await probe();
      if (last) return last;
    } catch (e) {
      last = `(threw: ${e.message})`;
    }
    if (Date.now() - start > timeoutMs) {
      throw new Error(`timed out after ${timeoutMs / 1000} s waiting for ${what}; last: ${JSON.stringify(last)}`);
    }
    await pause();
  }
}

// Polls `fn` (in the page) until it returns a truthy value.
export function waitFor(page, what, fn, arg, timeoutMs = 120000) {
  return pollUntil(what, () => evaluate(page, fn, arg), () => page.waitForTimeout(100), timeoutMs);
}

export function assert(condition, message) {
  if (!condition) throw new Error(message);
}

// Runs the tests one after another, each with its own name in the output.
export async function runTests(tests, { only } = {}) {
  let passed = 0;
  let failed = 0;
  for (const t of tests) {
    if (only && !t.name.includes(only)) continue;
    const start = Date.now();
    try {
      await t.fn();
      passed++;
      console.log(`ok   ${t.name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
    } catch (e) {
      failed++;
      console.log(`FAIL ${t.name} (${((Date.now() - start) / 1000).toFixed(1)} s)\n     ${String(e.stack || e).split('\n').join('\n     ')}`);
    }
  }
  console.log(`${passed} passed, ${failed} failed`);
  return failed === 0 && passed > 0;
}
