// The visitor's own files: kept in this browser's IndexedDB and put into
// Duvo's current folder beside the sample files, so that Dir, Roms and the
// picture viewer see them. Nothing is sent anywhere.
//
// The folder holds each kept file with its size alone; its bytes are read
// from the store when a program opens it (duvo_file_open.js asks for them)
// and dropped again when the program closes it, so a start reads no file.
// A change is done only once its transaction has completed: a write that
// the browser gives up (no room, a full disk) leaves nothing behind.
var DuvoFiles = (function () {
  "use strict";
  var kDatabase = "duvo";
  var kVersion = 2;
  var kContents = "files"; // {name, bytes}: a Blob (an ArrayBuffer from the first version)
  var kSizes = "sizes"; // {name, size}, read at each start
  var kLongestName = 255; // bytes of UTF-8, as the folder holds them
  var kMegabyte = 1024 * 1024;

  var limits = { fileBytes: 32 * kMegabyte, totalBytes: 256 * kMegabyte };
  var fileSystem = null; // the module's file system, handed over at start
  var folder = "";
  var replacedSamples = new Map(); // sample files that a stored file of the same name hides
  var listeners = [];
  var kept = []; // {name, size, usable} of the stored files, by name
  var markStarted = null;
  var started = new Promise(function (resolve) { markStarted = resolve; });

  // A size as the page states it: bytes, KB, MB or GB, to a tenth below ten.
  function sizeText(bytes) {
    var units = [["GB", kMegabyte * 1024], ["MB", kMegabyte], ["KB", 1024]];
    for (var i = 0; i < units.length; ++i) {
      var figure = bytes / units[i][1];
      if (figure >= 1) return (figure >= 10 ? Math.round(figure) : Math.round(figure * 10) / 10) + " " + units[i][0];
    }
    return bytes + " bytes";
  }

  var opening = null;
  function database() {
    if (!opening) {
      opening = new Promise(function (resolve, reject) {
        if (!window.indexedDB) {
          reject(new Error("This browser keeps no files."));
          return;
        }
        var open = indexedDB.open(kDatabase, kVersion);
        open.onupgradeneeded = function (event) {
          var db = open.result;
          if (!db.objectStoreNames.contains(kContents)) db.createObjectStore(kContents, { keyPath: "name" });
          var sizes = db.createObjectStore(kSizes, { keyPath: "name" });
          if (event.oldVersion < 1) return;
          // The first version kept sizes nowhere: each file is read once here.
          open.transaction.objectStore(kContents).openCursor().onsuccess = function (step) {
            var cursor = step.target.result;
            if (!cursor) return;
            var bytes = cursor.value.bytes;
            sizes.put({ name: cursor.value.name, size: bytes.byteLength !== undefined ? bytes.byteLength : bytes.size });
            cursor.continue();
          };
        };
        open.onblocked = function () {
          reject(new Error("Another tab holds an older Duvo open: close it and reload this page."));
        };
        open.onsuccess = function () {
          var db = open.result;
          // A newer page in another tab may change the store's layout.
          db.onversionchange = function () { db.close(); };
          resolve(db);
        };
        open.onerror = function () { reject(open.error); };
      });
    }
    return opening;
  }

  // Runs work(transaction) and resolves, once the transaction has completed,
  // to the result of the request that work returns; rejects when it aborts.
  function transact(stores, mode, work) {
    return database().then(function (db) {
      return new Promise(function (resolve, reject) {
        var transaction = db.transaction(stores, mode);
        var request = null;
        transaction.oncomplete = function () { resolve(request ? request.result : undefined); };
        transaction.onabort = function () {
          reject(transaction.error || new Error("the browser gave the change up"));
        };
        try {
          request = work(transaction) || null;
        } catch (error) {
          transaction.abort();
          reject(error);
        }
      });
    });
  }

  // What a failed write means, in words for the page.
  function failure(error) {
    if (error && error.name == "QuotaExceededError") {
      return "no room left in the browser's storage: " + error.name;
    }
    var words = error && (error.message || error.name) || String(error);
    return "the browser could not keep it: " + words;
  }

  function nameBytes(name) { return new TextEncoder().encode(name).length; }

  // Why the folder cannot hold a file of this name, or "".
  function nameProblem(name) {
    if (name.length == 0 || name.indexOf("/") >= 0 || name.indexOf("\0") >= 0 || name.charAt(0) == ".") {
      return "not a plain file name";
    }
    if (nameBytes(name) > kLongestName) return "a name longer than " + kLongestName + " bytes";
    return "";
  }

  function pathOf(name) { return folder + "/" + name; }

  function exists(path) {
    try {
      fileSystem.stat(path);
      return true;
    } catch (error) {
      return false;
    }
  }

  function isKept(name) {
    return kept.some(function (file) { return file.name == name; });
  }

  function keptBytes(except) {
    return kept.reduce(function (sum, file) { return file.name == except ? sum : sum + file.size; }, 0);
  }

  // Bytes of a stored file, from the store.
  function readBlob(name) {
    return transact([kContents], "readonly", function (transaction) {
      return transaction.objectStore(kContents).get(name);
    }).then(function (record) {
      if (!record) throw new Error(name + " is no longer kept");
      return record.bytes instanceof Blob ? record.bytes : new Blob([record.bytes]);
    });
  }

  // A kept file in the folder: its size, and its bytes only while a program
  // has it open.
  function place(name, size) {
    var path = pathOf(name);
    if (exists(path) && !replacedSamples.has(name) && !isKept(name)) {
      replacedSamples.set(name, fileSystem.readFile(path));
    }
    if (exists(path)) fileSystem.unlink(path);
    fileSystem.writeFile(path, new Uint8Array(0));
    var node = fileSystem.lookupPath(path).node;
    var streams = node.stream_ops;
    node.duvoStored = name;
    node.duvoOpen = 0;
    node.usedBytes = size;
    node.stream_ops = Object.assign({}, streams, {
      open: function () { node.duvoOpen += 1; },
      close: function () {
        node.duvoOpen -= 1;
        if (node.duvoOpen > 0 || !node.duvoBytes) return;
        node.duvoBytes = null;
        node.contents = new Uint8Array(0);
        node.usedBytes = size;
      },
    });
  }

  function unplace(name) {
    var path = pathOf(name);
    if (exists(path)) fileSystem.unlink(path);
    if (replacedSamples.has(name)) {
      fileSystem.writeFile(path, replacedSamples.get(name));
      replacedSamples.delete(name);
    }
  }

  function storedNode(path) {
    if (!fileSystem) return null;
    try {
      var node = fileSystem.lookupPath(path, { follow: true }).node;
      return node.duvoStored ? node : null;
    } catch (error) {
      return null;
    }
  }

  function changed() {
    kept.sort(function (a, b) { return a.name < b.name ? -1 : a.name > b.name ? 1 : 0; });
    listeners.forEach(function (listener) { listener(kept.slice()); });
  }

  // Keeps one file; resolves to "" or why it was not kept.
  function keepOne(candidate) {
    var name = candidate.name;
    var problem = nameProblem(name);
    if (problem) return Promise.resolve(problem);
    if (candidate.size > limits.fileBytes) {
      return Promise.resolve("larger than " + sizeText(limits.fileBytes) + ", the most for one file");
    }
    if (keptBytes(name) + candidate.size > limits.totalBytes) {
      return Promise.resolve("no room for it within the " + sizeText(limits.totalBytes) + " for all files");
    }
    var data = candidate instanceof Blob ? candidate : candidate.data;
    return Promise.resolve(typeof data == "function" ? data() : data)
      .then(function (blob) {
        if (blob.size != candidate.size) throw new Error("its size changed while it was read");
        return transact([kContents, kSizes], "readwrite", function (transaction) {
          transaction.objectStore(kContents).put({ name: name, bytes: blob });
          transaction.objectStore(kSizes).put({ name: name, size: blob.size });
        }).then(function () {
          place(name, blob.size);
          kept = kept.filter(function (file) { return file.name != name; });
          kept.push({ name: name, size: blob.size, usable: true });
          return "";
        }, function (error) {
          return failure(error);
        });
      }, function (error) {
        return "it could not be read (" + (error.message || error) + ")";
      });
  }

  return {
    open: function () { database().catch(function () {}); },
    limits: limits,
    sizeText: sizeText,
    // Called by the program before it starts: the stored files into the
    // folder, by name and size.
    start: function (moduleFileSystem, folderPath) {
      fileSystem = moduleFileSystem;
      folder = folderPath;
      var placing = transact([kSizes], "readonly", function (transaction) {
        return transaction.objectStore(kSizes).getAll();
      }).then(function (records) {
        records.forEach(function (record) {
          var usable = nameProblem(record.name) == "";
          if (usable) place(record.name, record.size);
          kept.push({ name: record.name, size: record.size, usable: usable });
        });
        changed();
      });
      placing.then(markStarted, markStarted);
      return placing;
    },
    ready: function () { return fileSystem !== null; },
    // Resolves once the stored files are in the folder (or could not be).
    whenStarted: function () { return started; },
    // Whether the program's folder holds a file of this name, kept or sample.
    inFolder: function (name) { return fileSystem !== null && exists(pathOf(name)); },
    // Keeps each candidate ({name, size, data: a Blob, or a function that
    // gives one}; a File is one) and puts it into the folder. Resolves to
    // those refused, each {name, reason}.
    add: function (candidates) {
      var refused = [];
      var work = Promise.resolve();
      Array.prototype.forEach.call(candidates, function (candidate) {
        work = work.then(function () { return keepOne(candidate); }).then(function (reason) {
          if (reason) refused.push({ name: candidate.name, reason: reason });
        });
      });
      return work.then(function () {
        changed();
        if (navigator.storage && navigator.storage.persist && kept.length > 0) {
          navigator.storage.persist().catch(function () {});
        }
        return refused;
      });
    },
    remove: function (name) {
      return transact([kContents, kSizes], "readwrite", function (transaction) {
        transaction.objectStore(kContents).delete(name);
        transaction.objectStore(kSizes).delete(name);
      }).then(function () {
        if (kept.some(function (file) { return file.name == name && file.usable; })) unplace(name);
        kept = kept.filter(function (file) { return file.name != name; });
        changed();
      }, function (error) {
        var words = error && (error.message || error.name) || String(error);
        throw new Error("Not removed: " + name + " (the browser could not change its store: " + words + ")");
      });
    },
    // A stored file's bytes as a Blob.
    read: readBlob,
    kept: function () { return kept.slice(); },
    onChange: function (listener) {
      listeners.push(listener);
      listener(kept.slice());
    },
    // What the browser gives the page: {usage, quota} in bytes, or null.
    estimate: function () {
      if (!navigator.storage || !navigator.storage.estimate) return Promise.resolve(null);
      return navigator.storage.estimate().catch(function () { return null; });
    },
    // For the file system's open call: whether a path is a kept file whose
    // bytes are not in the folder, and bringing them.
    needsBytes: function (path) {
      var node = storedNode(path);
      return node !== null && !node.duvoBytes;
    },
    bringBytes: function (path) {
      var node = storedNode(path);
      if (!node || node.duvoBytes) return Promise.resolve();
      if (!node.duvoLoading) {
        node.duvoLoading = readBlob(node.duvoStored)
          .then(function (blob) { return blob.arrayBuffer(); })
          .then(function (buffer) {
            node.duvoBytes = new Uint8Array(buffer);
            node.contents = node.duvoBytes;
            node.usedBytes = node.duvoBytes.length;
          })
          .finally(function () { node.duvoLoading = null; });
      }
      return node.duvoLoading;
    },
  };
})();
window.Module = window.Module || {};
Module.duvoStoredFiles = DuvoFiles;
// The store opens while the program loads, ready when it starts.
DuvoFiles.open();
