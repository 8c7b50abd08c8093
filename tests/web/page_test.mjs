// The web page in headless chromium, from the boot lines to the end.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { openDuvo, sleep } from "./duvo_page.mjs";
import { headlessText } from "./headless_duvo.mjs";

// Boot lines and when each first shows, in seconds after the first.
const kBootLines = [
  ["Loading Main Code: [....", 0],
  ["Loading Main Code: [........", 1],
  ["Loading Main Code: [...............]", 2],
  ["Loading Secundary Code", 3],
  ["Loading Addicional GUI", 4],
  ["Loading Keyboard Rotines", 5],
  ["Preparing Screen", 6],
  ["Passing Through Rotines of Engine", 7],
  ["Loading MSX.ROM", 8],
  ["Initializing Emu!", 12],
];
const kSplashSeconds = 14;
// A timer may fire late on a busy machine, never early.
const kEarlySeconds = 0.05;
const kLateSeconds = 0.6;

let duvo;
before(async () => {
  duvo = await openDuvo();
});
after(async () => {
  await duvo?.close();
});

test("the boot lines show at their times, then the splash picture", async () => {
  await duvo.page.waitForFunction(
    () => window.duvoFrames.some((frame) => frame.width === 320),
    { timeout: 30000 },
  );
  const frames = await duvo.frames();
  const firstShown = (text) => frames.find((frame) => frame.text.includes(text))?.seconds;
  const start = firstShown(kBootLines[0][0]);
  assert.ok(start !== undefined, "no boot line was shown");
  for (const [line, seconds] of kBootLines) {
    const shown = firstShown(line);
    assert.ok(shown !== undefined, `"${line}" was never shown`);
    const after = shown - start;
    assert.ok(
      after >= seconds - kEarlySeconds && after <= seconds + kLateSeconds,
      `"${line}" showed after ${after.toFixed(2)} s, not ${seconds} s`,
    );
  }
  const splash = frames.find((frame) => frame.width === 320);
  const splashAfter = splash.seconds - start;
  assert.ok(
    splashAfter >= kSplashSeconds - kEarlySeconds && splashAfter <= kSplashSeconds + kLateSeconds,
    `the splash picture showed after ${splashAfter.toFixed(2)} s`,
  );
});

test("the splash picture stays on the canvas until a key", async () => {
  const shown = await duvo.canvas();
  assert.deepEqual([shown.width, shown.height], [320, 200]);
  assert.ok(shown.colours >= 64, `only ${shown.colours} colours on the canvas`);
  await sleep(1500);
  assert.deepEqual(await duvo.canvas(), shown);
  const status = await duvo.page.$eval("#status", (element) => element.textContent);
  assert.match(status, /first key press/);
});

test("a key brings the welcome box and the name question", async () => {
  await duvo.page.keyboard.press("Space");
  await duvo.waitForText("Insert Username:?");
  const rows = await duvo.rows();
  assert.equal(rows[1], "-----                          D u v o                                 -----    ");
  assert.equal(rows[5].trimEnd(), "-----  Welcome to Duvo 0.29                                            -----");
  const shown = await duvo.canvas();
  assert.deepEqual([shown.width, shown.height], [640, 400]);
  const status = await duvo.page.$eval("#status", (element) => element.textContent);
  assert.equal(status, "Sound is on.");
});

test("the typed name reaches the header frame", async () => {
  await duvo.page.keyboard.type("Web User");
  await duvo.page.keyboard.press("Enter");
  await duvo.waitForText("Username: Web User");
  const shown = await duvo.canvas();
  assert.deepEqual([shown.width, shown.height], [640, 350]);
});

test("F1 shows the Help panel as the headless host shows it after the same keys", async () => {
  await duvo.page.keyboard.press("F1");
  await duvo.waitForText("H E L P");
  const expected = await headlessText(
    "wait 15\nkey Space\nwait 1\ntype Web User\nkey Enter\nwait 1\nkey F1\nwait 1\n" +
      "text screen.txt\nkey Enter\nwait 0.5\ntype Quit\nkey Enter\nwait 0.5\nkey Space\n",
  );
  assert.match(expected, /H E L P/);
  assert.equal((await duvo.rows()).join("\n"), expected);
});

test("F9 there lists the ROM files of the sample folder", async () => {
  await duvo.page.keyboard.press("F9");
  await duvo.waitForText("Bytes free");
  const text = (await duvo.rows()).join("\n");
  assert.match(text, /\/duvo/);
  assert.match(text, /KNIGHT/);
  assert.match(text, /space/);
  assert.doesNotMatch(text, /README/);
});

test("the MSX BASIC screen sounds the speaker and prints on the paper roll", async () => {
  await duvo.page.keyboard.press("F4");
  await duvo.waitForText("Press Any Key to Start...");
  // The Enter stays in the buffer and becomes an empty first line there.
  await duvo.page.keyboard.press("Enter");
  await duvo.waitForText("MSX BASIC VERSION 1.0");
  await duvo.page.keyboard.type("sound");
  await duvo.page.keyboard.press("Enter");
  await duvo.page.waitForFunction(() => Module.duvoPage.playing.length > 0, { timeout: 5000 });
  const playing = await duvo.page.evaluate(() =>
    Module.duvoPage.playing.map((tone) => [tone.node.type, tone.node.frequency.value]),
  );
  assert.deepEqual(playing, [["square", 37]]);

  await duvo.page.keyboard.type("lprint");
  await duvo.page.keyboard.press("Enter");
  await duvo.waitForText("Make sure to have a printer conected!");
  await duvo.page.waitForFunction(() => !document.getElementById("printer").hidden);
  const paper = await duvo.page.$eval("#paper", (element) => element.textContent);
  assert.equal(paper, "lprint\n");

  await duvo.page.keyboard.press("F10");
  await duvo.waitForText("Username: Web User");
});

test("Quit shows the farewell screen and a key ends Duvo with the ending line", async () => {
  await duvo.page.keyboard.type("Quit");
  await duvo.page.keyboard.press("Enter");
  await duvo.waitForText("Duvo - 0.29");
  assert.equal(await duvo.page.$eval("#ending", (element) => element.hidden), true);
  await duvo.page.keyboard.press("Enter");
  await duvo.page.waitForFunction(() => !document.getElementById("ending").hidden);
  const ending = await duvo.page.$eval("#ending", (element) => element.textContent);
  assert.equal(ending, "Duvo has ended. Reload the page to start it again.");
  // The last screen stays on view.
  assert.equal((await duvo.rows())[0].trimEnd(), "Duvo - 0.29");
});

test("the page reported no errors", () => {
  assert.deepEqual(duvo.problems, []);
});
