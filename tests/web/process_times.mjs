// Processor time of chromium's processes, read from /proc: for figures of
// how much the page costs while Duvo waits.
import { readFileSync, readdirSync } from "node:fs";
import { execFileSync } from "node:child_process";

export const kTicksPerSecond = Number(execFileSync("getconf", ["CLK_TCK"]).toString().trim());

// Every process below root (itself included), by pid: its user and system
// clock ticks, whether it is a renderer, and whether that renderer is a
// tab's rather than chromium's own user interface.
export function processTimes(root) {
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
        tab: !cmdline.includes("--top-chrome-webui"),
      });
    } catch {
      // The process ended meanwhile.
    }
  }
  const inTree = (pid) => {
    for (let at = pid; at > 1; at = processes.get(at)?.parent ?? 0) if (at === root) return true;
    return false;
  };
  return new Map([...processes].filter(([pid]) => inTree(pid)));
}
