#include "platform/hosts/terminal/key_hold.h"

#include <algorithm>

#include "platform/internal/keyboard.h"

namespace duvo {
namespace {

InputEvent Press(std::uint8_t scan_code) {
  return {InputEvent::Kind::Press, 0, scan_code};
}

InputEvent Release(std::uint8_t scan_code) {
  return {InputEvent::Kind::Release, 0, scan_code};
}

}  // namespace

void KeyHold::hold(std::uint8_t scan_code, double seconds, std::vector<InputEvent>& events) {
  Place& place = places_[scan_code];
  if (!place.held) {
    place.held = true;
    place.pressed_at = seconds;
    place.up_at = 0;
    events.push_back(Press(scan_code));
  }
  place.last_press_at = seconds;
  place.up_at = std::max(place.up_at, seconds + kKeyHoldSeconds);
}

void KeyHold::press(const TerminalKey& key, double seconds, std::vector<InputEvent>& events) {
  if (key.shift) hold(kScanShift, seconds, events);
  if (key.ctrl) hold(kScanCtrl, seconds, events);
  if (key.alt) hold(kScanAlt, seconds, events);
  const std::uint8_t scan_code = key.key.scan_code;
  if (scan_code == 0) {
    events.push_back(key.key);
    return;
  }
  Place& place = places_[scan_code];
  // A tap while a second one waits to go down is that one.
  if (place.again) return;
  if (place.held && seconds - place.last_press_at > kLongestRepeatSeconds) {
    // Up for a while, however soon after its press, then down again.
    place.up_at = std::max(seconds, place.pressed_at + kTapSeconds);
    place.again = true;
    place.again_at = place.up_at + kTapSeconds;
    place.keystroke = key.key;
    return;
  }
  hold(scan_code, seconds, events);
  events.push_back(key.key);
}

double KeyHold::nextChange() const {
  double next = kForever;
  for (const Place& place : places_) {
    if (place.held) next = std::min(next, place.up_at);
    if (place.again) next = std::min(next, place.again_at);
  }
  return next;
}

void KeyHold::due(double seconds, std::vector<InputEvent>& events) {
  // In time order, so that a second tap's key is up before it goes down
  // again.
  for (;;) {
    std::size_t next = places_.size();
    double at = kForever;
    for (std::size_t code = 0; code < places_.size(); ++code) {
      const Place& place = places_[code];
      const double change = place.held ? place.up_at : place.again ? place.again_at : kForever;
      if (change <= seconds && change < at) {
        next = code;
        at = change;
      }
    }
    if (next == places_.size()) return;
    Place& place = places_[next];
    const auto scan_code = static_cast<std::uint8_t>(next);
    if (place.held) {
      place.held = false;
      events.push_back(Release(scan_code));
    } else {
      place.again = false;
      hold(scan_code, place.again_at, events);
      events.push_back(place.keystroke);
    }
  }
}

void KeyHold::releaseAll(std::vector<InputEvent>& events) {
  for (std::size_t code = 0; code < places_.size(); ++code) {
    Place& place = places_[code];
    if (place.held) events.push_back(Release(static_cast<std::uint8_t>(code)));
    place = Place{};
  }
}

}  // namespace duvo
