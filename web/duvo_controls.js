// The controls under the screen: mute, full screen, a screenshot download
// and the soft keys F1 to F12.
(function () {
  "use strict";
  var screenshotNumber = 0;

  function element(tag, properties, children) {
    var made = document.createElement(tag);
    Object.keys(properties || {}).forEach(function (key) {
      if (key == "dataset") Object.assign(made.dataset, properties.dataset);
      else if (key in made) made[key] = properties[key];
      else made.setAttribute(key, properties[key]);
    });
    (children || []).forEach(function (child) { made.append(child); });
    return made;
  }

  // A button that leaves the keyboard's focus on the screen.
  function button(label, properties, action) {
    var made = element("button", Object.assign({ type: "button", textContent: label }, properties));
    made.addEventListener("pointerdown", function (event) { event.preventDefault(); });
    made.addEventListener("click", action);
    return made;
  }

  function page() { return window.Module && Module.duvoPage; }

  function screenCanvas() { return document.getElementById("screen"); }

  function setMuted(muted, toggle) {
    window.Module.duvoMuted = muted;
    toggle.setAttribute("aria-pressed", String(muted));
    toggle.textContent = muted ? "Sound off" : "Mute";
    var shown = page();
    if (shown && shown.volume) shown.volume.gain.value = muted ? 0 : shown.loudness;
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (screenCanvas().requestFullscreen) {
      screenCanvas().requestFullscreen().then(function () { screenCanvas().focus(); });
    }
  }

  // The canvas holds the frame at the mode's own pixel size.
  function saveScreenshot() {
    screenCanvas().toBlob(function (blob) {
      screenshotNumber += 1;
      var link = element("a", {
        href: URL.createObjectURL(blob),
        download: "duvo-" + String(screenshotNumber).padStart(4, "0") + ".png",
      });
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    }, "image/png");
  }

  // A soft key goes the way a pressed key goes.
  function pressKey(name) {
    var canvas = screenCanvas();
    canvas.focus();
    canvas.dispatchEvent(new KeyboardEvent("keydown", {
      key: name, code: name, bubbles: true, cancelable: true,
    }));
  }

  function build() {
    var canvas = screenCanvas();
    var mute = button("Mute", { id: "mute", "aria-pressed": "false" }, function () {
      setMuted(!window.Module.duvoMuted, mute);
    });
    var bar = element("div", { id: "controls", className: "control-row" }, [
      mute,
      button("Full screen", { id: "full-screen" }, toggleFullScreen),
      button("Screenshot", { id: "screenshot", title: "Save the screen as a PNG picture" }, saveScreenshot),
    ]);

    var keys = element("div", { id: "soft-keys", className: "control-row", role: "group", "aria-label": "Function keys" });
    for (var number = 1; number <= 12; ++number) {
      keys.append(button("F" + number, { dataset: { key: "F" + number } },
        pressKey.bind(null, "F" + number)));
    }

    var anchor = document.getElementById("screen-text") || canvas;
    anchor.after(bar, keys);
  }

  window.Module = window.Module || {};
  if (document.readyState == "loading") document.addEventListener("DOMContentLoaded", build);
  else build();
})();
