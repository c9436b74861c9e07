// The page's learning history: the report the program's own code makes of VERLAUF.CSV and the
// run log, opened in a tab of its own, and the history downloaded; the bar's buttons
// "Lernverlauf" and "Verlauf herunterladen" (lernox_page.js) run these.
var lxHistory = (function () {
  if (typeof document === 'undefined') return null;
  var USER = '/LERNOX';

  function userFileBytes(name) {
    var path = USER + '/' + name;
    return FS.analyzePath(path).exists ? FS.readFile(path) : new Uint8Array(0);
  }

  // The report the program's own code makes of the learner's history and run log (the same as
  // the lernox command's), ending its charts today.
  function historyReport() {
    var now = new Date();
    var today = now.getFullYear() + '-' + String(now.getMonth() + 1).padStart(2, '0') + '-' +
                String(now.getDate()).padStart(2, '0');
    var parts = [userFileBytes('VERLAUF.CSV'), userFileBytes('VERLAUF.1.CSV'),
                 userFileBytes('LERNOX.LOG'), new TextEncoder().encode(today + '\0')];
    var pointers = parts.map(function (bytes) {
      var pointer = _malloc(bytes.length + 1);
      HEAPU8.set(bytes, pointer);
      return pointer;
    });
    var report = _lx_history_report(pointers[0], parts[0].length, pointers[1], parts[1].length,
                                    pointers[2], parts[2].length, pointers[3]);
    var html = HEAPU8.slice(report, report + _lx_history_report_bytes());
    pointers.forEach(function (pointer) {
      _free(pointer);
    });
    return html;
  }

  return {
    show: function () {
      var url = URL.createObjectURL(new Blob([historyReport()], { type: 'text/html' }));
      if (!window.open(url, '_blank')) lxFolder.say('Der Browser hat das Fenster des Lernverlaufs blockiert.');
      setTimeout(function () {
        URL.revokeObjectURL(url);
      }, 60000);
    },
    download: function () {
      if (!FS.analyzePath(USER + '/VERLAUF.CSV').exists) {
        lxFolder.say('Noch kein Lernverlauf: erst eine Runde lernen.');
        return;
      }
      lxFolder.download(FS.readFile(USER + '/VERLAUF.CSV'), 'VERLAUF.CSV');
    },
  };
})();
