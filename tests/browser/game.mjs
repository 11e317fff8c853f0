// The running game as the browser tests see it: its state through Module.bamboo (exported by the
// wasm for pages and tests), the colours its data says it draws, input a person gives, and the
// pixels of a screenshot.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { evaluate, repoRoot, waitFor } from './harness.mjs';

const resources = path.join(repoRoot, 'Assets', 'Resources');
const readJson = (relative) => JSON.parse(readFileSync(path.join(resources, relative), 'utf8'));
const assetPath = (ref) => ref.replace(/^asset:/, '') + '.json';

export const levelNames = () => readJson('LevelTable.json').levelNames;

// What level `index` looks like, read from the same data the game loads: the sky (the main
// camera's clear colour), the ground's material, both fighters' skin colours. 0..1 RGB.
export function levelColours(index) {
  const scene = readJson('Scene.json');
  const camera = scene.children.find((c) => c.name === 'Main Camera').components.find((c) => c.type === 'Camera');
  const table = readJson('LevelTable.json');
  const name = table.levelNames[index % table.levelNames.length];
  const level = readJson(path.join('Levels', `${name}.json`));
  const component = (type) => {
    for (const child of level.children || []) {
      const c = (child.components || []).find((x) => x.type === type);
      if (c) return c;
    }
    throw new Error(`${name}: no ${type}`);
  };
  const groundMaterial = readJson(assetPath(component('CylinderCreator').material));
  return {
    name,
    sky: camera.backgroundColor.slice(0, 3),
    ground: groundMaterial.colors._BaseColor.slice(0, 3),
    player: component('Player').skinColor.slice(0, 3),
    enemy: component('Enemy').skinColor.slice(0, 3),
  };
}

// Module.bamboo, once the game runs: state(), object(name, under), prefInt(key, fallback).
export const state = (page) => evaluate(page, () => window.Module.bamboo.state());
export const object = (page, name, under) =>
  evaluate(page, ([n, u]) => window.Module.bamboo.object(n, u), [name, under || '']);
export const prefInt = (page, key, fallback = -1) =>
  evaluate(page, ([k, f]) => window.Module.bamboo.prefInt(k, f), [key, fallback]);

export const waitForFrame = (page, frame, timeoutMs) =>
  waitFor(page, `game frame ${frame}`, (f) => {
    const b = window.Module && window.Module.bamboo;
    if (!b) return false;
    try { return b.state().frame >= f && b.state(); } catch (e) { return false; }
  }, frame, timeoutMs);

export const waitForLevel = (page, name, timeoutMs) =>
  waitFor(page, `level ${name} running`, (n) => {
    const b = window.Module && window.Module.bamboo;
    return !!(b && b.object(n, '') && b.object('Katana', n));
  }, name, timeoutMs);

// The player's katana: the one whose joints hold bodies of the fighter under the level's Player.
export const playerKatana = (page, levelName) => evaluate(page, (level) => window.Module.bamboo.objects('Katana')
  .find((k) => (k.jointedTo || []).some((p) => p.includes(`${level}/Player/`))) || null, levelName);

// Records, in the page, when the game drew its first frame (performance.now() ms) and the time
// of each later animation frame in which the game's frame counter moved on.
export async function startFrameClock(page) {
  await evaluate(page, () => {
    const clock = { firstFrame: null, frames: [], last: -1 };
    window.__frameClock = clock;
    const tick = () => {
      const b = window.Module && window.Module.bamboo;
      if (b) {
        let frame = -1;
        try { frame = b.state().frame; } catch (e) { /* not running yet */ }
        if (frame >= 1 && clock.firstFrame === null) clock.firstFrame = performance.now();
        if (frame > clock.last && clock.last >= 0) clock.frames.push({ t: performance.now(), frame });
        if (frame >= 0) clock.last = frame;
      }
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

// Remembers, in the page, the first animation frame in which an audio source plays after more
// sounds than `started` have been started: window.__sound = the game's state then.
export async function watchForSound(page, started) {
  await evaluate(page, (n) => {
    window.__sound = null;
    const tick = () => {
      const s = window.Module.bamboo.state();
      if (s.sounds.started > n && s.sounds.playing > 0) window.__sound = s;
      else requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }, started);
}

// Game frame times (ms) from the frame clock, over the samples since `fromIndex`.
export async function frameTimes(page, fromIndex = 0) {
  const frames = await evaluate(page, () => window.__frameClock.frames);
  const times = [];
  for (let i = Math.max(1, fromIndex + 1); i < frames.length; i++) {
    const advanced = frames[i].frame - frames[i - 1].frame;
    times.push((frames[i].t - frames[i - 1].t) / advanced);
  }
  return times;
}

export function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

// A drag as a person's finger makes it, through the DevTools protocol (the way a real touch
// screen's events arrive): down at the first point, moves through the rest, up.
export async function touchDrag(cdp, points, { stepsPerSegment = 6, stepMs = 16, page } = {}) {
  const [x0, y0] = points[0];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: x0, y: y0, id: 1 }] });
  for (let i = 1; i < points.length; i++) {
    const [ax, ay] = points[i - 1];
    const [bx, by] = points[i];
    for (let s = 1; s <= stepsPerSegment; s++) {
      const t = s / stepsPerSegment;
      await cdp.send('Input.dispatchTouchEvent', {
        type: 'touchMove', touchPoints: [{ x: ax + (bx - ax) * t, y: ay + (by - ay) * t, id: 1 }],
      });
      await page.waitForTimeout(stepMs);
    }
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

export async function mouseDrag(page, points, { stepsPerSegment = 6, stepMs = 16 } = {}) {
  await page.mouse.move(points[0][0], points[0][1]);
  await page.mouse.down();
  for (let i = 1; i < points.length; i++) {
    await page.mouse.move(points[i][0], points[i][1], { steps: stepsPerSegment });
    await page.waitForTimeout(stepMs * stepsPerSegment);
  }
  await page.mouse.up();
}

// Counts the screenshot's pixels that show each colour. Light changes a surface's brightness and
// the post-process saturation its saturation, but neither its hue: a pixel shows a target when
// its hue is within `hueDegrees` of the target's, its saturation from half to four times the target's
// and its brightness from shadow to highlight (`lit`) or within 10 % (unlit: the sky). Runs in
// the page (the screenshot decoded by the browser itself).
export async function countColours(page, png, targets, hueDegrees = 10) {
  return evaluate(page, async ([b64, wanted, hueTolerance]) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const px = ctx.getImageData(0, 0, c.width, c.height).data;
    const hsv = (r, g, b) => {
      const max = Math.max(r, g, b);
      const d = max - Math.min(r, g, b);
      let h = 0;
      if (d > 0) {
        if (max === r) h = ((g - b) / d) % 6;
        else if (max === g) h = (b - r) / d + 2;
        else h = (r - g) / d + 4;
      }
      return [(h * 60 + 360) % 360, max > 0 ? d / max : 0, max];
    };
    const prepared = wanted.map((w) => ({ ...w, hsv: hsv(...w.rgb) }));
    const counts = Object.fromEntries(wanted.map((w) => [w.name, 0]));
    for (let i = 0; i < px.length; i += 4) {
      const [h, sat, v] = hsv(px[i] / 255, px[i + 1] / 255, px[i + 2] / 255);
      for (const w of prepared) {
        const [th, ts, tv] = w.hsv;
        const dh = Math.min(Math.abs(h - th), 360 - Math.abs(h - th));
        const [vLow, vHigh] = w.lit ? [0.3, 1.35] : [0.9, 1.1];
        if (dh <= hueTolerance && sat >= ts * 0.5 && sat <= ts * 4 && v >= tv * vLow && v <= tv * vHigh) counts[w.name]++;
      }
    }
    return { counts, total: px.length / 4 };
  }, [png.toString('base64'), targets, hueDegrees]);
}
