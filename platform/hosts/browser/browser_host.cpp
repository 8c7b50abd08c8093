// The browser host: Duvo in a web page. Frames go into the page's canvas,
// keys come from its keydown and keyup events, every wait hands control back
// to the browser (Asyncify) until a key or a timer wakes it, and the speaker
// is a square wave through Web Audio, through the model of its cone (whose
// sections this side makes) or bare; the built-in machine's sound is a
// stream beside it (web/duvo_machine_page.js, which also loads the machine).
// The page (duvo.html) holds the elements named in web/duvo_host.js, the page
// side of this host; its other scripts keep the visitor's files
// (duvo_files.js) and add the controls.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <bitset>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/hosts/browser/browser_page.h"
#include "platform/hosts/hosts.h"
#include "platform/hosts/shared/speaker_model.h"
#include "platform/internal/fonts.h"
#include "platform/internal/screen.h"

// The page side, in web/duvo_host.js. PageStartFiles and PageAwait return
// only once the browser has run meanwhile (Asyncify).
extern "C" {
// typed_characters: every character a key can type, for the page's checks.
void PageOpen(const char* typed_characters);
// Whether the page's address asks to skip the boot's timed waits.
int PageStartsFast();
// Seconds on the page's clock, which PageSkipClock moves on at once.
double PageNow();
void PageSkipClock(double seconds);
// The audio's sample rate once sound has started; 0 when it had or cannot.
int PageEnableSound();
// The speaker model's sections at that rate: three times b0 b1 b2 a1 a2,
// then the case ring's level.
void PageSpeakerSections(const double* values);
void PageStartFiles(const char* folder);
void PageDrawFrame(const unsigned char* rgba, int width, int height);
void PageSetText(const char* text);
// Returns at the next key press (PageWake) or after timeout_ms; a negative
// timeout waits for a key only.
void PageAwait(double timeout_ms);
void PageWake();
// tones: start, end (host seconds) and frequency for each tone.
void PagePlay(const double* tones, int count);
void PageLocalTime(int* fields);  // year, month, day, hour, minute, second, hundredths
void PageAppendPaper(const char* line);
void PageShowEnd(const char* error_text);
// The built-in machine's samples from start_seconds (host clock), in
// web/duvo_machine_page.js.
void PageSound(double start_seconds, const float* samples, int count);
}

namespace duvo {
namespace {

// A wait whose deadline has passed returns at once; a loop of such waits
// still lets the browser have the page this often.
constexpr double kLongestBusySeconds = 0.1;

// Started fast, the clock jumps over each timed wait, as the headless host's
// does, until the first key or the first picture in a graphics mode (the
// splash picture): only the boot's waits pass at once.
constexpr int kTextMode = 0;

class BrowserHost final : public Host {
 public:
  BrowserHost() : fast_(PageStartsFast() != 0) {
    PageOpen(TypedCharacters().c_str());
    PageStartFiles(DUVO_WEB_FOLDER);
    emscripten_set_keydown_callback("#screen", this, EM_TRUE, &BrowserHost::OnKeyDown);
    emscripten_set_keyup_callback("#screen", this, EM_TRUE, &BrowserHost::OnKeyUp);
    emscripten_set_blur_callback("#screen", this, EM_TRUE, &BrowserHost::OnBlur);
    last_yield_seconds_ = now();
  }

  void present(const Screen& screen) override {
    if (screen.mode != kTextMode) fast_ = false;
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
      if (fast_ && deadline_seconds > now_seconds && !std::isinf(deadline_seconds)) {
        PageSkipClock(deadline_seconds - now_seconds);
        PageAwait(0);
        last_yield_seconds_ = now();
      } else if (deadline_seconds > now_seconds) {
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

  double now() override { return PageNow(); }

  void speaker(const std::vector<Tone>& timeline) override {
    std::vector<double> tones;
    tones.reserve(timeline.size() * 3);
    for (const Tone& tone : timeline) {
      tones.insert(tones.end(),
                   {tone.start_seconds, tone.end_seconds, static_cast<double>(tone.frequency_hz)});
    }
    PagePlay(tones.data(), static_cast<int>(timeline.size()));
  }

  void sound(double start_seconds, std::span<const float> samples) override {
    PageSound(start_seconds, samples.data(), static_cast<int>(samples.size()));
  }

  LocalTime wallClock() override {
    int fields[7];
    PageLocalTime(fields);
    return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]};
  }

  // A page cannot start a program: the launcher answers as for a missing one.
  std::optional<ProgramResult> runProgram(const std::vector<std::string>&) override {
    return std::nullopt;
  }

  void printLine(const std::string& line) override { PageAppendPaper(Cp437ToUtf8(line).c_str()); }

  // The last screen presented stays on view, with a line under it.
  int finish(int exit_status, const std::string& error_text) override {
    emscripten_set_keydown_callback("#screen", nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback("#screen", nullptr, EM_TRUE, nullptr);
    emscripten_set_blur_callback("#screen", nullptr, EM_TRUE, nullptr);
    PageShowEnd(error_text.c_str());
    return exit_status;
  }

 private:
  // A key's place goes down first, for what reads keys as held; its
  // keystroke, with the same place, follows.
  static EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* user_data) {
    auto* host = static_cast<BrowserHost*>(user_data);
    host->fast_ = false;
    if (const int rate = PageEnableSound(); rate > 0) SendSpeakerSections(rate);
    std::optional<InputEvent> input =
        KeystrokeFromPage({event->key, event->code, event->shiftKey != 0, event->ctrlKey != 0,
                           event->altKey != 0, event->metaKey != 0});
    const std::uint8_t place = PlaceOfPageKey(event->code);
    if (place != 0) {
      host->held_.set(place);
      host->events_.push_back({InputEvent::Kind::Press, 0, place});
      if (input && input->kind == InputEvent::Kind::Key && input->scan_code != 0) {
        input->scan_code = place;
      }
    }
    if (input) host->events_.push_back(*input);
    if (input || place != 0) PageWake();
    // Without a keystroke the browser keeps its own use of the key; with
    // one, it loses it: F1, Tab, Backspace, the arrows...
    return input ? EM_TRUE : EM_FALSE;
  }

  static EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* event, void* user_data) {
    auto* host = static_cast<BrowserHost*>(user_data);
    const std::uint8_t place = PlaceOfPageKey(event->code);
    if (place == 0 || !host->held_.test(place)) return EM_FALSE;
    host->held_.reset(place);
    host->events_.push_back({InputEvent::Kind::Release, 0, place});
    PageWake();
    return EM_FALSE;
  }

  // Keys held as the screen loses the keyboard never see their keyup here:
  // they come up now.
  static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* user_data) {
    auto* host = static_cast<BrowserHost*>(user_data);
    for (std::size_t place = 0; place < host->held_.size(); ++place) {
      if (!host->held_.test(place)) continue;
      host->events_.push_back({InputEvent::Kind::Release, 0, static_cast<std::uint8_t>(place)});
    }
    if (host->held_.any()) PageWake();
    host->held_.reset();
    return EM_FALSE;
  }

  static void SendSpeakerSections(int sample_rate) {
    const SpeakerSections sections = SpeakerSectionsAt(sample_rate);
    std::vector<double> values;
    for (const Biquad& section : {sections.high_pass, sections.low_pass, sections.case_ring}) {
      values.insert(values.end(), {section.b0, section.b1, section.b2, section.a1, section.a2});
    }
    values.push_back(sections.case_ring_level);
    PageSpeakerSections(values.data());
  }

  std::deque<InputEvent> events_;
  std::bitset<256> held_;  // places down, by their keydown
  std::vector<std::uint8_t> rgba_;
  std::string shown_text_;
  double last_yield_seconds_ = 0;
  bool fast_;
};

}  // namespace

std::unique_ptr<Host> MakeBrowserHost() {
  return std::make_unique<BrowserHost>();
}

}  // namespace duvo
