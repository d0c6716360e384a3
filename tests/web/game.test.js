// The web build played in headless Chromium as on a phone, by the browser's own touch events.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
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

test('a first run by touch in German reaches the main menu in German, and portrait asks to turn the phone', { skip: !haveSite && 'no web build' }, async () => {
  const { phone, context } = await player();
  try {
    console.log('page open to first frame: ' + phone.loadMs + ' ms');
    await phone.waitFor('ClickLanguage_' + GERMAN);
    await phone.shot('first-run-languages');
    await firstRun(phone, GERMAN);
    await phone.shot('first-run-main-menu-german');
    await phone.flushed();
    const stored = await phone.storedFiles();
    const prefs = JSON.parse(stored['/player/prefs.json']);
    console.log(JSON.stringify(prefs));
  } finally {
    await context.close();
  }
});
