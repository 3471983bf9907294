// Times the web page in headless Chromium on a phone's shape (390 x 844 at 3 pixels a point), once with each
// painter (WebGL 2, the default, and Canvas 2D with ?canvas=1): the game's step plus the drawing per frame on
// the densest world-3 level (mean and worst over 600 frames), the time from navigation to the main menu, and
// the bytes the page loads. A benchmark, not a test: it prints.
//   node bench/web_bench.mjs            (after scripts/web and scripts/setup)
import { readFileSync, readdirSync, statSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { drive, launch, phone, scratchHome, serve, site } from "../tests/web/support.mjs";

const frames = Number(process.env.REEF_BENCH_FRAMES || 600);
const home = scratchHome();
const server = await serve(site);
const browser = await launch((process.env.REEF_BENCH_CHROMIUM_ARGS || "").split(" ").filter(Boolean));

async function measure(query) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(server.url + "?seed=1" + query);
  const menuMs = await page.evaluate(() => new Promise((done) => {
    const look = () => {
      const scene = window.reefReady && JSON.parse(window.Module.drive('{"cmd":"scene"}')).scene;
      if (scene === "JSMainMenu") done(performance.now());
      else requestAnimationFrame(look);
    };
    look();
  }));
  // Every file the page fetched, the navigation included, as the browser counts its bytes.
  const loaded = await page.evaluate(() => [...performance.getEntriesByType("navigation"),
    ...performance.getEntriesByType("resource")].reduce((sum, e) => sum + e.decodedBodySize, 0));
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
    // Reading a pixel back waits for the canvas to finish drawing, so its work is counted in the frame.
    const gl = M.reefPainter === "webgl" ? M.reefGl : null;
    const pixel = new Uint8Array(4);
    const finish = gl ? () => gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel)
                      : () => M.reefCtx.getImageData(0, 0, 1, 1);
    const mean = (ms) => ms.reduce((a, b) => a + b, 0) / ms.length;
    let now = performance.now();
    // Held, a frame steps nothing and shows what the last one showed: only the frame's description is made.
    const built = [];
    for (let i = 0; i < 100; i++) {
      now += 1000 / 60;
      const t0 = performance.now();
      M._reef_frame(now);
      built.push(performance.now() - t0);
    }
    M.hold(false);
    const ms = [];
    M._reef_frame(now);
    for (let i = 0; i < n; i++) {
      now += 1000 / 60;
      const t0 = performance.now();
      M._reef_frame(now);
      finish();
      ms.push(performance.now() - t0);
    }
    M.hold(true);
    const t0 = performance.now();
    M.drive(JSON.stringify({ cmd: "step", frames: n, dt: 1 / 60 }));
    const stepOnly = (performance.now() - t0) / n;
    return { mean: mean(ms), worst: Math.max(...ms), stepOnly, built: mean(built), painter: M.reefPainter,
             calls: M.reefCommands };
  }, frames);
  await context.close();
  return { menuMs, loaded, ...timing };
}

try {
  const kb = (n) => (n / 1024).toFixed(0) + " KB";
  for (const query of ["", "&canvas=1"]) {
    const t = await measure(query);
    const calls = t.painter === "webgl" ? `${t.calls} draw calls` : `${t.calls} draw commands`;
    console.log(`${t.painter}: densest world-3 level at 1170 x 2532, step + drawing over ${frames} frames: ` +
      `mean ${t.mean.toFixed(2)} ms, worst ${t.worst.toFixed(2)} ms (the step alone ${t.stepOnly.toFixed(3)} ms, ` +
      `the frame's description ${t.built.toFixed(2)} ms; ${calls} a frame)`);
    console.log(`${t.painter}: main menu ${t.menuMs.toFixed(0)} ms after navigation; the page loaded ${kb(t.loaded)}`);
  }
  const wasm = readFileSync(join(site, "reefhunt.wasm"));
  const siteBytes = readdirSync(site).reduce((sum, f) => sum + statSync(join(site, f)).size, 0);
  console.log(`wasm ${kb(wasm.length)} raw, ${kb(gzipSync(wasm, { level: 9 }).length)} gzipped; ` +
    `the site folder holds ${kb(siteBytes)}`);
} finally {
  await browser.close();
  await server.close();
  home.done();
}
