// The page in a phone-shaped Chromium: it boots to the menu, a player's taps play a level through, the
// back button works, and the page's draw list is the desktop build's.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import {
  classField, clearDecoy, drawList, drive, field, hiddenCopies, intoLevel, nativeBuild, openGame, phone, root,
  servedBrowser, shown, tapControl, tapIntoLevel1, tapPixels, until,
} from "./support.mjs";

// A test run keeps the tree clean: the pictures go to the build folder unless they are being renewed.
const shots = process.env.REEF_UPDATE_SCREENSHOTS
  ? join(root, "docs", "screenshots")
  : join(root, "build", "web", "screenshots");
const pausePanel = "Canvas/PausePanel";
// The sound test counts the buffers started, so the page may start sound without a gesture here.
const web = servedBrowser(["--autoplay-policy=no-user-gesture-required"]);

async function phonePage(query = "") {
  const context = await web.browser.newContext(phone);
  const page = await context.newPage();
  const errors = await openGame(page, web.server.url + "?seed=1" + query);
  return { context, page, errors };
}

// How many pixels of the canvas inside `rect` lie within `slack` of `colour` (0..1 floats).
async function pixelsLike(page, rect, colour, slack = 40) {
  return page.evaluate(([[x, y, w, h], c, s]) => {
    const canvas = document.getElementById("game");
    const copy = document.createElement("canvas");
    copy.width = canvas.width;
    copy.height = canvas.height;
    copy.getContext("2d").drawImage(canvas, 0, 0);
    const data = copy.getContext("2d").getImageData(Math.floor(x), Math.floor(y), Math.ceil(w), Math.ceil(h)).data;
    let n = 0;
    for (let i = 0; i < data.length; i += 4)
      if (Math.abs(data[i] - c[0] * 255) <= s && Math.abs(data[i + 1] - c[1] * 255) <= s &&
          Math.abs(data[i + 2] - c[2] * 255) <= s) n++;
    return n;
  }, [rect, colour, slack]);
}

async function waitFrames(page, n = 3) {
  for (let i = 0; i < n; i++) await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
}

describe("the page on a phone", () => {
  test("boots to the main menu with its title and Play drawn where the draw list puts them", async () => {
    const { context, page, errors } = await phonePage();
    await until(async () => (await drive(page, { cmd: "scene" })).scene === "JSMainMenu", "the main menu");
    await page.waitForTimeout(1200);
    const frame = await drawList(page);
    assert.equal(frame.width, 1170);
    assert.equal(frame.height, 2532);
    for (const text of ["REEF HUNT", "PLAY"]) {
      const run = frame.commands.find((c) => c.kind === "text" && c.text === text);
      assert.ok(run, `no text run "${text}" in the draw list`);
      // Boxes may reach past the edges; the part on screen holds the run.
      const [x0, y0] = [Math.max(0, run.box[0]), Math.max(0, run.box[1])];
      const x1 = Math.min(frame.width, run.box[0] + run.box[2]), y1 = Math.min(frame.height, run.box[1] + run.box[3]);
      assert.ok(x1 - x0 > run.size && y1 - y0 > run.size / 2, `"${text}" is off screen`);
      const box = [x0, y0, x1 - x0, y1 - y0];
      // The text's own colour shows inside its box: the canvas drew it there.
      assert.ok(await pixelsLike(page, box, run.colour) > box[2] * box[3] * 0.03, `"${text}" is not drawn in its box`);
    }
    mkdirSync(shots, { recursive: true });
    await page.screenshot({ path: join(shots, "web-main-menu.png"), scale: "css" });
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("a player's taps: Play, the picker, level 1, every copy found, the win panel's coins, Next", async () => {
    const { context, page, errors } = await phonePage();
    await until(async () => (await drive(page, { cmd: "scene" })).scene === "JSMainMenu", "the main menu");
    await page.waitForTimeout(800);
    const coinsBefore = await classField(page, "GeneralSettings", "totalCoins");
    await tapIntoLevel1(page);

    // A tap on a decoy, away from every copy to find, is a wrong press: it costs a second.
    const copies = await hiddenCopies(page);
    assert.ok(copies.length > 0, "the level has hidden copies");
    const controller = (f) => field(page, "GCIcons", "HOGGameController", f);
    const miss = await clearDecoy(page);
    await page.evaluate(() => window.Module.hold(true));
    const before = await controller("timeLeft");
    await tapPixels(page, miss);
    await drive(page, { cmd: "step", frames: 2, dt: 0.02 });
    const afterMiss = await controller("timeLeft");
    assert.ok(before - afterMiss >= 1 && before - afterMiss < 1.2, `a wrong tap took ${before - afterMiss} s`);
    await page.evaluate(() => window.Module.hold(false));

    for (const c of await hiddenCopies(page)) {
      await tapPixels(page, [c.x, c.y]);
      await waitFrames(page, 2);
    }
    await until(async () => (await controller("foundObjects")) === copies.length, "every copy to count as found");
    await until(() => shown(page, "Canvas/WinnerPanel"), "the win panel", 20000);
    await until(async () => (await classField(page, "GeneralSettings", "totalCoins")) > coinsBefore,
      "the win's coins");
    // The panel's buttons are free once its opening and its counts have played (about 2 s on any machine).
    const next = "Canvas/WinnerPanel/Window/ButtonNext";
    await until(async () => (await drawList(page)).presses.some((p) => p.path === next),
      "the Next button to be free");
    await page.screenshot({ path: join(shots, "web-win-panel.png"), scale: "css" });
    await tapControl(page, next);
    await until(async () => (await classField(page, "GeneralSettings", "levelNumber")) === 2, "level 2");
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("the back button closes a popup on the menu and opens the pause panel in a level", async () => {
    const { context, page, errors } = await phonePage();
    await until(async () => (await drive(page, { cmd: "scene" })).scene === "JSMainMenu", "the main menu");
    await page.waitForTimeout(800);
    const settingsOn = () => field(page, "MainMenuPopupManager", "MainMenuPopupManagerScript", "settingsOn");
    // The first tap also gives the back button its history entry, as on a phone.
    await tapControl(page, "Canvas/MainPage/ButtonSettings");
    await until(async () => (await settingsOn()) === true, "the settings popup");
    await page.waitForTimeout(600);
    await page.goBack();
    await until(async () => (await settingsOn()) === false, "the back button to close the settings");
    assert.equal((await drive(page, { cmd: "scene" })).scene, "JSMainMenu", "the back button left the page");

    await drive(page, { cmd: "set", class: "GeneralSettings", field: "worldNumber", value: 1 });
    await drive(page, { cmd: "set", class: "GeneralSettings", field: "levelNumber", value: 1 });
    await drive(page, { cmd: "load", scene: "JSGame" });
    await intoLevel(page);
    await page.goBack();
    await until(async () => (await field(page, "GCIcons", "HOGGameController", "isPaused")) === true,
      "the back button to pause the level");
    await until(() => shown(page, pausePanel), "the pause panel");
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("a find plays its sound", async () => {
    const { context, page } = await phonePage();
    await drive(page, { cmd: "step", frames: 30 });
    await drive(page, { cmd: "set", class: "GeneralSettings", field: "worldNumber", value: 1 });
    await drive(page, { cmd: "set", class: "GeneralSettings", field: "levelNumber", value: 1 });
    await drive(page, { cmd: "load", scene: "JSGame" });
    await intoLevel(page);
    const [copy] = await hiddenCopies(page);
    const started = () => page.evaluate(() => window.Module.reefSoundsStarted);
    const before = await started();
    await tapPixels(page, [copy.x, copy.y]);
    await until(async () => (await started()) > before, "a sound buffer to start");
    await context.close();
  });

  test("a world-3 level on a phone", async () => {
    const { context, page, errors } = await phonePage();
    await drive(page, { cmd: "step", frames: 30 });
    await drive(page, { cmd: "set", class: "GeneralSettings", field: "worldNumber", value: 3 });
    await drive(page, { cmd: "set", class: "GeneralSettings", field: "levelNumber", value: 27 });
    await drive(page, { cmd: "send", path: "TavorindCMS", message: "HideBanner" });
    await drive(page, { cmd: "load", scene: "JSGame" });
    await intoLevel(page);
    const frame = await drawList(page);
    const sprites = frame.commands.filter((c) => c.kind === "sprite");
    assert.ok(sprites.length > 100, `only ${sprites.length} sprites in the densest level`);
    await page.screenshot({ path: join(shots, "web-level-world3.png"), scale: "css" });
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe("the page and the desktop build", () => {
  test("draw the same list for the same scripted state", async () => {
    const script = [
      { cmd: "boot", seed: 7, screen: [1170, 2532], host: "desktop" },
      { cmd: "step", frames: 40, dt: 0.02 },
      { cmd: "set", class: "GeneralSettings", field: "worldNumber", value: 2 },
      { cmd: "set", class: "GeneralSettings", field: "levelNumber", value: 14 },
      { cmd: "load", scene: "JSGame" },
      { cmd: "step", frames: 200, dt: 0.02 },
    ];
    const tool = join(nativeBuild, "tests", "web", "reefhunt-drawlist");
    const out = execFileSync(tool, [join(nativeBuild, "art")],
      { input: script.map((c) => JSON.stringify(c)).join("\n") + "\n" }).toString().trim().split("\n");
    const desktop = JSON.parse(out[out.length - 1]);

    const { context, page } = await phonePage();
    await page.evaluate(() => window.Module.hold(true));
    for (const c of script) await drive(page, c);
    const web = await drawList(page);
    await context.close();

    assert.equal(web.commands.length, desktop.commands.length);
    assert.ok(web.commands.length > 50, "the scripted level draws little");
    // Numbers may differ in their last bits (two compilers, two maths libraries); anything else is a fault.
    const same = (a, b, where) => {
      if (typeof a === "number" && typeof b === "number") {
        assert.ok(Math.abs(a - b) <= 0.05 + Math.abs(b) * 1e-4, `${where}: ${a} in the page, ${b} on the desktop`);
      } else if (Array.isArray(a)) {
        assert.equal(a.length, b.length, where);
        a.forEach((x, i) => same(x, b[i], `${where}[${i}]`));
      } else if (a && typeof a === "object") {
        assert.deepEqual(Object.keys(a).sort(), Object.keys(b).sort(), where);
        for (const k of Object.keys(a)) same(a[k], b[k], `${where}.${k}`);
      } else {
        assert.equal(a, b, where);
      }
    };
    same(web, desktop, "frame");
  });
});

describe("the WebGL and Canvas 2D painters", () => {
  // The canvas as the page shows it: its size and its RGBA bytes.
  async function canvasPixels(page) {
    const shot = await page.evaluate(() => {
      const canvas = document.getElementById("game");
      const copy = document.createElement("canvas");
      copy.width = canvas.width;
      copy.height = canvas.height;
      copy.getContext("2d").drawImage(canvas, 0, 0);
      const data = copy.getContext("2d").getImageData(0, 0, copy.width, copy.height).data;
      let text = "";
      for (let i = 0; i < data.length; i += 32768) text += String.fromCharCode(...data.subarray(i, i + 32768));
      return { width: copy.width, height: copy.height, rgba: btoa(text) };
    });
    return { ...shot, rgba: Buffer.from(shot.rgba, "base64") };
  }

  // The same scripted state in a page with each painter: the canvas's pixels, RGBA, and the draw list.
  async function painted(query) {
    const { context, page, errors } = await phonePage(query);
    await page.evaluate(() => window.Module.hold(true));
    for (const c of [
      { cmd: "boot", seed: 7, screen: [1170, 2532] },
      { cmd: "step", frames: 40, dt: 0.02 },
      { cmd: "set", class: "GeneralSettings", field: "worldNumber", value: 3 },
      { cmd: "set", class: "GeneralSettings", field: "levelNumber", value: 27 },
      { cmd: "load", scene: "JSGame" },
      { cmd: "step", frames: 300, dt: 0.02 },
    ]) await drive(page, c);
    await waitFrames(page);
    const shot = await canvasPixels(page);
    const painter = await page.evaluate(() => window.Module.reefPainter);
    const frame = await drawList(page);
    assert.deepEqual(errors, []);
    await context.close();
    return { ...shot, painter, frame };
  }

  // The mean difference per colour channel (0..255) of two pictures inside [x, y, w, h].
  function difference(a, b, [x, y, w, h]) {
    const x0 = Math.max(0, Math.floor(x)), y0 = Math.max(0, Math.floor(y));
    const x1 = Math.min(a.width, Math.ceil(x + w)), y1 = Math.min(a.height, Math.ceil(y + h));
    let sum = 0, n = 0;
    for (let row = y0; row < y1; row++)
      for (let i = (row * a.width + x0) * 4, end = (row * a.width + x1) * 4; i < end; i += 4, n += 3)
        for (let c = 0; c < 3; c++) sum += Math.abs(a.rgba[i + c] - b.rgba[i + c]);
    return n ? sum / n : 0;
  }

  test("WebGL is the default, ?canvas=1 draws with Canvas 2D, and the two pictures match", async () => {
    const gl = await painted("");
    const canvas = await painted("&canvas=1");
    assert.equal(gl.painter, "webgl");
    assert.equal(canvas.painter, "canvas");
    assert.equal(gl.width, canvas.width);
    assert.equal(gl.height, canvas.height);
    const { commands, width, height } = gl.frame;
    assert.ok(difference(gl, canvas, [0, 0, width, height]) < 2, "the pictures differ on the whole");
    // Each kind of command where it is drawn: a thing missing or misplaced in one picture shows there.
    const inside = (r) => r[0] >= 0 && r[1] >= 0 && r[0] + r[2] <= width && r[1] + r[3] <= height;
    const find = commands.find((c) => c.kind === "text" && c.text === "FIND");
    const places = [
      ["a rounded panel", commands.find((c) => c.kind === "fill" && c.radius > 0 && inside(c.rect))?.rect],
      ["a text run", commands.find((c) => c.kind === "text" && c.text.trim() && inside(c.box))?.box],
      ["the clock", commands.find((c) => c.kind === "sprite" && c.reveal === 3 && inside(c.rect))?.rect],
      ["the target's sprite in the caption", commands.find((c) => c.kind === "sprite" && find &&
        c.rect[0] > find.box[0] && Math.abs(c.rect[1] + c.rect[3] / 2 - find.box[1] - find.box[3] / 2) < find.box[3])?.rect],
      ["a turned sprite", commands.filter((c) => c.kind === "sprite" && Math.abs(c.angle) > 10 && inside(c.rect))
        .sort((a, b) => b.rect[2] * b.rect[3] - a.rect[2] * a.rect[3])[0]?.rect],
    ];
    for (const [what, rect] of places) {
      assert.ok(rect, `no ${what} in the frame`);
      const d = difference(gl, canvas, rect);
      assert.ok(d < 12, `${what} at ${rect.map(Math.round)} differs by ${d.toFixed(1)} a channel`);
    }
  });

  test("a lost WebGL context is made again and the unchanged frame drawn anew", async () => {
    const { context, page, errors } = await phonePage();
    await until(async () => (await drive(page, { cmd: "scene" })).scene === "JSMainMenu", "the main menu");
    // Held, the frame stays the same: only the lost context can make the page draw it again.
    await page.evaluate(() => window.Module.hold(true));
    await waitFrames(page);
    const lit = async () => {
      const { rgba } = await canvasPixels(page);
      let n = 0;
      for (let i = 0; i < rgba.length; i += 4) if (rgba[i] + rgba[i + 1] + rgba[i + 2] > 30) n++;
      return n / (rgba.length / 4);
    };
    assert.ok(await lit() > 0.9, "the menu is not drawn");
    await page.evaluate(() => {
      window.reefLoss = window.Module.reefGl.getExtension("WEBGL_lose_context");
      window.reefLoss.loseContext();
    });
    await until(() => page.evaluate(() => window.Module.reefGl.isContextLost()), "the context to be lost");
    await waitFrames(page);
    await page.evaluate(() => window.reefLoss.restoreContext());
    await until(async () => (await lit()) > 0.9, "the menu drawn again", 10000);
    assert.deepEqual(errors, []);
    await context.close();
  });
});
