// The visitor's kept files in headless chromium: nothing is reported kept
// that the browser did not keep, the limits, the names the folder cannot
// hold, no file read at a start but the one a program opens, a refused
// splash picture of one's own, and the files given out again one by one and
// as a zip archive that comes back in.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { createHash } from "node:crypto";
import { mkdtemp, readdir, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { after, before, test } from "node:test";

import { openDuvo, sleep } from "./duvo_page.mjs";
import * as steps from "./page_steps.mjs";

let duvo;
let folder;
let session;

const waitForKept = (names) => steps.waitForKept(duvo, names);
const note = () => duvo.page.$eval("#files-note", (element) => element.textContent);
const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");

// Bytes that differ from file to file.
function contents(seed, size) {
  const bytes = Buffer.alloc(size);
  for (let i = 0; i < size; ++i) bytes[i] = (i * 31 + seed * 7 + (i >> 8)) & 0xff;
  return bytes;
}

// Files as the page's drop target gets them: any name, even one no disk holds.
async function drop(files) {
  await duvo.page.evaluate((list) => {
    const transfer = new DataTransfer();
    for (const [name, base64] of list) {
      transfer.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name));
    }
    for (const type of ["dragover", "drop"]) {
      document.getElementById("screen").dispatchEvent(
        new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }
  }, files.map(([name, bytes]) => [name, bytes.toString("base64")]));
}

async function upload(files) {
  const paths = [];
  for (const [name, bytes] of files) {
    paths.push(join(folder, name));
    await writeFile(join(folder, name), bytes);
  }
  await (await duvo.page.$("#file-picker")).uploadFile(...paths);
}

async function waitForNote(pattern) {
  await duvo.page.waitForFunction(
    (source) => new RegExp(source).test(document.getElementById("files-note").textContent),
    { timeout: 10000 },
    pattern.source,
  );
  return note();
}

// Every kept file, from the page's store, by name: its SHA-256.
const storedHashes = () =>
  duvo.page.evaluate(async () => {
    const hashes = {};
    for (const file of DuvoFiles.kept()) {
      const bytes = await (await DuvoFiles.read(file.name)).arrayBuffer();
      hashes[file.name] = [...new Uint8Array(await crypto.subtle.digest("SHA-256", bytes))]
        .map((byte) => byte.toString(16).padStart(2, "0")).join("");
    }
    return hashes;
  });

async function removeAll() {
  await duvo.page.evaluate(async () => {
    for (const file of DuvoFiles.kept()) await DuvoFiles.remove(file.name);
  });
  await waitForKept([]);
}

// A download, once the browser has written it whole.
async function downloaded(name) {
  const path = join(folder, "downloads", name);
  for (let tries = 0; tries < 100; ++tries) {
    const names = await readdir(join(folder, "downloads")).catch(() => []);
    if (names.includes(name) && !names.some((entry) => entry.endsWith(".crdownload"))) break;
    await sleep(100);
  }
  return readFile(path);
}

async function reloadAndLogIn() {
  await duvo.page.reload();
  await steps.logIn(duvo);
}

before(async () => {
  folder = await mkdtemp(join(tmpdir(), "duvo-files-"));
  duvo = await openDuvo({ hash: "#fast" });
  // Every read of the page's store, by store, call and key.
  await duvo.page.evaluateOnNewDocument(() => {
    window.duvoStoreReads = [];
    for (const call of ["get", "getAll", "openCursor"]) {
      const original = IDBObjectStore.prototype[call];
      IDBObjectStore.prototype[call] = function (...args) {
        window.duvoStoreReads.push([this.name, call, args[0] === undefined ? "" : String(args[0])]);
        return original.apply(this, args);
      };
    }
  });
  session = await duvo.page.createCDPSession();
  await session.send("Browser.setDownloadBehavior", {
    behavior: "allow",
    downloadPath: join(folder, "downloads"),
  });
  await steps.logIn(duvo);
});
after(async () => {
  await duvo?.close();
  if (folder) await rm(folder, { recursive: true, force: true });
});

// The store's transaction fails after the request itself succeeded, as a
// write does that the disk cannot hold when the browser commits it.
const abortAfter = (call) =>
  duvo.page.evaluate((name) => {
    const original = IDBObjectStore.prototype[name];
    IDBObjectStore.prototype[name] = function (...args) {
      const request = original.apply(this, args);
      request.addEventListener("success", () => request.transaction.abort());
      IDBObjectStore.prototype[name] = original;
      return request;
    };
  }, call);

test("a write the browser gives up is not listed, the page says why, and a reload agrees", async () => {
  const origin = new URL(duvo.page.url()).origin;
  const cases = [
    ["NOROOM.ROM", /no room left in the browser's storage: QuotaExceededError/, async () => {
      const { usage } = await duvo.page.evaluate(() => navigator.storage.estimate());
      await session.send("Storage.overrideQuotaForOrigin", { origin, quotaSize: usage + 200 * 1024 });
    }],
    ["ABORTED.ROM", /the browser could not keep it/, () => abortAfter("put")],
  ];
  for (const [name, reason, failWrites] of cases) {
    await failWrites();
    try {
      await upload([[name, contents(1, 1024 * 1024)]]);
      const said = await waitForNote(new RegExp(name.replace(".", "\\.")));
      assert.match(said, new RegExp(`Not added: ${name.replace(".", "\\.")} \\(${reason.source}`));
      assert.deepEqual(await steps.keptNames(duvo), [], name);
    } finally {
      await session.send("Storage.overrideQuotaForOrigin", { origin });
    }
  }
  // What fits is still kept.
  await upload([["SMALL.ROM", contents(2, 1000)]]);
  await waitForKept(["SMALL.ROM"]);
  await reloadAndLogIn();
  assert.deepEqual(await steps.keptNames(duvo), ["SMALL.ROM"]);
  assert.doesNotMatch(await steps.listing(duvo, "Dir"), /NOROOM|ABORTED/);
});

test("a removal the browser gives up keeps the file, on the list and after a reload", async () => {
  await abortAfter("delete");
  await duvo.page.click(`#user-files button.remove[data-name="SMALL.ROM"]`);
  assert.match(await waitForNote(/SMALL\.ROM/), /Not removed: SMALL\.ROM/);
  assert.deepEqual(await steps.keptNames(duvo), ["SMALL.ROM"]);
  await reloadAndLogIn();
  assert.deepEqual(await steps.keptNames(duvo), ["SMALL.ROM"]);
  await removeAll();
});

test("files over the limits and names the folder cannot hold are refused, each with its reason", async () => {
  const stated = await duvo.page.$eval("#file-limits", (element) => element.textContent);
  assert.match(stated, /up to 32 MB each, 256 MB in all\. This browser lets the page keep up to about [\d.]+ [KMG]B; it keeps [\d.]+ ([KMG]B|bytes) now\./);
  await duvo.page.evaluate(() => Object.assign(DuvoFiles.limits, { fileBytes: 4000, totalBytes: 6000 }));
  try {
    const cases = [
      ["A.ROM", 3000, ""],
      ["TOOBIG.ROM", 4001, "TOOBIG.ROM (larger than 3.9 KB, the most for one file)"],
      ["B.ROM", 3001, "B.ROM (no room for it within the 5.9 KB for all files)"],
      ["é".repeat(128), 10, `${"é".repeat(128)} (a name longer than 255 bytes)`],
      ["é".repeat(127) + "X", 10, ""],
      [".hidden", 10, ".hidden (not a plain file name)"],
      ["C.ROM", 2990, ""],
    ];
    await drop(cases.map(([name, size], seed) => [name, contents(seed, size)]));
    const refused = cases.filter(([, , reason]) => reason).map(([, , reason]) => reason);
    assert.equal(await waitForNote(/Not added/), `Not added: ${refused.join("; ")}.`);
    await waitForKept(["A.ROM", "C.ROM", "é".repeat(127) + "X"].sort());
  } finally {
    await duvo.page.evaluate(() => Object.assign(DuvoFiles.limits, { fileBytes: 32 << 20, totalBytes: 256 << 20 }));
  }
  await removeAll();
});

test("a start reads no kept file, and the splash picture of one's own when it is shown; Dir lists them", async () => {
  // A GIF87a of one pixel on a 2-colour map, both entries pure red.
  const redSplash = Buffer.from([
    ..."GIF87a".split("").map((c) => c.charCodeAt(0)),
    1, 0, 1, 0, 0x80, 0, 0, 0xff, 0, 0, 0xff, 0, 0,
    0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3b,
  ]);
  await upload([["ONE.ROM", contents(1, 300000)], ["TWO.ROM", contents(2, 200000)], ["duvo.drv", redSplash]]);
  await waitForKept(["ONE.ROM", "TWO.ROM", "duvo.drv"]);
  await duvo.page.reload();
  const splash = await steps.logIn(duvo);
  assert.equal(splash.colours, 1, "the red splash picture");
  const contentReads = (await duvo.page.evaluate(() => window.duvoStoreReads))
    .filter(([store]) => store === "files");
  assert.deepEqual(contentReads, [["files", "get", "duvo.drv"]]);
  const dir = await steps.listing(duvo, "Dir");
  assert.match(dir, /ONE\s+\.ROM/);
  assert.match(dir, /TWO\s+\.ROM/);
});

test("each kept file downloads byte for byte", async () => {
  const kept = await storedHashes();
  for (const name of ["ONE.ROM", "duvo.drv"]) {
    await duvo.page.click(`#user-files button.download[data-name="${name}"]`);
    assert.equal(sha256(await downloaded(name)), kept[name], name);
  }
});

test("Export all gives a zip archive that zip tools read, and Import brings it back into an empty store", async () => {
  const kept = await storedHashes();
  await duvo.page.click("#export-files");
  const archive = join(folder, "exported.zip");
  await writeFile(archive, await downloaded("duvo-files.zip"));
  const { stdout } = await promisify(execFile)("python3", ["-c", `
import hashlib, json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    assert archive.testzip() is None
    print(json.dumps({i.filename: hashlib.sha256(archive.read(i)).hexdigest() for i in archive.infolist()}))
`, archive]);
  assert.deepEqual(JSON.parse(stdout), kept);

  await removeAll();
  await (await duvo.page.$("#archive-picker")).uploadFile(archive);
  assert.equal(await waitForNote(/Imported/), "Imported 3 files from exported.zip.");
  assert.deepEqual(await storedHashes(), kept);
});

test("Import takes a zip of another tool's, compressed, and refuses what the folder cannot hold", async () => {
  await removeAll();
  const archive = join(folder, "other.zip");
  const made = { "DEFLATED.ROM": contents(5, 50000), "STORED.TXT": contents(6, 300) };
  await promisify(execFile)("python3", ["-c", `
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as archive:
    archive.writestr("DEFLATED.ROM", bytes.fromhex(sys.argv[2]), zipfile.ZIP_DEFLATED)
    archive.writestr("STORED.TXT", bytes.fromhex(sys.argv[3]), zipfile.ZIP_STORED)
    archive.writestr("games/", b"")
    archive.writestr("games/INSIDE.ROM", b"inside")
`, archive, made["DEFLATED.ROM"].toString("hex"), made["STORED.TXT"].toString("hex")]);
  await (await duvo.page.$("#archive-picker")).uploadFile(archive);
  assert.equal(
    await waitForNote(/Imported/),
    "Imported 2 files from other.zip. Not added: games/INSIDE.ROM (not a plain file name).",
  );
  assert.deepEqual(await storedHashes(), Object.fromEntries(
    Object.entries(made).map(([name, bytes]) => [name, sha256(bytes)])));
  await removeAll();
});

test("a splash picture of one's own that Duvo refuses is named at the end, with a button that removes it", async () => {
  await upload([["duvo.drv", Buffer.from("not a picture\n")]]);
  await waitForKept(["duvo.drv"]);
  await duvo.page.reload();
  await duvo.page.waitForFunction(() => !document.getElementById("ending").hidden, { timeout: 20000 });
  const ending = await duvo.page.$eval("#ending", (element) => element.textContent);
  assert.match(ending, /duvo\.drv/);
  assert.doesNotMatch(ending, /Reload the page/);
  await Promise.all([duvo.page.waitForNavigation(), duvo.page.click("#remove-splash")]);
  const splash = await steps.logIn(duvo);
  assert.ok(splash.colours >= 64, "Duvo's own splash picture");
  assert.deepEqual(await steps.keptNames(duvo), []);
});

test("files kept by the page's first version are listed and read as before", async () => {
  // The first version's store: one object store of {name, bytes}.
  await duvo.page.evaluate(async () => {
    const db = await new Promise((resolve) => { const open = indexedDB.open("duvo"); open.onsuccess = () => resolve(open.result); });
    db.close();
    await new Promise((resolve) => { indexedDB.deleteDatabase("duvo").onsuccess = resolve; });
    const old = await new Promise((resolve) => {
      const open = indexedDB.open("duvo", 1);
      open.onupgradeneeded = () => open.result.createObjectStore("files", { keyPath: "name" });
      open.onsuccess = () => resolve(open.result);
    });
    await new Promise((resolve) => {
      const transaction = old.transaction("files", "readwrite");
      transaction.objectStore("files").put({ name: "OLD.ROM", bytes: new Uint8Array([1, 2, 3, 4, 5]).buffer });
      transaction.oncomplete = resolve;
    });
    old.close();
  });
  await reloadAndLogIn();
  assert.deepEqual(
    await duvo.page.$$eval("#user-files .file-size", (sizes) => sizes.map((size) => size.textContent)),
    ["5 bytes"]);
  assert.match(await steps.listing(duvo, "Dir"), /OLD\s+\.ROM/);
  assert.deepEqual(await storedHashes(), { "OLD.ROM": sha256(Buffer.from([1, 2, 3, 4, 5])) });
});

test("the page reported no errors", () => {
  assert.deepEqual(duvo.problems, []);
});
