// The visitor's own files: kept in this browser's IndexedDB and written into
// Duvo's current folder beside the sample files, so that Dir, Roms and the
// picture viewer see them. Nothing is sent anywhere.
var DuvoFiles = (function () {
  "use strict";
  var kDatabase = "duvo";
  var kStore = "files";

  var fileSystem = null; // the module's file system, handed over at start
  var folder = "";
  var replacedSamples = new Map(); // sample files that a stored file of the same name hides
  var listeners = [];
  var kept = []; // {name, size} of the stored files, by name

  function request(operation) {
    return new Promise(function (resolve, reject) {
      operation.onsuccess = function () { resolve(operation.result); };
      operation.onerror = function () { reject(operation.error); };
    });
  }

  var opening = null;
  function database() {
    if (!opening) {
      opening = new Promise(function (resolve, reject) {
        if (!window.indexedDB) {
          reject(new Error("This browser keeps no files."));
          return;
        }
        var open = indexedDB.open(kDatabase, 1);
        open.onupgradeneeded = function () {
          open.result.createObjectStore(kStore, { keyPath: "name" });
        };
        open.onsuccess = function () { resolve(open.result); };
        open.onerror = function () { reject(open.error); };
      });
    }
    return opening;
  }

  function store(mode) {
    return database().then(function (db) {
      return db.transaction(kStore, mode).objectStore(kStore);
    });
  }

  // A name the folder can hold as one entry: no folders, nothing hidden.
  function usableName(name) {
    return name.length > 0 && name.indexOf("/") < 0 && name.indexOf("\0") < 0 &&
      name.charAt(0) != ".";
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

  function place(name, bytes) {
    var path = pathOf(name);
    if (exists(path) && !replacedSamples.has(name) && !kept.some(function (file) { return file.name == name; })) {
      replacedSamples.set(name, fileSystem.readFile(path));
    }
    fileSystem.writeFile(path, bytes);
  }

  function unplace(name) {
    var path = pathOf(name);
    if (exists(path)) fileSystem.unlink(path);
    if (replacedSamples.has(name)) {
      fileSystem.writeFile(path, replacedSamples.get(name));
      replacedSamples.delete(name);
    }
  }

  function changed() {
    kept.sort(function (a, b) { return a.name < b.name ? -1 : a.name > b.name ? 1 : 0; });
    listeners.forEach(function (listener) { listener(kept.slice()); });
  }

  return {
    // Called by the program before it starts: the stored files into the folder.
    start: function (moduleFileSystem, folderPath) {
      fileSystem = moduleFileSystem;
      folder = folderPath;
      return store("readonly")
        .then(function (files) { return request(files.getAll()); })
        .then(function (records) {
          records.forEach(function (record) {
            if (!usableName(record.name)) return;
            place(record.name, new Uint8Array(record.bytes));
            kept.push({ name: record.name, size: record.bytes.byteLength });
          });
          changed();
        });
    },
    ready: function () { return fileSystem !== null; },
    // Keeps each file and puts it into the folder; resolves to the names refused.
    add: function (fileList) {
      var refused = [];
      var work = Promise.resolve();
      Array.prototype.forEach.call(fileList, function (file) {
        if (!usableName(file.name)) {
          refused.push(file.name);
          return;
        }
        work = work
          .then(function () { return file.arrayBuffer(); })
          .then(function (buffer) {
            return store("readwrite").then(function (files) {
              return request(files.put({ name: file.name, bytes: buffer }));
            }).then(function () {
              place(file.name, new Uint8Array(buffer));
              kept = kept.filter(function (entry) { return entry.name != file.name; });
              kept.push({ name: file.name, size: buffer.byteLength });
            });
          });
      });
      return work.then(function () {
        changed();
        return refused;
      });
    },
    remove: function (name) {
      return store("readwrite")
        .then(function (files) { return request(files.delete(name)); })
        .then(function () {
          unplace(name);
          kept = kept.filter(function (entry) { return entry.name != name; });
          changed();
        });
    },
    onChange: function (listener) {
      listeners.push(listener);
      listener(kept.slice());
    },
  };
})();
