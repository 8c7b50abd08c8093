// What the page's address asks for after "#", in parts joined with "&":
// play=GAME.ROM (a sample or kept file to play), name=Alice (the answer to
// the name question) and fast (the boot's timed waits pass at once). The
// page does these with its own keys, only at the questions Duvo asks on the
// way: the key for the splash picture, the name and Enter, then "Play" and
// Enter at the prompt, the ROM's name and Enter, and the key to play it. A
// part it does not know or cannot do is left out, with a note on the page.
// A button copies a link to the page as it is now.
window.Module = window.Module || {};
var DuvoLink = (function () {
  "use strict";
  const kParts = ["play", "name", "fast"];
  // A name as long as this still fits the header frame's line.
  const kLongestName = 64;
  // Longer, the launcher's command line is too long to run.
  const kLongestRomName = 114;
  const kShownPartLength = 40;

  // The address's parts: {wanted: {play, name, fast}, notes: [...]}.
  function parse(fragment) {
    const wanted = {};
    const notes = [];
    fragment.replace(/^#/, "").split("&").forEach(function (part) {
      if (part == "") return;
      const equals = part.indexOf("=");
      const key = equals < 0 ? part : part.slice(0, equals);
      const raw = equals < 0 ? null : part.slice(equals + 1);
      let readable = part;
      try {
        readable = decodeURIComponent(part);
      } catch (error) {
        // Shown as it stands.
      }
      const shown = "\u201c" + (readable.length > kShownPartLength ? readable.slice(0, kShownPartLength) + "…" : readable) + "\u201d";
      if (kParts.indexOf(key) < 0) return notes.push(shown + " is nothing the page knows");
      if (key in wanted) return notes.push(shown + ": " + key + " was given before, and the first one counts");
      if (key == "fast") {
        if (raw !== null) return notes.push(shown + ": fast takes no value");
        wanted.fast = true;
        return;
      }
      if (raw === null || raw == "") return notes.push(shown + ": " + key + " needs a value, as in " + key + "=…");
      try {
        wanted[key] = decodeURIComponent(raw).trim();
      } catch (error) {
        notes.push(shown + " is not well-formed (a broken %-escape)");
      }
    });
    return { wanted: wanted, notes: notes };
  }

  // Why Duvo could not be given this answer by its keys, or "".
  function answerProblem(text, longest, typed) {
    if (text == "") return "it is empty";
    if (Array.from(text).length > longest) return "it is longer than " + longest + " characters";
    const untyped = Array.from(text).filter(function (character) { return typed.indexOf(character) < 0; });
    if (untyped.length) return "Duvo's keyboard has no " + untyped.join("");
    // The line input asks again for a line with a comma, or with a quote
    // mark that would be taken for quoting.
    if (/[,"]/.test(text)) return "the questions do not take a comma or a quote mark";
    return "";
  }

  function romProblem(name, typed) {
    if (name.indexOf("/") >= 0) return "it names a folder";
    const problem = answerProblem(name, kLongestRomName, typed);
    if (problem) return problem;
    return DuvoFiles.inFolder(name) ? "" : "there is no such file among the sample files or yours";
  }

  function rows() { return document.getElementById("screen-text").textContent.split("\n"); }

  // The header frame's second row: a letter of the logo, then the name.
  const kHeaderName = /^ \S  Username: (.*?)\s*$/;
  const kRomLine = /Press any key to play (.*) \.\.\.\s*$/m;

  function splashShown() {
    const canvas = document.getElementById("screen");
    return canvas.width == 320 && canvas.height == 200;
  }
  function atPrompt() { return kHeaderName.test(rows()[1]); }
  function showing(text) {
    return function () { return document.getElementById("screen-text").textContent.indexOf(text) >= 0; };
  }
  function typeLine(text) {
    return function () {
      DuvoKeys.type(text);
      DuvoKeys.tap("Enter");
    };
  }

  // The steps for what the address asks, each once and in order: when the
  // screen shows its question, the keys that answer it.
  function stepsFor(name, play) {
    const steps = [];
    if (name !== undefined || play !== undefined) {
      steps.push({ ready: splashShown, keys: function () { DuvoKeys.tap(" "); } });
    }
    if (name !== undefined) steps.push({ ready: showing("Insert Username:?"), keys: typeLine(name) });
    if (play !== undefined) {
      steps.push({ ready: atPrompt, keys: typeLine("Play") });
      steps.push({ ready: showing("Press any key to go on..."), keys: typeLine(play) });
      steps.push({ ready: showing("Press any key to play "), keys: function () { DuvoKeys.tap("Enter"); } });
    }
    return steps;
  }

  // Follows the screen through its text copy, which changes with each frame
  // that shows other text, and takes the next step whose question shows.
  function drive(steps) {
    if (steps.length == 0) return;
    const text = document.getElementById("screen-text");
    const observer = new MutationObserver(function () {
      while (steps.length && steps[0].ready()) steps.shift().keys();
      if (steps.length == 0) observer.disconnect();
    });
    observer.observe(text, { childList: true, characterData: true, subtree: true });
  }

  const asked = parse(location.hash);
  // The state a copied link gives: what was asked, then what the visitor did.
  const state = { play: undefined, name: undefined, fast: asked.wanted.fast === true };
  const leftOut = [];
  let addressChanged = false;
  let note = null;
  let linkField = null;
  let copyNote = null;

  function showNotes() {
    const lines = [];
    if (leftOut.length) lines.push("Left out of the page's address: " + leftOut.join("; ") + ".");
    if (addressChanged) lines.push("The address has changed: reload the page to start Duvo as it says.");
    note.textContent = lines.join(" ");
    note.hidden = lines.length == 0;
  }

  function addNotes(notes) {
    leftOut.push.apply(leftOut, notes);
    showNotes();
  }

  function link() {
    const parts = [];
    if (state.play) parts.push("play=" + encodeURIComponent(state.play));
    if (state.name) parts.push("name=" + encodeURIComponent(state.name));
    if (state.fast) parts.push("fast");
    return location.href.replace(/#.*$/, "") + (parts.length ? "#" + parts.join("&") : "");
  }

  function showLink() { if (linkField) linkField.value = link(); }

  // What the screen says of the name and the ROM asked for goes into the link.
  function watchState() {
    const text = document.getElementById("screen-text");
    new MutationObserver(function () {
      const header = kHeaderName.exec(rows()[1]);
      if (header) state.name = header[1] == "Anonymous User" ? undefined : header[1];
      const rom = kRomLine.exec(text.textContent);
      if (rom) state.play = rom[1].trim() || undefined;
      showLink();
    }).observe(text, { childList: true, characterData: true, subtree: true });
  }

  // Checks the answers once Duvo has said which characters its keys type
  // and its folder is ready, and starts the steps.
  Module.duvoPageOpened = function (page) {
    DuvoFiles.whenStarted().then(function () {
      const notes = [];
      const wanted = asked.wanted;
      let name = wanted.name;
      let play = wanted.play;
      const nameProblem = name === undefined ? "" : answerProblem(name, kLongestName, page.typedCharacters);
      if (nameProblem) {
        notes.push("the name " + "\u201c" + name + "\u201d" + ": " + nameProblem);
        name = undefined;
      }
      const playProblem = play === undefined ? "" : romProblem(play, page.typedCharacters);
      if (playProblem) {
        notes.push("play " + "\u201c" + play + "\u201d" + ": " + playProblem);
        play = undefined;
      }
      addNotes(notes);
      state.name = name;
      state.play = play;
      showLink();
      drive(stepsFor(name, play));
    });
  };

  function copyLink() {
    const done = function (copied) {
      copyNote.textContent = copied ? "The link is copied." : "Select the link and copy it.";
    };
    linkField.select();
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(linkField.value).then(function () { done(true); }, function () {
        done(document.execCommand("copy"));
      });
    } else {
      done(document.execCommand("copy"));
    }
  }

  function build() {
    note = document.createElement("p");
    note.id = "link-note";
    note.setAttribute("role", "status");
    note.hidden = true;
    document.getElementById("status").after(note);
    addNotes(asked.notes);

    const section = document.createElement("section");
    section.id = "share";
    const heading = document.createElement("h2");
    heading.textContent = "A link to share";
    const about = document.createElement("p");
    about.textContent = "It opens Duvo with the name you logged in with and the ROM you last asked " +
      "Play for, as this page is now.";
    linkField = document.createElement("input");
    linkField.id = "share-link";
    linkField.readOnly = true;
    linkField.setAttribute("aria-label", "Link to this page as it is now");
    const fast = document.createElement("input");
    fast.type = "checkbox";
    fast.id = "share-fast";
    fast.checked = state.fast;
    fast.addEventListener("change", function () {
      state.fast = fast.checked;
      showLink();
    });
    const fastLabel = document.createElement("label");
    fastLabel.append(fast, " without the boot's waits");
    const copy = document.createElement("button");
    copy.type = "button";
    copy.id = "copy-link";
    copy.textContent = "Copy link";
    copy.addEventListener("click", copyLink);
    const row = document.createElement("div");
    row.className = "control-row";
    copyNote = document.createElement("p");
    copyNote.id = "copy-note";
    copyNote.setAttribute("role", "status");
    row.append(linkField, fastLabel, copy);
    section.append(heading, about, row, copyNote);
    (document.getElementById("printer") || document.querySelector("footer")).before(section);
    showLink();
    watchState();
    window.addEventListener("hashchange", function () {
      addressChanged = true;
      showNotes();
    });
  }

  Module.duvoFast = state.fast;
  if (document.readyState == "loading") document.addEventListener("DOMContentLoaded", build);
  else build();

  return { parse: parse, link: link };
})();
