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
