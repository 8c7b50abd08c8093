// The built-in MSX machine in the web page, in headless chromium, beside
// openMSX (its C-BIOS MSX1, throttled as a user sees it, on a virtual X
// server) on the same cartridge in the same run: a minute of our sprites
// cartridge (32 sprites moving every frame, three tones and noise), which
// the page's sample folder holds as SPRITES.ROM, started by a link.
// Prints each one's share of a core over the minute (the page's renderer
// process, and all of chromium), the frames the page put on its canvas a
// second, and the page's sound: the stretches it scheduled, how often one
// came after the audio had played all before it (a gap) and for how long.
// Goals: under 15 % of a core for the renderer at 50.16 frames a second;
// no sound gap over the minute.
// Usage: node bench/web/machine_page_bench.mjs CARTRIDGE.rom
//        (SECONDS_RUN=60; after tests/web's npm ci and the web build)
import { spawn, execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { kBuildFolder, openDuvo, sleep } from "../../tests/web/duvo_page.mjs";
import { kTicksPerSecond, processTimes } from "../../tests/web/process_times.mjs";

const kSeconds = Number(process.env.SECONDS_RUN ?? 60);
const kWarmupSeconds = 6;  // C-BIOS's logo, then the cartridge
const cartridge = process.argv[2];

function ticksOf(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    return Number(fields[11]) + Number(fields[12]);
  } catch {
    return null;
  }
}

// openMSX on an X server of its own, for the anchor; nothing where either
// is missing.
async function startOpenMsx(work) {
  const has = (program) => {
    try {
      execFileSync("sh", ["-c", `command -v ${program}`], { stdio: "ignore" });
      return true;
    } catch {
      return false;
    }
  };
  if (!cartridge || !has("openmsx") || !has("Xvfb")) return null;
  const xvfb = spawn("Xvfb", ["-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "pipe", "ignore"],
  });
  const display = await new Promise((resolve) => xvfb.stdout.once("data", (data) => resolve(String(data).trim())));
  const home = join(work, "openmsx-home");
  execFileSync("mkdir", ["-p", home]);
  const openmsx = spawn("openmsx", ["-machine", "C-BIOS_MSX1", "-cart", cartridge], {
    // Its sound card SDL's disk driver, which takes the samples at a card's
    // pace, as a card would.
    env: {
      ...process.env,
      DISPLAY: `:${display}`,
      OPENMSX_HOME: home,
      SDL_AUDIODRIVER: "disk",
      SDL_DISKAUDIOFILE: "/dev/null",
    },
    stdio: "ignore",
  });
  return { xvfb, openmsx };
}

// The page plays its own SPRITES.ROM; openMSX the cartridge named, which
// should be the same bytes.
const pageCartridge = join(kBuildFolder, "web", "sample_cartridges", "SPRITES.ROM");
if (cartridge && existsSync(pageCartridge) && !readFileSync(pageCartridge).equals(readFileSync(cartridge))) {
  console.log(`(${pageCartridge} and ${cartridge} differ: the anchor plays another cartridge)`);
}

const work = mkdtempSync(join(tmpdir(), "duvo-machine-page-"));
const anchor = await startOpenMsx(work);
if (!anchor) console.log("(openMSX or Xvfb is missing, or no cartridge was named: no anchor)");
const duvo = await openDuvo({ hash: "#play=SPRITES.ROM&name=Bench&fast" });
try {
  await duvo.page.evaluate(() => {
    window.duvoCanvasFrames = 0;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      window.duvoCanvasFrames += 1;
      return put.apply(this, args);
    };
  });
  await duvo.page.waitForFunction(() => document.getElementById("screen").height === 240, { timeout: 60000 });
  // A key of the visitor's own lets the page sound.
  await duvo.page.keyboard.press("ShiftLeft");
  await sleep(kWarmupSeconds * 1000);

  const root = duvo.browser.process().pid;
  const chromiumTicks = () => {
    const times = { renderer: 0, all: 0 };
    for (const process of processTimes(root).values()) {
      times.all += process.ticks;
      if (process.renderer && process.tab) times.renderer += process.ticks;
    }
    return times;
  };
  const pageState = () => duvo.page.evaluate(() => ({
    frames: window.duvoCanvasFrames,
    audio: Module.duvoPage.audio?.state ?? "none",
    sound: { ...(Module.duvoMachineSound ?? {}) },
  }));
  const openmsxBefore = anchor ? ticksOf(anchor.openmsx.pid) : null;
  const before = { ticks: chromiumTicks(), page: await pageState(), at: performance.now() };
  await sleep(kSeconds * 1000);
  const after = { ticks: chromiumTicks(), page: await pageState(), at: performance.now() };
  const openmsxAfter = anchor ? ticksOf(anchor.openmsx.pid) : null;

  const elapsed = (after.at - before.at) / 1000;
  const share = (ticks) => ((100 * ticks) / kTicksPerSecond / elapsed).toFixed(2).padStart(6) + " % of a core";
  const sound = (name) => (after.page.sound[name] ?? 0) - (before.page.sound[name] ?? 0);
  console.log(`== ${elapsed.toFixed(0)} s of the sprites cartridge at full speed`);
  console.log(`the page's renderer  ${share(after.ticks.renderer - before.ticks.renderer)}` +
    `  (goal: under 15 %)`);
  console.log(`all of chromium      ${share(after.ticks.all - before.ticks.all)}`);
  if (anchor && openmsxBefore !== null && openmsxAfter !== null) {
    console.log(`openMSX              ${share(openmsxAfter - openmsxBefore)}`);
  }
  console.log(`frames on the canvas ${((after.page.frames - before.page.frames) / elapsed).toFixed(2)} a second` +
    "  (the machine's: 50.16)");
  console.log(`sound (audio ${after.page.audio}): ${sound("stretches")} stretches, ` +
    `${(sound("samples") / elapsed).toFixed(0)} samples a second, placed anew ${sound("placed")} times, ` +
    `${sound("gaps")} gaps of ${(1000 * sound("gapSeconds")).toFixed(1)} ms in all  (goal: no gap)`);
} finally {
  await duvo.close();
  if (anchor) {
    anchor.openmsx.kill();
    anchor.xvfb.kill();
  }
  rmSync(work, { recursive: true, force: true });
}
