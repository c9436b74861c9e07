// The learning report in Debian's Chromium, driven with playwright-core: `lernox verlauf` writes
// it from a history of known days, and the screenshot of its day chart shows every bar at the
// height its counts give, right below wrong; the page loads nothing but itself and logs no error.
// Usage: node report_test.js LERNOX_TOOL [INSTALL_DIR TODAY DAYS]
//   with an installation directory (its VERLAUF.CSV and LERNOX.LOG), the day the charts end and
//   its days' counts, DAY:RIGHT:WRONG,...: its report instead of the history of known days here.
'use strict';
const { chromium } = require('playwright-core');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [tool, givenInstall, givenToday, givenDays] = process.argv.slice(2);
const failures = [];
function check(condition, what) {
  console.log((condition ? 'ok     ' : 'FAILED ') + what);
  if (!condition) failures.push(what);
}

// Right and wrong answers per day; the tallest day, 10 answers, is the chart's full 200 pixels.
const kDays = givenDays
  ? givenDays.split(',').map((day) => day.split(':')).map(([d, r, w]) => [d, Number(r), Number(w)])
  : [
      ['2027-01-04', 6, 2],
      ['2027-01-05', 3, 5],
      ['2027-01-07', 10, 0],
      ['2027-01-08', 1, 1],
    ];
const kToday = givenToday || '2027-01-08';
const kChartLeft = 40, kStep = 12, kBarWidth = 10, kTop = 20, kHeight = 200, kBarDays = 56;

function historyFile() {
  const lines = ['art,zeit,bibliothek,pfad,datensatz,frage,eingabe,richtig,modus,ms,anzahl'];
  const library = 'C:\\LERNOX\\BIB\\VOKABELN.BIB,/home/a/BIB/VOKABELN.BIB';
  for (const [day, right, wrong] of kDays) {
    lines.push(`start,${day}T17:00:00+01:00,${library},,,,,3,,4`);
    for (let i = 0; i < right + wrong; ++i) {
      const ok = i < right;
      lines.push(`antwort,${day}T17:01:00+01:00,${library},${1 + (i % 4)},"Haus, groß",` +
                 `${ok ? 'house' : '"<b>hause</b>"'},${ok ? 1 : 0},3,1500,`);
    }
    lines.push(`ende,${day}T17:10:00+01:00,${library},,,,,3,,4`);
  }
  return lines.join('\n') + '\n';
}

(async () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'lxreport.'));
  if (!givenInstall) fs.writeFileSync(path.join(scratch, 'VERLAUF.CSV'), historyFile());
  const report = path.join(scratch, 'bericht.html');
  execFileSync(tool, ['verlauf', '--html', report, '--nicht-oeffnen'], {
    env: { PATH: process.env.PATH, LERNOX: givenInstall || scratch,
           LX_CLOCK: kToday + 'T18:00:00', TZ: 'Europe/Berlin' },
  });
  const browser = await chromium.launch({
    executablePath: execFileSync('sh', ['-c', 'command -v chromium']).toString().trim(),
    args: ['--no-sandbox'],
  });
  try {
    const page = await browser.newPage({ viewport: { width: 900, height: 1200 } });
    const errors = [], requests = [];
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(message.text());
    });
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('request', (request) => requests.push(request.url()));
    await page.goto('file://' + report);
    check(errors.length === 0, 'no console error: ' + errors.join('; '));
    check(requests.length === 1, 'the report loads nothing but itself: ' + requests.join(' '));
    const answers = kDays.reduce((sum, [day, right, wrong]) => sum + right + wrong, 0);
    if (!givenInstall)
      check((await page.locator('td[data-wert="antworten"]').textContent()) === String(answers),
            `the table counts ${answers} answers`);

    // The chart's pixels, decoded by the browser from its own screenshot of the chart.
    const shot = await page.locator('#tage').screenshot();
    const pixel = await page.evaluate(async (base64) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + base64;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const pen = canvas.getContext('2d');
      pen.drawImage(image, 0, 0);
      const data = pen.getImageData(0, 0, image.width, image.height).data;
      window.lxPixel = (x, y) => {
        const at = (y * image.width + x) * 4;
        return '#' + [data[at], data[at + 1], data[at + 2]]
          .map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase();
      };
      return true;
    }, shot.toString('base64'));
    check(pixel, 'the screenshot decodes');
    const at = (x, y) => page.evaluate(([px, py]) => window.lxPixel(px, py), [x, y]);
    const base = kTop + kHeight;
    const last = Date.parse(kToday + 'T00:00:00Z');
    const largest = Math.max(...kDays.map(([, right, wrong]) => right + wrong));
    for (let index = 0; index < kBarDays; ++index) {
      const day = new Date(last - (kBarDays - 1 - index) * 86400000).toISOString().slice(0, 10);
      const counts = kDays.find(([d]) => d === day) || [day, 0, 0];
      const right = counts[1], wrong = counts[2];
      const total = Math.round(((right + wrong) * kHeight) / largest);
      const rightPx = Math.round((right * kHeight) / largest);
      const x = kChartLeft + index * kStep + kBarWidth / 2;
      let column = '';
      for (let y = base - 1; y >= kTop - 1; --y) {
        const colour = await at(x, y);
        column += colour === '#00AA00' ? 'g' : colour === '#AA0000' ? 'r' : colour === '#FFFFFF' ? '.' : '?';
      }
      const expected = 'g'.repeat(rightPx) + 'r'.repeat(total - rightPx) + '.'.repeat(kHeight + 1 - total);
      check(column === expected, `${day}: ${rightPx} pixels green under ${total - rightPx} red` + (column === expected ? "" : " " + column));
    }
  } finally {
    await browser.close();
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
