// Prints how much processor time the page takes while Duvo waits at its
// invisible prompt: a figure to read (goal: under 1 % of one core), not a test.
import { openDuvo, sleep } from "./duvo_page.mjs";
import { kTicksPerSecond, processTimes as chromiumProcesses } from "./process_times.mjs";

const kMeasureSeconds = 10;

// User and system clock ticks of chromium and of its renderers.
function processTimes(root) {
  const times = { all: 0, renderer: 0 };
  for (const process of chromiumProcesses(root).values()) {
    times.all += process.ticks;
    if (process.renderer) times.renderer += process.ticks;
  }
  return times;
}

const duvo = await openDuvo();
try {
  // Each key ends one boot pause; the rest go to the name and the prompt.
  for (let presses = 0; presses < 40; ++presses) {
    if ((await duvo.rows()).some((row) => row.includes("Username:"))) break;
    await duvo.page.keyboard.press("Enter");
    await sleep(150);
  }
  await duvo.waitForText("Username:");
  await sleep(1000);

  const session = await duvo.page.createCDPSession();
  await session.send("Performance.enable");
  const taskSeconds = async () =>
    (await session.send("Performance.getMetrics")).metrics.find(
      (metric) => metric.name === "TaskDuration",
    ).value;
  const root = duvo.browser.process().pid;

  const tasksBefore = await taskSeconds();
  const ticksBefore = processTimes(root);
  await sleep(kMeasureSeconds * 1000);
  const tasksAfter = await taskSeconds();
  const ticksAfter = processTimes(root);

  const percent = (seconds) => ((100 * seconds) / kMeasureSeconds).toFixed(2);
  const tickSeconds = (kind) => (ticksAfter[kind] - ticksBefore[kind]) / kTicksPerSecond;
  console.log(`Idle page at the invisible prompt, ${kMeasureSeconds} s (goal: under 1 % of one core):`);
  console.log(`  page's main thread (DevTools TaskDuration): ${percent(tasksAfter - tasksBefore)} %`);
  console.log(`  renderer process (/proc):                   ${percent(tickSeconds("renderer"))} %`);
  console.log(`  every chromium process (/proc):             ${percent(tickSeconds("all"))} %`);
} finally {
  await duvo.close();
}
