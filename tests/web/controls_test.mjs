// The page's controls in headless chromium: the soft keys, mute, the
// screenshot download, and the visitor's files kept across a reload.
import assert from "node:assert/strict";
import { mkdtemp, readdir, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { openDuvo, sleep } from "./duvo_page.mjs";
import * as steps from "./page_steps.mjs";

const kRomName = "MYGAME.ROM";
const kRomBytes = 3000;
const kDroppedName = "picture.gif";
// A GIF87a of one pixel on a 2-colour map, both entries pure red.
const kRedSplash = Buffer.from([
  ..."GIF87a".split("").map((c) => c.charCodeAt(0)),
  1, 0, 1, 0, 0x80, 0, 0, 0xff, 0, 0, 0xff, 0, 0,
  0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3b,
]);

let duvo;
let folder;
const requests = [];

const logIn = () => steps.logIn(duvo);
const keptNames = () => steps.keptNames(duvo);
const waitForKept = (names) => steps.waitForKept(duvo, names);
const listing = (command) => steps.listing(duvo, command);

before(async () => {
  folder = await mkdtemp(join(tmpdir(), "duvo-page-"));
  duvo = await openDuvo({ hash: "#fast" });
  duvo.page.on("request", (request) => requests.push([request.method(), request.url()]));
  await logIn();
});
after(async () => {
  await duvo?.close();
  if (folder) await rm(folder, { recursive: true, force: true });
});

test("a soft-key button runs its key's command and leaves the focus on the screen", async () => {
  await duvo.page.click("#soft-keys button[data-key=F1]");
  await duvo.waitForText("H E L P");
  assert.equal(await duvo.page.evaluate(() => document.activeElement.id), "screen");
  const labels = await duvo.page.$$eval("#soft-keys button", (buttons) => buttons.map((b) => b.textContent));
  assert.deepEqual(labels, Array.from({ length: 12 }, (_, i) => `F${i + 1}`));
  await duvo.page.click("#soft-keys button[data-key=F5]");
  await duvo.waitForText("Ka-V3nd");
});

test("mute silences the speaker, and the button and the line under the screen say so", async () => {
  const gain = () => duvo.page.evaluate(() => Module.duvoPage.volume.gain.value);
  const shown = () =>
    duvo.page.evaluate(() => [
      document.getElementById("mute").getAttribute("aria-pressed"),
      document.getElementById("mute").textContent,
      document.getElementById("status").textContent,
    ]);
  const loud = await gain();
  assert.ok(loud > 0);
  await duvo.page.click("#mute");
  assert.deepEqual(await shown(), ["true", "Unmute", "Sound is off (muted)."]);
  assert.equal(await gain(), 0);
  await duvo.page.click("#mute");
  assert.deepEqual(await shown(), ["false", "Mute", "Sound is on."]);
  assert.equal(await gain(), loud);
});

test("full screen holds the screen with its keys, and its button on view leaves it", async () => {
  const label = (text) => `document.getElementById("full-screen").textContent === "${text}"`;
  await duvo.page.click("#full-screen");
  await duvo.page.waitForFunction(`document.fullscreenElement !== null && ${label("Leave full screen")}`, { timeout: 5000 });
  const view = await duvo.page.evaluate(() => {
    const inside = (id) => document.fullscreenElement.contains(document.getElementById(id));
    const leave = document.getElementById("full-screen").getBoundingClientRect();
    const atLeave = document.elementFromPoint(leave.x + leave.width / 2, leave.y + leave.height / 2);
    return {
      parts: ["screen", "soft-keys", "full-screen"].map(inside),
      label: document.getElementById("full-screen").textContent,
      leaveOnTop: atLeave?.id ?? null,
      focus: document.activeElement.id,
    };
  });
  assert.deepEqual(view, {
    parts: [true, true, true],
    label: "Leave full screen",
    leaveOnTop: "full-screen",
    focus: "screen",
  });
  // A real click at the button's place on the screen.
  await duvo.page.click("#full-screen");
  await duvo.page.waitForFunction(`document.fullscreenElement === null && ${label("Full screen")}`, { timeout: 5000 });
});

test("files given by the button are listed by Dir", async () => {
  const rom = join(folder, kRomName);
  await writeFile(rom, Buffer.alloc(kRomBytes, 0x41));
  const splash = join(folder, "duvo.drv");
  await writeFile(splash, kRedSplash);
  const picker = await duvo.page.$("#file-picker");
  await picker.uploadFile(rom, splash);
  await waitForKept([kRomName, "duvo.drv"]);
  const sizes = await duvo.page.$$eval("#user-files .file-size", (s) => s.map((size) => size.textContent));
  assert.deepEqual(sizes, [`${kRomBytes} bytes`, `${kRedSplash.length} bytes`]);
  const text = await listing("Dir");
  assert.match(text, /MYGAME\s*\.?ROM/);
  assert.match(text, /README/, "the sample files stay beside it");
});

test("a file dropped on the page joins the kept files", async () => {
  await duvo.page.evaluate((name) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array([0x47, 0x49, 0x46])], name));
    const at = document.getElementById("screen");
    for (const type of ["dragover", "drop"]) {
      at.dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }
  }, kDroppedName);
  await waitForKept([kRomName, "duvo.drv", kDroppedName]);
});

test("the screenshot button downloads the screen at its own pixel size", async () => {
  const session = await duvo.page.createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
  const shown = await duvo.canvas();
  await duvo.page.click("#screenshot");
  const file = join(folder, "duvo-0001.png");
  // Up to 20 s: a loaded machine may take a while to write it.
  for (let tries = 0; tries < 200 && !(await readdir(folder)).includes("duvo-0001.png"); ++tries) {
    await sleep(100);
  }
  const png = await readFile(file);
  assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [shown.width, shown.height]);
  // The picture holds the very pixels on the screen.
  const pictured = await duvo.page.evaluate(async (data) => {
    const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    let hash = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      hash = (hash * 31 + ((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2])) >>> 0;
    }
    return hash;
  }, png.toString("base64"));
  assert.equal(pictured, shown.hash);
});

test("the kept files are still there after a reload, for Dir, Roms and the viewer", async () => {
  await duvo.page.reload();
  // Muted before the first key: the sound starts silent.
  await duvo.page.click("#mute");
  const splash = await logIn();
  assert.deepEqual([splash.width, splash.height, splash.colours], [320, 200, 1], "the red splash");
  assert.equal(await duvo.page.evaluate(() => Module.duvoPage.volume.gain.value), 0);
  await duvo.page.click("#mute");
  assert.deepEqual(await keptNames(), [kRomName, "duvo.drv", kDroppedName]);
  const roms = await listing("Roms");
  assert.match(roms, /MYGAME/);
  assert.match(roms, /KNIGHT/);
  assert.doesNotMatch(roms, /picture/);
  assert.match(await listing("Dir"), /picture/);
});

test("a removed file is gone from the list, from Dir and after a reload", async () => {
  await duvo.page.click(`#user-files button.remove[data-name="${kRomName}"]`);
  await waitForKept(["duvo.drv", kDroppedName]);
  await duvo.page.click(`#user-files button.remove[data-name="duvo.drv"]`);
  await waitForKept([kDroppedName]);
  assert.doesNotMatch(await listing("Dir"), /MYGAME/);
  await duvo.page.reload();
  await duvo.page.waitForSelector("#user-files");
  await waitForKept([kDroppedName]);
});

test("a kept file that hides a sample file gives it back when removed", async () => {
  const readme = join(folder, "README.TXT");
  await writeFile(readme, "mine\n");
  await (await duvo.page.$("#file-picker")).uploadFile(readme);
  await waitForKept(["README.TXT", kDroppedName]);
  await duvo.page.click(`#user-files button.remove[data-name="README.TXT"]`);
  await waitForKept([kDroppedName]);
  const splash = await logIn();
  assert.ok(splash.colours >= 64, "the sample splash is back");
  assert.match(await listing("Dir"), /README/);
});

test("nothing left the page: only its own files were fetched", () => {
  const origin = new URL(duvo.page.url()).origin;
  const outside = requests.filter(
    ([method, url]) => !url.startsWith("blob:") && !url.startsWith("data:") && (method !== "GET" || !url.startsWith(origin)),
  );
  assert.deepEqual(outside, []);
});

test("the page reported no errors", () => {
  assert.deepEqual(duvo.problems, []);
});
