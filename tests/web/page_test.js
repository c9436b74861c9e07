// The page in Debian's Chromium, driven with playwright-core: the main menu equals the native
// headless shot pixel for pixel; a round on a library loaded with the page's button, one answer
// right and one wrong, its error library kept and downloaded, the round in the learning report
// and the history downloaded; the run log and a changed settings
// file still there after a reload; the page's editor on a library; printing; a second tab; no
// wake-ups while the menu waits; the worksheet printed as lernox blatt makes it.
// Usage: node page_test.js SITE_DIR NATIVE_PROGRAM NATIVE_STAGE_DIR
'use strict';
const { chromium } = require('playwright-core');
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');

const [siteDir, nativeProgram, nativeStage] = process.argv.slice(2);
const failures = [];
function check(condition, what) {
  console.log((condition ? 'ok     ' : 'FAILED ') + what);
  if (!condition) failures.push(what);
}

function freePort() {
  return new Promise((resolve) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function serve(dir) {
  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1'], {
    cwd: dir,
    stdio: 'ignore',
  });
  for (let tries = 0; tries < 100; ++tries) {
    const up = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => {
        socket.end();
        resolve(true);
      });
      socket.on('error', () => resolve(false));
    });
    if (up) break;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return { server, url: `http://127.0.0.1:${port}/index.html` };
}

// The main menu as the native program shows it headless.
function nativeMenuShot(scratch) {
  const install = path.join(scratch, 'native');
  fs.cpSync(nativeStage, install, { recursive: true });
  const script = path.join(scratch, 'menu.txt');
  const shot = path.join(scratch, 'native.png');
  fs.writeFileSync(script, `wait 0.5\nshot ${shot}\nquit\n`);
  execFileSync(nativeProgram, [], {
    cwd: install,
    env: { PATH: process.env.PATH, LERNOX: install, LX_HEADLESS: script },
  });
  return fs.readFileSync(shot);
}

// The pixels of two PNG images decoded by the browser, compared.
async function samePixels(page, a, b) {
  return page.evaluate(
    async ([first, second]) => {
      async function pixels(base64) {
        const image = new Image();
        image.src = 'data:image/png;base64,' + base64;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const pen = canvas.getContext('2d');
        pen.drawImage(image, 0, 0);
        return { width: image.width, data: pen.getImageData(0, 0, image.width, image.height).data };
      }
      const x = await pixels(first);
      const y = await pixels(second);
      if (x.width !== y.width || x.data.length !== y.data.length) return 'sizes differ';
      let differing = 0;
      for (let i = 0; i < x.data.length; i += 4)
        if (x.data[i] !== y.data[i] || x.data[i + 1] !== y.data[i + 1] || x.data[i + 2] !== y.data[i + 2])
          ++differing;
      return differing === 0 ? 'same' : differing + ' pixels differ';
    },
    [a.toString('base64'), b.toString('base64')],
  );
}

async function firstFrame(page) {
  await page.waitForFunction(() => Number(document.body.getAttribute('data-frames') || 0) >= 1);
}

// Clicks and keys at screen coordinates of the program (the canvas at scale 1).
async function screenOf(page) {
  const box = await page.locator('#screen').boundingBox();
  const pause = (ms) => page.waitForTimeout(ms);
  return {
    click: async (x, y, after = 300) => {
      await page.mouse.click(box.x + x + 0.5, box.y + y + 0.5);
      await pause(after);
    },
    type: async (text, after = 300) => {
      await page.keyboard.type(text, { delay: 50 });
      await pause(after);
    },
    key: async (name, after = 300) => {
      await page.keyboard.press(name);
      await pause(after);
    },
  };
}

function userFile(page, name) {
  return page.evaluate((file) => {
    try {
      return new TextDecoder('latin1').decode(FS.readFile('/LERNOX/' + file));
    } catch (e) {
      return null;
    }
  }, name);
}

// Waits until the page has written the learner's folder back after the last change.
async function settled(page) {
  await page.waitForTimeout(300);
  const syncs = await page.evaluate(() => Module.lxPage.syncs);
  await page.waitForFunction((before) => Module.lxPage.syncs > before, syncs).catch(() => {});
}

const kLibrary = 'Was sagt man?\r\n(\r\nZustimmung\r\n#\r\nja\r\n)\r\n(\r\nAblehnung\r\n#\r\nnein\r\n)\r\n';

(async () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'lxweb.'));
  const { server, url } = await serve(siteDir);
  const browser = await chromium.launch({
    executablePath: execFileSync('sh', ['-c', 'command -v chromium']).toString().trim(),
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
  });
  try {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 }, acceptDownloads: true });
    await context.addInitScript(() => {
      window.print = () => {
        const area = document.getElementById('print-area');
        window.lxPrinted = area ? area.textContent : document.title;
      };
    });
    const page = await context.newPage();
    page.on('pageerror', (error) => check(false, 'no error in the page: ' + error.message));
    await page.goto(url);
    await firstFrame(page);
    // The clock read at start-up changes once more; from then on the menu only waits.
    await page.waitForTimeout(1500);

    const shot = await page.locator('#screen').screenshot();
    check((await samePixels(page, shot, nativeMenuShot(scratch))) === 'same',
          'the main menu in the page equals the native headless shot pixel for pixel');

    const before = await page.evaluate(() => Object.assign({}, Module.lxPage.stats));
    await page.waitForTimeout(2000);
    const after = await page.evaluate(() => Object.assign({}, Module.lxPage.stats));
    check(after.timerWakeups === before.timerWakeups && after.turns === before.turns,
          `the waiting main menu wakes for nothing (${after.timerWakeups - before.timerWakeups} ` +
          `timer wake-ups, ${after.turns - before.turns} turns in 2 s)`);

    check((await userFile(page, 'LERNOX.SET')).split('\r\n')[9] === 'C:\\PROGRAMM\\EDITOR.COM',
          'the first visit fills the folder: the settings name the page\'s editor');
    check((await userFile(page, 'BIB/EINMAL1.BIB')) !== null, 'the first visit copies the samples');
    check(await page.evaluate(() => {
      try {
        FS.writeFile('/PROGRAMM/LERNOX.SET', 'x');
        return false;
      } catch (e) {
        return true;
      }
    }), 'the installation is read-only');

    // A library of the learner's, loaded with the page's button; in the dialog it is the third
    // row, after "." and "..".
    await page.setInputFiles('#load-files', { name: 'AA.BIB', mimeType: 'text/plain', buffer: Buffer.from(kLibrary, 'latin1') });
    await page.waitForFunction(() => FS.analyzePath('/LERNOX/BIB/AA.BIB').exists);
    const screen = await screenOf(page);
    await screen.click(250, 147, 500); // Bibliothek laden
    await screen.click(150, 183); // AA.BIB
    await screen.click(250, 263, 2500); // OK
    await screen.click(250, 167, 800); // Bibliothek lernen
    await screen.type('ja');
    await screen.key('Enter', 3000);
    await screen.type('ja');
    await screen.key('Enter', 3000);
    await screen.key('Space', 1000); // the correct answer's window
    await screen.click(118, 298, 800); // keep the errors
    await screen.type('FEHLER');
    await screen.click(480, 308, 500);
    await screen.click(118, 268); // Zur Hauptauswahl
    await screen.click(546, 298, 2500);
    await settled(page);
    const errors = await userFile(page, 'BIB/FEHLER.BIB');
    const expected = 'Was sagt man?\r\n(\r\nAblehnung\r\n#\r\nnein\r\n)\r\n';
    check(errors === expected, 'the error library holds the record answered wrong' +
          (errors === expected ? '' : ': ' + JSON.stringify(errors)));
    const log = await userFile(page, 'LERNOX.LOG');
    const counted = /Richtig    : 1\r\nFalsch     : 1\r\n/.test(log);
    check(counted, 'the run log counts one right and one wrong answer' +
          (counted ? '' : ': ' + JSON.stringify(log)));

    // The round in the learning report the page makes, and its history downloaded.
    const [report] = await Promise.all([context.waitForEvent('page'), page.click('#history')]);
    await report.waitForLoadState();
    const cell = async (key) => report.locator(`td[data-wert="${key}"]`).textContent();
    check((await cell('runden')) === '1' && (await cell('antworten')) === '2' &&
          (await cell('richtig')) === '50,0 %',
          'Lernverlauf shows the report with the round: 1 round, 2 answers, 50,0 % right');
    check((await report.locator('#bibliotheken').textContent()).includes('AA.BIB') &&
          (await report.locator('#fehler').textContent()).includes('Ablehnung'),
          'the report names the library and the record answered wrong');
    await report.close();
    const [history] = await Promise.all([page.waitForEvent('download'), page.click('#history-download')]);
    const saved = fs.readFileSync(await history.path(), 'utf8').split('\n');
    check(history.suggestedFilename() === 'VERLAUF.CSV' &&
          saved[0] === 'art,zeit,bibliothek,pfad,datensatz,frage,eingabe,richtig,modus,ms,anzahl' &&
          saved.filter((line) => line.startsWith('antwort,')).length === 2,
          'Verlauf herunterladen saves VERLAUF.CSV with the two answers');

    // Learning once more, the question order changed in the setup screen, then left.
    await screen.click(250, 167, 800); // Bibliothek lernen
    await screen.click(120, 75, 800); // SETUP: last to first
    await screen.click(325, 153);
    await screen.click(500, 363, 1000);
    await screen.click(40, 75, 500); // BEENDEN
    await screen.click(180, 138, 1000); // Ja
    await settled(page);

    // The worksheet: printed from the page, its PDF holds the same questions in the same order as
    // the one lernox blatt makes with the same seed.
    const lines = ['Zum Blatt'];
    for (let record = 1; record <= 30; ++record) lines.push('(', 'Frage' + record, '#', 'Antwort' + record, ')');
    const sheetLibrary = lines.join('\r\n') + '\r\n';
    await page.setInputFiles('#load-files', { name: 'BLATT.BIB', mimeType: 'text/plain', buffer: Buffer.from(sheetLibrary, 'latin1') });
    await page.waitForFunction(() => FS.analyzePath('/LERNOX/BIB/BLATT.BIB').exists);
    async function printSheet(library, fill) {
      await page.click('#sheet');
      await page.selectOption('#sheet-library', library);
      await fill();
      const [popup] = await Promise.all([context.waitForEvent('page'), page.click('#sheet-print')]);
      await popup.waitForFunction(() => window.lxPrinted !== undefined, null, { timeout: 20000 });
      const pdf = path.join(scratch, 'sheet.pdf');
      fs.writeFileSync(pdf, await popup.pdf({ format: 'A4', preferCSSPageSize: true }));
      await popup.close();
      return execFileSync('pdftotext', ['-layout', pdf, '-']).toString();
    }
    const order = (text, word) => (text.match(new RegExp('\\b\\d+\\. +' + word + '\\d+', 'g')) || []).map((item) => item.replace(/ +/, ' '));
    const printed = await printSheet('/LERNOX/BIB/BLATT.BIB', async () => {
      await page.check('#sheet-shuffle');
      await page.fill('#sheet-seed', '4711');
      await page.fill('#sheet-count', '10');
      await page.check('#sheet-key');
    });
    fs.writeFileSync(path.join(scratch, 'BLATT.BIB'), sheetLibrary, 'latin1');
    execFileSync(path.join(path.dirname(nativeProgram), 'lernox-tool'),
                 ['blatt', '--mischen', '4711', '--anzahl', '10', '--loesungen', 'BLATT.BIB', 'native.pdf'],
                 { cwd: scratch });
    const native = execFileSync('pdftotext', ['-layout', path.join(scratch, 'native.pdf'), '-']).toString();
    const pageOrder = order(printed, 'Frage').join(', ');
    check(order(printed, 'Frage').length === 10 && pageOrder === order(native, 'Frage').join(', '),
          'the page\'s worksheet asks what lernox blatt asks, in its order: ' + pageOrder);
    check(order(printed, 'Antwort').join(', ') === order(native, 'Antwort').join(', ') &&
          /Mischung 4711/.test(printed) && /Name:/.test(printed) && /Punkte:/.test(printed),
          'its key, its seed and its head are printed too');
    const mistakes = await printSheet('/LERNOX/BIB/AA.BIB', async () => {
      await page.uncheck('#sheet-shuffle');
      await page.fill('#sheet-count', '');
      await page.uncheck('#sheet-key');
      await page.check('#sheet-mistakes');
    });
    check(/1\. +Ablehnung/.test(mistakes) && !/Zustimmung/.test(mistakes),
          'the sheet of the mistakes holds the record the round had wrong' +
          (/Ablehnung/.test(mistakes) ? '' : ': ' + JSON.stringify(mistakes)));

    await page.selectOption('#download-choice', '/LERNOX/BIB/FEHLER.BIB');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    const downloaded = fs.readFileSync(await download.path(), 'latin1');
    check(download.suggestedFilename() === 'FEHLER.BIB' && downloaded.startsWith('Was sagt man?'),
          'the error library downloads under its name');

    await page.reload();
    await firstFrame(page);
    await page.waitForTimeout(500);
    const kept = await userFile(page, 'LERNOX.LOG');
    check(kept !== null && kept.startsWith(log) && kept.length > log.length,
          'after a reload the run log is kept and goes on');
    check((await userFile(page, 'LERNOX.SET')).split('\r\n')[0] === '2',
          'after a reload the changed settings are kept');

    const second = await context.newPage();
    await second.goto(url);
    await second.waitForFunction(() => document.body.getAttribute('data-elsewhere') === '1');
    check((await second.locator('#stage').textContent()).includes('anderen Tab'),
          'a second tab says that the program is open elsewhere');
    await second.close();

    const again = await screenOf(page);
    await again.click(250, 147, 500);
    await again.click(150, 183);
    await again.click(250, 263, 2500);
    await again.click(250, 207); // Bibliothek drucken
    await page.waitForFunction(() => window.lxPrinted !== undefined, null, { timeout: 5000 }).catch(() => {});
    check((await page.evaluate(() => window.lxPrinted || '')).includes('Zustimmung'),
          'printing hands the library to the print dialog');
    await again.click(250, 187); // Bibliothek editieren
    await page.waitForSelector('#editor.open');
    check((await page.inputValue('#editor-text')).startsWith('Was sagt man?\n(\nZustimmung'),
          'the editor shows the library without its carriage returns');
    await page.fill('#editor-text', 'Was sagt man?\n(\nDank\n#\nbitte\n)\n');
    await page.click('#editor-save');
    await page.waitForTimeout(2500); // the library is checked anew
    await settled(page);
    check((await userFile(page, 'BIB/AA.BIB')) === 'Was sagt man?\r\n(\r\nDank\r\n#\r\nbitte\r\n)\r\n',
          'the edited library is saved with CR LF');

  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  if (failures.length > 0) {
    console.log(failures.length + ' failed');
    process.exit(1);
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
