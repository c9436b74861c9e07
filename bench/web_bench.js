// The page in Debian's Chromium (playwright-core of tests/web): what it transfers (gzip -9), the
// time from the page's start to its first frame (median of 10 fresh visits), the page's wake-ups
// while the main menu waits 10 s, and the validation of a 32,766-line library by the same wasm
// under node against the native program, both loading it 20 times in one headless run, less a run
// that only opens and cancels the file dialog 20 times; native and wasm alternate run by run.
// Usage: node bench/web_bench.js WEB_BUILD_DIR NATIVE_BUILD_DIR
'use strict';
const { chromium } = require('../tests/web/node_modules/playwright-core');
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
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

async function page() {
  const port = 8700 + Math.floor(Math.random() * 200);
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1'], {
    cwd: site,
    stdio: 'ignore',
  });
  await new Promise((resolve) => setTimeout(resolve, 500));
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
  try {
    const times = [];
    for (let visit = 0; visit < 10; ++visit) {
      const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
      const tab = await context.newPage();
      await tab.goto(`http://127.0.0.1:${port}/index.html`);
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

function validation() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'lxwebbench.'));
  const install = path.join(work, 'install');
  fs.cpSync(path.join(nativeBuild, 'lernox'), install, { recursive: true });
  const bib = path.join(work, 'BIB');
  fs.mkdirSync(bib);
  const lines = ['Globale Frage'];
  for (let record = 0; record < 6553; ++record)
    lines.push('(', `Frage ${record}`, '#', `Antwort ${record}`, ')');
  fs.writeFileSync(path.join(bib, 'BIG.BIB'), lines.join('\r\n') + '\r\n', 'latin1');
  const repeat = (step) => step.repeat(20) + 'quit\n';
  fs.writeFileSync(path.join(work, 'load.txt'),
                   repeat('click 250 147\nwait 0.3\nclick 150 183\nclick 250 263\nwait 3\n'));
  fs.writeFileSync(path.join(work, 'cancel.txt'), repeat('click 250 147\nwait 0.3\nclick 250 280\nwait 3\n'));
  const run = (program, script) => {
    const start = process.hrtime.bigint();
    execFileSync(program, [], {
      cwd: bib,
      env: { PATH: process.env.PATH, LERNOX: install, LX_HEADLESS: path.join(work, script) },
    });
    return Number(process.hrtime.bigint() - start) / 1e6;
  };
  const programs = { native: path.join(nativeBuild, 'bin', 'lernox'), wasm: path.join(webBuild, 'lernox-node') };
  const per = { native: [], wasm: [] };
  for (let round = 0; round < 5; ++round) {
    for (const name of ['native', 'wasm']) {
      per[name].push((run(programs[name], 'load.txt') - run(programs[name], 'cancel.txt')) / 20);
    }
  }
  fs.rmSync(work, { recursive: true, force: true });
  const native = median(per.native);
  const wasm = median(per.wasm);
  console.log(`validation of ${lines.length} lines: native ${native.toFixed(1)} ms, wasm under node ` +
              `${wasm.toFixed(1)} ms, ${(wasm / native).toFixed(2)}x`);
}

(async () => {
  transfer();
  await page();
  validation();
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
