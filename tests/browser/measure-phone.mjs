// Figures for the phone page, not a test: on an emulated phone (390x844, touch) at device scale 1
// and 3, with the CPU slowed (DevTools Emulation.setCPUThrottlingRate), over a window of browser
// frames: game frames per browser frame (requestAnimationFrame callbacks of the page itself),
// main-thread time per browser frame (Performance.getMetrics TaskDuration), and the drawing
// buffer the game ended at.
//   node tests/browser/measure-phone.mjs [web-folder] [--cpu 4] [--frames 600] [--scales 1,3]
import path from 'node:path';
import { evaluate, launchBrowser, openPage, repoRoot, startServer, waitFor } from './harness.mjs';
import { state, waitForLevel } from './game.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args.splice(at, 2)[1] : fallback;
};
const cpu = Number(option('--cpu', '4'));
const frames = Number(option('--frames', '600'));
const scales = option('--scales', '1,3').split(',').map(Number);
const webDir = path.resolve(args[0] || path.join(repoRoot, 'build', 'web'));

const server = await startServer(webDir);
const browser = await launchBrowser();
try {
  for (const deviceScaleFactor of scales) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor, hasTouch: true, isMobile: true });
    const { page } = await openPage(context, server.url);
    const cdp = await context.newCDPSession(page);
    await waitForLevel(page, 'Level0');
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
    await cdp.send('Performance.enable');
    // Settle: shaders compiled, the render scale done with its first windows.
    const settle = (await state(page)).frame + 240;
    await waitFor(page, 'the game to settle', (f) => window.Module.bamboo.state().frame >= f, settle, 600000);
    await evaluate(page, () => {
      window.__rafCount = 0;
      const tick = () => { window.__rafCount++; requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
    });
    const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const m0 = await metric();
    const s0 = await evaluate(page, () => ({ raf: window.__rafCount, game: window.Module.bamboo.state().frame, t: performance.now() }));
    await waitFor(page, `${frames} browser frames`, (n) => window.__rafCount >= n, s0.raf + frames, 600000);
    const s1 = await evaluate(page, () => ({ raf: window.__rafCount, game: window.Module.bamboo.state().frame, t: performance.now() }));
    const m1 = await metric();
    const raf = s1.raf - s0.raf;
    const game = s1.game - s0.game;
    const seconds = (s1.t - s0.t) / 1000;
    const task = (m1.TaskDuration - m0.TaskDuration) * 1000;
    const { screen } = await state(page);
    console.log(`device scale ${deviceScaleFactor}, CPU ${cpu}x slower: ${game} game frames / ${raf} browser frames = ${(game / raf).toFixed(3)}; ` +
      `${(raf / seconds).toFixed(1)} browser fps, ${(game / seconds).toFixed(1)} game fps; main thread ${(task / raf).toFixed(1)} ms per browser frame; ` +
      `drawing buffer ${screen[0]}x${screen[1]}`);
    await context.close();
  }
} finally {
  await browser.close().catch(() => {});
  await server.stop().catch(() => {});
}
