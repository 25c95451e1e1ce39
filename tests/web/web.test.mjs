// The browser build in a real headless Chromium: the page loads and draws, a
// real touch starts the tutorial's race, every level's autoplay ends as the
// native build's does, progress survives a reload, a refused storage is said on
// the page, and the build screen looks as it does natively.
//
//   node tests/web/web.test.mjs WEB_DIR NATIVE_FENNEL [OUT_DIR]
//
// WEB_DIR holds index.html, fennel.js, fennel.wasm and fennel.data (the web
// preset's build/web/app); NATIVE_FENNEL is the desktop build's program. Figures
// (download size, time to the first frame, frames per second) are printed and
// written with the screenshots to OUT_DIR (default: a temporary folder).

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const [webDir, nativeFennel, outArg] = process.argv.slice(2);
if (!webDir || !nativeFennel) {
  console.error('usage: node web.test.mjs WEB_DIR NATIVE_FENNEL [OUT_DIR]');
  process.exit(2);
}
const out = outArg || fs.mkdtempSync(path.join(os.tmpdir(), 'fennel-web-'));
fs.mkdirSync(out, { recursive: true });
const content = path.resolve(here, '../../content');
const WIDTH = 720, HEIGHT = 1280;

let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok     ' : 'FAILED ') + what);
  if (!ok) failures++;
}

// ---- a static server for the page and the test's own files -----------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.json': 'application/json', '.data': 'application/octet-stream' };
const server = http.createServer((req, res) => {
  const url = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  const base = url.startsWith('/tests/') ? here : webDir;
  let file = path.join(base, url.startsWith('/tests/') ? url.slice('/tests/'.length) : url);
  if (file.endsWith('/')) file += 'index.html';
  if (!file.startsWith(base)) { res.writeHead(403); res.end(); return; }
  fs.readFile(file, (err, body) => {
    if (err) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    res.end(body);
  });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
         '--autoplay-policy=no-user-gesture-required'],
});

// A page of its own context; collects the console and errors.
async function openPage(context, { hideStorage = false } = {}) {
  const page = await context.newPage();
  await page.setViewport({ width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  page.lines = [];
  page.errors = [];
  page.on('console', (m) => page.lines.push(m.text()));
  page.on('pageerror', (e) => page.errors.push(e.message));
  if (hideStorage) {
    // What a browser that refuses storage shows the page.
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('refused', 'SecurityError'); } });
    });
  }
  return page;
}

async function runHeadless(page, query) {
  await page.goto(`${origin}/?${query}`, { timeout: 300000 });
  await page.waitForFunction(() => window.fennelDone, { timeout: 300000, polling: 200 });
}

// Fraction of pixels whose colour differs by more than `step` in a channel.
function pixelDifference(a, b) {
  const pa = readPng(a), pb = readPng(b);
  if (pa.width !== pb.width || pa.height !== pb.height) return 1;
  let differ = 0;
  for (let i = 0; i < pa.pixels.length; i += 4) {
    for (let c = 0; c < 3; c++) {
      if (Math.abs(pa.pixels[i + c] - pb.pixels[i + c]) > 40) { differ++; break; }
    }
  }
  return differ / (pa.width * pa.height);
}

// A minimal reader for 8-bit RGB/RGBA PNG files (what both programs write).
function readPng(file) {
  const data = fs.readFileSync(file);
  let pos = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (pos < data.length) {
    const len = data.readUInt32BE(pos);
    const kind = data.toString('latin1', pos + 4, pos + 8);
    const body = data.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') { width = body.readUInt32BE(0); height = body.readUInt32BE(4); type = body[9]; }
    if (kind === 'IDAT') idat.push(body);
    pos += 12 + len;
  }
  const channels = type === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = new Uint8Array(width * height * 4);
  const prev = new Uint8Array(stride), line = new Uint8Array(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const v = raw[y * (stride + 1) + 1 + x];
      const left = x >= channels ? line[x - channels] : 0, up = prev[x], ul = x >= channels ? prev[x - channels] : 0;
      let r = v;
      if (filter === 1) r = v + left;
      else if (filter === 2) r = v + up;
      else if (filter === 3) r = v + ((left + up) >> 1);
      else if (filter === 4) {
        const p = left + up - ul, pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - ul);
        r = v + (pa <= pb && pa <= pc ? left : pb <= pc ? up : ul);
      }
      line[x] = r & 255;
    }
    for (let x = 0; x < width; x++) {
      pixels.set([line[x * channels], line[x * channels + 1], line[x * channels + 2], 255], (y * width + x) * 4);
    }
    prev.set(line);
  }
  return { width, height, pixels };
}

const figures = {};
try {
  // ---- download size -------------------------------------------------------
  let raw = 0, packed = 0;
  for (const f of ['index.html', 'fennel.js', 'fennel.wasm', 'fennel.data']) {
    const body = fs.readFileSync(path.join(webDir, f));
    raw += body.length;
    packed += zlib.gzipSync(body, { level: 9 }).length;
  }
  figures.downloadBytes = raw;
  figures.downloadGzipBytes = packed;

  // ---- the page loads, draws and takes a real touch -------------------------
  {
    const context = await browser.createBrowserContext();
    const page = await openPage(context);
    // Counts the animation frames in which the game drew anything.
    await page.evaluateOnNewDocument(() => {
      let tick = 0;
      let counted = -1;
      window.fennelDrawnFrames = 0;
      (function next() { tick++; requestAnimationFrame(next); })();
      for (const name of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced']) {
        const draw = WebGL2RenderingContext.prototype[name];
        WebGL2RenderingContext.prototype[name] = function (...args) {
          if (counted !== tick) { counted = tick; window.fennelDrawnFrames++; }
          return draw.apply(this, args);
        };
      }
    });
    const t0 = Date.now();
    await page.goto(`${origin}/`);
    await page.waitForFunction(() => window.fennelFirstFrame, { timeout: 60000, polling: 50 });
    figures.firstFrameMs = Date.now() - t0;
    check(await page.$eval('#loading', (e) => getComputedStyle(e).display === 'none'),
      'the first frame is up and the loading bar gone');
    // The tutorial's build screen, as the native build draws it at the same moment.
    await new Promise((r) => setTimeout(r, 2500));
    const shot = path.join(out, 'web-build-screen.png');
    await page.screenshot({ path: shot });
    const native = path.join(out, 'native-build-screen.png');
    execFileSync(nativeFennel, ['--content', content, '--headless', '--frames', '150', '--size', `${WIDTH}x${HEIGHT}`,
                                '--screenshot', native], { stdio: 'ignore' });
    const differ = pixelDifference(shot, native);
    figures.screenshotDifference = differ;
    check(differ < 0.05, `the build screen matches the native one (${(differ * 100).toFixed(2)} % of pixels differ)`);

    // Nothing has touched the page: its wheels turn at the idle rate.
    const { fps, drawn } = await page.evaluate(() => new Promise((resolve) => {
      let n = 0; const t = performance.now(); const before = window.fennelDrawnFrames;
      (function tick() {
        n++;
        if (performance.now() - t < 4000) requestAnimationFrame(tick);
        else resolve({ fps: n / 4, drawn: (window.fennelDrawnFrames - before) / 4 });
      })();
    }));
    figures.framesPerSecond = fps;
    figures.drawnPerSecondAtRest = drawn;
    check(drawn >= 5 && drawn <= 22,
      `the build screen at rest is drawn at the idle rate (${drawn} frames a second, of ${fps} frame callbacks)`);
    figures.jsHeapBytes = await page.evaluate(() => performance.memory ? performance.memory.usedJSHeapSize : 0);
    figures.wasmMemoryBytes = await page.evaluate(() => HEAP8.length);

    // Real touches: a tap on GO! opens the tutorial, whose hint asks for the
    // wheel's stroke from its stock slot to the cell under the driver, which
    // starts the race. The boot fade takes taps until it has opened.
    const client = await page.createCDPSession();
    const touch = (type, x, y) => client.send('Input.dispatchTouchEvent',
      { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
    const pause = (ms) => new Promise((r) => setTimeout(r, ms));
    await pause(2000);
    await touch('touchStart', 550, 175);
    await pause(120);
    await touch('touchEnd', 550, 175);
    await pause(1000);
    check(page.lines.some((l) => /ProgressionEvent status:Start phase:Level 1/.test(l)),
      'a real tap on GO! opens the tutorial');
    const view = { x: 0, y: 110, width: WIDTH, height: 530 };  // the 3D view above the panel
    const before = path.join(out, 'web-before-stroke.png'), after = path.join(out, 'web-after-stroke.png');
    await page.screenshot({ path: before, clip: view });
    const from = { x: 181, y: 1052 }, to = { x: 320, y: 965 };
    await touch('touchStart', from.x, from.y);
    for (let i = 1; i <= 12; i++) {
      await touch('touchMove', from.x + (to.x - from.x) * i / 12, from.y + (to.y - from.y) * i / 12);
      await pause(30);
    }
    await touch('touchEnd', to.x, to.y);
    await pause(2500);
    await page.screenshot({ path: after, clip: view });
    const moved = pixelDifference(before, after);
    check(moved > 0.2, `a real touch stroke of the wheel onto the driver starts the race (the view moved: ${(moved * 100).toFixed(0)} % of its pixels)`);

    // The page hidden behind another tab for 3 s: the race waits, as on a
    // phone's home screen, and goes on once the page is back.
    const away = path.join(out, 'web-before-away.png'), back = path.join(out, 'web-back.png');
    const later = path.join(out, 'web-back-later.png');
    await page.screenshot({ path: away, clip: view });
    const other = await context.newPage();
    await other.bringToFront();
    const hidden = await page.evaluate(() => document.visibilityState);
    await pause(3000);
    await page.bringToFront();
    await pause(100);
    await page.screenshot({ path: back, clip: view });
    await pause(2000);
    await page.screenshot({ path: later, clip: view });
    const stood = pixelDifference(away, back), went = pixelDifference(back, later);
    check(hidden === 'hidden' && stood < 0.2 && went > 0.2,
      `a hidden page pauses the race (${(stood * 100).toFixed(0)} % of the view changed while away, ` +
      `${(went * 100).toFixed(0)} % in the 2 s after)`);
    check(page.errors.length === 0, `no page errors (${page.errors.join('; ')})`);
    await context.close();
  }

  // ---- every level's autoplay as natively ----------------------------------
  {
    const context = await browser.createBrowserContext();
    const page = await openPage(context);
    const t0 = Date.now();
    await runHeadless(page, 'arg=--headless&arg=--autoplay&arg=--report&arg=/report.json');
    figures.autoplayMs = Date.now() - t0;
    const web = JSON.parse(await page.evaluate(() => FS.readFile('/report.json', { encoding: 'utf8' })));
    const nativeReport = path.join(out, 'native-autoplay.json');
    execFileSync(nativeFennel, ['--content', content, '--headless', '--autoplay', '--report', nativeReport],
      { stdio: 'ignore' });
    const nat = JSON.parse(fs.readFileSync(nativeReport, 'utf8'));
    fs.writeFileSync(path.join(out, 'web-autoplay.json'), JSON.stringify(web, null, 1));
    check(web.levels.length === nat.levels.length && web.levels.length >= 3,
      `the browser raced all ${nat.levels.length} levels`);
    let same = 0;
    for (let i = 0; i < nat.levels.length; i++) {
      const a = web.levels[i], b = nat.levels[i];
      if (!a) break;
      const equal = JSON.stringify(a) === JSON.stringify(b);
      if (equal) same++;
      else check(false, `${b.name}: browser ${JSON.stringify(a)} vs native ${JSON.stringify(b)}`);
    }
    check(same === nat.levels.length, `every level's results and times equal the native ones (${same} of ${nat.levels.length})`);
    await context.close();
  }

  // ---- progress survives a reload ------------------------------------------
  {
    const context = await browser.createBrowserContext();
    const page = await openPage(context);
    await runHeadless(page, 'fetch=/tests/win-tutorial.json&arg=--headless&arg=--script&arg=/win-tutorial.json' +
                            '&arg=--store&arg=/save/fennel/player.sqlite3');
    await page.waitForFunction(() => (window.fennelSaves || 0) > 0, { timeout: 30000 });
    await runHeadless(page, 'fetch=/tests/look.json&arg=--headless&arg=--script&arg=/look.json' +
                            '&arg=--store&arg=/save/fennel/player.sqlite3&arg=--report&arg=/look-report.json');
    const look = JSON.parse(await page.evaluate(() => FS.readFile('/look-report.json', { encoding: 'utf8' })));
    check(look.save.LevelNum === 1 && look.level.name === 'Level02',
      `after a reload the player is on the second level (LevelNum ${look.save.LevelNum}, ${look.level.name})`);
    // And the game itself, reloaded, opens there.
    await page.goto(`${origin}/`);
    await page.waitForFunction(() => window.fennelFirstFrame, { timeout: 60000 });
    await new Promise((r) => setTimeout(r, 1500));
    await page.screenshot({ path: path.join(out, 'web-second-level.png') });
    check(page.errors.length === 0, `no page errors (${page.errors.join('; ')})`);
    await context.close();
  }

  // ---- a refused storage is said, and the game plays on --------------------
  {
    const context = await browser.createBrowserContext();
    const page = await openPage(context, { hideStorage: true });
    await page.goto(`${origin}/`);
    await page.waitForFunction(() => window.fennelFirstFrame, { timeout: 60000 });
    const note = await page.$eval('#note', (e) => (getComputedStyle(e).display !== 'none' ? e.textContent : ''));
    check(/progress/.test(note), `a refused storage is said on the page ("${note}")`);
    check(page.errors.length === 0, `no page errors (${page.errors.join('; ')})`);
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}

fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 1) + '\n');
console.log('figures:', JSON.stringify(figures));
console.log(failures === 0 ? 'all browser checks passed' : `${failures} browser check(s) failed`);
process.exit(failures === 0 ? 0 : 1);
