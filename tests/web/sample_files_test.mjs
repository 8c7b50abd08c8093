// The page's sample folder: every name the page's file system can hold
// arrives byte for byte, and what it cannot hold is refused when the web
// build is configured, with the name in the message.
// Usage: node sample_files_test.mjs SOURCE_DIR PYTHON CMAKE
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  symlinkSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, test } from "node:test";
import vm from "node:vm";

const [sourceDir, python, cmake] = process.argv.slice(2);
const packer = join(sourceDir, "web/sample_files.py");
const toolchain = "/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake";

const work = mkdtempSync(join(tmpdir(), "duvo-sample-"));
after(() => rmSync(work, { recursive: true, force: true }));

// Names a shell, a build file, a script or a terminal may choke on.
const kCarried = [
  "ESC\x1b[31m.ROM",
  "TAB\tX.ROM",
  "CR\rX.ROM",
  "LF\nX.ROM",
  "SEMI;X.ROM",
  'QU"OTE.ROM',
  "BACK\\SL.ROM",
  "A@B $X #%.ROM",
  "café.ROM",
  "line\u2028sep.TXT",
  "'quote' <b>.TXT",
  "SUB DIR/in;side.TXT",
];
// Every byte value, so contents too arrive exactly.
const kContents = Buffer.from(Array.from({ length: 256 }, (_, i) => i));

// Entries made by hand with raw bytes, one folder each, beside a good file.
const kRefused = [
  ["a name that is not UTF-8", Buffer.from("bad\xff.ROM", "latin1"), "bad\\xff.ROM"],
  ["an overlong UTF-8 form", Buffer.from("A\xc1\x81.ROM", "latin1"), "A\\xc1\\x81.ROM"],
  ["a UTF-16 surrogate in UTF-8", Buffer.from("S\xed\xa0\x80.ROM", "latin1"), "S\\xed\\xa0\\x80.ROM"],
  ["a link", Buffer.from("LINK.ROM"), "LINK.ROM: neither a file nor a folder"],
];

function makeFolder(name, entries) {
  const folder = join(work, name);
  mkdirSync(folder);
  writeFileSync(join(folder, "GOOD.ROM"), "good");
  for (const [entry, kind] of entries) {
    const path = Buffer.concat([Buffer.from(folder + "/"), entry]);
    if (kind === "link") symlinkSync("GOOD.ROM", path);
    else writeFileSync(path, kContents);
  }
  return folder;
}

function carriedFolder() {
  const folder = join(work, "carried");
  mkdirSync(join(folder, "SUB DIR"), { recursive: true });
  for (const name of kCarried) writeFileSync(join(folder, name), kContents);
  return folder;
}

function run(program, args) {
  return spawnSync(program, args, { encoding: "utf8" });
}

test("the page's script makes every carried name with its exact contents", () => {
  const folder = carriedFolder();
  assert.equal(run(python, [packer, "--check", folder]).status, 0);
  const script = join(work, "sample_files.js");
  const packed = run(python, [packer, folder, script, "/duvo"]);
  assert.equal(packed.status, 0, packed.stderr);

  // The page's file system, as far as the script uses it.
  const made = { folders: [], files: new Map() };
  const FS = {
    mkdirTree: (path) => made.folders.push(path),
    mkdir: (path) => made.folders.push(path),
    writeFile: (path, bytes) => made.files.set(path, Buffer.from(bytes)),
  };
  const context = { Module: {}, FS, atob };
  vm.runInNewContext(readFileSync(script, "utf8"), context);
  for (const step of context.Module.preRun) step();

  assert.deepEqual(made.folders, ["/duvo", "/duvo/SUB DIR"]);
  assert.deepEqual(
    [...made.files.keys()].sort(),
    kCarried.map((name) => "/duvo/" + name).sort(),
  );
  for (const [path, bytes] of made.files) assert.deepEqual(bytes, kContents, path);
});

test("the checker refuses what the page cannot hold, naming it", async (t) => {
  for (const [what, entry, shown] of kRefused) {
    await t.test(what, () => {
      const folder = makeFolder(what.replaceAll(" ", "-"), [[entry, what === "a link" ? "link" : "file"]]);
      const checked = run(python, [packer, "--check", folder]);
      assert.equal(checked.status, 1);
      assert.match(checked.stderr, /cannot carry/);
      assert.ok(checked.stderr.includes(shown), checked.stderr);
      assert.ok(!checked.stderr.includes("GOOD.ROM"), checked.stderr);
    });
  }
});

test("configuring the web build stops at such a name", { skip: !existsSync(toolchain) && "no emscripten" }, () => {
  const folder = makeFolder("configure", [[kRefused[0][1], "file"]]);
  const configured = run(cmake, [
    "-S", sourceDir, "-B", join(work, "build"), "--toolchain", toolchain,
    `-DDUVO_WEB_SAMPLE_DIR=${folder}`,
  ]);
  assert.notEqual(configured.status, 0);
  assert.match(configured.stderr, /cannot carry these names in its sample folder/);
  assert.ok(configured.stderr.includes(kRefused[0][2]), configured.stderr);
});

