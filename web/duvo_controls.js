// The controls under the screen: mute, full screen, a screenshot download,
// the soft keys F1 to F12, and the visitor's own files (a button, or files
// dropped on the page; removed again from their list).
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

  function fileRow(file) {
    return element("li", {}, [
      element("span", { className: "file-name", textContent: file.name }),
      element("span", { className: "file-size", textContent: file.size + " bytes" }),
      button("Remove", { "aria-label": "Remove " + file.name, dataset: { name: file.name } },
        function () { DuvoFiles.remove(file.name).catch(showProblem); }),
    ]);
  }

  var note = null;
  function showProblem(error) { note.textContent = String(error && error.message || error); }

  function addFiles(files) {
    if (!DuvoFiles.ready()) {
      note.textContent = "Duvo is still starting: try again in a moment.";
      return;
    }
    DuvoFiles.add(files).then(function (refused) {
      note.textContent = refused.length ? "Not added (not a plain file name): " + refused.join(", ") : "";
    }).catch(showProblem);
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

    var picker = element("input", { type: "file", id: "file-picker", multiple: true, className: "visually-hidden" });
    picker.addEventListener("change", function () {
      addFiles(picker.files);
      picker.value = "";
    });
    var list = element("ul", { id: "user-files" });
    note = element("p", { id: "files-note" });
    var files = element("section", { id: "files" }, [
      element("h2", { textContent: "Your files" }),
      element("p", {
        textContent: "ROMs, GIF pictures or anything else: add them with the button or drop them on the page. " +
          "They appear in Duvo's folder and stay in this browser only; nothing is uploaded.",
      }),
      element("div", { className: "control-row" }, [
        button("Add files…", { id: "add-files" }, function () { picker.click(); }),
        picker,
      ]),
      list,
      note,
    ]);
    DuvoFiles.onChange(function (kept) {
      list.replaceChildren.apply(list, kept.map(fileRow));
    });

    var anchor = document.getElementById("screen-text") || canvas;
    anchor.after(bar, keys);
    var status = document.getElementById("status");
    (document.getElementById("printer") || status).before(files);

    document.addEventListener("dragover", function (event) {
      if (!event.dataTransfer || Array.prototype.indexOf.call(event.dataTransfer.types, "Files") < 0) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = "copy";
      document.body.classList.add("dropping");
    });
    document.addEventListener("dragleave", function (event) {
      if (event.relatedTarget === null) document.body.classList.remove("dropping");
    });
    document.addEventListener("drop", function (event) {
      document.body.classList.remove("dropping");
      if (!event.dataTransfer || event.dataTransfer.files.length == 0) return;
      event.preventDefault();
      addFiles(event.dataTransfer.files);
    });
  }

  window.Module = window.Module || {};
  // Called by the program before it starts: the kept files into its folder.
  Module.duvoStartFiles = function (fileSystem, folder) {
    return DuvoFiles.start(fileSystem, folder).catch(function (error) {
      if (note) showProblem(error);
    });
  };

  if (document.readyState == "loading") document.addEventListener("DOMContentLoaded", build);
  else build();
})();
