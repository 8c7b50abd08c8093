// A served page installs as an app (its web-app manifest) and starts again
// offline: a service worker (duvo_worker.js) keeps its files. When a newer
// version of the page has been loaded beside the running one, the page says
// so, with a button that starts it. A page opened from a file has neither.
(function () {
  "use strict";
  if (location.protocol != "http:" && location.protocol != "https:") return;
  // After the page's own loading, so that neither the manifest's icons nor
  // the worker's copies race it.
  window.addEventListener("load", function () {
    const manifest = document.createElement("link");
    manifest.rel = "manifest";
    manifest.href = "duvo.webmanifest";
    document.head.append(manifest);
    if (!("serviceWorker" in navigator)) return;
    navigator.serviceWorker.register("duvo_worker.js").then(watch, function (error) {
      console.warn("Duvo works without its offline copy here:", error.message);
    });
  });
  if (!("serviceWorker" in navigator)) return;

  let asked = false;
  function offerNewer(worker) {
    if (document.getElementById("newer-version")) return;
    const note = document.createElement("p");
    note.id = "newer-version";
    note.setAttribute("role", "status");
    note.textContent = "A newer version of Duvo has been loaded. ";
    const start = document.createElement("button");
    start.type = "button";
    start.textContent = "Start it";
    start.addEventListener("click", function () {
      asked = true;
      worker.postMessage("take over");
    });
    note.append(start);
    document.getElementById("status").before(note);
  }

  function watch(registration) {
    // A new worker waits while an older one runs this page.
    const waitFor = function (worker) {
      const check = function () {
        if (worker.state == "installed" && navigator.serviceWorker.controller) offerNewer(worker);
      };
      worker.addEventListener("statechange", check);
      check();
    };
    if (registration.waiting) waitFor(registration.waiting);
    if (registration.installing) waitFor(registration.installing);
    registration.addEventListener("updatefound", function () { waitFor(registration.installing); });
  }

  navigator.serviceWorker.addEventListener("controllerchange", function () {
    if (asked) location.reload();
  });
})();
