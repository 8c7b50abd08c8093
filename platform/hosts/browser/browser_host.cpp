// The browser host: Duvo in a web page. Frames go into the page's canvas,
// keys come from its keydown events, every wait hands control back to the
// browser (Asyncify) until a key or a timer wakes it, and the speaker is a
// square wave through Web Audio. The page (duvo.html) holds the elements
// named here: screen, screen-text, status, ending, printer and paper; its
// scripts keep the visitor's files (duvo_files.js) and add the controls.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/hosts/browser/browser_page.h"
#include "platform/hosts/hosts.h"
#include "platform/internal/fonts.h"
#include "platform/internal/screen.h"

// The page side. State lives in Module.duvoPage, made by PageOpen.

EM_JS(void, PageOpen, (), {
  const page = {
    canvas : document.getElementById("screen"),
    text : document.getElementById("screen-text"),
    status : document.getElementById("status"),
    wake : null,
    timer : 0,
    audio : null,
    volume : null,
    timeline : [],
    playing : [],
    quietTimer : 0,
  };
  Module.duvoPage = page;
  page.status.textContent = "Sound starts with your first key press.";
  page.canvas.focus();

  // Plays what the timeline holds from now on, keeping the oscillators of
  // tones that are already under way, and lets the audio device rest once
  // the last tone is over.
  page.schedule = function() {
    const audio = page.audio;
    if (!audio) return;
    const offset = audio.currentTime - performance.now() / 1000;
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
        node.connect(page.volume);
        node.start(Math.max(tone.start + offset, audio.currentTime));
        node.stop(end);
        node.onended = function() {
          node.disconnect();
        };
        sounding = {key : key, node : node};
      }
      playing.push(sounding);
      last = Math.max(last, end);
    }
    for (const tone of kept.values()) tone.node.stop();
    page.playing = playing;
    clearTimeout(page.quietTimer);
    if (playing.length == 0) {
      audio.suspend();
      return;
    }
    audio.resume();
    page.quietTimer = setTimeout(
        function() { audio.suspend(); }, (last - audio.currentTime) * 1000 + 500);
  };
});

// Browsers let a page sound only after a user gesture: the first key press.
EM_JS(void, PageEnableSound, (), {
  const page = Module.duvoPage;
  if (page.audio) return;
  const AudioContextType = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextType) {
    page.status.textContent = "This browser plays no sound.";
    return;
  }
  page.audio = new AudioContextType();
  page.volume = page.audio.createGain();
  page.loudness = 0.08;
  page.volume.gain.value = Module.duvoMuted ? 0 : page.loudness;
  page.volume.connect(page.audio.destination);
  page.status.textContent = "Sound is on.";
  page.schedule();
});

// The visitor's files kept by the page (duvo_files.js) go into the folder
// before the program looks at it.
EM_ASYNC_JS(void, PageStartFiles, (const char* folder), {
  if (Module.duvoStartFiles) await Module.duvoStartFiles(FS, UTF8ToString(folder));
});

EM_JS(void, PageDrawFrame, (const unsigned char* rgba, int width, int height), {
  const canvas = Module.duvoPage.canvas;
  if (canvas.width != width) canvas.width = width;
  if (canvas.height != height) canvas.height = height;
  const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  canvas.getContext("2d").putImageData(new ImageData(pixels, width, height), 0, 0);
});

EM_JS(void, PageSetText, (const char* text),
      { Module.duvoPage.text.textContent = UTF8ToString(text); });

// Resolves at the next key press (PageWake) or after timeout_ms; a negative
// timeout waits for a key only. No timer runs meanwhile. Timers count whole
// milliseconds and drop the fraction: rounded up, a timer never ends short
// of its deadline, which would cost a second wake to reach it.
EM_ASYNC_JS(void, PageAwait, (double timeout_ms), {
  const page = Module.duvoPage;
  await new Promise(function(resolve) {
    page.wake = resolve;
    if (timeout_ms >= 0) page.timer = setTimeout(resolve, Math.ceil(timeout_ms));
  });
  clearTimeout(page.timer);
  page.wake = null;
});

EM_JS(void, PageWake, (), {
  const page = Module.duvoPage;
  if (page.wake) page.wake();
});

// tones: start, end (host seconds) and frequency for each tone.
EM_JS(void, PagePlay, (const double* tones, int count), {
  const page = Module.duvoPage;
  page.timeline = [];
  for (let i = 0; i < count; ++i) {
    const at = (tones >> 3) + i * 3;
    page.timeline.push({start : HEAPF64[at], end : HEAPF64[at + 1], hz : HEAPF64[at + 2]});
  }
  page.schedule();
});

EM_JS(void, PageLocalTime, (int* fields), {
  const now = new Date();
  const values = [
    now.getFullYear(), now.getMonth() + 1, now.getDate(), now.getHours(), now.getMinutes(),
    now.getSeconds(), Math.floor(now.getMilliseconds() / 10)
  ];
  for (let i = 0; i < values.length; ++i) HEAP32[(fields >> 2) + i] = values[i];
});

EM_JS(void, PageAppendPaper, (const char* line), {
  const printer = document.getElementById("printer");
  const paper = document.getElementById("paper");
  printer.hidden = false;
  paper.textContent += UTF8ToString(line) + "\n";
  paper.scrollTop = paper.scrollHeight;
});

EM_JS(void, PageShowEnd, (const char* error_text), {
  const page = Module.duvoPage;
  clearTimeout(page.quietTimer);
  if (page.audio) page.audio.close();
  page.audio = null;
  const ending = document.getElementById("ending");
  const message = UTF8ToString(error_text);
  ending.textContent =
      (message ? message + " " : "") + "Duvo has ended. Reload the page to start it again.";
  ending.hidden = false;
  page.status.textContent = "";
});

namespace duvo {
namespace {

// A wait whose deadline has passed returns at once; a loop of such waits
// still lets the browser have the page this often.
constexpr double kLongestBusySeconds = 0.1;

class BrowserHost final : public Host {
 public:
  BrowserHost() {
    PageOpen();
    PageStartFiles(DUVO_WEB_FOLDER);
    emscripten_set_keydown_callback("#screen", this, EM_TRUE, &BrowserHost::OnKeyDown);
    last_yield_seconds_ = now();
  }

  void present(const Screen& screen) override {
    FrameToRgba(screen, rgba_);
    PageDrawFrame(rgba_.data(), screen.width, screen.height);
    std::string text = ScreenText(screen);
    if (text != shown_text_) {
      PageSetText(text.c_str());
      shown_text_ = std::move(text);
    }
  }

  std::optional<InputEvent> waitForInput(double deadline_seconds) override {
    if (events_.empty()) {
      const double now_seconds = now();
      if (deadline_seconds > now_seconds) {
        PageAwait(std::isinf(deadline_seconds) ? -1.0 : (deadline_seconds - now_seconds) * 1000);
        last_yield_seconds_ = now();
      } else if (now_seconds - last_yield_seconds_ > kLongestBusySeconds) {
        PageAwait(0);
        last_yield_seconds_ = now();
      }
    }
    if (events_.empty()) return std::nullopt;
    InputEvent event = events_.front();
    events_.pop_front();
    return event;
  }

  double now() override { return emscripten_get_now() / 1000.0; }

  void speaker(const std::vector<Tone>& timeline) override {
    std::vector<double> tones;
    tones.reserve(timeline.size() * 3);
    for (const Tone& tone : timeline) {
      tones.insert(tones.end(),
                   {tone.start_seconds, tone.end_seconds, static_cast<double>(tone.frequency_hz)});
    }
    PagePlay(tones.data(), static_cast<int>(timeline.size()));
  }

  LocalTime wallClock() override {
    int fields[7];
    PageLocalTime(fields);
    return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]};
  }

  // A page cannot start a program: the launcher answers as for a missing one.
  std::optional<int> runProgram(const std::vector<std::string>&) override { return std::nullopt; }

  void printLine(const std::string& line) override { PageAppendPaper(Cp437ToUtf8(line).c_str()); }

  // The last screen presented stays on view, with a line under it.
  int finish(int exit_status, const std::string& error_text) override {
    emscripten_set_keydown_callback("#screen", nullptr, EM_TRUE, nullptr);
    PageShowEnd(error_text.c_str());
    return exit_status;
  }

 private:
  static EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* user_data) {
    auto* host = static_cast<BrowserHost*>(user_data);
    PageEnableSound();
    std::optional<InputEvent> input =
        KeystrokeFromPage({event->key, event->code, event->shiftKey != 0, event->ctrlKey != 0,
                           event->altKey != 0, event->metaKey != 0});
    if (!input) return EM_FALSE;  // the browser keeps its own use of the key
    host->events_.push_back(*input);
    PageWake();
    return EM_TRUE;  // and here it loses it: F1, Tab, Backspace, the arrows...
  }

  std::deque<InputEvent> events_;
  std::vector<std::uint8_t> rgba_;
  std::string shown_text_;
  double last_yield_seconds_ = 0;
};

}  // namespace

std::unique_ptr<Host> MakeBrowserHost() {
  return std::make_unique<BrowserHost>();
}

}  // namespace duvo
