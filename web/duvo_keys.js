// Keys for touch screens and for what a keyboard lacks. Tapping the screen
// focuses a text field that is not seen, which brings up a phone's keyboard;
// what is typed into it (a composing keyboard's words too) reaches Duvo as
// key presses, Enter and Backspace included. Under the screen, on-screen
// keys: Esc, Tab, the arrows, Shift, Ctrl and Alt alone, and F1 to F12.
// Every key goes the way a pressed key goes: a keydown event on the screen,
// which the screen's handler takes (and keeps from the browser) or leaves.
var DuvoKeys = (function () {
  "use strict";

  // Keys that a keydown names rather than types; a text field passes them on.
  const kNamedKeys = new Set([
    "Enter", "Escape", "Backspace", "Tab", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight",
    "Home", "End", "PageUp", "PageDown", "Insert", "Delete", "Shift", "Control", "Alt", "AltGraph",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
  ]);
  const kModifierFlags = { Shift: "shiftKey", Control: "ctrlKey", Alt: "altKey" };

  // The on-screen keys besides F1 to F12: label, key, the key's place.
  const kExtraKeys = [
    ["Esc", "Escape", "Escape"],
    ["Tab", "Tab", "Tab"],
    ["←", "ArrowLeft", "ArrowLeft"],
    ["↑", "ArrowUp", "ArrowUp"],
    ["↓", "ArrowDown", "ArrowDown"],
    ["→", "ArrowRight", "ArrowRight"],
    ["Shift", "Shift", "ShiftLeft"],
    ["Ctrl", "Control", "ControlLeft"],
    ["Alt", "Alt", "AltLeft"],
  ];
  // A held on-screen key repeats, as a keyboard's does.
  const kRepeatDelayMs = 500;
  const kRepeatEveryMs = 80;

  function screenCanvas() { return document.getElementById("screen"); }

  // Where a character without a key of its own sits on a US keyboard, for
  // letters, digits and the blank; other characters carry no place.
  function placeOf(character) {
    if (/^[a-z]$/i.test(character)) return "Key" + character.toUpperCase();
    if (/^[0-9]$/.test(character)) return "Digit" + character;
    return character == " " ? "Space" : "";
  }

  function keyEvent(type, key, code, options) {
    const properties = { key: key, code: code, bubbles: true, cancelable: true };
    if (kModifierFlags[key]) properties[kModifierFlags[key]] = type == "keydown";
    return new KeyboardEvent(type, Object.assign(properties, options));
  }

  // One key press; true when Duvo took it.
  function press(key, code, options) {
    if (code === undefined) code = key.length > 1 ? key : placeOf(key);
    return !screenCanvas().dispatchEvent(keyEvent("keydown", key, code, options));
  }

  // A key let go, for what reads keys as held (the built-in MSX machine).
  function release(key, code) {
    if (code === undefined) code = key.length > 1 ? key : placeOf(key);
    screenCanvas().dispatchEvent(keyEvent("keyup", key, code));
  }

  // A key pressed and let go at once; whether Duvo took it.
  function tap(key, code) {
    const taken = press(key, code);
    release(key, code);
    return taken;
  }

  // Each character of text as a tap of its key (a line end as Enter); for
  // each, whether Duvo took it.
  function type(text) {
    return Array.from(text).map(function (character) {
      if (character == "\n") return tap("Enter");
      return character == "\r" ? false : tap(character);
    });
  }

  // The text field and what Duvo has been sent of it: its text when last
  // caught up, one entry a character, each with whether Duvo took it (only
  // those take a Backspace to undo).
  let field = null;
  let sentText = [];
  let sentTaken = [];

  function forget() {
    field.value = "";
    sentText = [];
    sentTaken = [];
  }

  // Brings Duvo up to the field's text: Backspace for each character taken
  // that is no longer there, then the new characters. A composing keyboard
  // rewrites its word as it goes, and this follows each step.
  function catchUp() {
    const now = Array.from(field.value);
    let same = 0;
    while (same < sentText.length && same < now.length && sentText[same] == now[same]) ++same;
    for (let at = sentText.length - 1; at >= same; --at) {
      if (sentTaken[at]) tap("Backspace");
    }
    const added = now.slice(same);
    sentText = now;
    sentTaken = sentTaken.slice(0, same).concat(type(added.join("")));
  }

  function onFieldKeyDown(event) {
    // While a keyboard composes, its input events carry what it typed.
    if (event.isComposing || event.keyCode == 229 || !kNamedKeys.has(event.key)) return;
    const taken = press(event.key, event.code, {
      shiftKey: event.shiftKey, ctrlKey: event.ctrlKey, altKey: event.altKey,
      metaKey: event.metaKey, repeat: event.repeat,
    });
    if (!taken) return;
    event.preventDefault();
    if (event.key == "Enter") {
      forget();
    } else if (event.key == "Backspace" && sentText.length > 0) {
      // Taken here, so the field loses its last character without another press.
      sentText.pop();
      sentTaken.pop();
      field.value = sentText.join("");
    }
  }

  // A named key let go in the field is let go on the screen.
  function onFieldKeyUp(event) {
    if (event.isComposing || !kNamedKeys.has(event.key)) return;
    release(event.key, event.code);
  }

  function onFieldBeforeInput(event) {
    if (event.inputType != "insertLineBreak" && event.inputType != "insertParagraph") return;
    event.preventDefault();
    catchUp();
    tap("Enter");
    forget();
  }

  function makeField() {
    field = document.createElement("textarea");
    field.id = "typing";
    field.rows = 1;
    field.spellcheck = false;
    field.setAttribute("autocapitalize", "off");
    field.setAttribute("autocomplete", "off");
    field.setAttribute("autocorrect", "off");
    field.setAttribute("enterkeyhint", "enter");
    field.setAttribute("aria-label", "Typing for the Duvo screen");
    field.addEventListener("keydown", onFieldKeyDown);
    field.addEventListener("keyup", onFieldKeyUp);
    field.addEventListener("beforeinput", onFieldBeforeInput);
    field.addEventListener("input", catchUp);
    field.addEventListener("blur", forget);
    return field;
  }

  // A tap on the screen brings up the phone's keyboard (focusing the field
  // within the tap is what lets a phone show it); a click keeps the keys on
  // the screen itself.
  function watchScreen(canvas) {
    let pointer = "mouse";
    canvas.addEventListener("pointerdown", function (event) { pointer = event.pointerType; });
    canvas.addEventListener("click", function () {
      if (pointer != "touch" && pointer != "pen") return;
      if (document.activeElement === field) field.blur();
      field.focus({ preventScroll: true });
    });
  }

  // The line that asks for a click shows while neither the screen nor the
  // field has the keys.
  function watchFocus(canvas) {
    const hint = document.getElementById("focus-hint");
    if (!hint) return;
    const update = function () {
      setTimeout(function () {
        const active = document.activeElement;
        hint.hidden = active === canvas || active === field;
      }, 0);
    };
    canvas.addEventListener("blur", update);
    field.addEventListener("blur", update);
    canvas.addEventListener("focus", update);
    field.addEventListener("focus", update);
  }

  // An on-screen key: pressed when touched, repeated while held, let go when
  // released; the focus stays where it was, so a phone's keyboard stays up.
  function keyButton(label, key, code, properties) {
    const made = document.createElement("button");
    made.type = "button";
    made.textContent = label;
    made.dataset.key = key;
    Object.keys(properties || {}).forEach(function (name) { made.setAttribute(name, properties[name]); });
    let timer = 0;
    const stop = function () {
      if (!timer) return;
      clearTimeout(timer);
      clearInterval(timer);
      timer = 0;
      release(key, code);
    };
    made.addEventListener("pointerdown", function (event) {
      event.preventDefault();
      if (document.activeElement !== field) screenCanvas().focus({ preventScroll: true });
      stop();
      press(key, code);
      timer = setTimeout(function () {
        timer = setInterval(function () { press(key, code, { repeat: true }); }, kRepeatEveryMs);
      }, kRepeatDelayMs);
    });
    ["pointerup", "pointercancel", "pointerleave"].forEach(function (type) {
      made.addEventListener(type, stop);
    });
    // A click from the keyboard or a screen reader has no pointer before it.
    made.addEventListener("click", function (event) {
      if (event.detail != 0) return;
      tap(key, code);
    });
    return made;
  }

  function build() {
    const canvas = screenCanvas();
    canvas.after(makeField());
    watchScreen(canvas);
    watchFocus(canvas);

    const extra = document.createElement("div");
    extra.id = "extra-keys";
    extra.className = "control-row key-row";
    extra.setAttribute("role", "group");
    extra.setAttribute("aria-label", "Keys a phone's keyboard lacks");
    kExtraKeys.forEach(function (entry) {
      extra.append(keyButton(entry[0], entry[1], entry[2], { "aria-label": entry[1] }));
    });
    const functionKeys = document.createElement("div");
    functionKeys.id = "soft-keys";
    functionKeys.className = "control-row key-row";
    functionKeys.setAttribute("role", "group");
    functionKeys.setAttribute("aria-label", "Function keys");
    for (let number = 1; number <= 12; ++number) {
      functionKeys.append(keyButton("F" + number, "F" + number, "F" + number));
    }
    const keys = document.createElement("div");
    keys.id = "keys";
    keys.append(extra, functionKeys);
    (document.getElementById("stage") || canvas.parentNode).append(keys);

    // The picture's height follows the visible part of the window, which a
    // phone's keyboard takes a part of.
    const viewport = window.visualViewport;
    const fit = function () {
      const height = viewport ? viewport.height : window.innerHeight;
      document.documentElement.style.setProperty("--page-height", height + "px");
    };
    fit();
    (viewport || window).addEventListener("resize", fit);
  }

  if (document.readyState == "loading") document.addEventListener("DOMContentLoaded", build);
  else build();

  return { press: press, release: release, tap: tap, type: type };
})();
