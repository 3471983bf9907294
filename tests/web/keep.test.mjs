// What the page keeps: progress and switches across a reload and a browser restart on one profile, a
// damaged stored text kept aside, and the whole game offline from its service worker.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import {
  classField, closePersistent, drive, field, hiddenCopies, launchPersistent, openGame, scratchHome, serve, site,
  tapControl, until,
} from "./support.mjs";

// A fixed port: the page's storage and its service worker belong to the origin, port included.
const port = 18931;
const storeKey = "reefhunt.prefs";
let home, server;

before(async () => {
  home = scratchHome();
  server = await serve(site, port);
});

after(async () => {
  await closePersistent();
  await server?.close();
  home?.done();
});

async function menu(page) {
  await until(async () => (await drive(page, { cmd: "scene" })).scene === "JSMainMenu", "the main menu");
}

// The kept progress as the game reads it: coins, level 1's stars, the sound switch.
async function progress(page) {
  const prefs = (await drive(page, { cmd: "prefs" })).committed;
  return {
    coins: await classField(page, "GeneralSettings", "totalCoins"),
    levels: prefs.FIRST_WORLD_LEVELS?.value,
    sound: prefs.GAME_SOUND?.value,
  };
}

describe("the page's storage", () => {
  test("keeps stars, coins and the sound switch across a reload and a browser restart", async () => {
    const profile = join(home.dir, "keeps");
    let context = await launchPersistent(profile);
    let page = context.pages()[0] || await context.newPage();
    let errors = await openGame(page, server.url + "?seed=3");
    await menu(page);
    await page.waitForTimeout(800);
    await tapControl(page, "Canvas/MainPage/Footer/ButtonSound");
    await until(async () => (await progress(page)).sound !== undefined, "the sound switch to be saved");
    await drive(page, { cmd: "set", class: "GeneralSettings", field: "worldNumber", value: 1 });
    await drive(page, { cmd: "set", class: "GeneralSettings", field: "levelNumber", value: 1 });
    await drive(page, { cmd: "load", scene: "JSGame" });
    await until(async () => (await drive(page, { cmd: "scene" })).scene === "JSGame", "the level");
    await until(async () => (await field(page, "GCIcons", "HOGGameController", "isPaused")) === false,
      "the level's clock", 30000);
    await page.waitForTimeout(1600);
    // Paths by position change as found copies leave, so each press looks the next copy up afresh.
    for (let copies = await hiddenCopies(page); copies.length > 0; copies = await hiddenCopies(page))
      await drive(page, { cmd: "press", path: copies[0].path });
    await until(async () => (await progress(page)).levels?.includes("3") ?? false, "the win to be saved", 20000);
    const won = await progress(page);
    assert.ok(won.coins > 0, "the win brought no coins");

    await page.reload();
    await page.waitForFunction(() => window.reefReady === true);
    await menu(page);
    assert.deepEqual(await progress(page), won, "a reload lost progress");
    await context.close();

    context = await launchPersistent(profile);
    page = context.pages()[0] || await context.newPage();
    errors = errors.concat(await openGame(page, server.url));
    await menu(page);
    assert.deepEqual(await progress(page), won, "a browser restart lost progress");
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("a damaged stored text is kept under its backup key, said in one line, and the game starts", async () => {
    const profile = join(home.dir, "damaged");
    const context = await launchPersistent(profile);
    const page = context.pages()[0] || await context.newPage();
    await openGame(page, server.url);
    await page.evaluate((key) => localStorage.setItem(key, '{"ints":{"TOTAL_COINS_PREF":12'), storeKey);
    await page.reload();
    await page.waitForFunction(() => window.reefReady === true);
    await menu(page);
    const kept = await page.evaluate((key) => localStorage.getItem(key + ".damaged"), storeKey);
    assert.equal(kept, '{"ints":{"TOTAL_COINS_PREF":12');
    const notice = await page.locator("#notice");
    assert.ok(await notice.isVisible(), "the page does not say the progress was damaged");
    assert.match(await notice.textContent(), /reefhunt\.prefs\.damaged/);
    // The fresh store saves under the old key again, and the backup stays.
    await drive(page, { cmd: "putpref", key: "probe", kind: "int", value: 1 });
    const fresh = JSON.parse(await page.evaluate((key) => localStorage.getItem(key), storeKey));
    assert.equal(fresh.ints.probe, 1);
    assert.equal(await page.evaluate((key) => localStorage.getItem(key + ".damaged"), storeKey),
      '{"ints":{"TOTAL_COINS_PREF":12');
    await context.close();
  });

  test("a full storage fails the save with one console line and the game goes on", async () => {
    const profile = join(home.dir, "full");
    const context = await launchPersistent(profile);
    const page = context.pages()[0] || await context.newPage();
    const lines = [];
    page.on("console", (m) => lines.push(m.text()));
    await openGame(page, server.url);
    await menu(page);
    await page.evaluate(() => {
      Storage.prototype.setItem = function () { throw new DOMException("full", "QuotaExceededError"); };
    });
    const answer = JSON.parse(await page.evaluate(() =>
      window.Module.drive('{"cmd":"putpref","key":"probe","kind":"int","value":1}')));
    assert.equal(answer.ok, false);
    assert.equal(lines.filter((l) => l.includes("storage is full")).length, 1);
    await drive(page, { cmd: "step", frames: 10 });
    assert.equal((await drive(page, { cmd: "scene" })).scene, "JSMainMenu");
    await context.close();
  });
});

describe("the page offline", () => {
  test("starts from its service worker with the server stopped, and is installable", async () => {
    const profile = join(home.dir, "offline");
    const context = await launchPersistent(profile);
    const page = context.pages()[0] || await context.newPage();
    await openGame(page, server.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    // The worker's first load fills its cache; the page is in its hands once it controls it.
    await page.reload();
    await page.waitForFunction(() => window.reefReady === true && navigator.serviceWorker.controller !== null);
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);

    await server.close();
    try {
      await page.reload();
      await page.waitForFunction(() => window.reefReady === true, null, { timeout: 20000 });
      await menu(page);
    } finally {
      server = await serve(site, port);
    }
    await context.close();
  });
});
