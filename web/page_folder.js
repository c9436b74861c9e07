// The learner's folder C:\LERNOX in the page, run inside the program's module before the page's
// side of the back end: kept in the browser's IndexedDB, filled on the first visit, written back
// after every change with each outcome heard (a failed write is said and tried again), and what
// the bar offers on it: libraries uploaded, the folder's files listed to download, replace,
// rename or delete, and the whole folder saved as one zip and restored from one.
var lxFolder = (function () {
  if (typeof document === 'undefined') return null;

  var INSTALL = '/PROGRAMM';
  var USER = '/LERNOX';
  // Copies of the installation's files, renewed at every start: never the learner's to change.
  var PROGRAM_FILES = ['LERNOX.EXE', 'lernox.fnt', 'lernox.hil'];
  // A file above this is refused, since the browser may refuse to store it as one value.
  var FILE_LIMIT_BYTES = 64 * 1024 * 1024;
  var RETRY_FIRST_MS = 2000;
  var RETRY_LAST_MS = 60000;
  var ZIP_FOLDER = 'LERNOX/';

  var say = function () {};
  var state = { syncs: 0, failing: false, pending: false, limitBytes: FILE_LIMIT_BYTES };

  function dosPath(path) {
    return 'C:' + path.replace(/\//g, '\\');
  }

  function exists(path) {
    return FS.analyzePath(path).exists;
  }

  function isDir(path) {
    return FS.isDir(FS.stat(path).mode);
  }

  // The names in a directory, sorted.
  function names(path) {
    return FS.readdir(path)
      .filter(function (name) {
        return name !== '.' && name !== '..';
      })
      .sort();
  }

  function copyFile(from, to) {
    FS.writeFile(to, FS.readFile(from));
  }

  function sameBytes(x, y) {
    if (x.length !== y.length) return false;
    for (var i = 0; i < x.length; ++i) if (x[i] !== y[i]) return false;
    return true;
  }

  function sameFile(a, b) {
    return exists(b) && sameBytes(FS.readFile(a), FS.readFile(b));
  }

  function removeTree(path) {
    names(path).forEach(function (name) {
      var child = path + '/' + name;
      if (isDir(child)) removeTree(child);
      else FS.unlink(child);
    });
    FS.rmdir(path);
  }

  function makeReadOnly(path) {
    names(path).forEach(function (name) {
      var child = path + '/' + name;
      if (isDir(child)) makeReadOnly(child);
      else FS.chmod(child, 292); // r--r--r--
    });
    FS.chmod(path, 365); // r-xr-xr-x
  }

  // As the launcher fills a user's folder: the program files follow the installation; the
  // settings, the switches and the sample libraries are copied once and then are the learner's.
  function fill() {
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
      names(INSTALL + '/BIB').forEach(function (name) {
        copyFile(INSTALL + '/BIB/' + name, fresh + '/' + name);
      });
      FS.rename(fresh, USER + '/BIB');
    }
    makeReadOnly(INSTALL);
  }

  // --- the store ---------------------------------------------------------------------------

  // emscripten's IDBFS writes all changes in one transaction and does not hear of its abort (a
  // value too large, a full disk): the sync would never end, and nothing after it be kept. The
  // changes go here one transaction each, every outcome heard, so that one file that cannot be
  // stored keeps no other from being stored and leaves its stored version as it was.
  function storeChanges(src, dst, callback) {
    var create = Object.keys(src.entries).filter(function (key) {
      var there = dst.entries[key];
      return !there || src.entries[key].timestamp.getTime() !== there.timestamp.getTime();
    });
    var remove = Object.keys(dst.entries).filter(function (key) {
      return !src.entries[key];
    });
    var pending = create.length + remove.length;
    if (pending === 0) return callback(null);
    var failed = [];
    function finished(path, error) {
      if (error) failed.push({ path: path, error: error });
      if (--pending === 0) callback(failed.length > 0 ? failed : null);
    }
    function inTransaction(path, request) {
      var transaction;
      try {
        transaction = dst.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        request(transaction.objectStore(IDBFS.DB_STORE_NAME));
      } catch (error) {
        return finished(path, error);
      }
      transaction.oncomplete = function () {
        finished(path, null);
      };
      transaction.onabort = function () {
        finished(path, transaction.error || new Error('abgebrochen'));
      };
    }
    // Directories before the files in them; files removed before their directories.
    create.sort().forEach(function (path) {
      IDBFS.loadLocalEntry(path, function (error, entry) {
        if (error) return finished(path, error);
        inTransaction(path, function (store) {
          store.put(entry, path);
        });
      });
    });
    remove.sort().reverse().forEach(function (path) {
      inTransaction(path, function (store) {
        store.delete(path);
      });
    });
  }

  function describe(failed) {
    var first = failed[0];
    var name = first.error && first.error.name;
    var reason =
      name === 'QuotaExceededError'
        ? 'der Speicher des Browsers ist voll'
        : (first.error && (first.error.message || name)) || String(first.error);
    var more = failed.length > 1 ? ' (und ' + (failed.length - 1) + ' weitere)' : '';
    return 'Nicht gespeichert: ' + dosPath(first.path) + more + ', ' + reason + '.';
  }

  // Writing the folder back after the program has changed it: once the program gives the browser
  // its turn, so that a file written under a temporary name is in place. A failed write is said
  // on the line and tried again, sooner at the next change.
  var syncing = false;
  var syncAgain = false;
  var syncTimer = null;
  var retryTimer = null;
  var retryMs = RETRY_FIRST_MS;
  var onSynced = function () {};
  function scheduleSync() {
    state.pending = true;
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
    if (retryTimer !== null) {
      clearTimeout(retryTimer);
      retryTimer = null;
    }
    syncing = true;
    state.pending = true;
    FS.syncfs(false, function (failed) {
      syncing = false;
      state.syncs++;
      if (failed) {
        var list = Array.isArray(failed) ? failed : [{ path: USER, error: failed }];
        state.failing = true;
        say(describe(list));
        retryTimer = setTimeout(function () {
          retryTimer = null;
          sync();
        }, retryMs);
        retryMs = Math.min(retryMs * 2, RETRY_LAST_MS);
      } else {
        if (state.failing) say('Gespeichert: der Ordner liegt wieder ganz im Browser.');
        state.failing = false;
        retryMs = RETRY_FIRST_MS;
      }
      if (syncAgain) {
        syncAgain = false;
        sync();
        return;
      }
      state.pending = state.failing;
      onSynced();
    });
  }

  function inUserFolder(path) {
    return typeof path === 'string' && (path === USER || path.indexOf(USER + '/') === 0);
  }

  // Every change to the learner's folder is written back: a file closed after writing, a rename,
  // a removal, a new directory.
  function watch() {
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

  // The browser may clear a site's storage when the disk runs short, unless it keeps it for good.
  function askPersistence() {
    if (!navigator.storage || !navigator.storage.persist) return;
    navigator.storage
      .persisted()
      .then(function (kept) {
        return kept || navigator.storage.persist();
      })
      .then(function (kept) {
        if (state.failing) return;
        say(
          kept
            ? 'Der Browser bewahrt den Ordner C:\\LERNOX dauerhaft auf.'
            : 'Der Browser darf den Ordner bei Platzmangel löschen: „Ordner sichern“ bewahrt ihn.'
        );
      });
  }

  // Mounts the folder and reads it from IndexedDB; the program starts once it is there.
  function mount() {
    IDBFS.reconcile = (function (reconcile) {
      return function (src, dst, callback) {
        if (dst.type === 'remote') storeChanges(src, dst, callback);
        else reconcile(src, dst, callback);
      };
    })(IDBFS.reconcile);
    FS.mkdir(USER);
    FS.mount(IDBFS, {}, USER);
    addRunDependency('lx-files');
    FS.syncfs(true, function (error) {
      if (error) say('Der Browser gibt seinen Speicher nicht frei: ' + error);
      removeRunDependency('lx-files');
    });
  }

  // --- the files the bar works on ----------------------------------------------------------

  // The learner's files under the folder, program files left out: paths from /LERNOX, sorted.
  function userFiles(path, found) {
    names(path).forEach(function (name) {
      var child = path + '/' + name;
      if (isDir(child)) userFiles(child, found);
      else if (path !== USER || PROGRAM_FILES.indexOf(name) < 0) found.push(child);
    });
    return found;
  }

  function download(bytes, name) {
    var blob = new Blob([bytes], { type: 'application/octet-stream' });
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () {
      URL.revokeObjectURL(link.href);
    }, 1000);
  }

  function baseName(path) {
    return path.substring(path.lastIndexOf('/') + 1);
  }

  // Why a name cannot be a file of the folder, or '' when it can.
  function nameFault(name) {
    if (name === '' || name === '.' || name === '..') return 'ist kein Dateiname';
    if (/[\/\\:*?"<>|\x00-\x1f]/.test(name)) return 'enthält Zeichen, die ein Dateiname nicht haben darf';
    if (name.length > 64) return 'ist zu lang';
    return '';
  }

  // Writes a file the learner brought: refused when too large, asked before one is replaced.
  function takeFile(path, bytes) {
    var name = dosPath(path);
    if (bytes.length > state.limitBytes)
      return name + ' ist zu groß (' + Math.ceil(bytes.length / 1048576) + ' MB): nicht übernommen.';
    if (exists(path)) {
      if (sameBytes(FS.readFile(path), bytes)) return name + ' ist schon da.';
      if (!window.confirm(name + ' gibt es schon. Ersetzen?')) return name + ': nicht ersetzt.';
    }
    FS.writeFile(path, bytes);
    scheduleSync();
    return name + ' ist hochgeladen.';
  }

  function chooseFiles(accept, multiple, then) {
    var chooser = document.createElement('input');
    chooser.type = 'file';
    chooser.accept = accept;
    chooser.multiple = multiple;
    chooser.hidden = true;
    chooser.addEventListener('change', function () {
      var files = Array.prototype.slice.call(chooser.files);
      chooser.remove();
      then(files);
    });
    document.body.appendChild(chooser);
    chooser.click();
  }

  // Libraries from the learner's machine into C:\LERNOX\BIB: only .BIB files, under a name a
  // file can have.
  function upload(files) {
    var said = [];
    return files
      .reduce(function (before, file) {
        return before.then(function () {
          var name = file.name;
          var fault = nameFault(name);
          if (fault) return said.push('„' + name + '“ ' + fault + ': nicht übernommen.');
          if (!/\.bib$/i.test(name))
            return said.push(name + ' ist keine Bibliothek (.BIB): nicht übernommen.');
          if (file.size > state.limitBytes)
            return said.push(name + ' ist zu groß: nicht übernommen.');
          return file.arrayBuffer().then(function (bytes) {
            said.push(takeFile(USER + '/BIB/' + name, new Uint8Array(bytes)));
          });
        });
      }, Promise.resolve())
      .catch(function (error) {
        said.push('Hochladen fehlgeschlagen: ' + error.message);
      })
      .then(function () {
        say(said.join(' '));
      });
  }

  // --- the folder as one zip ---------------------------------------------------------------

  var zipLibrary = null;
  function withZip() {
    if (zipLibrary) return zipLibrary;
    zipLibrary = new Promise(function (resolve, reject) {
      var script = document.createElement('script');
      script.src = 'fflate.js';
      script.onload = function () {
        resolve(window.fflate);
      };
      script.onerror = function () {
        zipLibrary = null;
        reject(new Error('fflate.js nicht geladen'));
      };
      document.head.appendChild(script);
    });
    return zipLibrary;
  }

  // Every file of the folder under LERNOX/ with its name and its date.
  function saveFolder() {
    return withZip()
      .then(function (fflate) {
        var entries = {};
        userFiles(USER, []).forEach(function (path) {
          entries[ZIP_FOLDER + path.substring(USER.length + 1)] = [
            FS.readFile(path),
            { mtime: FS.stat(path).mtime },
          ];
        });
        var today = new Date().toISOString().substring(0, 10);
        download(fflate.zipSync(entries), 'LERNOX-' + today + '.zip');
        say('Der Ordner C:\\LERNOX ist als ZIP-Datei heruntergeladen.');
      })
      .catch(function (error) {
        say('Ordner nicht gesichert: ' + error.message);
      });
  }

  // What a zip holds for the folder, or why it is none: its files under LERNOX/, each at most
  // one folder deep, with names a file can have.
  function folderOfZip(fflate, bytes) {
    var entries;
    try {
      entries = fflate.unzipSync(bytes);
    } catch (error) {
      return { fault: 'die Datei ist kein lesbares ZIP-Archiv (' + error.message + ')' };
    }
    var files = [];
    var keys = Object.keys(entries);
    for (var i = 0; i < keys.length; ++i) {
      var key = keys[i];
      if (key.slice(-1) === '/') continue; // a folder's own entry
      if (key.indexOf(ZIP_FOLDER) !== 0)
        return { fault: 'es ist keine Sicherung von LERNOX-PRO („' + key + '“ liegt nicht in LERNOX/)' };
      var parts = key.substring(ZIP_FOLDER.length).split('/');
      if (parts.length > 2 || parts.some(nameFault))
        return { fault: '„' + key + '“ ist kein Name einer Datei des Ordners' };
      if (parts.length === 1 && PROGRAM_FILES.indexOf(parts[0]) >= 0) continue;
      if (entries[key].length > state.limitBytes) return { fault: key + ' ist zu groß' };
      files.push({ path: USER + '/' + parts.join('/'), bytes: entries[key] });
    }
    if (files.length === 0) return { fault: 'sie enthält keine Datei des Ordners' };
    return { files: files };
  }

  function restoreFolder(files) {
    if (files.length === 0) return Promise.resolve();
    return Promise.all([withZip(), files[0].arrayBuffer()])
      .then(function (both) {
        var folder = folderOfZip(both[0], new Uint8Array(both[1]));
        if (folder.fault) return say('Nicht wiederhergestellt, nichts geändert: ' + folder.fault + '.');
        var replaced = folder.files.filter(function (file) {
          return exists(file.path) && !sameBytes(FS.readFile(file.path), file.bytes);
        });
        if (
          replaced.length > 0 &&
          !window.confirm(
            'Diese Dateien gibt es schon und werden ersetzt:\n' +
              replaced.map(function (file) {
                return dosPath(file.path);
              }).join('\n') + '\n\nErsetzen?'
          )
        )
          return say('Nicht wiederhergestellt, nichts geändert.');
        folder.files.forEach(function (file) {
          var dir = file.path.substring(0, file.path.lastIndexOf('/'));
          if (!exists(dir)) FS.mkdir(dir);
          FS.writeFile(file.path, file.bytes);
        });
        scheduleSync();
        say(
          folder.files.length + ' Dateien wiederhergestellt. Geänderte Einstellungen gelten ' +
            'beim nächsten Start (Seite neu laden).'
        );
      })
      .catch(function (error) {
        say('Nicht wiederhergestellt: ' + error.message);
      });
  }

  // --- the list of the folder's files ------------------------------------------------------

  var list = null;
  var closeList = function () {};

  function sizeText(bytes) {
    return bytes < 1024 ? bytes + ' Bytes' : Math.ceil(bytes / 1024) + ' KB';
  }

  function fillList() {
    var rows = list.querySelector('tbody');
    rows.textContent = '';
    userFiles(USER, []).forEach(function (path) {
      var stat = FS.stat(path);
      var row = document.createElement('tr');
      [dosPath(path), sizeText(stat.size), stat.mtime.toLocaleString('de-DE')].forEach(function (text) {
        var cell = document.createElement('td');
        cell.textContent = text;
        row.appendChild(cell);
      });
      var actions = document.createElement('td');
      [
        ['Herunterladen', function () {
          download(FS.readFile(path), baseName(path));
        }],
        ['Ersetzen …', function () {
          chooseFiles('', false, function (files) {
            if (files.length === 0) return;
            files[0].arrayBuffer().then(function (bytes) {
              say(takeFile(path, new Uint8Array(bytes)));
              fillList();
            });
          });
        }],
        ['Umbenennen …', function () {
          var name = window.prompt('Neuer Name für ' + dosPath(path) + ':', baseName(path));
          if (name === null || name === baseName(path)) return;
          var fault = nameFault(name);
          var target = path.substring(0, path.lastIndexOf('/') + 1) + name;
          if (!fault && exists(target)) fault = 'gibt es schon';
          if (fault) return say('„' + name + '“ ' + fault + ': nicht umbenannt.');
          FS.rename(path, target);
          say(dosPath(path) + ' heißt jetzt ' + name + '.');
          fillList();
        }],
        ['Löschen', function () {
          if (!window.confirm(dosPath(path) + ' löschen?')) return;
          FS.unlink(path);
          say(dosPath(path) + ' ist gelöscht.');
          fillList();
        }],
      ].forEach(function (action) {
        var button = document.createElement('button');
        button.textContent = action[0];
        button.addEventListener('click', action[1]);
        actions.appendChild(button);
      });
      row.appendChild(actions);
      rows.appendChild(row);
    });
  }

  // Opens the list over the screen; resolves when it is closed (its button or Escape).
  function openList() {
    list = document.getElementById('file-list');
    return new Promise(function (resolve) {
      fillList();
      list.classList.add('open');
      list.querySelector('button.close').focus();
      closeList = function () {
        list.classList.remove('open');
        list.onkeydown = null;
        closeList = function () {};
        resolve();
      };
      list.querySelector('button.close').onclick = function () {
        closeList();
      };
      list.onkeydown = function (event) {
        if (event.key === 'Escape') closeList();
      };
    });
  }

  return {
    state: state,
    fill: fill,
    mount: mount,
    watch: watch,
    sync: sync,
    askPersistence: askPersistence,
    onSynced: function (callback) {
      onSynced = callback;
    },
    setSay: function (sayer) {
      say = sayer;
    },
    say: function (text) {
      say(text);
    },
    download: download,
    // The learner's libraries, sorted.
    libraries: function () {
      return userFiles(USER, []).filter(function (path) {
        return /\.bib$/i.test(path);
      });
    },
    listOpen: function () {
      return list !== null && list.classList.contains('open');
    },
    // The bar's actions; each resolves when it is done.
    chooseUploads: function () {
      return new Promise(function (resolve) {
        chooseFiles('.bib,.BIB', true, function (files) {
          upload(files).then(resolve);
        });
      });
    },
    uploadFiles: upload,
    openList: openList,
    saveFolder: saveFolder,
    chooseRestore: function () {
      return new Promise(function (resolve) {
        chooseFiles('.zip', false, function (files) {
          restoreFolder(files).then(resolve);
        });
      });
    },
    restoreFiles: restoreFolder,
  };
})();
