// The page's zip archives on Node.js, against Python's zipfile: what the
// page writes, zip tools read; what zip tools write, stored or deflated, the
// page reads; a damaged, encrypted or zip64 archive is refused.
// Usage: node zip_test.mjs SOURCE_DIR PYTHON
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, test } from "node:test";
import vm from "node:vm";

const [sourceDir, python] = process.argv.slice(2);
const work = mkdtempSync(join(tmpdir(), "duvo-zip-"));
after(() => rmSync(work, { recursive: true, force: true }));

const context = { Blob, TextEncoder, TextDecoder, DecompressionStream, Response, Uint8Array, Uint32Array };
vm.runInNewContext(readFileSync(join(sourceDir, "web/duvo_zip.js"), "utf8") + "\nthis.DuvoZip = DuvoZip;", context);
const { DuvoZip } = context;
// The page's lists, made in the page's own context, as this one's.
const listed = (files) => Array.from(files, (file) => ({ ...file }));

// Runs a Python program with arguments; gives what it printed.
function runPython(program, ...args) {
  const run = spawnSync(python, ["-c", program, ...args], { encoding: "utf8" });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout;
}

const bytesOf = async (blob) => Buffer.from(await blob.arrayBuffer());
const kFiles = {
  "KNIGHT.ROM": Buffer.from(Array.from({ length: 70000 }, (_, i) => (i * 7 + (i >> 9)) & 0xff)),
  "café ROM": Buffer.from("une cartouche\n"),
  "EMPTY.TXT": Buffer.alloc(0),
};

test("the CRC-32 is the standard one", () => {
  assert.equal(DuvoZip.crc32(new TextEncoder().encode("123456789")), 0xcbf43926);
});

test("an archive the page writes is read by Python's zipfile, names in UTF-8, bytes exact", async () => {
  const archive = await DuvoZip.write(
    Object.entries(kFiles).map(([name, bytes]) => ({ name, blob: new Blob([bytes]) })),
    new Date(2024, 5, 30, 13, 45, 58));
  const path = join(work, "written.zip");
  writeFileSync(path, await bytesOf(archive));
  const read = JSON.parse(runPython(`
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    assert archive.testzip() is None
    print(json.dumps([[i.filename, i.date_time, archive.read(i).hex()] for i in archive.infolist()]))
`, path));
  assert.deepEqual(read, Object.entries(kFiles).map(([name, bytes]) => [name, [2024, 6, 30, 13, 45, 58], bytes.toString("hex")]));
  // And back.
  const files = listed(await DuvoZip.read(archive));
  assert.deepEqual(files.map((file) => [file.name, file.size]), Object.entries(kFiles).map(([n, b]) => [n, b.length]));
  for (const file of files) assert.deepEqual(await bytesOf(await file.open()), kFiles[file.name]);
});

// A zip made by Python: each file stored or deflated, a folder, and what a
// change to its bytes afterwards makes of it.
function pythonArchive(name, { comment = "" } = {}) {
  const path = join(work, name);
  runPython(`
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as archive:
    archive.comment = sys.argv[2].encode()
    archive.writestr("DEFLATED.ROM", bytes(range(256)) * 300, zipfile.ZIP_DEFLATED)
    archive.writestr("games/", b"")
    archive.writestr("games/STORED.ROM", b"stored bytes", zipfile.ZIP_STORED)
`, path, comment);
  return path;
}
const archiveBlob = (path) => new Blob([readFileSync(path)]);

test("an archive from zip tools is read, deflated and stored files alike, folders left out", async () => {
  const files = listed(await DuvoZip.read(archiveBlob(pythonArchive("tools.zip", { comment: "a comment" }))));
  assert.deepEqual(files.map((file) => [file.name, file.size]), [["DEFLATED.ROM", 76800], ["games/STORED.ROM", 12]]);
  const deflated = Buffer.from(Array.from({ length: 76800 }, (_, i) => i & 0xff));
  assert.deepEqual(await bytesOf(await files[0].open()), deflated);
  assert.equal((await bytesOf(await files[1].open())).toString(), "stored bytes");
});

test("what the page cannot take is refused with its reason", async (t) => {
  const stored = readFileSync(pythonArchive("plain.zip"));
  const damaged = Buffer.from(stored);
  damaged[damaged.indexOf("stored bytes")] ^= 0x01;
  const zip64 = Buffer.from(stored);
  zip64.writeUInt32LE(0xffffffff, zip64.length - 22 + 16);
  const cases = [
    ["not a zip archive", Buffer.from("just text, no archive"), /not a zip archive/],
    ["a zip64 archive", zip64, /zip64/],
    ["a file whose bytes changed", damaged, /CRC-32/],
  ];
  for (const [what, bytes, reason] of cases) {
    await t.test(what, async () => {
      await assert.rejects(
        DuvoZip.read(new Blob([bytes])).then((files) => Promise.all(files.map((file) => file.open()))),
        reason);
    });
  }
  await t.test("an encrypted file", async () => {
    // The flag that says so, in the file's central record.
    const encrypted = Buffer.from(stored);
    const record = encrypted.lastIndexOf("games/STORED.ROM") - 46;
    assert.equal(encrypted.readUInt32LE(record), 0x02014b50);
    encrypted[record + 8] |= 1;
    const files = listed(await DuvoZip.read(new Blob([encrypted])));
    assert.deepEqual(files.map((file) => [file.name, file.problem ?? null, typeof file.open]),
      [["DEFLATED.ROM", null, "function"], ["games/STORED.ROM", "encrypted", "undefined"]]);
  });
});
