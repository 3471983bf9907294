// Times the web page in headless Chromium on a phone's shape (390 x 844 at 3 pixels a point): the game's
// step plus the Canvas drawing per frame on the densest world-3 level (mean and worst over 600 frames), the
// time from navigation to the main menu, and the bytes the page loads. A benchmark, not a test: it prints.
//   node bench/web_bench.mjs            (after scripts/web and scripts/setup)
import { readFileSync, readdirSync, statSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { drive, launch, phone, scratchHome, serve, site } from "../tests/web/support.mjs";

const frames = Number(process.env.REEF_BENCH_FRAMES || 600);
const home = scratchHome();
const server = await serve(site);
const browser = await launch((process.env.REEF_BENCH_CHROMIUM_ARGS || "").split(" ").filter(Boolean));
try {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  let loaded = 0;
  page.on("response", async (r) => {
    try { loaded += (await r.body()).length; } catch { /* redirects and the like have no body */ }
  });
  await page.goto(server.url + "?seed=1");
  const menuMs = await page.evaluate(() => new Promise((done) => {
    const look = () => {
      const scene = window.reefReady && JSON.parse(window.Module.drive('{"cmd":"scene"}')).scene;
      if (scene === "JSMainMenu") done(performance.now());
      else requestAnimationFrame(look);
    };
    look();
  }));
  await page.waitForTimeout(500);

  // The densest level, as the desktop's screenshots script it, once its clock runs.
  for (const c of [
    { cmd: "set", class: "GeneralSettings", field: "worldNumber", value: 3 },
    { cmd: "set", class: "GeneralSettings", field: "levelNumber", value: 27 },
    { cmd: "send", path: "TavorindCMS", message: "HideBanner" },
    { cmd: "load", scene: "JSGame" },
  ]) await drive(page, c);
  await page.evaluate(() => window.Module.hold(true));
  await drive(page, { cmd: "step", frames: 400, dt: 1 / 60 });

  const timing = await page.evaluate((n) => {
    const M = window.Module;
    const ctx = M.reefCtx;
    M.hold(false);
    const ms = [];
    let now = performance.now();
    M._reef_frame(now);
    for (let i = 0; i < n; i++) {
      now += 1000 / 60;
      const t0 = performance.now();
      M._reef_frame(now);
      // Reading a pixel back waits for the canvas to finish drawing, so its work is counted here.
      ctx.getImageData(0, 0, 1, 1);
      ms.push(performance.now() - t0);
    }
    M.hold(true);
    const t0 = performance.now();
    M.drive(JSON.stringify({ cmd: "step", frames: n, dt: 1 / 60 }));
    const stepOnly = (performance.now() - t0) / n;
    return { mean: ms.reduce((a, b) => a + b, 0) / n, worst: Math.max(...ms), stepOnly, commands: M.reefCommands };
  }, frames);

  const wasm = readFileSync(join(site, "reefhunt.wasm"));
  const siteBytes = readdirSync(site).reduce((sum, f) => sum + statSync(join(site, f)).size, 0);
  const kb = (n) => (n / 1024).toFixed(0) + " KB";
  console.log(`densest world-3 level at 1170 x 2532: step + Canvas drawing over ${frames} frames: ` +
    `mean ${timing.mean.toFixed(2)} ms, worst ${timing.worst.toFixed(2)} ms ` +
    `(the step alone ${timing.stepOnly.toFixed(3)} ms; ${timing.commands} draw commands a frame)`);
  console.log(`main menu ${menuMs.toFixed(0)} ms after navigation`);
  console.log(`wasm ${kb(wasm.length)} raw, ${kb(gzipSync(wasm, { level: 9 }).length)} gzipped; ` +
    `the page loaded ${kb(loaded)}; the site folder holds ${kb(siteBytes)}`);
  await context.close();
} finally {
  await browser.close();
  await server.close();
  home.done();
}
