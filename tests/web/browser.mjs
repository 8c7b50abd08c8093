// Debian's chromium, headless, driven by puppeteer-core.
import puppeteer from "puppeteer-core";
import { existsSync } from "node:fs";

export const kChromium = process.env.DUVO_CHROMIUM ?? "/usr/bin/chromium";

export async function launchChromium() {
  if (!existsSync(kChromium)) {
    throw new Error(`${kChromium} not found (apt-get install chromium, or set DUVO_CHROMIUM)`);
  }
  const args = [
    "--disable-gpu",
    // WebGL on the processor, for the page's VGA look.
    "--enable-unsafe-swiftshader",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
  ];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: kChromium, headless: true, args });
}
