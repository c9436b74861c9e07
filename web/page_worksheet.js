// The page's worksheet: the dialog of the bar's button "Arbeitsblatt" (lernox_page.js), and the
// sheet made by a program of its own (worksheet.js, loaded the first time one is asked for) and
// printed from a window opened in the click.
var lxWorksheet = (function () {
  if (typeof document === 'undefined') return null;
  var USER = '/LERNOX';
  var sheetDialog = document.getElementById('sheet-dialog');
  var library = document.getElementById('sheet-library');

  // The program that makes a worksheet (worksheet.js), loaded the first time one is asked for.
  var worksheet = null;
  function loadWorksheet() {
    if (!worksheet) {
      worksheet = new Promise(function (resolve, reject) {
        var script = document.createElement('script');
        script.src = 'worksheet.js';
        script.onload = function () {
          LernoxWorksheet().then(resolve, reject);
        };
        script.onerror = function () {
          worksheet = null;
          reject(new Error('worksheet.js fehlt'));
        };
        document.head.appendChild(script);
      });
    }
    return worksheet;
  }

  function sheetValue(id) {
    return document.getElementById(id).value.trim();
  }
  function sheetChecked(id) {
    return document.getElementById(id).checked;
  }

  // The sheet of the chosen library as HTML, or "!" and why there is none: the library (and for
  // the mistakes the learning history) copied into the worksheet program's files.
  function makeSheet(program, path) {
    if (!program.FS.analyzePath('/blatt').exists) program.FS.mkdir('/blatt');
    program.FS.writeFile('/blatt/B.BIB', FS.readFile(path));
    var history = '';
    if (sheetChecked('sheet-mistakes')) {
      if (!FS.analyzePath(USER + '/VERLAUF.CSV').exists) return '!Noch kein Lernverlauf: erst lernen, dann die Fehler drucken';
      program.FS.writeFile('/blatt/VERLAUF.CSV', FS.readFile(USER + '/VERLAUF.CSV'));
      history = '/blatt/VERLAUF.CSV';
    }
    var shuffle = sheetChecked('sheet-shuffle');
    var seed = Number(sheetValue('sheet-seed'));
    if (shuffle && (!/^[0-9]+$/.test(sheetValue('sheet-seed')) || seed > 4294967295)) {
      seed = 1 + Math.floor(Math.random() * 999999);
      document.getElementById('sheet-seed').value = String(seed);
    }
    var count = Number(sheetValue('sheet-count')) || 0;
    return program.ccall(
      'LxWorksheetHtml', 'string',
      ['string', 'number', 'number', 'number', 'number', 'number', 'number', 'string', 'string', 'string'],
      ['/blatt/B.BIB', shuffle ? 1 : 0, shuffle ? seed : 0, Math.max(0, Math.floor(count)),
       sheetChecked('sheet-reversed') ? 1 : 0, sheetChecked('sheet-key') ? 1 : 0,
       sheetChecked('sheet-every') ? 1 : 0, sheetValue('sheet-title'), history, path]);
  }

  function print(event) {
    event.preventDefault();
    var path = library.value;
    if (!path) return;
    // Opened at once, in the click: a window opened later would be taken for a pop-up.
    var sheetWindow = window.open('', '_blank');
    if (!sheetWindow) {
      lxFolder.say('Der Browser hat das Fenster des Arbeitsblatts blockiert.');
      return;
    }
    sheetDialog.close();
    loadWorksheet().then(function (program) {
      var html = makeSheet(program, path);
      if (html.charAt(0) === '!') {
        sheetWindow.close();
        lxFolder.say(path.substring(path.lastIndexOf('/') + 1) + ': ' + html.substring(1));
        return;
      }
      sheetWindow.document.open();
      sheetWindow.document.write(html);
      sheetWindow.document.close();
      sheetWindow.focus();
      sheetWindow.print();
    }).catch(function (error) {
      sheetWindow.close();
      lxFolder.say('Das Arbeitsblatt ließ sich nicht machen: ' + error.message);
    });
  }
  document.getElementById('sheet-print').addEventListener('click', print);

  return {
    // Opens the dialog; resolves when it is closed.
    open: function () {
      var kept = library.value;
      library.textContent = '';
      lxFolder.libraries().forEach(function (path) {
        var option = document.createElement('option');
        option.value = path;
        option.textContent = path.substring(USER.length + 1);
        library.appendChild(option);
      });
      if (kept) library.value = kept;
      loadWorksheet().catch(function () {});
      return new Promise(function (resolve) {
        sheetDialog.addEventListener('close', resolve, { once: true });
        sheetDialog.showModal();
      });
    },
  };
})();
