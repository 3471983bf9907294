// Two real fingers on the page: a pinch zooms the level's board to 3x without pressing anything, and a tap
// then finds a copy where the zoomed board draws it.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import {
  classField, drive, field, hiddenCopies, openGame, phone, servedBrowser, shown, until,
} from "./support.mjs";

const web = servedBrowser();

const dt = 1 / 60;

describe("two fingers on a phone", () => {
  test("a pinch zooms the board to 3x, presses nothing, and a tap finds a copy where it is drawn", async () => {
    const context = await web.browser.newContext(phone);
    const page = await context.newPage();
    const errors = await openGame(page, web.server.url + "?seed=3");
    await drive(page, { cmd: "step", frames: 30 });
    await drive(page, { cmd: "set", class: "GeneralSettings", field: "worldNumber", value: 3 });
    await drive(page, { cmd: "set", class: "GeneralSettings", field: "levelNumber", value: 27 });
    await drive(page, { cmd: "send", path: "TavorindCMS", message: "HideBanner" });
    await drive(page, { cmd: "load", scene: "JSGame" });
    await until(async () => (await drive(page, { cmd: "scene" })).scene === "JSGame", "the level scene");
    // The page's loop stays still from here: every frame is stepped by the test, so time is exact.
    await page.evaluate(() => window.Module.hold(true));
    await until(async () => {
      await drive(page, { cmd: "step", frames: 30, dt });
      return (await field(page, "GCIcons", "HOGGameController", "isPaused")) === false;
    }, "the level's clock to start");
    await drive(page, { cmd: "step", frames: 120, dt });

    const ratio = await page.evaluate(() => window.devicePixelRatio);
    const cdp = await context.newCDPSession(page);
    // Touches go to the page as the browser delivers them; each is followed by one game frame.
    let frames = 0;
    const touch = async (type, points) => {
      await cdp.send("Input.dispatchTouchEvent", {
        type, touchPoints: points.map(([x, y], id) => ({ x: x / ratio, y: y / ratio, id })),
      });
      await drive(page, { cmd: "step", frames: 1, dt });
      frames++;
    };
    const timeLeft = () => field(page, "GCIcons", "HOGGameController", "timeLeft");
    const found = () => field(page, "GCIcons", "HOGGameController", "foundObjects");
    const zoom = () => field(page, "Main Camera", "Camera", "zoom");

    // Both fingers land on a hidden copy, spread apart about it and carry it towards the middle.
    const [first] = await hiddenCopies(page);
    assert.ok(first, "the level has hidden copies");
    const width = await page.evaluate(() => document.getElementById("game").width);
    const height = await page.evaluate(() => document.getElementById("game").height);
    const towards = [Math.sign(width / 2 - first.x) * 60, Math.sign(height / 2 - first.y) * 60];
    const before = await timeLeft();
    const steps = 12;
    await touch("touchStart", [[first.x - 30, first.y], [first.x + 30, first.y]]);
    for (let i = 1; i <= steps; i++) {
      const k = i / steps, spread = 30 + 330 * k;
      const x = first.x + towards[0] * k, y = first.y + towards[1] * k;
      await touch("touchMove", [[x - spread, y], [x + spread, y]]);
    }
    await touch("touchEnd", []);
    assert.ok(Math.abs((await zoom()) - 3) < 0.02, `the board is at ${await zoom()}x after the pinch`);
    assert.equal(await found(), 0, "the pinch found nothing");
    assert.ok(Math.abs((await timeLeft()) - (before - frames * dt)) < 1e-3, "the pinch cost no time");
    assert.equal(await shown(page, "TimeLossText(Clone)"), false, "no wrong press was shown");

    // A copy the zoom keeps on the board, tapped where it is drawn now, is found.
    const all = await hiddenCopies(page);
    const inView = all.filter((c) => c.inView && c.x > 0 && c.y > 0 && c.x < width && c.y < height);
    assert.ok(inView.length > 0, "the zoomed board shows hidden copies");
    let tapped = null;
    for (const copy of inView.slice(0, 8)) {
      await touch("touchStart", [[copy.x, copy.y]]);
      await touch("touchEnd", []);
      if ((await found()) === 1) { tapped = copy; break; }
    }
    assert.ok(tapped, "a tap at 3x found a copy where it is drawn");
    const left = await hiddenCopies(page);
    assert.equal(left.length, all.length - 1, "one copy fewer to find");
    assert.ok(!left.some((c) => Math.hypot(c.x - tapped.x, c.y - tapped.y) < 1), "the tapped copy is the one found");
    assert.ok(Math.abs((await zoom()) - 3) < 0.02, "a find keeps the zoom");
    assert.equal(await classField(page, "GeneralSettings", "levelNumber"), 27);
    assert.deepEqual(errors, []);
    await context.close();
  });
});
