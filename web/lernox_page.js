// The page side of the web browser's back end, run inside the program's module: the canvas at the
// scale that fits (whole while it can), the pointer as the canvas's cursor, the input queue (the
// canvas's keys, a hidden text field for touch devices and input methods, taps, the wheel), the
// sleeps of the program's polls, the speaker through Web Audio, the editor and printing, the live
// region for screen readers, the bar of the page's buttons, and the start: the learner's folder
// (page_folder.js) mounted before the program runs, the service worker registered after its
// first frame.
(function () {
  if (typeof document === 'undefined') return;

  var USER = '/LERNOX';
  var SCREEN_WIDTH = 640;

  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', { alpha: false });
  context.imageSmoothingEnabled = false;
  var stage = document.getElementById('stage');
  var note = document.getElementById('note');
  var editor = document.getElementById('editor');
  var editorText = document.getElementById('editor-text');
  var typing = document.getElementById('typing');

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
  lxFolder.setSay(say);

  // --- screen -------------------------------------------------------------------------------

  // The picture at the largest whole scale (in device pixels) that fits, centred, while it leaves
  // no more than a fifth of the room unused; else (a phone, a small window) it fills the room:
  // drawn at the whole scale, sharp, then smoothly scaled the rest of the way.
  var WHOLE_SCALE_SHARE = 0.8;
  var backingScale = 1; // the canvas's pixels per pixel of the picture
  var frame = null; // the picture at scale 1, when the canvas holds it at a larger one
  function layout() {
    var ratio = window.devicePixelRatio || 1;
    var width = stage.clientWidth * ratio;
    var height = stage.clientHeight * ratio;
    var fit = Math.min(width / SCREEN_WIDTH, height / pictureHeight);
    var whole = Math.floor(fit);
    var sharp = whole >= 1 && whole >= fit * WHOLE_SCALE_SHARE;
    var shown = sharp ? whole : fit;
    var backing = sharp ? 1 : Math.max(1, whole);
    canvas.style.width = (SCREEN_WIDTH * shown) / ratio + 'px';
    canvas.style.height = (pictureHeight * shown) / ratio + 'px';
    canvas.style.imageRendering = sharp ? 'pixelated' : 'auto';
    if (backing !== backingScale || canvas.height !== pictureHeight * backing) {
      backingScale = backing;
      canvas.width = SCREEN_WIDTH * backing;
      canvas.height = pictureHeight * backing;
      context = canvas.getContext('2d', { alpha: false });
      context.imageSmoothingEnabled = false;
      if (picture) showPicture();
    }
    updateCursor();
  }

  function showPicture() {
    if (backingScale === 1) {
      context.putImageData(picture, 0, 0);
      return;
    }
    if (!frame) frame = document.createElement('canvas');
    if (frame.width !== SCREEN_WIDTH || frame.height !== picture.height) {
      frame.width = SCREEN_WIDTH;
      frame.height = picture.height;
    }
    frame.getContext('2d').putImageData(picture, 0, 0);
    context.drawImage(frame, 0, 0, canvas.width, canvas.height);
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

  // Which element has the keyboard: the canvas for a mouse, the hidden text field for a touch,
  // so that the on-screen keyboard opens and an input method's text reaches the program.
  function takeKeyboard(touch) {
    if (editing) return;
    if (touch) typing.focus({ preventScroll: true });
    else canvas.focus({ preventScroll: true });
  }
  // The page's own controls hand the keyboard back to the screen after use.
  function giveKeyboardBack() {
    takeKeyboard(lastPointerWasTouch);
  }

  var lastPointerWasTouch = false;
  function pointerEvent(kind) {
    return function (event) {
      // A press that opened the editor still gets its release, or the program would take the
      // next press for the same one held down.
      if (editing && !(kind === 3 && pressed)) return;
      var point = screenPoint(event);
      if (kind === 2) {
        event.preventDefault();
        lastPointerWasTouch = event.pointerType === 'touch' || event.pointerType === 'pen';
        takeKeyboard(lastPointerWasTouch);
        resumeAudio();
        // A tap has no move before it: the pointer goes there first.
        if (lastPointerWasTouch) push({ kind: 1, x: point.x, y: point.y, extra: 0 });
      }
      if (kind === 3 && !pressed) return;
      pressed = kind === 2 || (kind !== 3 && pressed);
      push({ kind: kind, x: point.x, y: point.y, extra: event.button });
    };
  }
  var pressed = false; // a press on the canvas waits for its release

  canvas.addEventListener('pointermove', pointerEvent(1));
  canvas.addEventListener('pointerdown', pointerEvent(2));
  window.addEventListener('pointerup', pointerEvent(3));
  window.addEventListener('pointercancel', pointerEvent(3));
  canvas.addEventListener('contextmenu', function (event) {
    event.preventDefault();
  });
  window.addEventListener('blur', function () {
    pressed = false;
    push({ kind: 5 });
  });

  function pushKey(name) {
    push({ kind: 4, key: name, extra: 0 });
  }
  function pushText(text) {
    Array.from(text).forEach(function (character) {
      pushKey(character === '\n' || character === '\r' ? 'Enter' : character);
    });
  }

  // The wheel pages a viewer as the arrow keys do, a line's worth of turning a key.
  var WHEEL_STEP_PX = 100;
  var wheelPx = 0;
  canvas.addEventListener(
    'wheel',
    function (event) {
      if (editing) return;
      event.preventDefault();
      var scale = event.deltaMode === 1 ? 40 : event.deltaMode === 2 ? 400 : 1;
      wheelPx += event.deltaY * scale;
      while (Math.abs(wheelPx) >= WHEEL_STEP_PX) {
        pushKey(wheelPx > 0 ? 'ArrowDown' : 'ArrowUp');
        wheelPx -= wheelPx > 0 ? WHEEL_STEP_PX : -WHEEL_STEP_PX;
      }
    },
    { passive: false }
  );

  // Keys of the browser's that the program has no use for: reload, full screen, developer tools,
  // history, moving between the page's controls.
  function browserKey(event) {
    if (event.key === 'F5' || event.key === 'F11' || event.key === 'F12' || event.key === 'Tab')
      return true;
    return event.altKey && (event.key === 'ArrowLeft' || event.key === 'ArrowRight');
  }

  // Keys for the program: those typed on the screen, never those of the page's own controls or
  // of a dialog of the page.
  function forProgram(target) {
    if (document.querySelector('dialog[open]')) return false;
    return target === canvas || target === typing || target === document.body ||
      target === document.documentElement;
  }

  document.addEventListener('keydown', function (event) {
    if (editing || !forProgram(event.target)) return;
    resumeAudio();
    // An input method or an on-screen keyboard: its text comes as the field's input.
    if (event.isComposing || event.keyCode === 229 || event.key === 'Process' ||
        event.key === 'Unidentified')
      return;
    if (event.key === 'Enter' && event.altKey) {
      if (document.fullscreenElement) document.exitFullscreen();
      else stage.requestFullscreen();
      event.preventDefault();
      return;
    }
    if (browserKey(event)) return;
    if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === 'p') {
      event.preventDefault();
      printScreen();
      return;
    }
    // Control and Meta shortcuts stay the browser's (pasting, reloading, closing the tab).
    if (event.metaKey || (event.ctrlKey && !event.altKey)) return;
    event.preventDefault();
    if (event.target === typing) restartTyping();
    var modifiers = (event.altKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.metaKey ? 4 : 0);
    push({ kind: 4, key: event.key, extra: modifiers });
  });

  document.addEventListener('paste', function (event) {
    if (editing || !forProgram(event.target)) return;
    event.preventDefault();
    pushText((event.clipboardData && event.clipboardData.getData('text')) || '');
  });

  // The hidden field holds one blank, so that deleting has something to take away even on an
  // on-screen keyboard that sends no key for it. Whatever the field's text became since, it goes
  // to the program as the keys that make it so: Backspaces for what was taken away, then the new
  // characters; after a finished composition the field starts over.
  var TYPING_START = ' ';
  var typed = TYPING_START;
  var composing = false;
  function restartTyping() {
    typing.value = TYPING_START;
    typed = TYPING_START;
    typing.setSelectionRange(1, 1);
  }
  typing.addEventListener('focus', restartTyping);
  typing.addEventListener('compositionstart', function () {
    composing = true;
  });
  typing.addEventListener('compositionend', function () {
    composing = false;
    typingChanged();
    restartTyping();
  });
  function typingChanged() {
    var now = typing.value;
    var same = 0;
    while (same < typed.length && same < now.length && typed[same] === now[same]) ++same;
    for (var i = Array.from(typed.substring(same)).length; i > 0; --i) pushKey('Backspace');
    pushText(now.substring(same));
    typed = now;
    if (!composing && (now.length === 0 || now.length > 32 || now[0] !== TYPING_START))
      restartTyping();
  }
  typing.addEventListener('input', function () {
    if (editing) return;
    resumeAudio();
    typingChanged();
  });

  window.addEventListener('resize', layout);

  var editorOriginal = null; // the text the open editor started with
  function editorChanged() {
    return editing && editorOriginal !== null && editorText.value !== editorOriginal;
  }

  var voiceMissed = false;
  function noVoice() {
    if (voiceMissed) return;
    voiceMissed = true;
    say('Der Browser hat keine deutsche Stimme: die Sprachausgabe bleibt stumm.');
  }

  // Ctrl+P prints the screen as it is, the browser's way.
  function printScreen() {
    var area = document.getElementById('print-area');
    var image = document.createElement('img');
    image.src = canvas.toDataURL();
    image.alt = 'Bildschirm von LERNOX-PRO';
    image.style.width = '100%';
    area.textContent = '';
    area.appendChild(image);
    window.print();
  }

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

  // --- the bar ----------------------------------------------------------------------------

  // The bar under the screen: its buttons in order, each its label and its action (which may
  // return a promise). A button hands the keyboard back to the screen at once and again when its
  // action is done, so that typing goes on without another click. A new button is one more entry.
  var BAR_BUTTONS = [
    { id: 'load', label: 'Bibliothek hochladen …', action: lxFolder.chooseUploads },
    { id: 'files', label: 'Dateien …', action: lxFolder.openList },
    { id: 'save-folder', label: 'Ordner sichern', action: lxFolder.saveFolder },
    { id: 'restore-folder', label: 'Ordner wiederherstellen …', action: lxFolder.chooseRestore },
    { id: 'history', label: 'Lernverlauf', action: lxHistory.show },
    { id: 'history-download', label: 'Verlauf herunterladen', action: lxHistory.download },
    { id: 'sheet', label: 'Arbeitsblatt …', action: lxWorksheet.open },
  ];

  function setUpBar() {
    var bar = document.getElementById('bar');
    BAR_BUTTONS.forEach(function (entry) {
      var button = document.createElement('button');
      button.id = entry.id;
      button.type = 'button';
      button.textContent = entry.label;
      button.addEventListener('click', function () {
        Promise.resolve(entry.action()).then(giveKeyboardBack, giveKeyboardBack);
        giveKeyboardBack();
      });
      bar.insertBefore(button, note);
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
          document.getElementById('bar').hidden = true;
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
    lxFolder.mount();
  });

  // emscripten's loading steps, on the line until the first frame.
  Module['setStatus'] = function (text) {
    if (stats.frames === 0) say(text ? 'LERNOX-PRO wird geladen … ' + text : '');
  };

  Module['onRuntimeInitialized'] = function () {
    lxFolder.fill();
    FS.chdir(USER + '/BIB');
    lxFolder.watch();
    lxFolder.sync();
    setUpBar();
  };

  // Leaving the page while the folder is not yet written back, or the editor holds changes,
  // asks first.
  window.addEventListener('beforeunload', function (event) {
    if (document.body.getAttribute('data-ended') === '1') return;
    if (!lxFolder.state.pending && !editorChanged()) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // After the first frame: the service worker that keeps the site for offline visits, and the
  // browser asked to keep the folder.
  function afterFirstFrame() {
    say('');
    lxFolder.askPersistence();
    if ('serviceWorker' in navigator && location.protocol !== 'file:')
      navigator.serviceWorker.register('sw.js').catch(function () {});
  }

  Module.lxPage = {
    stats: stats,
    folder: lxFolder.state,
    open: function (arrowRows) {
      arrow = arrowRows.split('\n');
      layout();
      return true;
    },
    present: function (rgba, height) {
      endRun();
      // One picture kept and filled, so that a frame leaves no garbage of its size behind.
      if (!picture || picture.height !== height) picture = context.createImageData(SCREEN_WIDTH, height);
      picture.data.set(rgba);
      if (height !== pictureHeight) {
        pictureHeight = height;
        layout();
      }
      showPicture();
      if (stats.frames++ === 0) {
        stats.firstFrameMs = performance.now();
        setTimeout(afterFirstFrame, 0);
      }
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
    // Resolves on the next input, after timeoutMs (0: a turn of the browser; -1: input alone).
    sleep: function (timeoutMs) {
      endRun();
      return new Promise(function (settle) {
        function resolve() {
          runStartMs = performance.now();
          runTimed = false;
          settle();
        }
        if (timeoutMs === 0 || events.length > 0) {
          stats.turns++;
          turn.port1.onmessage = function () {
            resolve();
          };
          turn.port2.postMessage(0);
          return;
        }
        var timer = null;
        wake = function () {
          wake = null;
          if (timer !== null) clearTimeout(timer);
          resolve();
        };
        if (timeoutMs > 0) {
          timer = setTimeout(function () {
            timer = null;
            stats.timerWakeups++;
            wake();
          }, timeoutMs);
        }
      });
    },
    tone: tone,
    // The browser's own voice in German; a text that cuts off drops what is still spoken. A
    // browser without a German voice says so once.
    speak: function (text, cutsOff) {
      if (typeof speechSynthesis === 'undefined') return noVoice();
      if (cutsOff) speechSynthesis.cancel();
      if (text.trim() === '') return;
      var voices = speechSynthesis.getVoices();
      if (voices.length > 0 && !voices.some(function (voice) {
        return /^de\b/i.test(voice.lang);
      }))
        noVoice();
      var utterance = new SpeechSynthesisUtterance(text);
      utterance.lang = 'de-DE';
      utterance.onerror = function (event) {
        if (event.error !== 'interrupted' && event.error !== 'canceled') noVoice();
      };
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
    giveKeyboardBack: giveKeyboardBack,
    // The page's editor over the screen: the caret at the start; Escape cancels, asking first
    // when the text was changed.
    edit: function (name, text) {
      return new Promise(function (resolve) {
        editing = true;
        document.getElementById('editor-title').textContent = name;
        editorText.value = text;
        editorOriginal = text;
        editor.classList.add('open');
        editorText.focus();
        editorText.setSelectionRange(0, 0);
        editorText.scrollTop = 0;
        function finish(result) {
          editing = false;
          editorOriginal = null;
          editor.classList.remove('open');
          document.getElementById('editor-save').onclick = null;
          document.getElementById('editor-cancel').onclick = null;
          editor.onkeydown = null;
          giveKeyboardBack();
          resolve(result);
        }
        document.getElementById('editor-save').onclick = function () {
          finish(editorText.value);
        };
        document.getElementById('editor-cancel').onclick = function () {
          finish(null);
        };
        editor.onkeydown = function (event) {
          if (event.key !== 'Escape') return;
          event.preventDefault();
          if (editorText.value === text || window.confirm('Die Änderungen verwerfen?')) finish(null);
        };
      });
    },
    // What a screen reader reads of the program: the question, the right answer, the result.
    announce: function (text) {
      document.getElementById('spoken').textContent = text;
    },
    ended: function () {
      document.body.setAttribute('data-ended', '1');
      say('LERNOX-PRO ist beendet. Neu laden startet es wieder.');
    },
  };
})();
