// The page's memory while a player goes through several lectures in one visit: run by hand
// against a built site (node tests/web/measure-lectures.js [LESSON…]); prints one line a lecture.
// DS_WEB_SITE names another site folder (to hold two builds side by side).
'use strict';
const { serve, launch, Phone, firstRun, sleep } = require('./support');

const lessons = process.argv.length > 2 ? process.argv.slice(2) : ['1_1', '1_2', '2_1', '2_2', '3_1', '3_6'];
const mb = (bytes) => (bytes / 1048576).toFixed(1) + ' MB';
const line = (m) => `JS heap ${mb(m.jsHeap)}, program memory ${mb(m.wasmHeap)}, data folder ${mb(m.dataFiles)}, all files ${mb(m.files)}`;

(async () => {
  const server = await serve();
  const browser = await launch();
  try {
    const context = await browser.createBrowserContext();
    const phone = await Phone.open(context, server.url);
    await phone.waitFor('ClickLanguage_4');
    await firstRun(phone, 4);
    await phone.tap('PerformGameStart');
    await phone.waitFor('ClickStage1_1');
    await sleep(1000);
    console.log('on the lessons, before any lecture: ' + line(await phone.memory()));
    for (const lesson of lessons) {
      const before = phone.logged(/scene loaded: PlayVideo/).length;
      await phone.tap('ClickStage' + lesson);
      const end = Date.now() + 120000;
      while (phone.logged(/scene loaded: PlayVideo/).length === before) {
        if (Date.now() > end) throw new Error('lecture ' + lesson + ' does not start');
        await sleep(100);
      }
      await phone.page.waitForFunction(() => window.dsVideoStats() && window.dsVideoStats().playing, { timeout: 30000 });
      await sleep(3000);
      const during = await phone.memory();
      await phone.page.keyboard.down('Escape');
      await sleep(120);
      await phone.page.keyboard.up('Escape');
      await phone.waitFor('ClickStage1_1', 30000);
      await sleep(1000);
      console.log(`lecture ${lesson}: during it ${line(during)}; back on the lessons ${line(await phone.memory())}`);
    }
    const blocked = phone.logged(/Blocking on the main thread/).length;
    console.log(`main-thread block warnings: ${blocked}`);
    await context.close();
  } finally {
    await browser.close();
    server.stop();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
