// The native program on its headless host: what it shows after a script,
// as the text dump that the page's text layer is compared with.
import { execFile } from "node:child_process";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

export const kNativeProgram =
  process.env.DUVO_PROGRAM ??
  join(dirname(fileURLToPath(import.meta.url)), "../../build/shell/duvo");

// Runs script (headless script lines) in a fresh folder and returns the text
// that its "text screen.txt" line wrote.
export async function headlessText(script) {
  const folder = await mkdtemp(join(tmpdir(), "duvo-page-"));
  try {
    await writeFile(join(folder, "run.script"), script);
    await promisify(execFile)(kNativeProgram, ["--headless", "--script", "run.script"], {
      cwd: folder,
    });
    return await readFile(join(folder, "screen.txt"), "utf8");
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

// Runs script on the headless host with the options given and returns the
// bytes of the PNG file that its "screenshot shot.png ..." line wrote.
export async function headlessScreenshot(script, options = []) {
  const folder = await mkdtemp(join(tmpdir(), "duvo-page-"));
  try {
    await writeFile(join(folder, "run.script"), script);
    await promisify(execFile)(kNativeProgram, [...options, "--headless", "--script", "run.script"], {
      cwd: folder,
    });
    return await readFile(join(folder, "shot.png"));
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}
