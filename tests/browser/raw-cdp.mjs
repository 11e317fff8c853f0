// Chromium driven over the DevTools protocol alone (its --remote-debugging-pipe), for what
// playwright's own sessions hide: playwright keeps every page it manages visible and focused, so
// a tab brought to the back never goes hidden there. The same browser flags as launchBrowser.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { findChromium, pollUntil } from './harness.mjs';

export async function launchRawBrowser() {
  const executablePath = findChromium();
  if (!executablePath) throw new Error('no chromium found (apt-get install chromium, or set BAMBOO_CHROMIUM)');
  const profile = mkdtempSync(path.join(os.tmpdir(), 'bamboo-cdp-'));
  const child = spawn(executablePath, [
    '--headless', '--no-sandbox', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-domain-reliability',
    '--disable-sync', '--metrics-recording-only', '--no-first-run', '--no-default-browser-check', '--no-pings',
    'about:blank',
  ], { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
  const toBrowser = child.stdio[3];
  const fromBrowser = child.stdio[4];
  let nextId = 0;
  const pending = new Map();
  const listeners = [];
  let buffer = '';
  fromBrowser.on('data', (chunk) => {
    buffer += chunk.toString('utf8');
    for (let end = buffer.indexOf('\0'); end >= 0; end = buffer.indexOf('\0')) {
      const message = JSON.parse(buffer.slice(0, end));
      buffer = buffer.slice(end + 1);
      if (message.id !== undefined && pending.has(message.id)) {
        const { resolve, reject, method } = pending.get(message.id);
        pending.delete(message.id);
        if (message.error) reject(new Error(`${method}: ${message.error.message}`));
        else resolve(message.result);
      } else if (message.method) {
        for (const l of listeners) l(message);
      }
    }
  });
  const send = (method, params = {}, sessionId) => new Promise((resolve, reject) => {
    const id = ++nextId;
    pending.set(id, { resolve, reject, method });
    toBrowser.write(`${JSON.stringify({ id, method, params, sessionId })}\0`);
  });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  return {
    send,
    onEvent: (fn) => listeners.push(fn),
    // A new tab in the browser's one window, attached: { targetId, send(method, params) }.
    async newTab(url = 'about:blank') {
      const { targetId } = await send('Target.createTarget', { url, newWindow: false });
      const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
      return { targetId, sessionId, send: (method, params) => send(method, params, sessionId) };
    },
    activate: (targetId) => send('Target.activateTarget', { targetId }),
    async close() {
      await send('Browser.close').catch(() => {});
      await Promise.race([exited, new Promise((resolve) => setTimeout(resolve, 10000))]);
      if (child.exitCode === null) child.kill('SIGKILL');
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Runs `fn(arg)` in a raw tab (not as a user gesture) and returns its JSON-able value.
export async function rawEvaluate(tab, fn, arg) {
  const expression = `(${fn.toString()})(${arg === undefined ? '' : JSON.stringify(arg)})`;
  const r = await tab.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true, userGesture: false });
  if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception?.description || r.exceptionDetails.text);
  return r.result.value;
}

// Polls `fn` in the tab until it returns a truthy value, with a generous ceiling.
export function rawWaitFor(tab, what, fn, arg, timeoutMs = 120000) {
  return pollUntil(what, () => rawEvaluate(tab, fn, arg), () => new Promise((resolve) => setTimeout(resolve, 100)), timeoutMs);
}
