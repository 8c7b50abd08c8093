// The page's two switches beside the controls: the VGA monitor look and the
// speaker's sound (through the model of its cone and case, or the bare
// square wave). They start as the address asks (?look=vga, ?speaker=square)
// or as the visitor left them last time, and go into Module before the
// program starts; a click changes them at once.
(function () {
  "use strict";
  var kLooks = ["sharp", "vga"];
  var kSounds = ["model", "square"];

  function remembered(name, allowed) {
    var asked = new URLSearchParams(window.location.search).get(name);
    if (allowed.indexOf(asked) >= 0) return asked;
    try {
      var kept = window.localStorage.getItem("duvo-" + name);
      if (allowed.indexOf(kept) >= 0) return kept;
    } catch (error) {
      // Storage may be refused (a file:// page, private browsing): no memory then.
    }
    return allowed[0];
  }

  function remember(name, value) {
    try {
      window.localStorage.setItem("duvo-" + name, value);
    } catch (error) {
      // As above.
    }
  }

  window.Module = window.Module || {};
  Module.duvoLook = remembered("look", kLooks);
  Module.duvoSpeaker = remembered("speaker", kSounds);

  function page() { return window.Module && Module.duvoPage; }

  function toggle(id, label, on, flip) {
    var made = document.createElement("button");
    made.type = "button";
    made.id = id;
    made.textContent = label;
    made.setAttribute("aria-pressed", String(on()));
    made.addEventListener("pointerdown", function (event) { event.preventDefault(); });
    made.addEventListener("click", function () {
      flip();
      made.setAttribute("aria-pressed", String(on()));
    });
    return made;
  }

  function build() {
    var look = toggle("vga-look", "VGA look", function () { return Module.duvoLook === "vga"; },
      function () {
        Module.duvoLook = Module.duvoLook === "vga" ? "sharp" : "vga";
        remember("look", Module.duvoLook);
        if (page()) page().setLook(Module.duvoLook);
      });
    look.title = "The screen as a VGA monitor showed it, or sharp square pixels";
    var speaker = toggle("speaker-model", "Speaker model", function () { return Module.duvoSpeaker === "model"; },
      function () {
        Module.duvoSpeaker = Module.duvoSpeaker === "model" ? "square" : "model";
        remember("speaker", Module.duvoSpeaker);
        if (page()) page().setSpeaker(Module.duvoSpeaker);
      });
    speaker.title = "The speaker through a model of its cone and case, or the bare square wave";
    var controls = document.getElementById("controls");
    if (controls) {
      controls.append(look, speaker);
    } else {
      (document.getElementById("screen-text") || document.getElementById("screen")).after(look, speaker);
    }
  }

  if (document.readyState == "loading") document.addEventListener("DOMContentLoaded", build);
  else build();
})();
