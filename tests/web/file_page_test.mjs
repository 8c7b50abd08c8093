// The page opened straight from its file (file://), as a visitor may open
// the build folder's duvo.html without a web server: Duvo starts.
import assert from "node:assert/strict";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { after, before, test } from "node:test";

import { launchChromium } from "./browser.mjs";
import { kBuildFolder } from "./duvo_page.mjs";

let browser;
let page;
const problems = [];

before(async () => {
  browser = await launchChromium();
  page = await browser.newPage();
  page.on("pageerror", (error) => problems.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(message.text());
  });
  await page.goto(pathToFileURL(join(kBuildFolder, "duvo.html")).href);
});

after(async () => {
  await browser?.close();
});

test("from a file the page starts Duvo: the boot lines show", async () => {
  await page.waitForFunction(
    () => document.getElementById("screen-text").textContent.includes("Loading Main Code"),
    { timeout: 20000 },
  );
  const status = await page.$eval("#status", (element) => element.textContent);
  assert.doesNotMatch(status, /Loading Duvo/);
  assert.deepEqual(problems, []);
});

// The built-in machine's module comes beside the page from a file too: Play
// with no ROM name runs C-BIOS alone, its picture on the screen, until F12.
test("from a file Play loads the built-in machine beside the page", async () => {
  const machinePage = await browser.newPage();
  machinePage.on("pageerror", (error) => problems.push(error.message));
  await machinePage.goto(pathToFileURL(join(kBuildFolder, "duvo.html")).href + "#fast");
  const canvasWidth = (width) =>
    machinePage.waitForFunction((wanted) => document.getElementById("screen").width === wanted,
                                { timeout: 20000 }, width);
  const shows = (text) =>
    machinePage.waitForFunction(
      (wanted) => document.getElementById("screen-text").textContent.includes(wanted),
      { timeout: 20000 }, text);
  await canvasWidth(320);  // the splash picture
  await machinePage.keyboard.press("Space");
  await shows("Insert Username:?");
  await machinePage.keyboard.type("File");
  await machinePage.keyboard.press("Enter");
  await shows("Username: File");
  await machinePage.keyboard.press("F12");
  await shows("Press any key to go on...");
  await machinePage.keyboard.press("Space");
  await shows("Name of the ROM to Play:");
  await machinePage.keyboard.press("Enter");
  await shows("Press any key to play  ...");
  await machinePage.keyboard.press("Enter");
  await machinePage.waitForFunction(() => document.getElementById("screen").height === 240, { timeout: 20000 });
  await machinePage.keyboard.press("F12");
  await canvasWidth(640);
  await machinePage.close();
  assert.deepEqual(problems, []);
});
