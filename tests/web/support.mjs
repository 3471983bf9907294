// What the browser tests share: the built site served on 127.0.0.1, Debian's Chromium in a phone's shape,
// and the page's driver.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before } from "node:test";
import { chromium } from "playwright-core";
import { serve } from "../../apps/web/serve.mjs";

export const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
export const site = process.env.REEF_SITE || join(root, "build", "web", "site");
export const nativeBuild = process.env.REEF_NATIVE_BUILD || join(root, "build", "release");
export { serve };

/** A phone: 390 x 844 points at three pixels a point, taps as touches. */
export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const chromiumPath = process.env.REEF_CHROMIUM || "/usr/bin/chromium";

/** A scratch HOME, so the browser's profile and caches stay out of the user's; removed by `done()`. */
export function scratchHome() {
  const dir = mkdtempSync(join(tmpdir(), "reefhunt-browser-"));
  process.env.HOME = dir;
  // The browser may still be writing its profile as it closes; retry rather than fail the suite.
  return { dir, done: () => rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }) };
}

/** A headless Chromium; `args` adds switches. */
export function launch(args = []) {
  return chromium.launch({ executablePath: chromiumPath, args });
}

/**
 * A test file's shared set-up: a scratch HOME, the site served on 127.0.0.1 and a headless Chromium (`args`
 * adds switches), made before the file's tests and closed after them. The returned object's `home`,
 * `server` and `browser` are set once the tests run.
 */
export function servedBrowser(args = []) {
  const set = {};
  before(async () => {
    set.home = scratchHome();
    set.server = await serve(site);
    set.browser = await launch(args);
  });
  after(async () => {
    await set.browser?.close();
    await set.server?.close();
    set.home?.done();
  });
  return set;
}

const persistent = new Set();

/** A persistent phone context on `profile` (reloads and restarts keep its storage). */
export async function launchPersistent(profile, args = []) {
  const context = await chromium.launchPersistentContext(profile, { executablePath: chromiumPath, args, ...phone });
  persistent.add(context);
  context.on("close", () => persistent.delete(context));
  return context;
}

/** Closes the persistent contexts a failed test left open, so the run can end. */
export async function closePersistent() {
  await Promise.all([...persistent].map((c) => c.close().catch(() => {})));
}

/** Opens the game at `url` and waits until it runs; returns the console errors seen so far and later. */
export async function openGame(page, url) {
  const errors = [];
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(url);
  await page.waitForFunction(() => window.reefReady === true, null, { timeout: 20000 });
  return errors;
}

/** One driver command in the page; throws on an error answer. */
export async function drive(page, command) {
  const answer = JSON.parse(await page.evaluate((line) => window.Module.drive(line), JSON.stringify(command)));
  if (!answer.ok) throw new Error(`${JSON.stringify(command)}: ${answer.error}`);
  return answer;
}

/** The page's draw list of the frame as it is now. */
export async function drawList(page) {
  return JSON.parse(await page.evaluate(() => window.Module.ccall("reef_draw_list", "string", [], [])));
}

/** The centre of the press rectangle of the UI object at `path`, in canvas pixels. */
export async function pressCentre(page, path) {
  const frame = await drawList(page);
  const press = frame.presses.find((p) => p.path === path);
  if (!press) throw new Error(`nothing to press at ${path}; presses: ${frame.presses.map((p) => p.path).join(", ")}`);
  const [x, y, w, h] = press.rect;
  return [x + w / 2, y + h / 2];
}

/** A real tap at canvas pixels (the touchscreen taps in CSS points, from the viewport's corner). */
export async function tapPixels(page, [x, y]) {
  const [ratio, left, top] = await page.evaluate(() => {
    const r = document.getElementById("game").getBoundingClientRect();
    return [window.devicePixelRatio, r.left, r.top];
  });
  await page.touchscreen.tap(left + x / ratio, top + y / ratio);
}

/** Taps the UI control at `path` where the draw list puts it. */
export async function tapControl(page, path) {
  await tapPixels(page, await pressCentre(page, path));
}

/** Polls `check` (an async function) until it is true; fails after `ms`. */
export async function until(check, what, ms = 30000) {
  const end = Date.now() + ms;
  for (;;) {
    if (await check()) return;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

/** A reflected field of a component at `path`. */
export async function field(page, path, component, name) {
  return (await drive(page, { cmd: "get", path, component, field: name })).value;
}

/** A class-wide field. */
export async function classField(page, cls, name) {
  return (await drive(page, { cmd: "get", class: cls, field: name })).value;
}

/** Whether the object at `path` is active in the scene (false when there is none). */
export async function shown(page, path) {
  const a = JSON.parse(await page.evaluate((line) => window.Module.drive(line), JSON.stringify({ cmd: "object", path })));
  return a.ok && a.activeInHierarchy;
}

/** Waits until a level is loaded and its clock runs, with the copies settled where they are found. */
export async function intoLevel(page) {
  await until(async () => (await classField(page, "GeneralSettings", "levelNumber")) >= 1 &&
    (await drive(page, { cmd: "scene" })).scene === "JSGame", "the level scene");
  // The task window closes and the copies' entrances play out before the clock runs.
  await until(async () => (await field(page, "GCIcons", "HOGGameController", "isPaused")) === false,
    "the level's clock to start", 30000);
  await page.waitForTimeout(1600);
}

/** From the main menu to level 1 by a player's taps: Play, then level 1 in the world-1 picker. */
export async function tapIntoLevel1(page) {
  await tapControl(page, "Canvas/MainPage/ButtonStart");
  const level1 = "Canvas/LevelPicker/WorldsHolder/World1/Page/Grid/Level01/Button";
  await until(() => shown(page, level1), "the world-1 picker");
  await page.waitForTimeout(800);
  await tapControl(page, level1);
  await intoLevel(page);
}

/**
 * The level's copies still to find (or with `hidden` false, its decoys), at canvas pixels from the top-left
 * where they are drawn now (through the board's zoom); `inView` is false for one the zoom moved out of the
 * board's part of the screen.
 */
export async function hiddenCopies(page, hidden = true) {
  return page.evaluate((hidden) => {
    const d = (c) => JSON.parse(window.Module.drive(JSON.stringify(c)));
    const cam = d({ cmd: "object", path: "Main Camera" });
    const camera = (field) => d({ cmd: "get", path: "Main Camera", component: "Camera", field }).value;
    const ortho = camera("orthographicSize");
    // Where the board's zoom draws a world point, and whether it is inside the zoom's window there.
    const zoom = camera("zoom"), pan = camera("zoomPan");
    const winMin = camera("zoomWindowMin"), winMax = camera("zoomWindowMax");
    const [cx, cy] = cam.position;
    const zoomed = ([wx, wy]) => [cx + (wx - cx - pan[0]) * zoom, cy + (wy - cy - pan[1]) * zoom];
    const inWindow = ([x, y]) => zoom === 1 || winMin[0] > winMax[0] || winMin[1] > winMax[1] ||
      (x >= winMin[0] && x <= winMax[0] && y >= winMin[1] && y <= winMax[1]);
    const canvas = document.getElementById("game");
    // The game is fitted into the canvas at 9:16, centred, as the engine's screen fit does.
    const CW = canvas.width, CH = canvas.height;
    let W = CW, H = CH;
    if (CW * 16 > CH * 9) W = Math.max(1, Math.floor((CH * 9 * 2 + 16) / (2 * 16)));
    else H = Math.max(1, Math.floor((CW * 16 * 2 + 9) / (2 * 9)));
    const ox = Math.floor((CW - W) / 2), oy = Math.floor((CH - H) / 2);
    const out = [];
    const walk = (path) => {
      const o = d({ cmd: "object", path });
      if (!o.ok || !o.activeInHierarchy) return;
      if (o.components.includes("HOGhiddenObject") && o.name.includes("(Clone)") &&
          d({ cmd: "get", path, component: "HOGhiddenObject", field: "isHidden" }).value === hidden) {
        const [wx, wy] = zoomed(o.position);
        const x = ((wx - cx) / (ortho * W / H) + 1) * 0.5 * W;
        const y = H - ((wy - cy) / ortho + 1) * 0.5 * H;
        out.push({ path, x: x + ox, y: y + oy, inView: inWindow([wx, wy]) });
      }
      const seen = {};
      for (const name of o.children) {
        const n = seen[name] = (seen[name] ?? -1) + 1;
        walk(`${path}/${name}[${n}]`);
      }
    };
    walk("GCIcons/PlayArea");
    return out;
  }, hidden);
}

/** A decoy on screen, off every control and clear of the copies to find, at canvas pixels: a wrong press. */
export async function clearDecoy(page) {
  const copies = await hiddenCopies(page);
  const frame = await drawList(page);
  const onUi = (x, y) => frame.presses.some((p) => p.ui && x >= p.rect[0] && x <= p.rect[0] + p.rect[2] &&
    y >= p.rect[1] && y <= p.rect[1] + p.rect[3]);
  const decoy = (await hiddenCopies(page, false)).find((d) => !onUi(d.x, d.y) &&
    d.x > 0 && d.y > 0 && d.x < frame.width && d.y < frame.height &&
    copies.every((c) => Math.hypot(c.x - d.x, c.y - d.y) > 200));
  if (!decoy) throw new Error("no decoy clear of the copies to find");
  return [decoy.x, decoy.y];
}
