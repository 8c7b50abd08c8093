// The browser host's page side, linked into duvo.js as an emscripten JS
// library: the canvas (sharp, or in the VGA look that duvo_look.js draws),
// the text copy of the screen, the waits that hand the page back to the
// browser, the speaker through Web Audio (its square wave through the model
// of the cone and case, or bare), the paper roll and the ending line. Its
// state lives in Module.duvoPage, made by PageOpen. The page (duvo.html)
// holds the elements named here; duvo_switches.js sets Module.duvoLook and
// Module.duvoSpeaker and calls setLook and setSpeaker.
mergeInto(LibraryManager.library, {
  // The page's clock: performance.now() and the waits skipped by a fast start.
  $duvoClock: {
    skipped: 0,
    now: function () {
      return performance.now() / 1000 + duvoClock.skipped;
    },
  },

  PageOpen__deps: ["$duvoClock"],
  PageOpen: function (typed_characters) {
    const page = {
      canvas: document.getElementById("screen"),
      text: document.getElementById("screen-text"),
      status: document.getElementById("status"),
      wake: null,
      timer: 0,
      audio: null,
      volume: null,
      timeline: [],
      playing: [],
      quietTimer: 0,
      frame: null,
      look: Module.duvoLook === "vga" ? "vga" : "sharp",
      speakerSound: Module.duvoSpeaker === "square" ? "square" : "model",
      speakerSections: null,
      input: null,
      cone: null,
    };
    Module.duvoPage = page;
    // The screen is opaque, and drawn as soon as a frame is put rather than
    // in step with the rest of the page: about half the browser's work for
    // each frame of the built-in machine's 50 a second.
    page.canvas.getContext("2d", { alpha: false, desynchronized: true });

    // The last frame in the look: sharp, the mode's own pixels that the
    // page's style scales square; VGA, the canvas's own device pixels.
    page.show = function () {
      const frame = page.frame;
      if (!frame) return;
      const canvas = page.canvas;
      if (page.look === "vga" && window.DuvoLook) {
        const ratio = window.devicePixelRatio || 1;
        const width = page.deviceWidth || Math.round(canvas.clientWidth * ratio);
        const height = page.deviceHeight || Math.round(canvas.clientHeight * ratio);
        if (width > 0 && height > 0) {
          if (canvas.width != width) canvas.width = width;
          if (canvas.height != height) canvas.height = height;
          if (window.DuvoLook.draw(canvas, frame)) return;
        }
      }
      if (canvas.width != frame.width) canvas.width = frame.width;
      if (canvas.height != frame.height) canvas.height = frame.height;
      canvas.getContext("2d").putImageData(frame.image, 0, 0);
    };
    page.setLook = function (look) {
      page.look = look === "vga" ? "vga" : "sharp";
      page.show();
    };
    // A new size of the screen on the page, in device pixels, is drawn again.
    if (window.ResizeObserver) {
      new ResizeObserver(function (entries) {
        const box = entries[0].devicePixelContentBoxSize && entries[0].devicePixelContentBoxSize[0];
        page.deviceWidth = box ? box.inlineSize : 0;
        page.deviceHeight = box ? box.blockSize : 0;
        if (page.look === "vga") page.show();
      }).observe(page.canvas);
    }

    // The oscillators sound into page.input: through the cone (the model's
    // sections, made from what the program sends) or straight to the volume.
    page.setSpeaker = function (sound) {
      page.speakerSound = sound === "square" ? "square" : "model";
      if (!page.input) return;
      page.input.disconnect();
      page.input.connect(page.speakerSound === "model" && page.cone ? page.cone.highPass : page.volume);
    };
    page.typedCharacters = UTF8ToString(typed_characters);
    // The line under the screen says what the speaker does, Mute included.
    page.showSound = function () {
      if (page.ended) return;
      page.status.textContent = page.noSound
        ? "This browser plays no sound."
        : Module.duvoMuted
          ? "Sound is off (muted)."
          : page.audio
            ? "Sound is on."
            : "Sound starts with your first key press.";
    };
    page.showSound();
    page.canvas.focus();

    // Plays what the timeline holds from now on, keeping the oscillators of
    // tones that are already under way, and lets the audio device rest once
    // the last tone is over.
    page.schedule = function () {
      const audio = page.audio;
      if (!audio) return;
      const offset = audio.currentTime - duvoClock.now();
      const kept = new Map();
      for (const tone of page.playing) kept.set(tone.key, tone);
      const playing = [];
      let last = 0;
      for (const tone of page.timeline) {
        // Silence, and the tones above hearing that stand for it, play nothing.
        if (tone.hz <= 0 || tone.hz > 20000) continue;
        const end = tone.end + offset;
        if (end <= audio.currentTime) continue;
        const key = tone.start + ":" + tone.end + ":" + tone.hz;
        let sounding = kept.get(key);
        if (sounding) {
          kept.delete(key);
        } else {
          const node = audio.createOscillator();
          node.type = "square";
          node.frequency.value = tone.hz;
          node.connect(page.input);
          node.start(Math.max(tone.start + offset, audio.currentTime));
          node.stop(end);
          node.onended = function () {
            node.disconnect();
          };
          sounding = { key: key, node: node };
        }
        playing.push(sounding);
        last = Math.max(last, end);
      }
      for (const tone of kept.values()) tone.node.stop();
      page.playing = playing;
      page.tonesUntil = last;
      clearTimeout(page.quietTimer);
      if (playing.length == 0) {
        page.rest();
        return;
      }
      audio.resume();
      page.quietTimer = setTimeout(page.rest, (last - audio.currentTime) * 1000 + 500);
    };

    // The audio device rests while nothing sounds: no tone, and none of the
    // built-in machine's stream (duvo_machine_page.js).
    page.rest = function () {
      const audio = page.audio;
      if (!audio) return;
      const until = Math.max(page.tonesUntil || 0, page.streamUntil || 0);
      if (until > audio.currentTime) return;
      audio.suspend();
    };
    if (Module.duvoPageOpened) Module.duvoPageOpened(page);
  },

  PageStartsFast: function () {
    return Module.duvoFast ? 1 : 0;
  },

  PageNow__deps: ["$duvoClock"],
  PageNow: function () {
    return duvoClock.now();
  },

  PageSkipClock__deps: ["$duvoClock"],
  PageSkipClock: function (seconds) {
    duvoClock.skipped += seconds;
  },

  // Browsers let a page sound only after a user gesture: the first key press.
  // Returns the audio's sample rate, for the speaker model's sections; 0
  // when there is no sound (or it had started before).
  PageEnableSound: function () {
    const page = Module.duvoPage;
    if (page.audio) return 0;
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) {
      page.noSound = true;
      page.showSound();
      return 0;
    }
    // At the rate of the built-in machine's samples, which then play as they are.
    try {
      page.audio = new AudioContextType({ sampleRate: 44100 });
    } catch (error) {
      page.audio = new AudioContextType();
    }
    page.volume = page.audio.createGain();
    page.loudness = 0.08;
    page.volume.gain.value = Module.duvoMuted ? 0 : page.loudness;
    page.volume.connect(page.audio.destination);
    page.input = page.audio.createGain();
    page.setSpeaker(page.speakerSound);
    page.showSound();
    page.schedule();
    return page.audio.sampleRate;
  },

  // The cone's high-pass and low-pass and the case's ring, each b0 b1 b2 a1
  // a2, then the ring's level: the model at the audio's sample rate.
  PageSpeakerSections: function (values) {
    const page = Module.duvoPage;
    if (!page.audio) return;
    const at = values >> 3;
    const section = function (first) {
      return page.audio.createIIRFilter(
        [HEAPF64[at + first], HEAPF64[at + first + 1], HEAPF64[at + first + 2]],
        [1, HEAPF64[at + first + 3], HEAPF64[at + first + 4]]);
    };
    const cone = {
      highPass: section(0),
      lowPass: section(5),
      ring: section(10),
      ringLevel: page.audio.createGain(),
    };
    cone.ringLevel.gain.value = HEAPF64[at + 15];
    cone.highPass.connect(cone.lowPass);
    cone.lowPass.connect(page.volume);
    cone.lowPass.connect(cone.ring);
    cone.ring.connect(cone.ringLevel);
    cone.ringLevel.connect(page.volume);
    page.cone = cone;
    page.setSpeaker(page.speakerSound);
  },

  // The visitor's files kept by the page (duvo_files.js) go into the folder
  // before the program looks at it.
  PageStartFiles__deps: ["$FS"],
  PageStartFiles: function (folder) {
    return Asyncify.handleAsync(async function () {
      if (Module.duvoStartFiles) await Module.duvoStartFiles(FS, UTF8ToString(folder));
    });
  },

  // The frame is kept (a copy: the program's memory moves on), to be drawn
  // again when the look or the screen's size changes.
  PageDrawFrame: function (rgba, width, height) {
    // One picture of each size, its pixels replaced frame by frame: the
    // built-in machine puts 50 a second.
    const page = Module.duvoPage;
    let frame = page.frame;
    if (!frame || frame.width != width || frame.height != height) {
      frame = { image: new ImageData(width, height), width: width, height: height };
      frame.rgba = frame.image.data;
      page.frame = frame;
    }
    frame.rgba.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
    page.show();
  },

  PageSetText: function (text) {
    Module.duvoPage.text.textContent = UTF8ToString(text);
  },

  // Resolves at the next key press (PageWake) or after timeout_ms; a negative
  // timeout waits for a key only. No timer runs meanwhile. Timers count whole
  // milliseconds and drop the fraction: rounded up, a timer never ends short
  // of its deadline, which would cost a second wake to reach it.
  PageAwait: function (timeout_ms) {
    return Asyncify.handleAsync(async function () {
      const page = Module.duvoPage;
      await new Promise(function (resolve) {
        page.wake = resolve;
        if (timeout_ms >= 0) page.timer = setTimeout(resolve, Math.ceil(timeout_ms));
      });
      clearTimeout(page.timer);
      page.wake = null;
    });
  },

  PageWake: function () {
    const page = Module.duvoPage;
    if (page.wake) page.wake();
  },

  // tones: start, end (host seconds) and frequency for each tone.
  PagePlay: function (tones, count) {
    const page = Module.duvoPage;
    page.timeline = [];
    for (let i = 0; i < count; ++i) {
      const at = (tones >> 3) + i * 3;
      page.timeline.push({ start: HEAPF64[at], end: HEAPF64[at + 1], hz: HEAPF64[at + 2] });
    }
    page.schedule();
  },

  PageLocalTime: function (fields) {
    const now = new Date();
    const values = [
      now.getFullYear(), now.getMonth() + 1, now.getDate(), now.getHours(), now.getMinutes(),
      now.getSeconds(), Math.floor(now.getMilliseconds() / 10),
    ];
    for (let i = 0; i < values.length; ++i) HEAP32[(fields >> 2) + i] = values[i];
  },

  PageAppendPaper: function (line) {
    const printer = document.getElementById("printer");
    const paper = document.getElementById("paper");
    printer.hidden = false;
    paper.textContent += UTF8ToString(line) + "\n";
    paper.scrollTop = paper.scrollHeight;
  },

  PageShowEnd: function (error_text) {
    const page = Module.duvoPage;
    clearTimeout(page.quietTimer);
    if (page.audio) page.audio.close();
    page.audio = null;
    const ending = document.getElementById("ending");
    const message = UTF8ToString(error_text);
    ending.textContent =
      (message ? message + " " : "") + "Duvo has ended. Reload the page to start it again.";
    ending.hidden = false;
    page.ended = true;
    page.status.textContent = "";
    if (Module.duvoEnded) Module.duvoEnded(message, ending);
  },
});
