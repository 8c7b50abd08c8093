// The browser host's page side for the built-in MSX machine, linked into
// duvo.js as an emscripten JS library beside duvo_host.js: the machine's
// module, duvo_msx.js (the engine and C-BIOS's ROMs), loaded beside the page
// when Play first needs it, and the calls that reach it; and the machine's
// sound, a stream of buffers scheduled ahead on the page's audio, each one
// where the last ends. Module.duvoMachineSound counts what the stream did,
// for the page's tests and benchmarks.
mergeInto(LibraryManager.library, {
  $duvoMachine: {
    module: null,
    taken: 0,
    // A script beside the page: a page opened from a file loads scripts,
    // where it could fetch nothing.
    loadScript: function (name) {
      return new Promise(function (resolve, reject) {
        const script = document.createElement("script");
        script.src = name;
        script.onload = resolve;
        script.onerror = function () {
          reject(new Error("could not load " + name));
        };
        document.head.append(script);
      });
    },
    // Bytes of the program's memory in the module's, which keeps them
    // until freed.
    copyIn: function (pointer, size) {
      const module = duvoMachine.module;
      const into = module._malloc(Math.max(size, 1));
      module.HEAPU8.set(HEAPU8.subarray(pointer, pointer + size), into);
      return into;
    },
  },

  PageLoadMachine__deps: ["$duvoMachine", "$FS"],
  PageLoadMachine: function (cbios_folder, problem, capacity) {
    return Asyncify.handleAsync(async function () {
      try {
        if (!duvoMachine.module) {
          if (typeof DuvoMachine == "undefined") await duvoMachine.loadScript("duvo_msx.js");
          duvoMachine.module = await DuvoMachine();
        }
        const module = duvoMachine.module;
        const folder = UTF8ToString(cbios_folder);
        FS.mkdirTree(folder);
        const files = [
          ["cbios_main_msx1.rom", module._duvo_cbios_main(), module._duvo_cbios_main_size()],
          ["cbios_logo_msx1.rom", module._duvo_cbios_logo(), module._duvo_cbios_logo_size()],
        ];
        for (const file of files) {
          FS.writeFile(folder + "/" + file[0], module.HEAPU8.slice(file[1], file[1] + file[2]));
        }
        return 1;
      } catch (error) {
        stringToUTF8("The MSX machine could not be loaded: " + error.message, problem, capacity);
        return 0;
      }
    });
  },

  PageMachineNew__deps: ["$duvoMachine"],
  PageMachineNew: function (main_rom, main_size, logo_rom, logo_size, cartridge, cartridge_size,
                            refusal, capacity, kind) {
    const module = duvoMachine.module;
    const copies = [
      duvoMachine.copyIn(main_rom, main_size),
      duvoMachine.copyIn(logo_rom, logo_size),
      duvoMachine.copyIn(cartridge, cartridge_size),
    ];
    const machine = module._duvo_machine_new(copies[0], main_size, copies[1], logo_size, copies[2],
                                             cartridge_size);
    for (const copy of copies) module._free(copy);
    if (machine == 0) {
      stringToUTF8(module.UTF8ToString(module._duvo_machine_refusal()), refusal, capacity);
      HEAP32[kind >> 2] = module._duvo_machine_refusal_kind();
    }
    return machine;
  },

  PageMachineDelete__deps: ["$duvoMachine"],
  PageMachineDelete: function (machine) {
    duvoMachine.module._duvo_machine_delete(machine);
  },

  PageMachineRunUntil__deps: ["$duvoMachine"],
  PageMachineRunUntil: function (machine, cycle) {
    duvoMachine.module._duvo_machine_run_until(machine, cycle);
  },

  PageMachineCycle__deps: ["$duvoMachine"],
  PageMachineCycle: function (machine) {
    return duvoMachine.module._duvo_machine_cycle(machine);
  },

  PageMachineFrames__deps: ["$duvoMachine"],
  PageMachineFrames: function (machine) {
    return duvoMachine.module._duvo_machine_frames(machine);
  },

  PageMachinePicture__deps: ["$duvoMachine"],
  PageMachinePicture: function (machine, into) {
    const module = duvoMachine.module;
    const picture = module._duvo_machine_picture(machine);
    HEAPU8.set(module.HEAPU8.subarray(picture, picture + 320 * 240), into);
  },

  PageMachineTakeSamples__deps: ["$duvoMachine"],
  PageMachineTakeSamples: function (machine) {
    duvoMachine.taken = duvoMachine.module._duvo_machine_take_samples(machine);
    return duvoMachine.taken;
  },

  PageMachineCopySamples__deps: ["$duvoMachine"],
  PageMachineCopySamples: function (machine, into) {
    const module = duvoMachine.module;
    const samples = module._duvo_machine_samples(machine) >> 2;
    HEAPF32.set(module.HEAPF32.subarray(samples, samples + duvoMachine.taken), into >> 2);
  },

  PageMachinePress__deps: ["$duvoMachine"],
  PageMachinePress: function (machine, key) {
    duvoMachine.module._duvo_machine_press(machine, key);
  },

  PageMachineRelease__deps: ["$duvoMachine"],
  PageMachineRelease: function (machine, key) {
    duvoMachine.module._duvo_machine_release(machine, key);
  },

  // The stream: each stretch starts where the last one ends, on the audio's
  // own clock, kLeadSeconds after its time on the host clock; only a
  // stretch that does not follow the last (the machine's time slipped, or
  // the two clocks drifted apart by more than kDriftSeconds) is placed anew.
  // A stretch that comes after the audio has played all before it leaves a
  // gap, which is counted.
  $duvoSound__deps: ["$duvoClock"],
  $duvoSound: {
    kRate: 44100,
    kLeadSeconds: 0.1,
    kDriftSeconds: 0.05,
    kGain: 4,  // a sample of 1 against a tone's square wave, as the window plays them
    next: 0,  // audio time at which the last stretch ends
    nextHost: null,  // host time at which it ends
    gain: null,
    rest: 0,
  },

  PageSound__deps: ["$duvoSound", "$duvoClock"],
  PageSound: function (start_seconds, samples, count) {
    const page = Module.duvoPage;
    const audio = page.audio;
    const counts = Module.duvoMachineSound || (Module.duvoMachineSound = {
      stretches: 0, samples: 0, placed: 0, gaps: 0, gapSeconds: 0,
    });
    if (!audio || count <= 0) return;
    if (!duvoSound.gain) {
      duvoSound.gain = audio.createGain();
      duvoSound.gain.gain.value = duvoSound.kGain;
      duvoSound.gain.connect(page.volume);
    }
    const length = count / duvoSound.kRate;
    const wanted = start_seconds + audio.currentTime - duvoClock.now() + duvoSound.kLeadSeconds;
    const follows = duvoSound.nextHost !== null &&
      Math.abs(start_seconds - duvoSound.nextHost) < 2 / duvoSound.kRate &&
      Math.abs(duvoSound.next - wanted) < duvoSound.kDriftSeconds;
    let when = duvoSound.next;
    if (!follows) {
      when = Math.round(wanted * audio.sampleRate) / audio.sampleRate;
      counts.placed += 1;
    } else if (when < audio.currentTime) {
      counts.gaps += 1;
      counts.gapSeconds += audio.currentTime - when;
      when = Math.round((audio.currentTime + duvoSound.kLeadSeconds) * audio.sampleRate) /
        audio.sampleRate;
    }
    const buffer = audio.createBuffer(1, count, duvoSound.kRate);
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
    const source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(duvoSound.gain);
    source.start(when);
    source.onended = function () {
      source.disconnect();
    };
    duvoSound.next = when + length;
    duvoSound.nextHost = start_seconds + length;
    counts.stretches += 1;
    counts.samples += count;
    // The audio device rests again once neither the stream nor a tone sounds.
    page.streamUntil = duvoSound.next;
    if (audio.state == "suspended") audio.resume();
    clearTimeout(duvoSound.rest);
    duvoSound.rest = setTimeout(page.rest, (duvoSound.next - audio.currentTime) * 1000 + 500);
  },
});
