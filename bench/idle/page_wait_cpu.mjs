// Processor time of the web page in headless chromium at Duvo's four waits
// (the boot's timed waits, the splash picture, the name question, the prompt),
// 10 s each: the renderer process and every chromium process, from /proc.
// Run from tests/web (its node_modules) by wait_cpu.sh --page.
import { readFileSync, readdirSync } from "node:fs";
import { execFileSync } from "node:child_process";

import { openDuvo, sleep } from "../../tests/web/duvo_page.mjs";

const kMeasureSeconds = Number(process.env.MEASURE_SECONDS ?? 10);
const kSettleSeconds = 1;
const kBootSeconds = 14;
const kTicksPerSecond = Number(execFileSync("getconf", ["CLK_TCK"]).toString().trim());

// User and system clock ticks of every process below root (itself included).
function processTimes(root) {
  const processes = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const cmdline = readFileSync(`/proc/${name}/cmdline`, "utf8");
      processes.set(Number(name), {
        parent: Number(fields[1]),
        ticks: Number(fields[11]) + Number(fields[12]),
        renderer: cmdline.includes("--type=renderer"),
      });
    } catch {
      // The process ended meanwhile.
    }
  }
  const inTree = (pid) => {
    for (let at = pid; at > 1; at = processes.get(at)?.parent ?? 0) if (at === root) return true;
    return false;
  };
  const times = { all: 0, renderer: 0 };
  for (const [pid, process] of processes) {
    if (!inTree(pid)) continue;
    times.all += process.ticks;
    if (process.renderer) times.renderer += process.ticks;
  }
  return times;
}

const duvo = await openDuvo();
const root = duvo.browser.process().pid;
const measure = async () => {
  const before = processTimes(root);
  await sleep(kMeasureSeconds * 1000);
  const after = processTimes(root);
  const percent = (kind) =>
    ((100 * (after[kind] - before[kind])) / kTicksPerSecond / kMeasureSeconds).toFixed(2);
  return { renderer: percent("renderer"), all: percent("all") };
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
  row("chromium", "all");
} finally {
  await duvo.close();
}
