// Plays the web build (build/web) in Debian's headless Chromium, driven through the DevTools
// protocol, as a player on a phone would: the page loads, a game starts by touches on the
// canvas, autoplay plays it to the result, and the profile survives a reload. Screenshots of
// the home screen, the table and the result are checked by probing colours where each screen
// must show something, and kept in build/web-test/. Also: a tab sent to the background, the
// storage refused and full, a phone held upright, and the game opened again with no network.
//
//   node tests/web/run.mjs [--build DIR] [--out DIR]
//
// Prints one line per check and the figures measured (transfer size, first frame, frame
// times), and ends with "N passed, M failed"; the exit status is 0 only when all passed.

import {execFileSync} from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

import {decodePng, meanColour} from './png.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 && process.argv[i + 1] ? path.resolve(process.argv[i + 1]) : fallback;
};
const buildDir = arg('--build', path.join(root, 'build/web'));
const outDir = arg('--out', path.join(root, 'build/web-test'));
const chromium = process.env.DDZ_CHROMIUM || '/usr/bin/chromium';

// A phone in landscape (CSS pixels, two device pixels each), and the same phone upright.
const phone = {width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true};
const upright = {...phone, width: 390, height: 844, isLandscape: false};

// --- Results ------------------------------------------------------------------------------
let passed = 0, failed = 0;
const figures = {};
function check(name, ok, detail = '') {
  if (ok) ++passed;
  else ++failed;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function until(what, probe, timeoutMs, everyMs = 250) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await probe();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out after ${timeoutMs / 1000} s waiting for ${what}`);
    await sleep(everyMs);
  }
}

// --- The page's server: the build folder, gzip-compressed as a web server would send it,
// counting what it sends. ------------------------------------------------------------------
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.woff2': 'font/woff2', '.webmanifest': 'application/manifest+json',
};
const compressible = new Set(['.html', '.js', '.wasm', '.data', '.webmanifest']);
const gzipped = new Map();
const server = {sent: 0, raw: 0, requests: 0, http: null, port: 0};
function serve(req, res) {
  let p = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  if (p.endsWith('/')) p += 'index.html';
  const file = path.join(buildDir, path.normalize(p));
  if (!file.startsWith(buildDir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end();
    return;
  }
  const ext = path.extname(file);
  let body = fs.readFileSync(file);
  // Asked again (the offline copy's download right after the page's own), a file that has not
  // changed is answered "not modified", as by any web server.
  const etag = '"' + crypto.createHash('sha1').update(body).digest('hex') + '"';
  ++server.requests;
  if (req.headers['if-none-match'] === etag) {
    res.writeHead(304, {ETag: etag});
    res.end();
    return;
  }
  server.raw += body.length;
  const headers = {'Content-Type': types[ext] || 'application/octet-stream', 'Cache-Control': 'no-cache', ETag: etag};
  if (compressible.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
    if (!gzipped.has(file)) gzipped.set(file, zlib.gzipSync(body, {level: 9}));
    body = gzipped.get(file);
    headers['Content-Encoding'] = 'gzip';
  }
  headers['Content-Length'] = body.length;
  server.sent += body.length;
  res.writeHead(200, headers);
  res.end(body);
}
async function startServer() {
  server.http = http.createServer(serve);
  await new Promise((r) => server.http.listen(server.port, '127.0.0.1', r));
  server.port = server.http.address().port;
}
async function stopServer() {
  const closed = new Promise((r) => server.http.close(r));
  server.http.closeAllConnections();
  await closed;
}

// --- The game in a page --------------------------------------------------------------------
async function openPage(context, viewport, url) {
  const page = await context.newPage();
  page.consoleLines = [];
  page.on('console', (m) => page.consoleLines.push(m.text()));
  page.on('pageerror', (e) => page.consoleLines.push('page error: ' + e.message));
  await page.setViewport(viewport);
  if (url) await page.goto(url);
  return page;
}
const firstFrame = (page, timeoutMs = 30000) =>
  until('the first frame', () => page.evaluate(() => window.Module && Module.ddzFirstFrameAt), timeoutMs);
async function shot(page, name) {
  const file = path.join(outDir, name + '.png');
  await page.screenshot({path: file});
  return decodePng(fs.readFileSync(file));
}
// Colours by kind, loose enough for scaling and anti-aliasing, tight enough that the screens
// cannot be taken for one another.
const is = {
  felt: (c) => c.g > c.r + 40 && c.g > c.b + 15 && c.g < 200,
  red: (c) => c.r > 110 && c.r > c.g + 60 && c.r > c.b + 60,
  orange: (c) => c.r > 200 && c.g > 100 && c.g < 200 && c.b < 110,
  greenButton: (c) => c.g > 150 && c.g > c.r + 40 && c.g > c.b + 40,
  cream: (c) => c.r > 225 && c.g > 210 && c.b > 170 && c.r - c.b < 70,
  bar: (c) => c.r < 60 && c.g < 100 && c.b < 60,
};
function probe(img, name, fx, fy, kind) {
  const c = meanColour(img, fx, fy, 10);
  return check(`${name} at (${fx}, ${fy})`, is[kind](c), `${kind}? rgb(${c.r}, ${c.g}, ${c.b})`);
}
// The colour at fractions of the viewport, from a screenshot of just that spot: cheap enough to
// poll while the game runs without taking frames from it.
async function colourAt(page, viewport, fx, fy) {
  const clip = {x: Math.round(viewport.width * fx) - 3, y: Math.round(viewport.height * fy) - 3, width: 6, height: 6};
  return meanColour(decodePng(await page.screenshot({clip})), 0.5, 0.5, 12);
}
// A touch at fractions of the canvas.
const tap = (page, viewport, fx, fy) => page.touchscreen.tap(viewport.width * fx, viewport.height * fy);
const notice = (page) => page.evaluate(() => {
  const n = document.getElementById('notice');
  return n && n.style.display !== 'none' ? n.textContent : '';
});

// The profile's store as text (key=value lines), read from the page's file system.
async function profileDump(page) {
  const bytes = await page.evaluate(() => {
    try {
      return Array.from(Module.FS.readFile('/profile/ddz.db'));
    } catch (e) {
      return null;
    }
  });
  if (!bytes) return null;
  const file = path.join(outDir, 'profile.db');
  fs.writeFileSync(file, Buffer.from(bytes));
  return execFileSync('sqlite3', ['-readonly', file, "SELECT key || '=' || value FROM kv ORDER BY key"],
                      {encoding: 'utf8'});
}
const value = (dump, key) => {
  const m = new RegExp('^' + key + '=(.*)$', 'm').exec(dump || '');
  return m ? Number(m[1]) : NaN;
};
const storageIdle = (page) =>
  until('the profile in the browser\'s storage', () => page.evaluate(() => Module.ddzStorage.idle()), 15000);

function frameStats(frames) {
  const f = [...frames].sort((a, b) => a - b);
  const at = (q) => f[Math.min(f.length - 1, Math.floor(q * f.length))];
  return {frames: f.length, medianMs: +at(0.5).toFixed(2), p95Ms: +at(0.95).toFixed(2), p99Ms: +at(0.99).toFixed(2),
          maxMs: +f[f.length - 1].toFixed(2), over8Ms: f.filter((ms) => ms > 8).map((ms) => +ms.toFixed(1))};
}

// --- The run -------------------------------------------------------------------------------
async function main() {
  if (!fs.existsSync(path.join(buildDir, 'ddz.wasm'))) {
    console.error(`web tests: no web build in ${buildDir} (run scripts/web.sh)`);
    process.exit(2);
  }
  fs.mkdirSync(outDir, {recursive: true});
  await startServer();
  const url = `http://127.0.0.1:${server.port}/`;
  const profileDir = fs.mkdtempSync(path.join(os.tmpdir(), 'ddz-web-chromium-'));
  const args = ['--headless', '--disable-gpu', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, userDataDir: profileDir, args,
                                          protocolTimeout: 120000});
  const context = browser.defaultBrowserContext();
  let page;
  try {
    // The first visit: nothing cached, nothing stored.
    page = await openPage(context, phone, null);
    // Headless Chromium lets every page play sound; a phone's browser holds a page's audio
    // until the first touch. The page gets the phone's rule: its audio starts suspended.
    await page.evaluateOnNewDocument(() => {
      const Real = window.AudioContext;
      window.AudioContext = class extends Real {
        constructor(options) {
          super(options);
          this.suspend();
        }
      };
    });
    server.sent = server.raw = server.requests = 0;
    await page.goto(url);
    figures.firstFrameMs = Math.round(await firstFrame(page));
    await until('the offline copy', () => page.evaluate(() => navigator.serviceWorker.ready.then(() => true)), 30000);
    await sleep(1000);
    figures.firstLoad = {transferredBytes: server.sent, uncompressedBytes: server.raw, requests: server.requests};
    check('the page loads and draws', figures.firstFrameMs > 0, `first frame ${figures.firstFrameMs} ms after opening`);
    const locked = await page.evaluate(() => ({state: Module.ddzAudio.state(), music: Module.ddzAudio.music()}));
    check('the audio waits for the first touch', locked.state === 'suspended' && !locked.music.sounding,
          JSON.stringify(locked));

    await sleep(1500);
    let img = await shot(page, 'home');
    probe(img, 'home: the start button', 0.675, 0.66, 'orange');
    probe(img, 'home: the red background', 0.6, 0.88, 'red');
    probe(img, 'home: the sound switch', 0.031, 0.066, 'greenButton');

    // A touch on the start button brings in the table.
    await tap(page, phone, 0.75, 0.65);
    await until('the table', async () => is.felt(await colourAt(page, phone, 0.5, 0.85)), 20000, 500);
    await sleep(800);
    img = await shot(page, 'table');
    probe(img, 'table: the felt', 0.5, 0.85, 'felt');
    probe(img, 'table: the ready button', 0.46, 0.6, 'greenButton');
    probe(img, 'table: the top bar', 0.5, 0.02, 'bar');
    const audio = await page.evaluate(() => ({state: Module.ddzAudio.state(), music: Module.ddzAudio.music()}));
    check('the first touch starts the music', audio.state === 'running' && audio.music.sounding, JSON.stringify(audio));

    // Ready by touch, then autoplay (the A key) plays the game to its result.
    await tap(page, phone, 0.5, 0.6);
    await sleep(500);
    const framesBefore = await page.evaluate(() => Module.ddzFrames.length);
    await page.keyboard.press('a');
    await sleep(8000);
    img = await shot(page, 'play');
    check('autoplay deals and plays', !is.greenButton(meanColour(img, 0.46, 0.6, 10)), 'the ready button is gone');

    // The tab sent to the background: the game and its music stop, and go on when it is back.
    const hide = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', {value: h, configurable: true});
      Object.defineProperty(document, 'visibilityState', {value: h ? 'hidden' : 'visible', configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await hide(true);
    await sleep(300);
    const hiddenAt = await page.evaluate(() => Module.ddzFrames.length);
    await sleep(1500);
    const away = await page.evaluate(() => ({frames: Module.ddzFrames.length, music: Module.ddzAudio.music().state}));
    check('in the background the game stops', away.frames === hiddenAt && away.music === 'paused', JSON.stringify(away));
    await hide(false);
    await sleep(1000);
    const back = await page.evaluate(() => ({frames: Module.ddzFrames.length, music: Module.ddzAudio.music()}));
    check('back in front it goes on', back.frames > hiddenAt && back.music.state === 'playing', JSON.stringify(back));

    const started = Date.now();
    await until('the result', async () => is.cream(await colourAt(page, phone, 0.65, 0.7)) &&
                                          is.greenButton(await colourAt(page, phone, 0.455, 0.775)), 420000, 2000);
    figures.gameSeconds = Math.round((Date.now() - started) / 1000) + 8;
    await sleep(1500);
    img = await shot(page, 'result');
    probe(img, 'result: the dialog', 0.65, 0.7, 'cream');
    probe(img, 'result: the continue button', 0.455, 0.775, 'greenButton');
    figures.tableFrames = frameStats((await page.evaluate(() => Module.ddzFrames)).slice(framesBefore));
    figures.tableFrames.slowFrames = page.consoleLines.filter((l) => l.startsWith('slow frame'));
    const sounds = await page.evaluate(() => Module.ddzAudio.stats);
    check('the game is heard', sounds.effectsStarted > 0 && sounds.decodeErrors === 0, JSON.stringify(sounds));

    // The profile: written through to the browser's storage and read back after a reload.
    await storageIdle(page);
    const played = await profileDump(page);
    const games = value(played, 'key_win') + value(played, 'key_lose');
    check('the game is in the profile', games >= 1, `wins + losses = ${games}`);
    await page.reload();
    await firstFrame(page);
    const reloaded = await profileDump(page);
    check('the profile survives a reload', reloaded === played, reloaded === played ? `${games} game(s)` : reloaded);

    // The storage full: the player is told, the game goes on, and the change is written once
    // the storage takes it again.
    const musicBefore = value(reloaded, 'key_music_ddz');
    await page.evaluate(() => {
      window.ddzRealPut = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function() { throw new DOMException('the disk is full', 'QuotaExceededError'); };
    });
    await sleep(1000);
    await tap(page, phone, 0.031, 0.066);  // the sound switch: a setting written at once
    const full = await until('the notice of the full storage', () => notice(page).then((t) => t.includes('could not be saved') && t), 10000);
    check('the full storage is told', true, full);
    await shot(page, 'storage-full');
    await page.evaluate(() => { IDBObjectStore.prototype.put = window.ddzRealPut; });
    const again = await until('the storage taking the change', () => notice(page).then((t) => t.includes('saved again') && t), 15000);
    check('the change is written once the storage takes it', true, again);
    await storageIdle(page);
    await page.reload();
    await firstFrame(page);
    const afterFull = await profileDump(page);
    check('nothing the game wrote is lost', value(afterFull, 'key_music_ddz') !== musicBefore && value(afterFull, 'key_win') === value(played, 'key_win'),
          `music ${musicBefore} -> ${value(afterFull, 'key_music_ddz')}`);

    // A reload in the middle of a game: the game is in the browser's storage as it goes, and
    // comes back at the table when it is brought in, not dealt anew.
    const draft = () => page.evaluate(() => {
      try {
        return new TextDecoder().decode(Module.FS.readFile('/profile/ddz.db-draft'));
      } catch (e) {
        return '';
      }
    });
    const deckOf = (text) => (/\{"event":"deck"[^\n]*/.exec(text) || [''])[0];
    await tap(page, phone, 0.75, 0.65);
    await until('the table', async () => is.felt(await colourAt(page, phone, 0.5, 0.85)), 20000, 500);
    await sleep(800);
    await tap(page, phone, 0.5, 0.6);  // ready: the deal
    await sleep(4000);
    const inProgress = await draft();
    check('the game in progress is kept as it goes', deckOf(inProgress) !== '', `${inProgress.length} bytes`);
    await storageIdle(page);
    await page.reload();
    await firstFrame(page);
    await sleep(1500);
    await tap(page, phone, 0.75, 0.65);
    // The felt away from the hand, which covers the bottom of the table once the game is back.
    await until('the table', async () => is.felt(await colourAt(page, phone, 0.3, 0.3)), 20000, 500);
    await sleep(800);
    img = await shot(page, 'resumed');
    const putBack = !is.greenButton(meanColour(img, 0.46, 0.6, 10)) && deckOf(await draft()) === deckOf(inProgress) &&
                    !page.consoleLines.some((l) => l.includes('could not be put back'));
    check('a reload in the middle of a game puts it back', putBack, 'the ready button is not shown, the same deal');
    await page.reload();
    await firstFrame(page);

    // A second tab on the same profile: it plays, but says it keeps nothing, so that it never
    // writes over the first tab's progress.
    const second = await openPage(context, phone, url);
    await firstFrame(second);
    const twice = await until('the notice of the second tab', () => notice(second), 10000);
    check('a second tab plays without the profile and says so', twice.includes('another tab'), twice);
    await second.close();

    // A browser that refuses the storage: the game says so and plays.
    const privateWindow = await browser.createBrowserContext();
    const refused = await privateWindow.newPage();
    await refused.setViewport(phone);
    await refused.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', {get: () => undefined, configurable: true});
    });
    await refused.goto(url);
    await firstFrame(refused);
    const told = await until('the notice of the refused storage', () => notice(refused), 10000);
    check('refused storage is told and the game plays', told.includes('cannot be kept'), told);
    await shot(refused, 'storage-refused');

    // A phone held upright is asked to turn; the game starts once it is turned.
    const held = await privateWindow.newPage();
    await held.setViewport(upright);
    await held.goto(url);
    await sleep(3000);
    const turn = await held.evaluate(() => ({
      asked: getComputedStyle(document.getElementById('turn')).display !== 'none',
      started: !!(window.Module && Module.ddzFirstFrameAt),
    }));
    await shot(held, 'upright');
    check('upright: the page asks to turn the phone and waits', turn.asked && !turn.started, JSON.stringify(turn));
    await held.setViewport(phone);
    await firstFrame(held);
    const turned = await held.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    check('turned: the game starts', turned === 'none');
    await privateWindow.close();

    // No network any more: the page comes from its offline copy.
    await stopServer();
    await page.reload();
    figures.offlineFirstFrameMs = Math.round(await firstFrame(page));
    img = await shot(page, 'offline');
    probe(img, 'offline: the home screen', 0.675, 0.66, 'orange');
  } catch (e) {
    check('the run', false, e.stack || String(e));
    if (page) console.log(page.consoleLines.slice(-30).join('\n'));
  } finally {
    await browser.close();
    if (server.http?.listening) await stopServer();
    fs.rmSync(profileDir, {recursive: true, force: true});
  }
  fs.writeFileSync(path.join(outDir, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  console.log('figures: ' + JSON.stringify(figures));
  console.log(`screenshots in ${outDir}`);
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main();
