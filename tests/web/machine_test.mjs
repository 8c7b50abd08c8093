// Play on the page's built-in MSX machine in headless chromium: the
// keyboard cartridge of the machine's own tests, uploaded as the visitor's
// file, plays; keys held and let go on the page show on its matrix; its
// sound flows into a running AudioContext; mute, the screenshot and full
// screen work on its picture; F12 gives the prompt back. The machine's
// module loads only when Play needs it.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { copyFile, mkdtemp, readdir, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, test } from "node:test";

import { openDuvo, sleep } from "./duvo_page.mjs";
import * as steps from "./page_steps.mjs";

const kCartridges =
  process.env.DUVO_MSX_CARTRIDGES ??
  join(dirname(fileURLToPath(import.meta.url)), "../../build/tests/msx/cartridges");
const kKeyboardCartridge = join(kCartridges, "machine_keyboard.rom");

let duvo;
let folder;
const requests = [];

// The keyboard cartridge's matrix as the canvas shows it: row r on text
// row 1 + 2r, its bits from bit 7 at column 8 on; a held key's "0" has three
// lit pixels on its glyph's top line, a "1" one. Each row as a number.
function shownMatrix() {
  return duvo.page.evaluate(() => {
    const canvas = document.getElementById("screen");
    if (canvas.width !== 320 || canvas.height !== 240) return null;
    const pixels = canvas.getContext("2d").getImageData(0, 0, 320, 240).data;
    const rows = [];
    for (let row = 0; row < 11; ++row) {
      let value = 0;
      for (let bit = 7; bit >= 0; --bit) {
        const x = 32 + (8 + 7 - bit) * 8, y = 24 + (1 + 2 * row) * 8;
        let lit = 0;
        for (let dx = 0; dx < 8; ++dx) lit += pixels[(y * 320 + x + dx) * 4] > 200 ? 1 : 0;
        if (lit !== 3) value |= 1 << bit;
      }
      rows.push(value);
    }
    return rows;
  });
}

// The matrix with these keys (row, bit) held.
function held(...keys) {
  const rows = new Array(11).fill(0xff);
  for (const [row, bit] of keys) rows[row] &= ~(1 << bit);
  return rows;
}

async function waitForMatrix(expected, what) {
  const end = Date.now() + 10000;
  let shown;
  while (Date.now() < end) {
    shown = await shownMatrix();
    if (JSON.stringify(shown) === JSON.stringify(expected)) return;
    await sleep(30);
  }
  assert.deepEqual(shown, expected, what);
}

const sound = () => duvo.page.evaluate(() => ({
  state: Module.duvoPage.audio?.state ?? null,
  ...(Module.duvoMachineSound ?? {}),
}));

before(async () => {
  folder = await mkdtemp(join(tmpdir(), "duvo-machine-"));
  duvo = await openDuvo({ hash: "#fast" });
  duvo.page.on("request", (request) => requests.push(request.url()));
  await steps.logIn(duvo);
});
after(async () => {
  await duvo?.close();
  if (folder) await rm(folder, { recursive: true, force: true });
});

test("the machine's module is not loaded before Play needs it", () => {
  assert.deepEqual(requests.filter((url) => url.includes("duvo_msx")), []);
});

test("an uploaded cartridge plays, and keys held on the page show on its matrix", async (t) => {
  if (!existsSync(kKeyboardCartridge)) {
    t.skip(`${kKeyboardCartridge} was not assembled (pasmo; the native build's tests)`);
    return;
  }
  await copyFile(kKeyboardCartridge, join(folder, "KEYS.ROM"));
  await (await duvo.page.$("#file-picker")).uploadFile(join(folder, "KEYS.ROM"));
  await steps.waitForKept(duvo, ["KEYS.ROM"]);
  await duvo.page.keyboard.press("F12");
  await duvo.waitForText("Press any key to go on...");
  await duvo.page.keyboard.press("Space");
  await duvo.waitForText("Name of the ROM to Play:");
  await steps.typeCommand(duvo, "KEYS.ROM");
  await duvo.waitForText("Press any key to play KEYS.ROM ...");
  await duvo.page.keyboard.press("Enter");
  // C-BIOS's logo, then the cartridge with no key held.
  await waitForMatrix(held(), "the matrix with nothing held");
  assert.ok(requests.some((url) => url.endsWith("/duvo_msx.js")), "the module came when Play needed it");

  const cases = [
    ["a", [[2, 6]]],
    ["ShiftLeft", [[6, 0]]],
    ["ArrowUp", [[8, 5]]],
    ["Space", [[8, 0]]],
    ["F1", [[6, 5]]],
  ];
  for (const [key, places] of cases) {
    await duvo.page.keyboard.down(key);
    await waitForMatrix(held(...places), `${key} held`);
    await sleep(300);
    await waitForMatrix(held(...places), `${key} still held`);
    await duvo.page.keyboard.up(key);
    await waitForMatrix(held(), `${key} let go`);
  }
  // Two at once, each let go on its own.
  await duvo.page.keyboard.down("ShiftLeft");
  await duvo.page.keyboard.down("z");
  await waitForMatrix(held([6, 0], [5, 7]), "Shift and Z");
  await duvo.page.keyboard.up("z");
  await waitForMatrix(held([6, 0]), "Shift alone");
  await duvo.page.keyboard.up("ShiftLeft");
  await waitForMatrix(held(), "neither");
});

test("its sound starts: the page's audio runs and the machine's samples flow", async (t) => {
  if (!existsSync(kKeyboardCartridge)) return t.skip("no cartridge");
  const first = await sound();
  await sleep(1000);
  const later = await sound();
  assert.equal(later.state, "running");
  // A second's worth, a stretch a frame.
  assert.ok(later.samples - first.samples > 40000, `${later.samples - first.samples} samples in a second`);
  assert.ok(later.stretches - first.stretches >= 40, `${later.stretches - first.stretches} stretches`);
  assert.equal(later.gaps, 0, "no gap");
});

test("mute, the screenshot and full screen work on the machine's picture", async (t) => {
  if (!existsSync(kKeyboardCartridge)) return t.skip("no cartridge");
  const gain = () => duvo.page.evaluate(() => Module.duvoPage.volume.gain.value);
  await duvo.page.click("#mute");
  assert.equal(await gain(), 0);
  await duvo.page.click("#mute");
  assert.ok((await gain()) > 0);

  const session = await duvo.page.createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
  await duvo.page.click("#screenshot");
  for (let tries = 0; tries < 50 && !(await readdir(folder)).includes("duvo-0001.png"); ++tries) {
    await sleep(100);
  }
  const png = await readFile(join(folder, "duvo-0001.png"));
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [320, 240]);

  await duvo.page.click("#full-screen");
  await duvo.page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
  assert.equal(await duvo.page.evaluate(() => document.fullscreenElement.contains(document.getElementById("screen"))), true);
  // Keys still reach the machine, the focus on its screen.
  await duvo.page.keyboard.down("a");
  await waitForMatrix(held([2, 6]), "a held in full screen");
  await duvo.page.keyboard.up("a");
  await waitForMatrix(held(), "a let go in full screen");
  await duvo.page.click("#full-screen");
  await duvo.page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
});

test("an on-screen key is held while touched", async (t) => {
  if (!existsSync(kKeyboardCartridge)) return t.skip("no cartridge");
  const button = await duvo.page.$("#extra-keys button[data-key=ArrowUp]");
  const box = await button.boundingBox();
  await duvo.page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await duvo.page.mouse.down();
  await waitForMatrix(held([8, 5]), "the on-screen up arrow held");
  await duvo.page.mouse.up();
  await waitForMatrix(held(), "the on-screen up arrow let go");
});

test("F12 gives the prompt back", async (t) => {
  if (!existsSync(kKeyboardCartridge)) return t.skip("no cartridge");
  await duvo.page.keyboard.press("F12");
  await duvo.page.waitForFunction(() => document.getElementById("screen").width === 640, { timeout: 5000 });
  await duvo.waitForText("Duvo >");
  // The sound rests once the machine's last stretch has played.
  await duvo.page.waitForFunction(() => Module.duvoPage.audio.state === "suspended", { timeout: 5000 });
});

test("the page reported no errors", () => {
  assert.deepEqual(duvo.problems, []);
});
