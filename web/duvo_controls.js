// The controls under the screen: mute, full screen and a screenshot
// download. Full screen takes the screen with its keys and these controls,
// so that the way out stays on view.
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

  function fullScreenPart() { return document.getElementById("stage") || screenCanvas(); }

  // The button says what a press does; the line under the screen says what
  // the speaker does.
  function setMuted(muted, toggle) {
    window.Module.duvoMuted = muted;
    toggle.setAttribute("aria-pressed", String(muted));
    toggle.textContent = muted ? "Unmute" : "Mute";
    var shown = page();
    if (!shown) return;
    if (shown.volume) shown.volume.gain.value = muted ? 0 : shown.loudness;
    shown.showSound();
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (fullScreenPart().requestFullscreen) {
      fullScreenPart().requestFullscreen().then(function () { screenCanvas().focus(); });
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

  function build() {
    var mute = button("Mute", { id: "mute", "aria-pressed": "false" }, function () {
      setMuted(!window.Module.duvoMuted, mute);
    });
    var fullScreen = button("Full screen", { id: "full-screen" }, toggleFullScreen);
    var bar = element("div", { id: "controls", className: "control-row" }, [
      mute,
      fullScreen,
      button("Screenshot", { id: "screenshot", title: "Save the screen as a PNG picture" }, saveScreenshot),
    ]);
    document.addEventListener("fullscreenchange", function () {
      fullScreen.textContent = document.fullscreenElement ? "Leave full screen" : "Full screen";
    });
    (document.getElementById("stage") || document.getElementById("screen-text")).append(bar);
  }

  window.Module = window.Module || {};
  if (document.readyState == "loading") document.addEventListener("DOMContentLoaded", build);
  else build();
})();
