// The page on a phone, in headless chromium emulating one: the picture and
// the on-screen keys fit the screen upright and on its side; a tap brings
// up the text field for the phone's keyboard, and what keyboards send into
// it (keys with their characters, a composing keyboard's words, Backspace
// and Enter) reaches Duvo's prompt; the on-screen keys do what their keys do.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { KnownDevices } from "puppeteer-core";

import { openDuvo, sleep } from "./duvo_page.mjs";

const kPhone = KnownDevices["Pixel 5"];
let duvo;
let input;

const active = () => duvo.page.evaluate(() => document.activeElement.id);
const rect = (selector) =>
  duvo.page.$eval(selector, (element) => {
    const { x, y, width, height } = element.getBoundingClientRect();
    return { x, y, width, height };
  });

async function tap(selector) {
  const { x, y, width, height } = await rect(selector);
  await duvo.page.touchscreen.tap(x + width / 2, y + height / 2);
}

// How the phone's keyboards send keys into the focused field.
const key = (type, name, code) =>
  input.send("Input.dispatchKeyEvent", { type, key: name, code: name, windowsVirtualKeyCode: code });
async function pressKey(name, code) {
  await key("rawKeyDown", name, code);
  await key("keyUp", name, code);
}
// A composing keyboard (Android's): each step a keydown that names no key,
// the word so far, and at the end the word it commits, which may differ.
async function compose(words, committed) {
  for (const word of words) {
    await key("rawKeyDown", "Unidentified", 229);
    await input.send("Input.imeSetComposition", { text: word, selectionStart: word.length, selectionEnd: word.length });
    await key("keyUp", "Unidentified", 229);
  }
  await input.send("Input.insertText", { text: committed });
}
// A keyboard that sends each character as a key with its text (iOS's).
const typeKeys = (text) => duvo.page.keyboard.type(text);
const enter = () => pressKey("Enter", 13);

function within(inner, outer) {
  return inner.x >= outer.x - 0.5 && inner.y >= outer.y - 0.5 &&
    inner.x + inner.width <= outer.x + outer.width + 0.5 && inner.y + inner.height <= outer.y + outer.height + 0.5;
}
function overlap(a, b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

async function layout() {
  await sleep(200);
  const view = await duvo.page.evaluate(() => ({ x: 0, y: 0, width: innerWidth, height: innerHeight }));
  return { view, screen: await rect("#screen"), keys: await rect("#keys") };
}

before(async () => {
  duvo = await openDuvo({ hash: "#fast", device: kPhone });
  input = await duvo.page.createCDPSession();
  await duvo.page.waitForFunction(() => window.duvoFrames.some((frame) => frame.width === 320), { timeout: 30000 });
});
after(async () => {
  await duvo?.close();
});

test("upright and on its side, the picture at 4:3 and the keys fit the phone's screen side by side", async () => {
  const upright = await layout();
  const landscape = { ...kPhone.viewport, width: kPhone.viewport.height, height: kPhone.viewport.width, isLandscape: true };
  await duvo.page.setViewport(landscape);
  const side = await layout();
  await duvo.page.setViewport(kPhone.viewport);
  for (const [name, { view, screen, keys }, share] of [
    ["upright", upright, screen => screen.width / upright.view.width],
    ["on its side", side, screen => screen.height / side.view.height],
  ]) {
    assert.ok(within(screen, view) && within(keys, view), `${name}: ${JSON.stringify({ view, screen, keys })}`);
    assert.ok(!overlap(screen, keys), `${name}: the keys cover the picture`);
    assert.ok(Math.abs(screen.width / screen.height - 4 / 3) < 0.01, `${name}: ${screen.width}x${screen.height}`);
    assert.ok(share(screen) > 0.9, `${name}: the picture takes ${share(screen).toFixed(2)} of the screen`);
  }
  const labels = await duvo.page.$$eval("#extra-keys button", (buttons) => buttons.map((b) => b.textContent));
  assert.deepEqual(labels, ["Esc", "Tab", "←", "↑", "↓", "→", "Shift", "Ctrl", "Alt"]);
});

test("a tap on the screen focuses the text field, and typed keys answer the splash picture and the name", async () => {
  assert.equal(await duvo.canvas().then((shown) => shown.width), 320);
  await tap("#screen");
  assert.equal(await active(), "typing");
  await input.send("Input.insertText", { text: " " });
  await duvo.waitForText("Insert Username:?");
  await compose(["A", "Al", "Ali", "Alic", "Alice"], "Alice");
  await enter();
  await duvo.waitForText("Username: Alice");
});

test("each keyboard's way of typing, Backspace and Enter reaches the prompt", async (t) => {
  const cases = [
    ["keys with characters, a Backspace key between", async () => {
      await typeKeys("Hx");
      await pressKey("Backspace", 8);
      await typeKeys("elp");
      await enter();
    }, "H E L P"],
    ["a composed word that the keyboard corrects as it commits", async () => {
      await compose(["A", "Ab", "Abu", "Abuo", "Abuot"], "About");
      await enter();
    }, "About Duvo"],
    ["a composed word made shorter before it is committed", async () => {
      await compose(["I", "In", "Inf", "Info", "Infoo", "Info"], "Info");
      await enter();
    }, "MSX1 - Info"],
    ["a Backspace key after the field was emptied by a new tap", async () => {
      await input.send("Input.insertText", { text: "Emux" });
      await tap("#screen");
      await pressKey("Backspace", 8);
      await enter();
    }, "Emulation Info"],
    ["a line break that the keyboard inserts as text", async () => {
      await input.send("Input.insertText", { text: "Mem\n" });
    }, "Bytes Free of XMS"],
  ];
  for (const [how, typeIt, shows] of cases) {
    await t.test(how, async () => {
      await typeIt();
      await duvo.waitForText(shows, 5000);
      assert.equal(await active(), "typing");
    });
  }
});

test("the on-screen keys: Shift, Ctrl or Alt alone close a panel, Esc clears the line, the arrows move in it", async (t) => {
  const panelShown = () => duvo.page.evaluate(() => document.getElementById("screen-text").textContent.includes("H E L P"));
  for (const modifier of ["Shift", "Control", "Alt"]) {
    await t.test(modifier, async () => {
      await tap("#soft-keys button[data-key=F1]");
      await duvo.waitForText("H E L P", 5000);
      await tap(`#extra-keys button[data-key=${modifier}]`);
      await duvo.page.waitForFunction(
        () => !document.getElementById("screen-text").textContent.includes("H E L P"), { timeout: 5000 });
      assert.equal(await active(), "typing");
    });
  }
  await t.test("Escape and the arrows", async () => {
    await input.send("Input.insertText", { text: "xyz" });
    await tap("#extra-keys button[data-key=Escape]");
    await input.send("Input.insertText", { text: "Hlp" });
    await tap("#extra-keys button[data-key=ArrowLeft]");
    await tap("#extra-keys button[data-key=ArrowLeft]");
    await input.send("Input.insertText", { text: "e" });
    await enter();
    await duvo.waitForText("H E L P", 5000);
    assert.ok(await panelShown());
  });
});

test("the page reported no errors", () => {
  assert.deepEqual(duvo.problems, []);
});
