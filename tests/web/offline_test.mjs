// The served page as an app in headless chromium: its manifest and icons
// make it installable, its service worker keeps its files so that it starts
// with the server gone, and a newer version loaded beside it is announced
// and started on request. The licences view names each part with its licence.
import assert from "node:assert/strict";
import { cp, mkdtemp, readdir, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, test } from "node:test";

import { kBuildFolder, openDuvo } from "./duvo_page.mjs";

const kSourceFolder = join(dirname(fileURLToPath(import.meta.url)), "../..");
let duvo;
let folder;
let session;

const controlled = () =>
  duvo.page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
// Duvo ran through its (fast) boot to the splash picture.
const started = () =>
  duvo.page.waitForFunction(() => window.duvoFrames.some((frame) => frame.width === 320), { timeout: 20000 });

before(async () => {
  // A copy of the built page, which a test changes as a new version would.
  folder = await mkdtemp(join(tmpdir(), "duvo-offline-"));
  for (const entry of await readdir(kBuildFolder, { withFileTypes: true })) {
    if (entry.isFile() || entry.name === "icons") {
      await cp(join(kBuildFolder, entry.name), join(folder, entry.name), { recursive: true });
    }
  }
  duvo = await openDuvo({ hash: "#fast", folder });
  session = await duvo.page.createCDPSession();
});
after(async () => {
  await duvo?.close();
  if (folder) await rm(folder, { recursive: true, force: true });
});

test("the manifest names the page and our icons at their sizes, and chromium finds it installable", async () => {
  await controlled();
  const manifest = await session.send("Page.getAppManifest");
  assert.deepEqual(manifest.errors, []);
  const parsed = JSON.parse(manifest.data);
  assert.equal(parsed.name, "Duvo");
  const sizes = [];
  for (const icon of parsed.icons) {
    const png = await readFile(join(folder, icon.src));
    const [width, height] = [png.readUInt32BE(16), png.readUInt32BE(20)];
    assert.equal(`${width}x${height}`, icon.sizes, icon.src);
    sizes.push(width);
  }
  assert.ok(sizes.includes(192) && sizes.includes(512), `icon sizes ${sizes}`);
  const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
  assert.deepEqual(installabilityErrors, []);
});

test("after one visit the page starts with the server gone", async () => {
  await duvo.page.reload();
  await controlled();
  duvo.server.setOffline(true);
  try {
    const fetched = await duvo.page.evaluate(() => fetch("duvo.html").then((r) => r.ok, () => false));
    assert.equal(fetched, true, "the worker answers for the page's files");
    await duvo.page.reload();
    await started();
  } finally {
    duvo.server.setOffline(false);
  }
});

test("a newer version is announced while the old one runs, and its button starts it", async () => {
  const marker = "/* a newer version */";
  const stylesheet = join(folder, "duvo_controls.css");
  await writeFile(stylesheet, (await readFile(stylesheet, "utf8")) + marker + "\n");
  const worker = join(folder, "duvo_worker.js");
  await writeFile(worker, (await readFile(worker, "utf8")).replace(/const kVersion = "[^"]*"/, 'const kVersion = "newer"'));
  await duvo.page.reload();
  await duvo.page.waitForSelector("#newer-version", { timeout: 20000 });
  const running = await duvo.page.evaluate(() => fetch("duvo_controls.css").then((r) => r.text()));
  assert.ok(!running.includes(marker), "the running version keeps its own files");
  await Promise.all([duvo.page.waitForNavigation(), duvo.page.click("#newer-version button")]);
  await started();
  const newer = await duvo.page.evaluate(() => fetch("duvo_controls.css").then((r) => r.text()));
  assert.ok(newer.includes(marker), "the newer version's files");
  assert.equal(await duvo.page.$("#newer-version"), null);
});

test("the licences view names each part with its licence, Duvo's own as the LICENSE file words it, C-BIOS's as Debian's", async () => {
  await duvo.page.click("#licences");
  await duvo.page.waitForSelector("#duvo-licence");
  const parts = await duvo.page.$$eval("section[data-part]", (sections) =>
    sections.map((section) => [section.dataset.part, section.dataset.licence, section.querySelector("pre").textContent]));
  const licence = await readFile(join(kSourceFolder, "LICENSE"), "utf8");
  const cbios = await readFile("/usr/share/doc/cbios/copyright", "utf8");
  assert.match(cbios, /License: BSD-2-Clause/);
  assert.deepEqual(parts, [
    ["Duvo", "MIT", licence],
    ["C-BIOS", "BSD-2-Clause", cbios],
    ["The console fonts", "public domain", "All console fonts are public domain by nature."],
  ]);
  const copyright = await readFile(join(kSourceFolder, "debian/copyright"), "utf8");
  assert.match(copyright, /All console fonts are public domain by nature\./);
});

test("the page reported no errors", () => {
  assert.deepEqual(duvo.problems, []);
});
