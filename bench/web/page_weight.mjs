// What the web page loads before its first frame, and how soon that frame
// comes, in headless chromium. Served over http, the page loads duvo.js and
// duvo.wasm; opened from its file, duvo_single.js. Each file the page asked
// for before its first frame counts, at its size gzipped (-9), as a server
// that compresses would send it. The first frame is the first picture put
// on the screen's canvas, counted from the start of the page's navigation:
// once from an empty cache, then over reloads from a warm one (the service
// worker's copies, served; the system's file cache, from a file).
// Goals: under 250 KB gzipped before the first frame, served; the first
// frame under 100 ms from a warm cache.
// Usage: node bench/web/page_weight.mjs (after tests/web's npm ci and the web build)
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { gzipSync } from "node:zlib";

import { launchChromium } from "../../tests/web/browser.mjs";
import { kBuildFolder } from "../../tests/web/duvo_page.mjs";
import { serveFolder } from "../../tests/web/static_server.mjs";

const kWarmRuns = Number(process.env.WARM_RUNS ?? 10);
const kWeightGoal = 250 * 1024;
const kFirstFrameGoalMs = 100;

// The moment of the first picture on the canvas, and every request before it.
function watchFirstFrame() {
  window.duvoFirstFrame = null;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    if (window.duvoFirstFrame === null) window.duvoFirstFrame = performance.now();
    return put.apply(this, args);
  };
}

async function firstFrame(page, load) {
  const requested = [];
  const listener = (request) => requested.push(request.url());
  page.on("request", listener);
  await load();
  await page.waitForFunction(() => window.duvoFirstFrame !== null, { timeout: 30000 });
  const at = await page.evaluate(() => window.duvoFirstFrame);
  page.off("request", listener);
  // Served, the page's resource timings say what it asked for before the
  // frame; from a file, where it has none, every file it asked for counts
  // (it asks for nothing more once it runs).
  const timedBefore = await page.evaluate(() =>
    performance.getEntriesByType("resource").filter((entry) => entry.startTime < window.duvoFirstFrame)
      .map((entry) => entry.name));
  const document = page.url().replace(/#.*$/, "");
  const files = document.startsWith("file:") ? requested.filter((url) => url.startsWith("file:")) : [document, ...timedBefore];
  return { at, files: [...new Set(files)] };
}

async function weight(urls, toPath) {
  const rows = [];
  for (const url of urls) {
    const bytes = await readFile(toPath(url));
    rows.push({ name: toPath(url).slice(kBuildFolder.length + 1), raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length });
  }
  return rows;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kilobytes = (bytes) => (bytes / 1024).toFixed(1).padStart(7) + " KB";

async function measure(label, url, toPath) {
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(watchFirstFrame);
    const cold = await firstFrame(page, () => page.goto(url));
    // A served page's worker keeps its files once it has taken over.
    let note = "";
    if (url.startsWith("http")) {
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 })
        .catch(() => { note = " (no service worker: the browser's own cache)"; });
    }
    const warm = [];
    for (let run = 0; run < kWarmRuns; ++run) warm.push((await firstFrame(page, () => page.reload())).at);
    const rows = await weight(cold.files, toPath);
    const total = rows.reduce((sum, row) => ({ raw: sum.raw + row.raw, gzip: sum.gzip + row.gzip }), { raw: 0, gzip: 0 });
    console.log(`${label}: what loads before the first frame`);
    for (const row of rows) console.log(`  ${row.name.padEnd(22)} ${kilobytes(row.raw)} raw ${kilobytes(row.gzip)} gzipped`);
    console.log(`  ${"in all".padEnd(22)} ${kilobytes(total.raw)} raw ${kilobytes(total.gzip)} gzipped` +
      (url.startsWith("http") ? `  (goal: under ${kilobytes(kWeightGoal).trim()})` : ""));
    console.log(`  first frame, empty cache: ${cold.at.toFixed(1)} ms`);
    console.log(`  first frame, warm cache${note}:  ${median(warm).toFixed(1)} ms median, ${Math.max(...warm).toFixed(1)} ms slowest ` +
      `of ${kWarmRuns}  (goal: under ${kFirstFrameGoalMs} ms)`);
  } finally {
    await browser.close();
  }
}

const server = await serveFolder(kBuildFolder);
try {
  await measure("Served over http", server.url + "duvo.html",
    (url) => join(kBuildFolder, decodeURIComponent(new URL(url).pathname)));
} finally {
  await server.close();
}
await measure("Opened from its file", pathToFileURL(join(kBuildFolder, "duvo.html")).href, (url) => fileURLToPath(url));
