// The visitor's files on the page: added with a button or dropped on the
// page, listed with a download and a remove button each, all of them given
// out as one zip archive and taken back from one; the limits on what the
// page keeps and what the browser allows it. When the splash picture that
// Duvo refused is one of these files, the ending line offers to remove it.
(function () {
  "use strict";
  var kArchiveName = "duvo-files.zip";
  var note = null;
  var estimate = null;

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

  // A button that leaves the keyboard's focus where it was (on the screen).
  function button(label, properties, action) {
    var made = element("button", Object.assign({ type: "button", textContent: label }, properties));
    made.addEventListener("pointerdown", function (event) { event.preventDefault(); });
    made.addEventListener("click", action);
    return made;
  }

  function say(text) { note.textContent = text; }

  function showProblem(error) { say(String(error && error.message || error)); }

  function download(blob, name) {
    var link = element("a", { href: URL.createObjectURL(blob), download: name });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  }

  function refusals(refused) {
    return refused.map(function (entry) { return entry.name + " (" + entry.reason + ")"; }).join("; ");
  }

  function showEstimate() {
    DuvoFiles.estimate().then(function (figures) {
      estimate.textContent = figures
        ? "This browser lets the page keep up to about " + DuvoFiles.sizeText(figures.quota) +
          "; it keeps " + DuvoFiles.sizeText(figures.usage) + " now."
        : "This browser does not say how much it lets the page keep.";
    });
  }

  function fileRow(file) {
    var label = file.name;
    return element("li", {}, [
      element("span", { className: "file-name", textContent: label }),
      element("span", { className: "file-size", textContent: file.size + " bytes" }),
      file.usable ? "" : element("span", { className: "file-size", textContent: "(not in Duvo's folder: its name is too long)" }),
      button("Download", { className: "download", "aria-label": "Download " + label, dataset: { name: file.name } },
        function () {
          DuvoFiles.read(file.name).then(function (blob) { download(blob, file.name); }).catch(showProblem);
        }),
      button("Remove", { className: "remove", "aria-label": "Remove " + label, dataset: { name: file.name } },
        function () { DuvoFiles.remove(file.name).then(function () { say(""); }, showProblem); }),
    ]);
  }

  function stillStarting() {
    if (DuvoFiles.ready()) return false;
    say("Duvo is still starting: try again in a moment.");
    return true;
  }

  function count(number) { return number + (number == 1 ? " file" : " files"); }

  function addFiles(files) {
    if (stillStarting()) return;
    say("Keeping " + count(files.length) + "…");
    DuvoFiles.add(files).then(function (refused) {
      say(refused.length ? "Not added: " + refusals(refused) + "." : "");
    }).catch(showProblem);
  }

  function exportAll() {
    var files = DuvoFiles.kept();
    if (files.length == 0) {
      say("There are no files to export.");
      return;
    }
    say("Writing " + kArchiveName + "…");
    Promise.all(files.map(function (file) {
      return DuvoFiles.read(file.name).then(function (blob) { return { name: file.name, blob: blob }; });
    })).then(function (entries) { return DuvoZip.write(entries); }).then(function (archive) {
      download(archive, kArchiveName);
      say("Exported " + count(files.length) + " as " + kArchiveName + ".");
    }).catch(showProblem);
  }

  // Each file of the archive goes through the same checks as an added one.
  function importArchive(archive) {
    if (stillStarting()) return;
    say("Reading " + archive.name + "…");
    DuvoZip.read(archive).then(function (files) {
      var unreadable = files.filter(function (file) { return !file.open; })
        .map(function (file) { return { name: file.name, reason: file.problem }; });
      var candidates = files.filter(function (file) { return file.open; })
        .map(function (file) { return { name: file.name, size: file.size, data: file.open }; });
      return DuvoFiles.add(candidates).then(function (refused) {
        var left = unreadable.concat(refused);
        say("Imported " + count(files.length - left.length) + " from " + archive.name + "." +
          (left.length ? " Not added: " + refusals(left) + "." : ""));
      });
    }).catch(function (error) {
      say("Not imported: " + archive.name + " (" + (error.message || error) + ").");
    });
  }

  // Duvo ended on its splash picture: when that is the visitor's own
  // duvo.drv, reloading would only end the same way, so the page offers to
  // remove it instead.
  function offerSplashRemoval(message, ending) {
    var own = DuvoFiles.kept().some(function (file) { return file.name == "duvo.drv" && file.usable; });
    if (!own || message.indexOf("duvo.drv") < 0) return;
    ending.textContent = (message ? message + " " : "") +
      "Duvo has ended: the duvo.drv kept among your files is not a picture it can show.";
    ending.append(" ", button("Remove duvo.drv and start again", { id: "remove-splash" }, function () {
      DuvoFiles.remove("duvo.drv").then(function () { location.reload(); }, showProblem);
    }));
  }

  function build() {
    var picker = element("input", { type: "file", id: "file-picker", multiple: true, className: "visually-hidden" });
    picker.addEventListener("change", function () {
      addFiles(Array.from(picker.files));
      picker.value = "";
    });
    var archivePicker = element("input", {
      type: "file", id: "archive-picker", accept: ".zip,application/zip", className: "visually-hidden",
    });
    archivePicker.addEventListener("change", function () {
      if (archivePicker.files.length) importArchive(archivePicker.files[0]);
      archivePicker.value = "";
    });
    var list = element("ul", { id: "user-files" });
    note = element("p", { id: "files-note", role: "status" });
    estimate = element("span", { id: "storage-estimate" });
    var limits = DuvoFiles.limits;
    var files = element("section", { id: "files" }, [
      element("h2", { textContent: "Your files" }),
      element("p", {
        textContent: "ROMs, GIF pictures or anything else: add them with the button or drop them on the page. " +
          "They appear in Duvo's folder and stay in this browser only; nothing is uploaded.",
      }),
      element("p", { id: "file-limits" }, [
        "The page keeps files of up to " + DuvoFiles.sizeText(limits.fileBytes) + " each, " +
          DuvoFiles.sizeText(limits.totalBytes) + " in all. ",
        estimate,
      ]),
      element("div", { className: "control-row" }, [
        button("Add files…", { id: "add-files" }, function () { picker.click(); }),
        button("Export all", { id: "export-files", title: "All your files as one zip archive" }, exportAll),
        button("Import…", { id: "import-files", title: "Files from a zip archive, such as an export" },
          function () { archivePicker.click(); }),
        picker,
        archivePicker,
      ]),
      list,
      note,
    ]);
    DuvoFiles.onChange(function (kept) {
      list.replaceChildren.apply(list, kept.map(fileRow));
      showEstimate();
    });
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
      addFiles(Array.from(event.dataTransfer.files));
    });
  }

  window.Module = window.Module || {};
  // Called by the program before it starts: the kept files into its folder.
  Module.duvoStartFiles = function (fileSystem, folder) {
    return DuvoFiles.start(fileSystem, folder).catch(function (error) {
      if (note) showProblem(error);
    });
  };
  Module.duvoEnded = offerSplashRemoval;

  if (document.readyState == "loading") document.addEventListener("DOMContentLoaded", build);
  else build();
})();
