// The web build played in headless Chromium as on a phone, by the browser's own touch events.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const os = require('node:os');
const { serve, launch, Phone, firstRun, sleep, PORTRAIT, site } = require('./support');

const haveSite = fs.existsSync(path.join(site, 'index.html'));
const GERMAN = 4;

let server;
let browser;
test.before(async () => {
  if (!haveSite) return;
  server = await serve();
  browser = await launch();
});
test.after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

// Each test a fresh player: its own storage.
async function player(options) {
  const context = await browser.createBrowserContext();
  const phone = await Phone.open(context, server.url, options);
  return { phone, context };
}

// The program's memory and the files it holds, in MB, for the log.
const mb = (bytes) => (bytes / 1048576).toFixed(1) + ' MB';
const memoryLine = (m) => `JS heap ${mb(m.jsHeap)}, program memory ${mb(m.wasmHeap)}, ` +
  `files held ${mb(m.files)} (of them the data folder ${mb(m.dataFiles)})`;

// The browser warns once when the program's main thread waits on one of its workers (the page
// freezes meanwhile).
const BLOCKED = /Blocking on the main thread/;

// The first load: the page, the program and the first data pack.
const FIRST_LOAD = ['index.html', 'drivingschool.js', 'drivingschool.wasm', 'drivingschool.worker.js',
  'packs/core.js', 'packs/core.data'];

const LECTURE_1_1 = ['/data/video/1_1_1.mp4', '/data/video/right/1_1_1.mp4'];

// Where the car is against a target on the screen: how far the car's centre is past the
// target's centre along the way the car drives (up the screen is forward), in CSS pixels.
async function carPast(phone, target) {
  const car = await phone.where('CarImage');
  const t = await phone.where(target);
  if (!car || !t) return null;
  return t.y - car.y;
}

// The car driven by touch: the brake finger held, the lever dragged to `gear`, the brake let go,
// the accelerator held until the car's centre is at the target's, then the brake until it stands.
async function driveTo(phone, gear, target, forward) {
  const brake = await phone.waitFor('Canvas/PedalBreak');
  const accel = await phone.waitFor('Canvas/PedalAccel');
  const lever = (await phone.waitFor('Canvas/Gear')).rect;
  const at = (f) => ({ x: (lever[0] + lever[2]) / 2, y: lever[3] - (lever[3] - lever[1]) * f });
  const place = { p: 0.91, r: 0.625, n: 0.375, d: 0.125 };
  const brakeFinger = await phone.down(brake.x, brake.y);
  await sleep(150);
  const from = await phone.where('Canvas/Gear/GearPos');
  const leverFinger = await phone.down(from.x, from.y);
  await sleep(60);
  await phone.drag(leverFinger, at(place[gear]), 8, 40);
  await sleep(60);
  await phone.up(leverFinger);
  await sleep(150);
  await phone.up(brakeFinger);
  const gas = await phone.down(accel.x, accel.y);
  const frames = [];
  const end = Date.now() + 60000;
  let seen = false;
  for (;;) {
    const past = await carPast(phone, target);
    frames.push(await phone.page.evaluate(() => window.dsFrameMs));
    if (past !== null && (forward ? past >= -4 : past <= 4)) break;
    // A target the car has reached is taken off the screen.
    if (past === null && seen) break;
    seen = seen || past !== null;
    if (Date.now() > end) {
      await phone.shot('driving-stuck');
      throw new Error('the car never reached ' + target + ' (' + past + ' px short)' + '; the log:\n' + phone.log.join('\n'));
    }
    await sleep(16);
  }
  await phone.up(gas);
  const stop = await phone.down(brake.x, brake.y);
  await sleep(1200);
  return { stop, frames };
}

// The desktop program's time a frame on lesson 1-1 (driven by its autopilot, simulated clock, as
// fast as it goes) at the phone's pixel size; null without a desktop build.
function desktopFrameMs() {
  const program = process.env.DS_GAME_BINARY;
  const data = process.env.DS_GAME_DATA;
  if (!program || !data || !fs.existsSync(program)) return null;
  const prefs = fs.mkdtempSync(path.join(os.tmpdir(), 'ds-web-desktop-'));
  try {
    const frames = 600;
    const t0 = process.hrtime.bigint();
    const r = spawnSync(program, ['--headless', '--fixed-dt', '0.0166667', '--seconds', String(frames / 60),
      '--scene', 'PlayCar', '--stage', '1_1', '--autopilot', '--size', '2401x1081', '--data', data,
      '--prefs', path.join(prefs, 'prefs.json')], { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' } });
    if (r.status !== 0) return null;
    return Number(process.hrtime.bigint() - t0) / 1e6 / frames;
  } finally {
    fs.rmSync(prefs, { recursive: true, force: true });
  }
}

test('a player on a phone: a first run in German, the first lecture, lesson 1-1 driven by touch, and a reload', { skip: !haveSite && 'no web build' }, async (t) => {
  const { phone, context } = await player();
  try {
    console.log('page open to first menu frame: ' + phone.loadMs + ' ms');
    const atMenu = await phone.memory();
    console.log('at the first menu: ' + memoryLine(atMenu));
    await t.test('the first load comes brotli-encoded to a browser that takes it', async () => {
      const sizes = { plain: 0, gzip: 0, br: 0 };
      for (const file of FIRST_LOAD) {
        const size = (suffix) => fs.statSync(path.join(site, file + suffix)).size;
        sizes.plain += size('');
        sizes.gzip += size('.gz');
        sizes.br += size('.br');
        const all = phone.responses.get(file === 'index.html' ? '/' : '/' + file) || [];
        // Each answer that carried the file (the program's workers load their script at once, and
        // all but one of them may be told "not modified").
        const sent = all.filter((r) => r.status === 200);
        assert.ok(sent.length > 0, file + ' was loaded: ' + JSON.stringify(all));
        for (const got of sent) {
          assert.equal(got['content-encoding'], 'br', file + ' arrives brotli-encoded: ' + JSON.stringify(all));
          assert.equal(got.vary, 'Accept-Encoding', file);
        }
      }
      const sent = await phone.page.evaluate(() => performance.getEntriesByType('navigation')
        .concat(performance.getEntriesByType('resource')).reduce((n, e) => n + e.encodedBodySize, 0));
      console.log(`first load: ${mb(sizes.plain)} as files, ${mb(sizes.gzip)} with gzip, ${mb(sizes.br)} with brotli ` +
        `(${sizes.br} bytes; the page received ${sent} bytes of bodies before its first frame)`);
      assert.ok(sizes.br < sizes.gzip, 'brotli is the smaller');
    });
    await t.test('a first run by touch in German reaches the main menu in German', async () => {
      await phone.waitFor('ClickLanguage_' + GERMAN);
      await phone.shot('first-run-languages');
      await firstRun(phone, GERMAN);
      await phone.shot('first-run-main-menu-german');
      const stored = await phone.storedWhen((f) => (f['/player/prefs.json'] || '').includes('car_color'));
      const prefs = JSON.parse(stored['/player/prefs.json']);
      assert.equal(prefs.language, 'deutsch');
      assert.equal(prefs.steeringwheel_position, 'left');
      assert.equal(String(prefs.car_color), '4');
    });

    await t.test('the first lecture: its pictures advance, a subtitle shows, and the dialog leads to driving', async () => {
      await phone.tap('PerformGameStart');
      await phone.tap('ClickStage1_1');
      await phone.waitForLog(/scene loaded: PlayVideo/);
      await phone.page.waitForFunction(() => window.dsVideoStats() && window.dsVideoStats().playing, { timeout: 30000 });
      await sleep(1500);
      const a = await phone.page.evaluate(() => ({ ...window.dsVideoStats(), frames: window.dsFrames }));
      const t0 = Date.now();
      // The sound's position and the picture's time against the clip's clock, a few times a second.
      const drift = { sound: [], picture: [], between: [] };
      while (Date.now() - t0 < 4000) {
        const v = await phone.page.evaluate(() => window.dsVideoStats());
        if (v && v.playing && v.sound >= 0 && v.picture >= 0) {
          drift.sound.push(v.sound - v.time);
          drift.picture.push(v.picture - v.time);
          drift.between.push(v.sound - v.picture);
        }
        await sleep(97);
      }
      const b = await phone.page.evaluate(() => ({ ...window.dsVideoStats(), frames: window.dsFrames }));
      const wall = (Date.now() - t0) / 1000;
      assert.ok(a && b, 'a lecture plays');
      const shown = b.shown - a.shown;
      const expected = (b.time - a.time) * b.fps;
      console.log(`lecture: ${shown} pictures shown in ${(b.time - a.time).toFixed(2)} s of clip ` +
        `(${wall.toFixed(2)} s of wall time) at ${b.fps} fps: ${expected.toFixed(1)} expected; ` +
        `the page drew ${b.frames - a.frames} frames meanwhile`);
      // Signed medians (sound ahead of its picture is positive) and the largest either way.
      const ms = (x) => (1000 * x).toFixed(0) + ' ms';
      const median = (l) => [...l].sort((x, y) => x - y)[Math.floor(l.length / 2)];
      const most = (l) => Math.max(...l.map(Math.abs));
      if (drift.between.length) {
        console.log(`lecture sound against picture over ${drift.between.length} samples: ` +
          `sound to clock median ${ms(median(drift.sound))} (at most ${ms(most(drift.sound))}), ` +
          `picture to clock median ${ms(median(drift.picture))} (at most ${ms(most(drift.picture))}), ` +
          `sound to picture median ${ms(median(drift.between))} (at most ${ms(most(drift.between))}); ` +
          `the browser's audio output latency ${ms(b.outputLatency)}; one picture is ${ms(1 / b.fps)}`);
      }
      assert.ok(drift.between.length > 0, 'the lecture\'s sound plays');
      assert.ok(shown > 0, 'the pictures advance');
      // The clip follows the game's clock, which a frame longer than 0.1 s holds back (a busy
      // machine's software WebGL has those).
      assert.ok(b.time - a.time > 0.6 * wall, 'the clip keeps to the clock');
      // The picture keeps moving (a busy machine drops pictures to keep to the clock; the figure
      // above says how many).
      assert.ok(shown >= 4 * (b.time - a.time), `pictures shown ${shown} against ${expected.toFixed(1)} expected`);
      assert.ok(await phone.where('Subtitle'), 'a subtitle shows');
      await phone.shot('lecture-subtitle');
      // To the end of the lecture's clips, then the question whether to drive.
      for (let i = 0; i < 8 && !(await phone.where('ClickDecisionPlayCarYes')); ++i) {
        if (await phone.where('ClickNext')) await phone.tap('ClickNext', 1000);
        else if (await phone.where('ClickTransparency')) await phone.tap('ClickTransparency', 1000);
        await sleep(500);
      }
      await phone.shot('lecture-decision');
      for (const clip of LECTURE_1_1) assert.ok(await phone.page.evaluate((f) => window.dsFileSize(f), clip) > 0, clip);
      const inLecture = await phone.memory();
      await phone.tap('ClickDecisionPlayCarYes', 30000);
      await phone.waitForLog(/scene loaded: PlayCar/);
      // The lecture is over: its clips are let go.
      for (const clip of LECTURE_1_1) assert.equal(await phone.page.evaluate((f) => window.dsFileSize(f), clip), -1, clip);
      // The page's files are its memory: sprites drawn so far are not kept there a second time.
      for (const folder of ['/cache/sprites', '/home/web_user/.cache/drivingschool'])
        assert.equal(await phone.page.evaluate((f) => window.dsFileSize(f), folder), -1, folder);
      const after = await phone.memory();
      console.log('in the lecture: ' + memoryLine(inLecture) + '; driving after it: ' + memoryLine(after));
      assert.deepEqual(phone.logged(BLOCKED), [], 'the main thread never waits on a worker');
    });

    await t.test('lesson 1-1 driven by touch alone until it is cleared', async () => {
      await phone.waitFor('Canvas/PedalAccel');
      await sleep(1500);
      const ahead = await driveTo(phone, 'd', 'Stage1_1/TargetFirst1_1', true);
      await phone.shot('driving-first-target');
      // The brake finger stays down for the lever; then back to the final target.
      await phone.up(ahead.stop);
      const back = await driveTo(phone, 'r', 'Stage1_1/TargetFinal1_1', false);
      // Standing in the final target with the brake held clears the lesson: its effect, then the
      // lessons again with 1-1 ticked.
      const cleared = async () => (await phone.where('Canvas/ClearEffect')) !== null ||
        phone.logged(/scene loaded: SelectStage/).length > 1;
      const end = Date.now() + 15000;
      while (!(await cleared())) {
        if (Date.now() > end) {
          await phone.shot('driving-not-cleared');
          assert.fail('the lesson is not cleared; the log:\n' + phone.log.join('\n'));
        }
        await sleep(50);
      }
      await phone.shot('driving-cleared');
      await phone.up(back.stop);
      const frames = ahead.frames.concat(back.frames).filter((x) => typeof x === 'number').sort((x, y) => x - y);
      const median = frames[Math.floor(frames.length / 2)];
      console.log(`driving frame time in the browser: median ${median.toFixed(2)} ms, ` +
        `90th percentile ${frames[Math.floor(frames.length * 0.9)].toFixed(2)} ms over ${frames.length} samples`);
      const desktop = desktopFrameMs();
      if (desktop) console.log(`the same lesson on the desktop program (headless, same pixel size): ${desktop.toFixed(2)} ms a frame`);
      await phone.storedWhen((f) => (f['/player/prefs.progress.json'] || '').includes('1_1'));
    });

    await t.test('the lecture played again fetches its clips again, plays, and lets them go once more', async () => {
      const lectures = () => phone.logged(/scene loaded: PlayVideo/).length;
      const before = lectures();
      await phone.tap('ClickStage1_1', 30000);
      const end = Date.now() + 60000;
      while (lectures() === before) {
        if (Date.now() > end) assert.fail('the lecture does not start again; the log:\n' + phone.log.join('\n'));
        await sleep(100);
      }
      await phone.page.waitForFunction(() => window.dsVideoStats() && window.dsVideoStats().playing, { timeout: 30000 });
      const a = await phone.page.evaluate(() => window.dsVideoStats());
      await sleep(2000);
      const b = await phone.page.evaluate(() => window.dsVideoStats());
      assert.ok(b.shown > a.shown, 'the pictures advance');
      for (const clip of LECTURE_1_1) assert.ok(await phone.page.evaluate((f) => window.dsFileSize(f), clip) > 0, clip);
      const again = (phone.responses.get('/packs/lesson-1_1.data') || []).at(-1);
      console.log(`lesson 1-1's clips fetched again: status ${again && again.status}, ` +
        `from the browser's cache ${again && again.fromCache}`);
      await phone.shot('lecture-again');
      // Back, as a phone's back gesture gives it.
      await phone.page.keyboard.down('Escape');
      await sleep(120);
      await phone.page.keyboard.up('Escape');
      await phone.waitFor('ClickStage1_1', 30000);
      for (const clip of LECTURE_1_1) assert.equal(await phone.page.evaluate((f) => window.dsFileSize(f), clip), -1, clip);
      console.log('back on the lessons after the lecture again: ' + memoryLine(await phone.memory()));
      assert.deepEqual(phone.logged(BLOCKED), [], 'the main thread never waits on a worker');
    });

    await t.test('a reload keeps the preferences and the progress', async () => {
      await phone.load({ reload: true });
      await phone.waitFor('PerformGameStart');
      assert.equal(await phone.where('ClickLanguage_' + GERMAN), null, 'no first run again');
      await phone.shot('reload-main-menu');
      await phone.tap('PerformGameStart');
      await phone.waitFor('ClickStage1_1');
      await sleep(800);
      await phone.shot('reload-selection');
      const prefs = JSON.parse((await phone.storedFiles())['/player/prefs.json']);
      assert.equal(prefs.language, 'deutsch');
      assert.ok((await phone.storedFiles())['/player/prefs.progress.json'].includes('1_1'));
    });
  } finally {
    await context.close();
  }
});

// From the page's opening (its navigation start) to the first frame of the main menu the game
// draws, in fresh browser profiles (nothing cached): the figures go to the log (speed targets are
// the benchmarks' business, not a test's).
test('page open to the first menu frame, over several openings', { skip: !haveSite && 'no web build' }, async () => {
  const runs = [];
  for (let i = 0; i < 5; ++i) {
    const context = await browser.createBrowserContext();
    try {
      const phone = await Phone.open(context, server.url);
      await phone.page.waitForFunction(() => Module.dsFirstMenuFrameAt !== undefined, { timeout: 60000, polling: 20 });
      runs.push(await phone.page.evaluate(() => {
        const ended = (name) => {
          const e = performance.getEntriesByType('resource').find((r) => r.name.endsWith(name));
          return e ? e.responseEnd : null;
        };
        return { menu: Module.dsFirstMenuFrameAt, wasm: ended('/drivingschool.wasm'), data: ended('/packs/core.data') };
      }));
    } finally {
      await context.close();
    }
  }
  const sorted = [...runs].sort((x, y) => x.menu - y.menu);
  const mid = sorted[Math.floor(sorted.length / 2)];
  const f = (x) => (x === null ? '?' : x.toFixed(0));
  console.log(`page open to first menu frame over ${runs.length} openings: min ${f(sorted[0].menu)} ms, ` +
    `median ${f(mid.menu)} ms, max ${f(sorted[sorted.length - 1].menu)} ms (median run: program in at ${f(mid.wasm)} ms, ` +
    `first data pack in at ${f(mid.data)} ms); load average ${os.loadavg().map((x) => x.toFixed(2)).join(' ')}, ` +
    `${os.cpus().length} cores`);
  assert.ok(runs.every((r) => r.menu > 0));
});

test('held upright, the phone asks in the player\'s language to be turned; turned back, the game shows', { skip: !haveSite && 'no web build' }, async () => {
  const { phone, context } = await player();
  try {
    await phone.waitFor('ClickLanguage_' + GERMAN);
    await firstRun(phone, GERMAN);
    const notice = () => phone.page.evaluate(() => {
      const n = document.getElementById('turn');
      return { shown: getComputedStyle(n).display !== 'none', text: n.textContent };
    });
    assert.equal((await notice()).shown, false, 'no notice in landscape');
    await phone.page.setViewport(PORTRAIT);
    await sleep(600);
    const upright = await notice();
    await phone.shot('portrait-notice');
    assert.equal(upright.shown, true, 'the notice shows in portrait');
    assert.equal(upright.text, 'Dreh dein Handy quer, um zu spielen');
    await phone.page.setViewport({ ...PORTRAIT, width: PORTRAIT.height, height: PORTRAIT.width, isLandscape: true });
    await sleep(600);
    assert.equal((await notice()).shown, false, 'gone once the phone is turned');
    // The canvas follows at the device's pixel ratio.
    const [width, height, ratio] = await phone.page.evaluate(() => [canvas.width, canvas.height, devicePixelRatio]);
    assert.equal(ratio, 2.625);
    assert.ok(Math.abs(width - 915 * ratio) < 1 && Math.abs(height - 412 * ratio) < 1, `canvas ${width}x${height}`);
  } finally {
    await context.close();
  }
});

test('a damaged stored preference file is set aside and the game starts afresh', { skip: !haveSite && 'no web build' }, async () => {
  const { phone, context } = await player();
  try {
    await phone.waitFor('ClickLanguage_' + GERMAN);
    await firstRun(phone, GERMAN);
    await phone.storedWhen((f) => (f['/player/prefs.json'] || '').includes('car_color'));
    await phone.putStoredFile('/player/prefs.json', '{"language": "deutsch", "car_col');
    await phone.load({ reload: true });
    await phone.waitFor('ClickLanguage_' + GERMAN);
    assert.ok(phone.logged(/prefs\.json.*(damaged|set aside)|set aside.*prefs\.json/i).length >= 1,
      'the log says so:\n' + phone.log.join('\n'));
    const stored = await phone.storedWhen((f) => '/player/prefs.json.damaged' in f);
    assert.equal(stored['/player/prefs.json.damaged'], '{"language": "deutsch", "car_col', 'the damaged bytes are kept');
  } finally {
    await context.close();
  }
});

test('a browser that refuses storage still plays and says so once', { skip: !haveSite && 'no web build' }, async () => {
  const refuse = () => {
    const open = IDBFactory.prototype.open;
    IDBFactory.prototype.open = function () {
      throw new DOMException('The user denied permission to access the database.', 'SecurityError');
    };
    void open;
  };
  const { phone, context } = await player({ before: refuse });
  try {
    await phone.waitFor('ClickLanguage_' + GERMAN);
    await firstRun(phone, GERMAN);
    await phone.tap('PerformGameStart');
    await phone.waitFor('ClickStage1_1');
    assert.equal(phone.logged(/the browser keeps no files/).length, 1, phone.log.join('\n'));
    assert.equal(phone.logged(/pageerror/).length, 0, phone.log.join('\n'));
  } finally {
    await context.close();
  }
});

test('on a desktop browser the mouse and the keys play, and a hidden tab pauses the game', { skip: !haveSite && 'no web build' }, async () => {
  const context = await browser.createBrowserContext();
  try {
    const desk = { width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false, isLandscape: true };
    const page = await context.newPage();
    await page.setViewport(desk);
    const phone = new Phone(page, await page.createCDPSession(), server.url);
    await phone.load();
    const click = async (name) => {
      const p = await phone.waitFor(name);
      await page.mouse.click(p.x, p.y, { delay: 80 });
      await sleep(250);
    };
    await click('ClickLanguage_' + GERMAN);
    await click('ClickLanguageOk');
    await click('SetSteeringWheelPositionLeft');
    await click('ClickCarColorButton_4');
    await click('SelectCarColor.ClickOkButton');
    await phone.waitFor('PerformGameStart');
    assert.equal(phone.logged(/ConsentForm|consent form/i).length, 0);
    // Escape on the lessons goes back to the main menu.
    await click('PerformGameStart');
    await phone.waitFor('ClickStage1_1');
    await sleep(600);
    await page.keyboard.down('Escape');
    await sleep(120);
    await page.keyboard.up('Escape');
    await phone.waitFor('PerformGameStart', 5000);
    assert.equal(phone.logged(/scene loaded: MainMenu/).length, 2, phone.log.join('\n'));
    await phone.shot('desktop-back-to-menu');
    // The tab hidden (as the browser tells a page it went to the background): the game pauses,
    // and goes on when it shows again.
    const setHidden = (hidden) => page.evaluate((hidden) => {
      Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    const count = (re) => phone.logged(re).length;
    const paused = count(/^paused$/);
    const resumed = count(/^resumed$/);
    await setHidden(true);
    await sleep(500);
    assert.equal(count(/^paused$/), paused + 1, 'hidden pauses:\n' + phone.log.join('\n'));
    await setHidden(false);
    await sleep(500);
    assert.equal(count(/^resumed$/), resumed + 1, 'shown resumes:\n' + phone.log.join('\n'));
  } finally {
    await context.close();
  }
});
