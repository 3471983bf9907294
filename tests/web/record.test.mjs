// A session recorded in the page (?record=1) by a player's touches, downloaded with the page's button, plays
// again headless in reefhunt-sim with every digest equal: the page feeds the game nothing the file leaves out.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import {
  clearDecoy, drive, field, hiddenCopies, nativeBuild, openGame, phone, servedBrowser, shown, tapControl,
  tapIntoLevel1, tapPixels, until,
} from "./support.mjs";

const sim = process.env.REEF_SIM || join(nativeBuild, "apps", "cli", "reefhunt-sim");
const sessionFile = "reefhunt-session.jsonl";
const web = servedBrowser();

// Skips `t` when there is no headless runner to replay with.
function noSim(t) {
  if (existsSync(sim)) return false;
  t.skip(`no headless runner at ${sim}: build build/release first or set REEF_SIM`);
  return true;
}

// Presses the download button with a real tap and keeps the file in the scratch folder as `name`.
async function download(page, name) {
  const [file] = await Promise.all([page.waitForEvent("download"), page.tap("#download")]);
  assert.equal(file.suggestedFilename(), sessionFile);
  const path = join(web.home.dir, name);
  await file.saveAs(path);
  return path;
}

// The page hidden and shown again, as a phone does while the player looks at another app: the page saves
// the progress then.
async function hideAndShow(page) {
  for (const hidden of [true, false]) {
    await page.evaluate((h) => {
      Object.defineProperty(document, "hidden", { value: h, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await page.waitForTimeout(300);
  }
}

// The headless replay of `path`: its exit status and the digest lines it printed.
function replay(path) {
  const run = spawnSync(sim, ["replay", path], { encoding: "utf8" });
  const answers = run.stdout.trim().split("\n").filter(Boolean).map((l) => JSON.parse(l));
  return { status: run.status, stderr: run.stderr, checks: answers.filter((a) => "equal" in a) };
}

function assertReplaysEqual(path) {
  const lines = readFileSync(path, "utf8").trim().split("\n").map((l) => JSON.parse(l));
  assert.equal(lines[0].cmd, "boot");
  assert.equal(lines.at(-1).cmd, "digest", "the file ends with the digest of the moment it was taken");
  const digests = lines.filter((l) => l.cmd === "digest").length;
  const r = replay(path);
  assert.equal(r.status, 0, `the replay of ${path} failed: ${r.stderr}`);
  assert.equal(r.checks.length, digests, "the replay checked every digest of the file");
  assert.ok(r.checks.every((c) => c.equal), JSON.stringify(r.checks));
  return lines;
}

describe("a session recorded in the page", () => {
  test("replays headless with every digest equal, from the first download and a later one", async (t) => {
    if (noSim(t)) return;
    const context = await web.browser.newContext(phone);
    const page = await context.newPage();
    const errors = await openGame(page, web.server.url + "?seed=11&record=1");

    // The button sits in its bar above the game, over none of the game's controls.
    const button = await page.locator("#download").boundingBox();
    const canvas = await page.locator("#game").boundingBox();
    assert.ok(button && button.height > 0, "the download button is not shown");
    assert.ok(button.y + button.height <= canvas.y, `the button ${JSON.stringify(button)} is over the game`);

    await until(async () => (await drive(page, { cmd: "scene" })).scene === "JSMainMenu", "the main menu");
    await page.waitForTimeout(800);
    await tapIntoLevel1(page);
    await tapPixels(page, await clearDecoy(page));
    const [first, second] = await hiddenCopies(page);
    await tapPixels(page, [first.x, first.y]);
    await until(async () => (await field(page, "GCIcons", "HOGGameController", "foundObjects")) === 1, "a find");
    await hideAndShow(page);
    // The back key pauses the level; Resume goes on.
    await page.keyboard.press("Escape");
    await until(() => shown(page, "Canvas/PausePanel"), "the pause panel");
    await page.waitForTimeout(600);
    await tapControl(page, "Canvas/PausePanel/Window/ButtonResume");
    await page.waitForTimeout(1200);

    const early = assertReplaysEqual(await download(page, "early.jsonl"));
    const kinds = new Set(early.flatMap((l) => (l.cmd === "input" ? l.events.map((e) => e[0]) : [])));
    assert.ok(early.some((l) => l.cmd === "host"), "no host notice in the recording");
    assert.ok(kinds.has("keydown"), `no back key among the recorded input: ${[...kinds]}`);
    assert.ok(kinds.has("down") || kinds.has("touchdown"), `no touch among the recorded input: ${[...kinds]}`);

    // Recording goes on after a download; the next file holds the first one's moment and what came after.
    await tapPixels(page, [second.x, second.y]);
    // The phone turned and back: the game is fitted into each new canvas size.
    await page.waitForTimeout(400);
    await page.setViewportSize({ width: phone.viewport.height, height: phone.viewport.width });
    await page.waitForTimeout(800);
    await page.setViewportSize(phone.viewport);
    await page.waitForTimeout(1500);
    const later = assertReplaysEqual(await download(page, "later.jsonl"));
    assert.ok(later.length > early.length, "the later file does not hold more of the session");
    assert.ok(later.filter((l) => l.cmd === "resize").length >= 2, "the turns are in the recording");
    assert.deepEqual(later.slice(0, early.length), early);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("of a returning player starts from the progress the page kept, and replays equal", async (t) => {
    if (noSim(t)) return;
    const context = await web.browser.newContext(phone);
    // Progress of each kind, as the page's store keeps it, there before the page starts.
    const kept = { ints: { TOTAL_COINS_PREF: 4321, GAME_MUSIC: 0 }, floats: { MusicVolume: 0.3 },
      strings: { NOTE: "sea \u00fc \u2713" } };
    await context.addInitScript((text) => {
      if (!localStorage.getItem("reefhunt.prefs")) localStorage.setItem("reefhunt.prefs", text);
    }, JSON.stringify(kept));
    const page = await context.newPage();
    const errors = await openGame(page, web.server.url + "?seed=12&record=1");
    await until(async () => (await drive(page, { cmd: "scene" })).scene === "JSMainMenu", "the main menu");
    await page.waitForTimeout(800);
    await tapIntoLevel1(page);
    const lines = assertReplaysEqual(await download(page, "returning.jsonl"));
    assert.deepEqual(lines[0].prefs, {
      GAME_MUSIC: { kind: "int", value: 0 },
      MusicVolume: { kind: "float", value: Math.fround(0.3) },
      NOTE: { kind: "string", value: kept.strings.NOTE },
      TOTAL_COINS_PREF: { kind: "int", value: 4321 },
    });
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("is not made without ?record=1: no bar, nothing recorded", async () => {
    const context = await web.browser.newContext(phone);
    const page = await context.newPage();
    await openGame(page, web.server.url + "?seed=11");
    assert.equal(await page.locator("#download").isVisible(), false);
    assert.equal((await page.locator("#game").boundingBox()).y, 0);
    assert.equal(await page.evaluate(() => window.Module.ccall("reef_recording", "string", [], [])), "");
    await context.close();
  });
});
