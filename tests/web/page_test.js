// The page in Debian's Chromium, driven with playwright-core: the main menu equals the native
// headless shot pixel for pixel; a round on a library loaded with the page's button, one answer
// right and one wrong, the answer typed after an upload without another click, its error library
// kept and downloaded from the list of files, the round in the learning report and the history
// downloaded; the run log and a changed settings file still there after a reload; the worksheet
// printed as lernox blatt makes it; the page's editor on a library; printing; a second tab; no
// wake-ups while the menu waits; the mirror's name dialog ending on Enter alone; a file over the
// store's limit and a refused write said on the line; the folder's zip round trip and a damaged
// zip refused; the manifest and installability; an offline second visit; a tablet typing through
// the hidden field.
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

// Clicks, taps and keys at screen coordinates of the program, whatever the canvas's scale.
async function screenOf(page) {
  const box = await page.locator('#screen').boundingBox();
  const pause = (ms) => page.waitForTimeout(ms);
  const at = (x, y) => [box.x + ((x + 0.5) * box.width) / 640, box.y + ((y + 0.5) * box.height) / 480];
  return {
    click: async (x, y, after = 300) => {
      await page.mouse.click(...at(x, y));
      await pause(after);
    },
    tap: async (x, y, after = 300) => {
      await page.touchscreen.tap(...at(x, y));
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
  const syncs = await page.evaluate(() => Module.lxPage.folder.syncs);
  await page.waitForFunction((before) => Module.lxPage.folder.syncs > before, syncs).catch(() => {});
}

// Uploads files with the page's button, through the browser's file chooser.
async function upload(page, files) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#load')]);
  await page.evaluate(() => (document.getElementById('note').textContent = ''));
  await chooser.setFiles(files);
  await page.waitForFunction(() => /hochgeladen|nicht|schon da/i.test(document.getElementById('note').textContent));
  await page.waitForTimeout(200);
}

// A tablet: touch and an on-screen keyboard whose text arrives without key events; "Bär" typed
// into the hidden field is judged right, and the screen reader's region holds the question.
async function tablet(browser, url) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true,
                                             isMobile: true, deviceScaleFactor: 3 });
  const page = await context.newPage();
  await page.goto(url);
  await firstFrame(page);
  await page.evaluate((text) => FS.writeFile('/LERNOX/BIB/AA.BIB', text), kTabletLibrary);
  await page.waitForTimeout(1000);
  const width = (await page.locator('#screen').boundingBox()).width;
  check(width >= 380, `on a 390 px wide phone the picture fills the width (${width} px)`);
  const screen = await screenOf(page);
  await screen.tap(250, 147, 800); // Bibliothek laden
  await screen.tap(150, 183); // AA.BIB
  await screen.tap(250, 263, 2500); // OK
  await screen.tap(250, 167, 1000); // Bibliothek lernen
  const question = await page.textContent('#spoken');
  check(question.includes('Wer brummt?'), 'the live region holds the question: ' + JSON.stringify(question));
  await screen.tap(320, 400); // the answer line: the keyboard opens
  check(await page.evaluate(() => document.activeElement === document.getElementById('typing')),
        'a tap gives the hidden text field the keyboard');
  await page.keyboard.insertText('Bär');
  await page.waitForTimeout(300);
  await page.keyboard.press('Enter'); // the on-screen keyboard's Enter is a key
  await page.waitForTimeout(3000);
  await page.keyboard.insertText('Katze');
  await page.waitForTimeout(300);
  await page.keyboard.press('Enter');
  await page.waitForTimeout(3000);
  const log = await userFile(page, 'LERNOX.LOG');
  check(/Richtig    : 2\r\nFalsch     : 0\r\n/.test(log || ''),
        'Bär and Katze typed through the hidden field are judged right: ' + JSON.stringify(log));
  check((await page.textContent('#spoken')) === 'Ende der Runde: 2 richtig, 0 falsch.',
        'the live region holds the round\'s result');
  await context.close();
}

// The manifest valid and the page installable by Chromium's criteria, in a profile of its own
// (an incognito context, as browser.newContext makes, is never installable).
async function installable(url, scratch) {
  const context = await chromium.launchPersistentContext(path.join(scratch, 'profile'), {
    executablePath: execFileSync('sh', ['-c', 'command -v chromium']).toString().trim(),
    args: ['--no-sandbox'],
  });
  try {
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(url);
    await firstFrame(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await context.newCDPSession(page);
    const manifest = await cdp.send('Page.getAppManifest');
    check(manifest.errors.length === 0 && manifest.url.endsWith('lernox.webmanifest'),
          'the manifest is valid: ' + JSON.stringify(manifest.errors));
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    check(installabilityErrors.length === 0,
          'Chromium finds the page installable: ' + JSON.stringify(installabilityErrors));
  } finally {
    await context.close();
  }
}

const kTabletLibrary = 'Tiere\r\n(\r\nWer brummt?\r\n#\r\nBär\r\n)\r\n(\r\nWer miaut?\r\n#\r\nKatze\r\n)\r\n';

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
    await upload(page, [{ name: 'AA.BIB', mimeType: 'text/plain', buffer: Buffer.from(kLibrary, 'latin1') }]);
    await page.waitForFunction(() => FS.analyzePath('/LERNOX/BIB/AA.BIB').exists);
    const screen = await screenOf(page);
    await screen.click(250, 147, 500); // Bibliothek laden
    await screen.click(150, 183); // AA.BIB
    await screen.click(250, 263, 2500); // OK
    await screen.click(250, 167, 800); // Bibliothek lernen
    // A library uploaded in the middle of the round: the answer is typed without another click.
    await upload(page, [{ name: 'BB.BIB', mimeType: 'text/plain', buffer: Buffer.from(kLibrary, 'latin1') }]);
    check(await page.evaluate(() => document.activeElement === document.getElementById('screen')),
          'after an upload the screen has the keyboard again');
    check((await page.textContent('#note')).includes('BB.BIB ist hochgeladen'),
          'the line says where the upload went: ' + (await page.textContent('#note')));
    await screen.type('ja');
    await screen.key('Enter', 3000);
    await screen.type('ja');
    await screen.key('Enter', 3000);
    await screen.key('Space', 1000); // the correct answer's window
    await screen.click(118, 298, 800); // keep the errors
    await screen.type('FEHLER');
    await screen.click(480, 308, 500); // OK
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
    await upload(page, [{ name: 'BLATT.BIB', mimeType: 'text/plain', buffer: Buffer.from(sheetLibrary, 'latin1') }]);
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

    await page.click('#files');
    const row = page.locator('#file-list tr', { hasText: 'C:\\LERNOX\\BIB\\FEHLER.BIB' });
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      row.getByRole('button', { name: 'Herunterladen' }).click(),
    ]);
    const downloaded = fs.readFileSync(await download.path(), 'latin1');
    check(download.suggestedFilename() === 'FEHLER.BIB' && downloaded.startsWith('Was sagt man?'),
          'the error library downloads under its name from the list of files');
    check((await page.locator('#file-list tr', { hasText: 'LERNOX.SET' }).count()) === 1 &&
          (await page.locator('#file-list tr', { hasText: 'LERNOX.EXE' }).count()) === 0,
          'the list holds the program\'s own files of the folder, not the installation\'s');
    await page.keyboard.press('Escape');
    check(await page.evaluate(() => !document.getElementById('file-list').classList.contains('open') &&
                              document.activeElement === document.getElementById('screen')),
          'Escape closes the list and gives the keyboard back to the screen');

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

    // The mirror's name dialog ends on Enter alone: no pointer move, no further key after it.
    await again.click(250, 227, 800); // Bibliothek spiegeln
    await again.type('SPIEGEL');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => FS.analyzePath('/LERNOX/BIB/SPIEGEL.BIB').exists, null,
                               { timeout: 5000 }).catch(() => {});
    check(await page.evaluate(() => FS.analyzePath('/LERNOX/BIB/SPIEGEL.BIB').exists),
          'the mirror\'s name dialog acts on Enter with no further event');
    await page.waitForTimeout(1000);
    await again.key('Space', 800); // the message line waits for a key

    // The editor opens at the start of the text; Escape closes it unchanged.
    await again.click(250, 187); // Bibliothek editieren
    await page.waitForSelector('#editor.open');
    check(await page.evaluate(() => document.getElementById('editor-text').selectionStart === 0),
          'the editor opens with the caret at the start');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#editor.open', { state: 'detached' });
    check(await page.evaluate(() => document.activeElement === document.getElementById('screen')),
          'Escape closes the editor and the screen has the keyboard');
    await page.waitForTimeout(2500);

    // Browser keys the program has no use for stay the browser's.
    const passed = await page.evaluate(() => ['F5', 'F12', 'Tab'].map((key) => {
      const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
      document.getElementById('screen').dispatchEvent(event);
      return event.defaultPrevented;
    }));
    check(passed.every((prevented) => !prevented), 'F5, F12 and Tab are left to the browser');

    // A file above the store's limit is refused at upload; one that the browser's full storage
    // cannot take is said on the line; a change after it is kept over a reload.
    await page.evaluate(() => (Module.lxPage.folder.limitBytes = 4000));
    await upload(page, [{ name: 'ZUGROSS.BIB', mimeType: 'text/plain', buffer: Buffer.alloc(5000, 65) }]);
    check((await page.textContent('#note')).includes('zu groß'),
          'a file over the store\'s limit is refused with a message: ' + (await page.textContent('#note')));
    await page.evaluate(() => (Module.lxPage.folder.limitBytes = 64 * 1024 * 1024));
    // The browser refuses VOLL.BIB as it refuses a value when its storage is full: the
    // transaction that would store it aborts.
    await page.evaluate(() => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (value, key) {
        const request = put.call(this, value, key);
        if (String(key).endsWith('/VOLL.BIB')) this.transaction.abort();
        return request;
      };
    });
    await upload(page, [{ name: 'VOLL.BIB', mimeType: 'text/plain', buffer: Buffer.alloc(3000, 66) }]);
    await page.waitForFunction(() => /Nicht gespeichert/.test(document.getElementById('note').textContent),
                               null, { timeout: 10000 }).catch(() => {});
    const full = await page.textContent('#note');
    check(/^Nicht gespeichert: C:\\LERNOX\\BIB\\VOLL\.BIB/.test(full), 'a refused write is said on the line: ' + full);
    // A change while the refusal lasts is stored all the same; once the refused file is gone
    // the line says that the folder is stored again.
    await upload(page, [{ name: 'DANACH.BIB', mimeType: 'text/plain', buffer: Buffer.from(kLibrary, 'latin1') }]);
    await settled(page);
    await page.evaluate(() => FS.unlink('/LERNOX/BIB/VOLL.BIB'));
    await page.waitForFunction(() => /Gespeichert: der Ordner/.test(document.getElementById('note').textContent),
                               null, { timeout: 20000 }).catch(() => {});
    check((await page.textContent('#note')).startsWith('Gespeichert'),
          'once the refused file is gone the line says the folder is stored: ' + (await page.textContent('#note')));

    // The whole folder as a zip and back, byte for byte; a damaged zip changes nothing.
    const snapshot = () => page.evaluate(() => {
      const files = {};
      const walk = (dir) => FS.readdir(dir).forEach((name) => {
        if (name === '.' || name === '..') return;
        const child = dir + '/' + name;
        if (FS.isDir(FS.stat(child).mode)) walk(child);
        else files[child] = Array.from(FS.readFile(child)).join(',');
      });
      walk('/LERNOX');
      return files;
    });
    const [folderZip] = await Promise.all([page.waitForEvent('download'), page.click('#save-folder')]);
    const zipPath = path.join(scratch, 'folder.zip');
    await folderZip.saveAs(zipPath);
    const folderSaved = await snapshot();
    const zipped = require('../../web/node_modules/fflate').unzipSync(fs.readFileSync(zipPath));
    check(Object.keys(zipped).includes('LERNOX/BIB/FEHLER.BIB') && Object.keys(zipped).includes('LERNOX/LERNOX.SET'),
          'the zip holds the folder\'s files under LERNOX/: ' + Object.keys(zipped).slice(0, 5).join(' '));
    await page.evaluate(() => {
      FS.unlink('/LERNOX/BIB/FEHLER.BIB');
      FS.writeFile('/LERNOX/BIB/AA.BIB', 'anders');
    });
    const restore = async (files) => {
      const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#restore-folder')]);
      await page.evaluate(() => (document.getElementById('note').textContent = ''));
      await chooser.setFiles(files);
      await page.waitForFunction(() => document.getElementById('note').textContent !== '');
    };
    const damaged = fs.readFileSync(zipPath).subarray(0, 2000);
    const changed = await snapshot();
    await restore([{ name: 'kaputt.zip', mimeType: 'application/zip', buffer: damaged }]);
    check((await page.textContent('#note')).includes('nichts geändert') &&
          JSON.stringify(await snapshot()) === JSON.stringify(changed),
          'a damaged zip is refused and changes nothing: ' + (await page.textContent('#note')));
    page.once('dialog', (dialog) => dialog.accept());
    await restore([zipPath]);
    await settled(page);
    const restored = await snapshot();
    const differing = [...new Set([...Object.keys(restored), ...Object.keys(folderSaved)])].filter(
      (name) => restored[name] !== folderSaved[name]);
    check(differing.length === 0,
          'the folder restored from its zip is the folder saved, byte for byte ' + differing.join(' '));

    // A visit without the network.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await context.setOffline(true);
    await page.reload();
    await firstFrame(page);
    await page.waitForTimeout(1500);
    check((await samePixels(page, await page.locator('#screen').screenshot(), nativeMenuShot(scratch))) === 'same',
          'offline, a second visit reaches the main menu');
    await context.setOffline(false);
    check((await userFile(page, 'BIB/DANACH.BIB')) !== null && (await userFile(page, 'BIB/AA.BIB')) !== null,
          'after the refused write the change made later and the files stored before are kept');
    await tablet(browser, url);
    await installable(url, scratch);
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
