// Takes docs/screenshots/web.png: the page in chromium at the Help panel.
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { openDuvo, sleep } from "./duvo_page.mjs";

const kOutput = join(dirname(fileURLToPath(import.meta.url)), "../../docs/screenshots/web.png");

const duvo = await openDuvo();
try {
  await duvo.page.setViewport({ width: 800, height: 650 });
  for (let presses = 0; presses < 40; ++presses) {
    if ((await duvo.rows()).some((row) => row.includes("Insert Username:"))) break;
    await duvo.page.keyboard.press("Space");
    await sleep(150);
  }
  await duvo.waitForText("Insert Username:");
  await sleep(300);
  await duvo.page.keyboard.type("Web User");
  await duvo.page.keyboard.press("Enter");
  await duvo.waitForText("Username: Web User");
  await duvo.page.keyboard.press("F1");
  await duvo.waitForText("H E L P");
  await sleep(300);
  await (await duvo.page.$("main")).screenshot({ path: kOutput });
  console.log(`wrote ${kOutput}`);
} finally {
  await duvo.close();
}
