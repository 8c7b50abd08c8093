// The page's VGA look and speaker model in headless chromium: the look's
// pixels against the native headless host's picture at the same size, the
// switch back to sharp pixels, and the speaker's filter against the one the
// documentation states.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { openDuvo, sleep } from "./duvo_page.mjs";
import { headlessScreenshot } from "./headless_duvo.mjs";

let duvo;
before(async () => {
  duvo = await openDuvo({ hash: "?look=vga" });
});
after(async () => {
  await duvo?.close();
});

// The canvas's pixels and size, and its size on the page in device pixels.
const shownCanvas = () =>
  duvo.page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const ratio = window.devicePixelRatio || 1;
    return {
      width: canvas.width,
      height: canvas.height,
      deviceWidth: Math.round(canvas.clientWidth * ratio),
      deviceHeight: Math.round(canvas.clientHeight * ratio),
    };
  });

test("the splash picture in the VGA look is the window's picture at the canvas's size", async () => {
  await duvo.page.waitForFunction(() => Module.duvoPage?.frame?.width === 320, { timeout: 30000 });
  await sleep(500);  // the picture's last lines
  const shown = await shownCanvas();
  assert.deepEqual([shown.width, shown.height], [shown.deviceWidth, shown.deviceHeight]);
  const png = await headlessScreenshot(
    `wait 15\nscreenshot shot.png ${shown.width}x${shown.height}\nkey Space\nwait 1\n` +
      "type Web User\nkey Enter\nwait 1\ntype Quit\nkey Enter\nwait 1\nkey Space\n",
    ["--look=vga"],
  );
  const difference = await duvo.page.evaluate(async (dataUrl) => {
    const picture = new Image();
    picture.src = dataUrl;
    await picture.decode();
    const native = document.createElement("canvas");
    native.width = picture.width;
    native.height = picture.height;
    native.getContext("2d").drawImage(picture, 0, 0);
    const expected = native.getContext("2d").getImageData(0, 0, native.width, native.height).data;
    const canvas = document.getElementById("screen");
    const got = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let far = 0, total = 0, lit = 0;
    for (let i = 0; i < got.length; i += 4) {
      let most = 0;
      for (let channel = 0; channel < 3; ++channel) {
        const apart = Math.abs(got[i + channel] - expected[i + channel]);
        most = Math.max(most, apart);
        total += apart;
      }
      if (most > 2) ++far;
      if (expected[i] + expected[i + 1] + expected[i + 2] > 0) ++lit;
    }
    return { sameSize: got.length === expected.length, far, mean: total / (got.length * 0.75), lit,
      pixels: got.length / 4 };
  }, `data:image/png;base64,${png.toString("base64")}`);
  assert.ok(difference.sameSize);
  assert.ok(difference.lit > difference.pixels / 2, "the picture is mostly dark");
  assert.ok(difference.mean < 0.5, `a mean difference of ${difference.mean} levels`);
  assert.ok(difference.far < difference.pixels / 1000,
    `${difference.far} of ${difference.pixels} pixels more than 2 levels apart`);
});

test("the look's switch gives the sharp mode's pixels and back", async () => {
  await duvo.page.click("#vga-look");
  let shown = await shownCanvas();
  assert.deepEqual([shown.width, shown.height], [320, 200]);
  assert.equal(await duvo.page.$eval("#vga-look", (button) => button.getAttribute("aria-pressed")), "false");
  await duvo.page.click("#vga-look");
  shown = await shownCanvas();
  assert.deepEqual([shown.width, shown.height], [shown.deviceWidth, shown.deviceHeight]);
});

// The stated filter at the audio's sample rate: second-order Butterworth
// high-pass at 450 Hz and low-pass at 5000 Hz, the case's band-pass at
// 1200 Hz (Q 6) at 0.2 beside them, each through the bilinear transform.
function statedResponse(hz, rate) {
  const bent = (corner) => Math.tan((Math.PI * hz) / rate) / Math.tan((Math.PI * corner) / rate);
  const high = bent(450), low = bent(5000), ring = bent(1200);
  const highPass = (high * high) / Math.sqrt(1 + high ** 4);
  const lowPass = 1 / Math.sqrt(1 + low ** 4);
  // 1 + 0.2 j(x/Q) / (1 - x^2 + j x/Q)
  const real = 1 - ring * ring, imaginary = ring / 6;
  const scale = 0.2 / (real * real + imaginary * imaginary);
  const sumReal = 1 + scale * imaginary * imaginary;
  const sumImaginary = scale * imaginary * real;
  return highPass * lowPass * Math.hypot(sumReal, sumImaginary);
}

test("the speaker sounds through the cone's stated filter, or bare once switched", async () => {
  await duvo.page.keyboard.press("Space");
  await duvo.page.waitForFunction(() => Module.duvoPage.cone, { timeout: 10000 });
  const measured = await duvo.page.evaluate(() => {
    const page = Module.duvoPage;
    const hertz = new Float32Array([100, 300, 1000, 1200, 3000, 5000, 10000]);
    const response = (node) => {
      const magnitude = new Float32Array(hertz.length);
      const phase = new Float32Array(hertz.length);
      node.getFrequencyResponse(hertz, magnitude, phase);
      return { magnitude, phase };
    };
    const high = response(page.cone.highPass);
    const low = response(page.cone.lowPass);
    const ring = response(page.cone.ring);
    const level = page.cone.ringLevel.gain.value;
    return {
      rate: page.audio.sampleRate,
      sound: page.speakerSound,
      heard: Array.from(hertz, (hz, i) => {
        const sumReal = 1 + level * ring.magnitude[i] * Math.cos(ring.phase[i]);
        const sumImaginary = level * ring.magnitude[i] * Math.sin(ring.phase[i]);
        return [hz, high.magnitude[i] * low.magnitude[i] * Math.hypot(sumReal, sumImaginary)];
      }),
    };
  });
  assert.equal(measured.sound, "model");
  for (const [hz, heard] of measured.heard) {
    const decibels = 20 * Math.log10(heard / statedResponse(hz, measured.rate));
    assert.ok(Math.abs(decibels) < 0.1, `${decibels.toFixed(2)} dB off at ${hz} Hz`);
  }
  await duvo.page.click("#speaker-model");
  assert.equal(await duvo.page.evaluate(() => Module.duvoPage.speakerSound), "square");
  await duvo.page.click("#speaker-model");
  assert.equal(await duvo.page.evaluate(() => Module.duvoPage.speakerSound), "model");
});

test("the page reported no errors", () => {
  assert.deepEqual(duvo.problems, []);
});
