// Opens the built page in headless chromium and reads its screen from the
// text copy that the page keeps of the text cells.
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { launchChromium } from "./browser.mjs";
import { serveFolder } from "./static_server.mjs";

export const kBuildFolder =
  process.env.DUVO_WEB_BUILD ?? join(dirname(fileURLToPath(import.meta.url)), "../../build/web");

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Opens the page served from the build folder (or folder). hash: what
// follows the address ("#fast"); device: a puppeteer device to emulate in
// place of a desktop window.
export async function openDuvo({ hash = "", device = null, folder = kBuildFolder } = {}) {
  const server = await serveFolder(folder);
  const browser = await launchChromium();
  const page = await browser.newPage();
  if (device) await page.emulate(device);
  else await page.setViewport({ width: 1024, height: 900 });
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(message.text());
  });
  // Every frame's text as it arrives, with its time and the canvas size.
  await page.evaluateOnNewDocument(() => {
    window.duvoFrames = [];
    document.addEventListener("DOMContentLoaded", () => {
      const text = document.getElementById("screen-text");
      const canvas = document.getElementById("screen");
      if (!text) return;  // not the page: a blank one between visits
      new MutationObserver(() => {
        window.duvoFrames.push({
          seconds: performance.now() / 1000,
          text: text.textContent,
          width: canvas.width,
          height: canvas.height,
        });
      }).observe(text, { childList: true, characterData: true, subtree: true });
    });
  });
  await page.goto(server.url + hash);

  const duvo = {
    page,
    browser,
    server,
    problems,
    // The text rows of the screen as shown now, row 1 first.
    rows: async () =>
      (await page.$eval("#screen-text", (element) => element.textContent)).split("\n"),
    frames: () => page.evaluate(() => window.duvoFrames),
    waitForText: (text, timeout = 20000) =>
      page.waitForFunction(
        (wanted) => document.getElementById("screen-text").textContent.includes(wanted),
        { timeout },
        text,
      ),
    canvas: () =>
      page.evaluate(() => {
        const canvas = document.getElementById("screen");
        const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
        const colours = new Set();
        let hash = 0;
        for (let i = 0; i < data.length; i += 4) {
          const colour = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
          colours.add(colour);
          hash = (hash * 31 + colour) >>> 0;
        }
        return { width: canvas.width, height: canvas.height, colours: colours.size, hash };
      }),
    close: async () => {
      await browser.close();
      await server.close();
    },
  };
  return duvo;
}
