// bench_keys.mjs: how long the page takes per arrow key, from the keydown to the
// picture on the canvas and the next key read, in headless Chromium.
//   RIFRA_PAGE=build-web/page/index.html RIFRA_NODE_MODULES=build-web/test-node/node_modules \
//       node tests/web/bench_keys.mjs [PRESSES] [RUNS]
// Prints the median of RUNS runs of PRESSES presses (left and right in turn, the
// incidence sweeping between 0 and 1 degree), in milliseconds per press.
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const presses = Number(process.argv[2] || 400);
const runs = Number(process.argv[3] || 5);
const require = createRequire(path.join(process.env.RIFRA_NODE_MODULES || path.join(here, "node_modules"), "package.json"));
const { chromium } = require("playwright-core");
const args = ["--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const chromiumPath = (process.env.PATH || "").split(path.delimiter).map((d) => path.join(d, "chromium")).find((f) => fs.existsSync(f));
if (!chromiumPath) throw new Error("chromium is not on PATH");
const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args });
const page = await browser.newPage();
await page.goto(pathToFileURL(path.resolve(process.env.RIFRA_PAGE)).href);
await page.waitForSelector('#stage[data-state="waiting"]', { state: "attached" });
const times = [];
for (let r = 0; r < runs; ++r) {
    // Trusted-looking keydowns dispatched in the page, each once the program waits again.
    const ms = await page.evaluate(async (n) => {
        const stage = document.getElementById("stage");
        const screen = document.getElementById("screen");  // the picture, which takes the keys
        const t0 = performance.now();
        for (let i = 0; i < n; ++i) {
            const key = i % 2 === 0 ? "ArrowLeft" : "ArrowRight";
            screen.dispatchEvent(new KeyboardEvent("keydown", { key, code: key, cancelable: true, bubbles: true }));
            while (stage.getAttribute("data-state") !== "waiting") await null;
        }
        return (performance.now() - t0) / n;
    }, presses);
    times.push(ms);
}
await browser.close();
times.sort((a, b) => a - b);
console.log(`per press: median ${times[Math.floor(times.length / 2)].toFixed(3)} ms of ${runs} runs x ${presses} presses (${times.map((t) => t.toFixed(3)).join(" ")})`);
