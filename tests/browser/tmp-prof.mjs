import { launchBrowser, openPage, startServer, evaluate, waitFor } from './harness.mjs';
const dir = process.argv[2] || 'build/web';
const server = await startServer(dir);
const browser = await launchBrowser();
const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
await context.addInitScript(() => {
  window.__log = [];
  for (const k of ['log', 'warn', 'error']) { const o = console[k]; console[k] = (...a) => { window.__log.push([performance.now().toFixed(0), a.join(' ').slice(0, 120)]); o.apply(console, a); }; }
  const tick = () => { const b = window.Module && window.Module.bamboo; let f = -1; try { f = b ? b.state().frame : -1; } catch (e) {} if (f >= 1) window.__first = performance.now(); else requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
});
const { page } = await openPage(context);
const cdp = await context.newCDPSession(page);
await cdp.send('Network.enable');
if (!process.env.FAST) {
await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 7.5e5 / 8 });
await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
}
await page.goto(server.url);
await waitFor(page, 'first', () => window.__first, undefined, 120000);
const marks = await evaluate(page, () => performance.getEntriesByType('mark').map((m) => [m.name, m.startTime.toFixed(0)]));
console.log(JSON.stringify(marks));
for (const l of await evaluate(page, () => window.__log)) console.log(l.join(' '));
console.log('first', await evaluate(page, () => window.__first));
await browser.close(); await server.stop();
