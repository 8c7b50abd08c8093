// Steps that several page tests take: logging in, a fresh listing, and the
// list of the visitor's kept files.
import { sleep } from "./duvo_page.mjs";

// From the page's start to the prompt: the splash picture, a key, a name.
// Gives the canvas as the splash picture showed it.
export async function logIn(duvo, name = "Web User") {
  await duvo.page.waitForFunction(
    () => window.duvoFrames.some((frame) => frame.width === 320),
    { timeout: 30000 },
  );
  await sleep(300);  // the picture's last lines
  const splash = await duvo.canvas();
  await duvo.page.keyboard.press("Space");
  await duvo.waitForText("Insert Username:?");
  await duvo.page.keyboard.type(name);
  await duvo.page.keyboard.press("Enter");
  await duvo.waitForText(`Username: ${name}`);
  return splash;
}

export const keptNames = (duvo) =>
  duvo.page.$$eval("#user-files .file-name", (names) => names.map((name) => name.textContent));

export async function waitForKept(duvo, names) {
  await duvo.page.waitForFunction(
    (wanted) =>
      JSON.stringify([...document.querySelectorAll("#user-files .file-name")].map((name) => name.textContent)) ===
      JSON.stringify(wanted),
    { timeout: 10000 },
    names,
  );
}

export async function typeCommand(duvo, command) {
  await duvo.page.keyboard.type(command);
  await duvo.page.keyboard.press("Enter");
}

// The listing's text, once a fresh one shows (the prompt's screen is cleared first).
export async function listing(duvo, command) {
  await duvo.page.keyboard.press("Enter");
  await duvo.page.waitForFunction(
    () => !document.getElementById("screen-text").textContent.includes("Bytes free"),
  );
  await typeCommand(duvo, command);
  await duvo.waitForText("Bytes free");
  return (await duvo.rows()).join("\n");
}
