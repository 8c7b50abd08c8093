// Processor time of the web page in headless chromium at Duvo's four waits
// (the boot's timed waits, the splash picture, the name question, the prompt),
// 10 s each: the page's renderer process and every chromium process, from
// /proc. Chromium runs other renderers beside the page's (its own user
// interface, the first blank tab, a spare one for the next tab), whose
// housekeeping is not the page's: the page's renderer is the tab's renderer
// that has worked most by the time the boot is under way (it ran the
// program's start). Every renderer together is a row of its own.
// Run from tests/web (its node_modules) by wait_cpu.sh --page.
import { openDuvo, sleep } from "../../tests/web/duvo_page.mjs";
import { kTicksPerSecond, processTimes as chromiumProcesses } from "../../tests/web/process_times.mjs";

const kMeasureSeconds = Number(process.env.MEASURE_SECONDS ?? 10);
const kSettleSeconds = 1;
const kBootSeconds = 14;

// Chromium's clock ticks, and those of each renderer and of each tab's renderer.
function processTimes(root) {
  const times = { all: 0, renderers: new Map(), tabs: new Map() };
  for (const [pid, process] of chromiumProcesses(root)) {
    times.all += process.ticks;
    if (process.renderer) times.renderers.set(pid, process.ticks);
    if (process.renderer && process.tab) times.tabs.set(pid, process.ticks);
  }
  return times;
}

const duvo = await openDuvo();
const root = duvo.browser.process().pid;
let pageRenderer = 0;
const measure = async () => {
  const before = processTimes(root);
  if (!pageRenderer) {
    pageRenderer = [...before.tabs].reduce((most, next) => (next[1] > most[1] ? next : most))[0];
  }
  await sleep(kMeasureSeconds * 1000);
  const after = processTimes(root);
  const percent = (ticks) => ((100 * ticks) / kTicksPerSecond / kMeasureSeconds).toFixed(2);
  const rendererTicks = (times) => times.renderers.get(pageRenderer) ?? 0;
  const allRenderers = (times) => [...times.renderers.values()].reduce((sum, t) => sum + t, 0);
  return {
    renderer: percent(rendererTicks(after) - rendererTicks(before)),
    renderers: percent(allRenderers(after) - allRenderers(before)),
    all: percent(after.all - before.all),
  };
};
try {
  const started = Date.now();
  await sleep(kSettleSeconds * 1000);
  const boot = await measure();
  await sleep(Math.max(0, (kBootSeconds + 4) * 1000 - (Date.now() - started)));
  const splash = await measure();
  await duvo.page.keyboard.press("Enter");
  await duvo.waitForText("Username:");
  await sleep(kSettleSeconds * 1000);
  const name = await measure();
  await duvo.page.keyboard.press("Enter");
  await sleep(kSettleSeconds * 1000);
  const prompt = await measure();
  const row = (label, kind) =>
    console.log(
      label.padEnd(10) +
        [boot, splash, name, prompt].map((wait) => `${wait[kind]} %`.padStart(13)).join(""),
    );
  row("page", "renderer");
  row("renderers", "renderers");
  row("chromium", "all");
} finally {
  await duvo.close();
}
