// The page's address in headless chromium: a link that names a ROM to play,
// a user name and a fast start runs Duvo to its launcher with the page's own
// keys; what it cannot do is left out with a note, and nothing in it runs;
// the page copies a link to where it is now.
import assert from "node:assert/strict";
import { writeFile, mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { openDuvo, sleep } from "./duvo_page.mjs";
import * as steps from "./page_steps.mjs";

let duvo;
let folder;

// Opens the page afresh at this address.
async function visit(hash) {
  await duvo.page.goto("about:blank");
  await duvo.page.goto(duvo.server.url + hash);
}

const frameTexts = () => duvo.frames().then((frames) => frames.map((frame) => frame.text));
const linkNote = () =>
  duvo.page.$eval("#link-note", (element) => (element.hidden ? "" : element.textContent));
const splashShown = () =>
  duvo.page.waitForFunction(() => window.duvoFrames.some((frame) => frame.width === 320), { timeout: 30000 });

// The launcher's screens in the order they must show, each after the one before.
async function assertShownInOrder(texts) {
  await duvo.waitForText(texts.at(-1));
  const shown = await frameTexts();
  let from = 0;
  for (const text of texts) {
    const at = shown.findIndex((frame, index) => index >= from && frame.includes(text));
    assert.ok(at >= 0, `"${text}" did not show after what came before it`);
    from = at;
  }
}

before(async () => {
  folder = await mkdtemp(join(tmpdir(), "duvo-link-"));
  duvo = await openDuvo();
});
after(async () => {
  await duvo?.close();
  if (folder) await rm(folder, { recursive: true, force: true });
});

test("fast passes the boot's waits at once and stops at the splash picture, which waits for a key", async () => {
  await visit("#fast");
  await splashShown();
  const frames = await duvo.frames();
  const first = frames.find((frame) => frame.text.includes("Loading Main Code")).seconds;
  const splash = frames.find((frame) => frame.width === 320).seconds;
  assert.ok(splash - first < 1, `the splash picture came ${(splash - first).toFixed(2)} s after the first boot line`);
  const boot = frames.filter((frame) => frame.width !== 320).at(-1).text;
  assert.match(boot, /Loading MSX\.ROM[\s\S]*Initializing Emu!/);
  await sleep(1000);
  assert.equal((await duvo.canvas()).width, 320);
  assert.equal(await linkNote(), "");
});

test("play, name and fast run Duvo to the launcher with that name, and that ROM plays", async () => {
  await visit("#play=SPRITES.ROM&name=Alice&fast");
  await assertShownInOrder([
    "Insert Username:?",
    "Username: Alice",
    "Name of the ROM to Play:SPRITES.ROM",
    "Press any key to play SPRITES.ROM ...",
  ]);
  // The built-in machine's picture, C-BIOS's logo and then the cartridge's
  // sprites, which move every frame.
  await duvo.page.waitForFunction(() => document.getElementById("screen").height === 240, { timeout: 20000 });
  await sleep(4000);
  const pictures = [];
  for (let shot = 0; shot < 3; ++shot) {
    pictures.push(await duvo.canvas());
    await sleep(200);
  }
  assert.ok(pictures.every((picture) => picture.width === 320 && picture.height === 240));
  assert.equal(new Set(pictures.map((picture) => picture.hash)).size, 3, "the sprites move");
  assert.equal(await linkNote(), "");
});

test("play names a kept file too; without a name the visitor answers, and then Play runs", async () => {
  await writeFile(join(folder, "MY GAME.ROM"), "a game");
  await (await duvo.page.$("#file-picker")).uploadFile(join(folder, "MY GAME.ROM"));
  await steps.waitForKept(duvo, ["MY GAME.ROM"]);
  await visit("#play=MY%20GAME.ROM&fast");
  await duvo.waitForText("Insert Username:?");
  await sleep(300);
  assert.doesNotMatch((await duvo.rows()).join("\n"), /Username:\? \S/);
  await duvo.page.keyboard.type("Carol");
  await duvo.page.keyboard.press("Enter");
  await assertShownInOrder(["Username: Carol", "Press any key to play MY GAME.ROM ...", "MY GAME.ROM is not a cartridge"]);
});

test("a malformed or unknown part is left out with a note, and nothing in the address runs", async () => {
  const parts = [
    ["play=../KNIGHT.ROM", /play “\.\.\/KNIGHT\.ROM”: it names a folder/],
    ["name=Al%0DQuit", /the name “Al\rQuit”: Duvo's keyboard has no \r/],
    ["<img src=x onerror=window.duvoRan=1>", /“<img src=x onerror=window\.duvoRan=1>” is nothing the page knows/],
    ["=Quit", /“=Quit” is nothing the page knows/],
  ];
  await visit("#fast&" + parts.map(([part]) => part).join("&"));
  await splashShown();
  const said = await linkNote();
  for (const [, pattern] of parts) assert.match(said, pattern);
  assert.equal(await duvo.page.evaluate(() => window.duvoRan ?? null), null);
  assert.equal(await duvo.page.$$eval("#link-note *", (inside) => inside.length), 0);
  // No key was pressed for the visitor: the splash picture and then the name
  // question wait.
  await sleep(1500);
  assert.equal((await duvo.canvas()).width, 320);
  await duvo.page.keyboard.press("Space");
  await duvo.waitForText("Insert Username:?");
  await sleep(300);
  assert.doesNotMatch((await duvo.rows()).join("\n"), /Username:\? \S/);
});

test("a broken name is left out, only the first name counts, and a ROM not in the folder is left out", async () => {
  await visit("#name=%E0%A4&name=Dave&name=Eve&play=NOPE.ROM&fast=yes&fast");
  await duvo.waitForText("Username: Dave");
  assert.match(await linkNote(), /“fast=yes”: fast takes no value/);
  assert.match(await linkNote(), /“name=%E0%A4” is not well-formed/);
  assert.match(await linkNote(), /“name=Eve”: name was given before, and the first one counts/);
  assert.match(await linkNote(), /play “NOPE\.ROM”: there is no such file/);
  await sleep(500);
  assert.doesNotMatch((await duvo.rows()).join("\n"), /LAUNCHER/);
});

test("Copy link copies a link to the name logged in with and the ROM asked for", async () => {
  const origin = new URL(duvo.server.url).origin;
  await duvo.browser.defaultBrowserContext().overridePermissions(origin, ["clipboard-read", "clipboard-write"]);
  await visit("#fast");
  await steps.logIn(duvo, "Bob Smith");
  await steps.typeCommand(duvo, "Play");
  await duvo.waitForText("Press any key to go on...");
  await duvo.page.keyboard.type("space.rom");
  await duvo.page.keyboard.press("Enter");
  await duvo.waitForText("Press any key to play space.rom ...");
  await duvo.page.click("#copy-link");
  await duvo.page.waitForFunction(() => document.getElementById("copy-note").textContent !== "");
  const copied = await duvo.page.evaluate(() => navigator.clipboard.readText());
  assert.equal(copied, `${duvo.server.url}#play=space.rom&name=Bob%20Smith&fast`);
  // The link does what it says.
  await visit(new URL(copied).hash);
  await assertShownInOrder(["Username: Bob Smith", "Press any key to play space.rom ..."]);
});

test("the page reported no errors", () => {
  assert.deepEqual(duvo.problems, []);
});
