// The page in Debian's Chromium (playwright-core of tests/web): what it transfers (gzip -9), the
// time from the page's start to its first frame (median of 10 fresh visits), the page's wake-ups
// while the main menu waits 10 s, and the validation of a 32,766-line library in the learner's
// folder of the page against the native program. Native: a headless run that loads it 200 times,
// less one that opens the file dialog, chooses it and cancels 200 times (so many that the start
// and end of the process weigh nothing). The page: the longest the program ran
// after the dialog's OK before its next turn of the browser or frame, less the same after its
// cancel, medians of 10 each. Native and page alternate round by round, the order swapped every
// round; the ratios are pairwise.
// Usage: node bench/web_bench.js WEB_BUILD_DIR NATIVE_BUILD_DIR [transfer|page|validation]
'use strict';
const { chromium } = require('../tests/web/node_modules/playwright-core');
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [webBuild, nativeBuild] = process.argv.slice(2).map((dir) => path.resolve(dir));
const site = path.join(webBuild, 'site');
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return (sorted[(sorted.length - 1) >> 1] + sorted[sorted.length >> 1]) / 2;
};

function transfer() {
  let total = 0;
  for (const name of fs.readdirSync(site)) {
    const bytes = zlib.gzipSync(fs.readFileSync(path.join(site, name)), { level: 9 }).length;
    console.log(`  ${name}: ${bytes} bytes gzip`);
    total += bytes;
  }
  console.log(`transfer: ${total} bytes gzip (${(total / 1024).toFixed(1)} KiB)`);
}

// The site served on a free-looking port and a headless Chromium; the caller closes both.
async function serveAndLaunch() {
  const port = 8700 + Math.floor(Math.random() * 200);
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1'], {
    cwd: site,
    stdio: 'ignore',
  });
  await new Promise((resolve) => setTimeout(resolve, 500));
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
  return { url: `http://127.0.0.1:${port}/index.html`, server, browser };
}

async function page() {
  const { url, server, browser } = await serveAndLaunch();
  try {
    const times = [];
    for (let visit = 0; visit < 10; ++visit) {
      const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
      const tab = await context.newPage();
      await tab.goto(url);
      await tab.waitForFunction(() => Number(document.body.getAttribute('data-frames') || 0) >= 1);
      times.push(await tab.evaluate(() => Module.lxPage.stats.firstFrameMs));
      if (visit === 9) {
        await tab.waitForTimeout(2000);
        const before = await tab.evaluate(() => Object.assign({}, Module.lxPage.stats));
        await tab.waitForTimeout(10000);
        const after = await tab.evaluate(() => Object.assign({}, Module.lxPage.stats));
        console.log(`idle main menu, 10 s: ${after.timerWakeups - before.timerWakeups} timer ` +
                    `wake-ups, ${after.turns - before.turns} turns, ${after.frames - before.frames} frames`);
      }
      await context.close();
    }
    console.log(`first frame: median ${median(times).toFixed(0)} ms (${times.map((t) => t.toFixed(0)).join(' ')})`);
  } finally {
    await browser.close();
    server.kill();
  }
}

const lines = ['Globale Frage'];
for (let record = 0; record < 6553; ++record) lines.push('(', `Frage ${record}`, '#', `Antwort ${record}`, ')');
const library = lines.join('\r\n') + '\r\n';

// The native side: a function that measures one round (ms per load).
const kNativeLoads = 200;
function nativeValidation(work) {
  const install = path.join(work, 'install');
  fs.cpSync(path.join(nativeBuild, 'lernox'), install, { recursive: true });
  const bib = path.join(work, 'BIB');
  fs.mkdirSync(bib);
  fs.writeFileSync(path.join(bib, 'BIG.BIB'), library, 'latin1');
  const repeat = (button) =>
    `click 250 147\nwait 0.3\nclick 150 183\nclick 250 ${button}\nwait 3\n`.repeat(kNativeLoads) + 'quit\n';
  fs.writeFileSync(path.join(work, 'load.txt'), repeat(263));
  fs.writeFileSync(path.join(work, 'cancel.txt'), repeat(280));
  const run = (program, script) => {
    const start = process.hrtime.bigint();
    execFileSync(program, [], {
      cwd: bib,
      env: { PATH: process.env.PATH, LERNOX: install, LX_HEADLESS: path.join(work, script) },
    });
    return Number(process.hrtime.bigint() - start) / 1e6;
  };
  const program = path.join(nativeBuild, 'bin', 'lernox');
  return () => (run(program, 'load.txt') - run(program, 'cancel.txt')) / kNativeLoads;
}

// The page's side: the library goes into the learner's folder, then each round loads it 10 times
// and cancels the dialog 10 times (ms per load: the medians' difference).
async function pageValidation(browser, url) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  const tab = await context.newPage();
  await tab.goto(url);
  await tab.waitForFunction(() => Number(document.body.getAttribute('data-frames') || 0) >= 1);
  await tab.evaluate((text) => FS.writeFile('/LERNOX/BIB/BIG.BIB', text, { encoding: 'binary' }), library);
  await tab.waitForTimeout(1000);
  const box = await tab.locator('#screen').boundingBox();
  const click = async (x, y, after) => {
    await tab.mouse.click(box.x + x + 0.5, box.y + y + 0.5);
    await tab.waitForTimeout(after);
  };
  // The longest run of the program after the dialog's last button: OK (the message line that
  // announces the check stays a moment before it) or cancel.
  const dialog = async (button, after) => {
    await click(250, 147, 250); // Bibliothek laden
    await click(150, 183, 50); // BIG.BIB, the first row after "." and ".."
    await tab.evaluate(() => (Module.lxPage.stats.longestRunMs = 0));
    await click(250, button, after);
    return tab.evaluate(() => Module.lxPage.stats.longestRunMs);
  };
  return {
    round: async () => {
      const load = [];
      const cancel = [];
      for (let i = 0; i < 10; ++i) {
        load.push(await dialog(263, 1600));
        cancel.push(await dialog(280, 250));
      }
      return median(load) - median(cancel);
    },
    close: () => context.close(),
  };
}

async function validation() {
  const { url, server, browser } = await serveAndLaunch();
  // In the build directory: a folder that changes (as /tmp does) is listed again at each load.
  const work = fs.mkdtempSync(path.join(nativeBuild, 'lxwebbench.'));
  try {
    const native = nativeValidation(work);
    const page = await pageValidation(browser, url);
    await page.round(); // the first loads run before the page's wasm is fully compiled
    const ratios = [];
    const times = { native: [], page: [] };
    for (let round = 0; round < 6; ++round) {
      const order = round % 2 === 0 ? ['native', 'page'] : ['page', 'native'];
      for (const side of order) times[side].push(side === 'native' ? native() : await page.round());
      ratios.push(times.page[round] / times.native[round]);
    }
    await page.close();
    const sorted = [...ratios].sort((a, b) => a - b);
    console.log(`validation of ${lines.length} lines: native median ${median(times.native).toFixed(2)} ms, ` +
                `page in Chromium median ${median(times.page).toFixed(2)} ms; page/native ` +
                `min ${sorted[0].toFixed(2)}x median ${median(ratios).toFixed(2)}x max ` +
                `${sorted[sorted.length - 1].toFixed(2)}x`);
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

(async () => {
  const only = process.argv[4];
  if (!only || only === 'transfer') transfer();
  if (!only || only === 'page') await page();
  if (!only || only === 'validation') await validation();
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
