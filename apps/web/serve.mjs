// A static file server for the built site, with no dependencies: the browser tests start one on
// 127.0.0.1, and scripts/play --web runs it as `node serve.mjs SITE [PORT] [HOST]`.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, resolve as absolute, sep } from "node:path";
import { pathToFileURL } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".woff2": "font/woff2",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
};

/** Serves `root` on `host`:`port` (0: any free port); resolves to { url, close() } once it listens. */
export function serve(root, port = 0, host = "127.0.0.1") {
  root = absolute(root);
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
    const file = normalize(join(root, path.endsWith("/") ? path + "index.html" : path));
    if (!file.startsWith(normalize(root) + sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      res.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream",
                           "Cache-Control": "no-cache" });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      const url = `http://${host.includes(":") ? `[${host}]` : host}:${server.address().port}/`;
      resolve({ url, close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }) });
    });
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(absolute(process.argv[1])).href) {
  const [site, port = "8080", host = "127.0.0.1"] = process.argv.slice(2);
  const { url } = await serve(site, Number(port), host);
  console.log(`Reef Hunt is served at ${url} (Ctrl+C stops it)`);
}
