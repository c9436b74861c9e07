// The page side of the web browser's back end, run inside the program's module: the canvas at a
// whole scale with black bars, the pointer as the canvas's cursor, the input queue, the sleeps of
// the program's polls, the speaker through Web Audio, the editor and printing, and the files:
// the installation preloaded read-only as /PROGRAMM, the learner's folder /LERNOX kept in the
// browser's IndexedDB, filled on the first visit and written back after every change.
(function () {
  if (typeof document === 'undefined') return;

  var INSTALL = '/PROGRAMM';
  var USER = '/LERNOX';
  var PROGRAM_FILES = ['LERNOX.EXE', 'lernox.fnt', 'lernox.hil'];
  var SCREEN_WIDTH = 640;

  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', { alpha: false });
  var stage = document.getElementById('stage');
  var note = document.getElementById('note');
  var editor = document.getElementById('editor');
  var editorText = document.getElementById('editor-text');
  var sheetDialog = document.getElementById('sheet-dialog');

  var events = [];
  var wake = null; // ends the program's current sleep
  var turn = new MessageChannel(); // a turn of the browser without a timer
  var pictureHeight = canvas.height;
  var picture = null; // the ImageData the frames are put through
  var arrow = [];
  var pointerShown = false;
  var cursorScale = 0;
  var editing = false;
  var audio = null;
  var queuedEnd = 0; // audio clock (s) at which the queued tones end
  var queuedEndMs = 0; // the same moment on the program's clock
  // longestRunMs: the longest the program has run after a turn of the browser before its next
  // turn or frame, whichever came first (a frame's cost depends on when a refresh is due).
  var stats = { timerWakeups: 0, inputWakeups: 0, turns: 0, frames: 0, firstFrameMs: 0, longestRunMs: 0 };
  var runStartMs = 0;
  var runTimed = false;
  function endRun() {
    if (runTimed) return;
    runTimed = true;
    stats.longestRunMs = Math.max(stats.longestRunMs, performance.now() - runStartMs);
  }

  function say(text) {
    note.textContent = text;
  }

  // --- screen -------------------------------------------------------------------------------

  // The largest whole scale (in device pixels) that fits, centred; a smaller stage shrinks the
  // picture with its aspect kept.
  function layout() {
    var ratio = window.devicePixelRatio || 1;
    var width = stage.clientWidth * ratio;
    var height = stage.clientHeight * ratio;
    var scale = Math.floor(Math.min(width / SCREEN_WIDTH, height / pictureHeight));
    var fit = scale >= 1 ? scale : Math.min(width / SCREEN_WIDTH, height / pictureHeight);
    canvas.style.width = (SCREEN_WIDTH * fit) / ratio + 'px';
    canvas.style.height = (pictureHeight * fit) / ratio + 'px';
    updateCursor();
  }

  function cursorImage(scale) {
    var size = 16 * scale;
    var drawing = document.createElement('canvas');
    drawing.width = size;
    drawing.height = size;
    var pen = drawing.getContext('2d');
    for (var y = 0; y < 16; ++y) {
      for (var x = 0; x < 16; ++x) {
        var cell = (arrow[y] || '')[x];
        if (cell !== 'B' && cell !== 'W') continue;
        pen.fillStyle = cell === 'W' ? '#fff' : '#000';
        pen.fillRect(x * scale, y * scale, scale, scale);
      }
    }
    return drawing.toDataURL();
  }

  var cursorUrl = '';
  function updateCursor() {
    if (!pointerShown) {
      canvas.style.cursor = 'none';
      return;
    }
    var scale = Math.max(1, Math.round(canvas.clientWidth / SCREEN_WIDTH));
    if (scale !== cursorScale) {
      cursorUrl = cursorImage(scale);
      cursorScale = scale;
    }
    canvas.style.cursor = 'url(' + cursorUrl + ') 0 0, default';
  }

  // --- input --------------------------------------------------------------------------------

  function push(event) {
    events.push(event);
    if (wake) {
      stats.inputWakeups++;
      wake();
    }
  }

  function screenPoint(event) {
    var box = canvas.getBoundingClientRect();
    var x = Math.floor(((event.clientX - box.left) * SCREEN_WIDTH) / Math.max(1, box.width));
    var y = Math.floor(((event.clientY - box.top) * pictureHeight) / Math.max(1, box.height));
    return {
      x: Math.min(Math.max(x, 0), SCREEN_WIDTH - 1),
      y: Math.min(Math.max(y, 0), pictureHeight - 1),
    };
  }

  function pointerEvent(kind) {
    return function (event) {
      if (editing) return;
      var point = screenPoint(event);
      if (kind !== 1) event.preventDefault();
      if (kind === 2) resumeAudio();
      push({ kind: kind, x: point.x, y: point.y, extra: event.button });
    };
  }

  canvas.addEventListener('mousemove', pointerEvent(1));
  canvas.addEventListener('mousedown', pointerEvent(2));
  window.addEventListener('mouseup', pointerEvent(3));
  canvas.addEventListener('contextmenu', function (event) {
    event.preventDefault();
  });
  window.addEventListener('blur', function () {
    push({ kind: 5 });
  });

  document.addEventListener('keydown', function (event) {
    if (editing || event.target.tagName === 'SELECT' || event.target.tagName === 'BUTTON' ||
        event.target.tagName === 'INPUT' || sheetDialog.open)
      return;
    resumeAudio();
    if (event.key === 'Enter' && event.altKey) {
      if (document.fullscreenElement) document.exitFullscreen();
      else stage.requestFullscreen();
      event.preventDefault();
      return;
    }
    // Control and Meta shortcuts stay the browser's (reloading, closing the tab).
    if (event.metaKey || (event.ctrlKey && !event.altKey)) return;
    event.preventDefault();
    var modifiers = (event.altKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.metaKey ? 4 : 0);
    push({ kind: 4, key: event.key, extra: modifiers });
  });

  window.addEventListener('resize', layout);

  // --- sound --------------------------------------------------------------------------------

  var AMPLITUDE = 6000 / 32767;
  var FADE_S = 0.0015;
  var CONTIGUOUS_MS = 1;

  // The browser lets sound start only after the user has acted on the page.
  function resumeAudio() {
    if (!audio && typeof AudioContext !== 'undefined') audio = new AudioContext();
    if (audio && audio.state === 'suspended') audio.resume();
  }

  function tone(nowMs, startMs, freqHz, durationMs, soft) {
    if (!audio || audio.state !== 'running') return;
    var start;
    if (queuedEnd > audio.currentTime) {
      // Continues what is still playing: the gap between them kept, a rounding overlap dropped.
      var gapMs = startMs - queuedEndMs;
      start = queuedEnd + (gapMs < CONTIGUOUS_MS ? 0 : gapMs / 1000);
    } else {
      start = audio.currentTime + Math.max(0, startMs - nowMs) / 1000;
    }
    var end = start + durationMs / 1000;
    if (freqHz > 0 && end > start) {
      var oscillator = audio.createOscillator();
      oscillator.type = soft ? 'sine' : 'square';
      oscillator.frequency.value = freqHz;
      var gain = audio.createGain();
      var fade = Math.min(FADE_S, (end - start) / 2);
      gain.gain.setValueAtTime(0, start);
      gain.gain.linearRampToValueAtTime(AMPLITUDE, start + fade);
      gain.gain.setValueAtTime(AMPLITUDE, end - fade);
      gain.gain.linearRampToValueAtTime(0, end);
      oscillator.connect(gain).connect(audio.destination);
      oscillator.start(start);
      oscillator.stop(end);
    }
    queuedEnd = Math.max(queuedEnd, end);
    queuedEndMs = startMs + durationMs;
  }

  // --- files --------------------------------------------------------------------------------

  function exists(path) {
    return FS.analyzePath(path).exists;
  }

  function copyFile(from, to) {
    FS.writeFile(to, FS.readFile(from));
  }

  function sameFile(a, b) {
    if (!exists(b)) return false;
    var x = FS.readFile(a);
    var y = FS.readFile(b);
    if (x.length !== y.length) return false;
    for (var i = 0; i < x.length; ++i) if (x[i] !== y[i]) return false;
    return true;
  }

  // As the launcher fills a user's folder: the program files follow the installation; the
  // settings, the switches and the sample libraries are copied once and then are the learner's.
  function fillUserFolder() {
    PROGRAM_FILES.forEach(function (name) {
      if (!sameFile(INSTALL + '/' + name, USER + '/' + name))
        copyFile(INSTALL + '/' + name, USER + '/' + name);
    });
    ['LERNOX.SET', 'LERNOX.MEN'].forEach(function (name) {
      if (!exists(USER + '/' + name)) copyFile(INSTALL + '/' + name, USER + '/' + name);
    });
    if (!exists(USER + '/BIB')) {
      var fresh = USER + '/BIB.new';
      if (exists(fresh)) removeTree(fresh); // left by a visit that was interrupted
      FS.mkdir(fresh);
      FS.readdir(INSTALL + '/BIB').forEach(function (name) {
        if (name !== '.' && name !== '..') copyFile(INSTALL + '/BIB/' + name, fresh + '/' + name);
      });
      FS.rename(fresh, USER + '/BIB');
    }
  }

  function removeTree(path) {
    FS.readdir(path).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var child = path + '/' + name;
      if (FS.isDir(FS.stat(child).mode)) removeTree(child);
      else FS.unlink(child);
    });
    FS.rmdir(path);
  }

  function makeReadOnly(path) {
    FS.readdir(path).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var child = path + '/' + name;
      if (FS.isDir(FS.stat(child).mode)) makeReadOnly(child);
      else FS.chmod(child, 292); // r--r--r--
    });
    FS.chmod(path, 365); // r-xr-xr-x
  }

  // Writing the folder back to IndexedDB after the program has changed it: once the program
  // gives the browser its turn, so that a file written under a temporary name is in place.
  var syncing = false;
  var syncAgain = false;
  var syncTimer = null;
  function scheduleSync() {
    if (syncTimer !== null) return;
    syncTimer = setTimeout(function () {
      syncTimer = null;
      sync();
    }, 0);
  }
  function sync() {
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) say('Speichern im Browser fehlgeschlagen: ' + error);
      Module.lxPage.syncs++;
      fillDownloadChoice();
      if (syncAgain) {
        syncAgain = false;
        sync();
      }
    });
  }

  function inUserFolder(path) {
    return typeof path === 'string' && (path === USER || path.indexOf(USER + '/') === 0);
  }

  // Every change to the learner's folder is written back: a file closed after writing, a rename,
  // a removal, a new directory.
  function watchUserFolder() {
    var close = FS.close;
    FS.close = function (stream) {
      var written = (stream.flags & 3) !== 0 && inUserFolder(stream.path);
      var result = close.apply(this, arguments);
      if (written) scheduleSync();
      return result;
    };
    ['rename', 'unlink', 'rmdir', 'mkdir'].forEach(function (name) {
      var original = FS[name];
      FS[name] = function (path) {
        var result = original.apply(this, arguments);
        if (inUserFolder(path) || inUserFolder(arguments[1])) scheduleSync();
        return result;
      };
    });
  }

  function userLibraries(path, found) {
    FS.readdir(path).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var child = path + '/' + name;
      if (FS.isDir(FS.stat(child).mode)) userLibraries(child, found);
      else if (/\.bib$/i.test(name)) found.push(child);
    });
    return found;
  }

  // A choice of the learner's libraries, the one chosen before kept.
  function fillLibraryChoice(choice) {
    var kept = choice.value;
    choice.textContent = '';
    userLibraries(USER, []).sort().forEach(function (path) {
      var option = document.createElement('option');
      option.value = path;
      option.textContent = path.substring(USER.length + 1);
      choice.appendChild(option);
    });
    if (kept) choice.value = kept;
  }

  function fillDownloadChoice() {
    var choice = document.getElementById('download-choice');
    if (!choice || !runtimeInitialized) return;
    fillLibraryChoice(choice);
  }

  function setUpButtons() {
    var files = document.getElementById('load-files');
    document.getElementById('load').addEventListener('click', function () {
      files.click();
    });
    files.addEventListener('change', function () {
      Array.prototype.forEach.call(files.files, function (file) {
        file.arrayBuffer().then(function (bytes) {
          var name = file.name.replace(/[\/\\]/g, '_');
          FS.writeFile(USER + '/BIB/' + name, new Uint8Array(bytes));
          scheduleSync();
          fillDownloadChoice();
          say(name + ' liegt jetzt in C:\\LERNOX\\BIB.');
        });
      });
      files.value = '';
    });
    var choice = document.getElementById('download-choice');
    choice.addEventListener('focus', fillDownloadChoice);
    choice.addEventListener('mousedown', fillDownloadChoice);
    document.getElementById('download').addEventListener('click', function () {
      fillDownloadChoice();
      if (!choice.value) return;
      offerDownload(FS.readFile(choice.value), choice.value.substring(choice.value.lastIndexOf('/') + 1));
    });
    fillDownloadChoice();
    setUpHistoryButtons();
  }

  function offerDownload(bytes, name) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () {
      URL.revokeObjectURL(link.href);
    }, 1000);
  }

  // --- the learning history ------------------------------------------------------------------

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

  function setUpHistoryButtons() {
    document.getElementById('history').addEventListener('click', function () {
      var url = URL.createObjectURL(new Blob([historyReport()], { type: 'text/html' }));
      if (!window.open(url, '_blank')) say('Der Browser hat das Fenster des Lernverlaufs blockiert.');
      setTimeout(function () {
        URL.revokeObjectURL(url);
      }, 60000);
    });
    document.getElementById('history-download').addEventListener('click', function () {
      if (!FS.analyzePath(USER + '/VERLAUF.CSV').exists) {
        say('Noch kein Lernverlauf: erst eine Runde lernen.');
        return;
      }
      offerDownload(FS.readFile(USER + '/VERLAUF.CSV'), 'VERLAUF.CSV');
    });
  }

  // --- the worksheet ------------------------------------------------------------------------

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
      if (!exists(USER + '/VERLAUF.CSV')) return '!Noch kein Lernverlauf: erst lernen, dann die Fehler drucken';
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

  function setUpSheet() {
    var library = document.getElementById('sheet-library');
    document.getElementById('sheet').addEventListener('click', function () {
      fillLibraryChoice(library);
      loadWorksheet().catch(function () {});
      sheetDialog.showModal();
    });
    document.getElementById('sheet-print').addEventListener('click', function (event) {
      event.preventDefault();
      var path = library.value;
      if (!path) return;
      // Opened at once, in the click: a window opened later would be taken for a pop-up.
      var sheetWindow = window.open('', '_blank');
      if (!sheetWindow) {
        say('Der Browser hat das Fenster des Arbeitsblatts blockiert.');
        return;
      }
      sheetDialog.close();
      loadWorksheet().then(function (program) {
        var html = makeSheet(program, path);
        if (html.charAt(0) === '!') {
          sheetWindow.close();
          say(path.substring(path.lastIndexOf('/') + 1) + ': ' + html.substring(1));
          return;
        }
        sheetWindow.document.open();
        sheetWindow.document.write(html);
        sheetWindow.document.close();
        sheetWindow.focus();
        sheetWindow.print();
      }).catch(function (error) {
        sheetWindow.close();
        say('Das Arbeitsblatt ließ sich nicht machen: ' + error.message);
      });
    });
  }

  // --- start --------------------------------------------------------------------------------

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    ENV['LERNOX'] = USER;
    // One page at a time owns the learner's folder: a second one would write over its files.
    if (navigator.locks) {
      addRunDependency('lx-lock');
      navigator.locks.request('lernox-pro', { ifAvailable: true }, function (lock) {
        if (!lock) {
          say('');
          document.body.setAttribute('data-elsewhere', '1');
          stage.textContent =
            'LERNOX-PRO ist schon in einem anderen Tab oder Fenster dieses Browsers geöffnet. ' +
            'Bitte dort weiterlernen, oder es dort beenden und diese Seite neu laden.';
          stage.style.color = '#ffff55';
          stage.style.padding = '2em';
          return undefined;
        }
        removeRunDependency('lx-lock');
        return new Promise(function () {}); // held while the page lives
      });
    }
    FS.mkdir(USER);
    FS.mount(IDBFS, {}, USER);
    addRunDependency('lx-files');
    FS.syncfs(true, function (error) {
      if (error) say('Der Browser gibt seinen Speicher nicht frei: ' + error);
      removeRunDependency('lx-files');
    });
  });

  Module['onRuntimeInitialized'] = function () {
    fillUserFolder();
    makeReadOnly(INSTALL);
    FS.chdir(USER + '/BIB');
    watchUserFolder();
    sync();
    setUpButtons();
    setUpSheet();
  };

  Module.lxPage = {
    stats: stats,
    syncs: 0,
    open: function (arrowRows) {
      arrow = arrowRows.split('\n');
      layout();
      return true;
    },
    present: function (rgba, height) {
      endRun();
      if (height !== pictureHeight) {
        pictureHeight = height;
        canvas.height = height;
        layout();
      }
      // One picture kept and filled, so that a frame leaves no garbage of its size behind.
      if (!picture || picture.height !== height) picture = context.createImageData(SCREEN_WIDTH, height);
      picture.data.set(rgba);
      context.putImageData(picture, 0, 0);
      if (stats.frames++ === 0) stats.firstFrameMs = performance.now();
      document.body.setAttribute('data-frames', String(stats.frames));
    },
    pointer: function (shown) {
      pointerShown = shown;
      updateCursor();
    },
    takeEvent: function () {
      return events.shift();
    },
    eventsWaiting: function () {
      return events.length > 0;
    },
    // Resolves on the next input, after timeoutMs (0: a turn of the browser; -1: input alone);
    // without inputWakes only after timeoutMs (the program holds input back until then).
    sleep: function (timeoutMs, inputWakes) {
      endRun();
      return new Promise(function (settle) {
        function resolve() {
          runStartMs = performance.now();
          runTimed = false;
          settle();
        }
        if (timeoutMs === 0 || (inputWakes && events.length > 0)) {
          stats.turns++;
          turn.port1.onmessage = function () {
            resolve();
          };
          turn.port2.postMessage(0);
          return;
        }
        var timer = null;
        var woken = function () {
          wake = null;
          if (timer !== null) clearTimeout(timer);
          resolve();
        };
        if (inputWakes) wake = woken;
        if (timeoutMs > 0) {
          timer = setTimeout(function () {
            timer = null;
            stats.timerWakeups++;
            woken();
          }, timeoutMs);
        }
      });
    },
    tone: tone,
    // The browser's own voice in German; a text that cuts off drops what is still spoken.
    speak: function (text, cutsOff) {
      if (typeof speechSynthesis === 'undefined') return;
      if (cutsOff) speechSynthesis.cancel();
      if (text.trim() === '') return;
      var utterance = new SpeechSynthesisUtterance(text);
      utterance.lang = 'de-DE';
      speechSynthesis.speak(utterance);
    },
    audioClose: function () {
      if (audio) audio.close();
      audio = null;
    },
    print: function (text) {
      document.getElementById('print-area').textContent = text;
      window.print();
    },
    edit: function (name, text) {
      return new Promise(function (resolve) {
        editing = true;
        document.getElementById('editor-title').textContent = name;
        editorText.value = text;
        editor.classList.add('open');
        editorText.focus();
        function finish(result) {
          editing = false;
          editor.classList.remove('open');
          document.getElementById('editor-save').onclick = null;
          document.getElementById('editor-cancel').onclick = null;
          canvas.focus();
          resolve(result);
        }
        document.getElementById('editor-save').onclick = function () {
          finish(editorText.value);
        };
        document.getElementById('editor-cancel').onclick = function () {
          finish(null);
        };
      });
    },
    ended: function () {
      document.body.setAttribute('data-ended', '1');
      say('LERNOX-PRO ist beendet. Neu laden startet es wieder.');
    },
  };
})();
