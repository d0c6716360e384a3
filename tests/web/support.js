// What the browser tests share: the site served as a static host would, a headless Chromium
// that plays a phone (landscape 915x412 CSS pixels at a pixel ratio of 2.625, touch), fingers
// that are the browser's own touch events, and the game's log as the page prints it.
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const repo = path.resolve(__dirname, '..', '..');
const site = process.env.DS_WEB_SITE || path.join(repo, 'build-web', 'site');
const shots = process.env.DS_WEB_SHOTS || path.join(repo, 'build-web', 'test-shots');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

const PHONE = { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true };
const PORTRAIT = { ...PHONE, width: 412, height: 915, isLandscape: false };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// scripts/serve-web on a free port; resolves to its address.
async function serve() {
  const server = spawn('python3', [path.join(repo, 'scripts', 'serve-web'), '--port', '0', '--quiet', '--root', site],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = /serving (http:\S+)/.exec(out);
      if (m) resolve(m[1]);
    });
    server.on('exit', (code) => reject(new Error('serve-web exited with ' + code)));
  });
  return { url, stop: () => server.kill() };
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ds-web-profile-'));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
      '--autoplay-policy=user-gesture-required', '--disable-background-timer-throttling',
      '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows'],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// One player's page: its log, its fingers, and what it shows.
class Phone {
  constructor(page, client, url) {
    this.page = page;
    this.client = client;
    this.url = url;
    this.log = [];
    // Each file's responses (headers, status, whether from the browser's cache), by path, in order.
    this.responses = new Map();
    this.fingers = new Map();
    this.nextFinger = 1;
    page.on('console', (m) => this.log.push(m.text()));
    page.on('pageerror', (e) => this.log.push('pageerror: ' + e.message));
    page.on('response', (r) => {
      const path = new URL(r.url()).pathname;
      if (!this.responses.has(path)) this.responses.set(path, []);
      this.responses.get(path).push({ ...r.headers(), status: r.status(), fromCache: r.fromCache(), url: r.url() });
    });
  }

  static async open(context, url, { viewport = PHONE, before } = {}) {
    const page = await context.newPage();
    await page.emulate({ viewport, userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36' });
    if (before) await page.evaluateOnNewDocument(before);
    const client = await page.createCDPSession();
    await client.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    const phone = new Phone(page, client, url);
    await phone.load();
    return phone;
  }

  // Opens (or reopens) the page; resolves at the first frame the game has drawn, with the time it took.
  async load({ reload = false } = {}) {
    this.log.length = 0;
    this.responses.clear();
    this.fingers.clear();
    const t0 = Date.now();
    if (reload) await this.page.reload({ waitUntil: 'load', timeout: 120000 });
    else await this.page.goto(this.url, { waitUntil: 'load', timeout: 120000 });
    await this.page.waitForFunction('window.dsFrameMs !== undefined', { timeout: 120000, polling: 20 });
    this.loadMs = Date.now() - t0;
    return this.loadMs;
  }

  logged(re) { return this.log.filter((l) => re.test(l)); }

  // The page's memory: the browser's JavaScript heap in use (after a collection, so that what was
  // let go counts as gone), the program's memory, and the bytes of the files it holds.
  async memory() {
    await this.client.send('HeapProfiler.collectGarbage');
    await this.client.send('Performance.enable');
    const { metrics } = await this.client.send('Performance.getMetrics');
    const js = metrics.find((m) => m.name === 'JSHeapUsedSize').value;
    const own = await this.page.evaluate(() => window.dsMemory('/'));
    const data = await this.page.evaluate(() => window.dsMemory('/data'));
    return { jsHeap: js, wasmHeap: own.heap, files: own.files, dataFiles: data.files };
  }

  async waitForLog(re, timeoutMs = 30000) {
    const end = Date.now() + timeoutMs;
    while (Date.now() < end) {
      if (this.log.some((l) => re.test(l))) return;
      await sleep(50);
    }
    throw new Error('no log line matching ' + re + '; the log:\n' + this.log.join('\n'));
  }

  // Where the named object is drawn ({x, y, rect}), or null while it is not shown.
  where(name) { return this.page.evaluate((n) => window.dsPointOf(n), name); }

  async waitFor(name, timeoutMs = 30000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const p = await this.where(name);
      if (p) return p;
      if (Date.now() > end) throw new Error(name + ' is not shown; the log:\n' + this.log.join('\n'));
      await sleep(100);
    }
  }

  async touch(type) {
    await this.client.send('Input.dispatchTouchEvent', { type, touchPoints: [...this.fingers.values()] });
  }

  // A finger put down at (x, y) CSS pixels; returns its id for move and up.
  async down(x, y) {
    const id = this.nextFinger++;
    this.fingers.set(id, { x, y, id, radiusX: 6, radiusY: 6, force: 1 });
    await this.touch('touchStart');
    return id;
  }

  async move(id, x, y) {
    Object.assign(this.fingers.get(id), { x, y });
    await this.touch('touchMove');
  }

  async up(id) {
    this.fingers.delete(id);
    await this.touch('touchEnd');
  }

  // A finger dragged from one point to another in a few steps.
  async drag(id, to, steps = 6, stepMs = 30) {
    const from = { ...this.fingers.get(id) };
    for (let i = 1; i <= steps; ++i) {
      await this.move(id, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
      await sleep(stepMs);
    }
  }

  // A tap on a named object (it must be shown), held for a few frames as a finger is.
  async tap(name, waitMs = 30000) {
    const p = await this.waitFor(name, waitMs);
    const id = await this.down(p.x, p.y);
    await sleep(120);
    await this.up(id);
    await sleep(250);
  }

  async shot(name) {
    fs.mkdirSync(shots, { recursive: true });
    const file = path.join(shots, name + '.png');
    await this.page.screenshot({ path: file });
    return file;
  }

  // The player's files as the browser stores them: {path: text}.
  storedFiles() {
    return this.page.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open('/player');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const db = open.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) return resolve({});
        const all = {};
        const req = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
        req.onerror = () => reject(req.error);
        req.onsuccess = () => {
          const c = req.result;
          if (!c) { db.close(); return resolve(all); }
          const v = c.value;
          all[c.key] = v.contents ? new TextDecoder().decode(v.contents) : null;
          c.continue();
        };
      };
    }));
  }

  // Replaces a stored file's bytes in the browser's storage (the game is not told).
  putStoredFile(file, text) {
    return this.page.evaluate((file, text) => new Promise((resolve, reject) => {
      const open = indexedDB.open('/player');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const db = open.result;
        const tx = db.transaction('FILE_DATA', 'readwrite');
        const store = tx.objectStore('FILE_DATA');
        const get = store.get(file);
        get.onsuccess = () => {
          const v = get.result;
          if (!v) return reject(new Error('no stored ' + file));
          v.contents = new TextEncoder().encode(text);
          v.timestamp = new Date();
          store.put(v, file);
        };
        tx.oncomplete = () => { db.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
    }), file, text);
  }

  // The stored files once `ready(files)` holds (the game copies its changes to the storage by
  // itself, a moment after each); fails after `timeoutMs`.
  async storedWhen(ready, timeoutMs = 10000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const files = await this.storedFiles();
      if (ready(files)) return files;
      if (Date.now() > end) throw new Error('the browser\'s storage holds only ' + JSON.stringify(Object.keys(files)));
      await sleep(100);
    }
  }
}

// The first run, as a player on a phone does it: language, wheel side, colour (and the consent
// form a phone shows) to the main menu.
async function firstRun(phone, languageIndex) {
  await phone.tap('ClickLanguage_' + languageIndex);
  await phone.tap('ClickLanguageOk');
  await phone.tap('SetSteeringWheelPositionLeft');
  await phone.tap('ClickCarColorButton_4');
  await phone.tap('SelectCarColor.ClickOkButton');
  await sleep(800);
  if (await phone.where('ConsentForm.Agree')) await phone.tap('ConsentForm.Agree');
  await phone.waitFor('PerformGameStart');
}

module.exports = { serve, launch, Phone, firstRun, sleep, PHONE, PORTRAIT, site };
