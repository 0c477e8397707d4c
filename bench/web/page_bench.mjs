// page_bench.mjs: the web page's times against the bare canvas page's, in headless
// Chromium, for bench/run.
//   RIFRA_NODE_MODULES=build-web/test-node/node_modules \
//       node bench/web/page_bench.mjs PAGE FLOOR RUNS PRESSES RESULTS
// In runs started alternately, each in a fresh browser context, the floor
// (bench/web/make_floor.py) and the page:
//   - the first picture: the time from the navigation's start until the putImageData
//     call that writes the upper medium's blue at a pixel of it (the first call that
//     puts the picture rather than a cleared screen);
//   - PRESSES arrow keys, left and right in turn, each once the page waits again, sent
//     as real input through the browser's input protocol (Input.dispatchKeyEvent, as a
//     keyboard's reach the page): the time from the keydown reaching the page (before
//     any handler of the page's runs) to the last canvas write it caused, and from the
//     keydown's own time stamp (when the browser took the input), means over the
//     presses; and, as before, keydown events
//     dispatched in the page itself, from the dispatch (the mean; the page's clock
//     counts in steps of 0.1 ms, finer than a step only on average);
//   - after the presses, the canvas must hold the picture it held before them, and
//     the first picture's pixel; the page's CPU while it waits, over 2 s (the
//     renderer's, from the browser's own metrics).
// Appends "name value" lines to RESULTS: web_first_ms, floor_first_ms, web_input_ms,
// floor_input_ms (real input), web_key_ms, floor_key_ms (dispatched in the page), the
// web_stamped_ms, floor_stamped_ms (real input, from its time stamp), the ratios of each
// run, web_key_differ, web_idle_ms and floor_idle_ms.
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const [pagePath, floorPath, runsText, pressesText, resultsPath] = process.argv.slice(2);
const runs = Number(runsText), presses = Number(pressesText);
const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(process.env.RIFRA_NODE_MODULES || path.join(here, "node_modules"), "package.json"));
const { chromium } = require("playwright-core");
const args = ["--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const chromiumPath = (process.env.PATH || "").split(path.delimiter).map((d) => path.join(d, "chromium")).find((f) => fs.existsSync(f));
if (!chromiumPath) throw new Error("chromium is not on PATH");

// Every putImageData recorded with its time, and the time of the first that writes the
// upper medium's blue at the probe pixel (screen pixel 384, 105).
function watchCanvas() {
    const probe = [384, 105], blue = [0, 0, 170];
    const put = CanvasRenderingContext2D.prototype.putImageData;
    window.rifraBench = { writes: 0, last: 0, first: null, down: 0, stamp: 0 };
    // The keydown reaching the page, before any handler of the page's, and its own time stamp.
    window.addEventListener("keydown", (e) => {
        window.rifraBench.down = performance.now();
        window.rifraBench.stamp = e.timeStamp;
    }, true);
    CanvasRenderingContext2D.prototype.putImageData = function (image, dx, dy, ...dirty) {
        put.call(this, image, dx, dy, ...dirty);
        const now = performance.now();
        const b = window.rifraBench;
        b.writes++;
        b.last = now;
        if (b.first === null) {
            const [sx, sy, sw, sh] = dirty.length === 4 ? dirty : [0, 0, image.width, image.height];
            const x = probe[0] - dx, y = probe[1] - dy;
            if (x >= sx && x < sx + sw && y >= sy && y < sy + sh && x < image.width && y < image.height) {
                const i = (y * image.width + x) * 4;
                if (image.data[i] === blue[0] && image.data[i + 1] === blue[1] && image.data[i + 2] === blue[2]) b.first = now;
            }
        }
    };
}

async function measure(browser, file) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.addInitScript(watchCanvas);
    await page.goto(pathToFileURL(path.resolve(file)).href);
    await page.waitForSelector('#stage[data-state="waiting"]', { state: "attached", timeout: 30000 });
    const first = await page.evaluate(() => window.rifraBench.first);
    const before = await page.evaluate(() => document.getElementById("screen").toDataURL());
    const keys = await page.evaluate(async (n) => {
        const stage = document.getElementById("stage");
        const screen = document.getElementById("screen");  // the picture, which takes the keys
        const b = window.rifraBench;
        let sum = 0;
        for (let i = 0; i < n; ++i) {
            const key = i % 2 === 0 ? "ArrowLeft" : "ArrowRight";
            const writes = b.writes;
            const t0 = performance.now();
            screen.dispatchEvent(new KeyboardEvent("keydown", { key, code: key, cancelable: true, bubbles: true }));
            while (stage.getAttribute("data-state") !== "waiting") await null;
            if (b.writes === writes) return null;  // the key wrote nothing
            sum += b.last - t0;
        }
        return sum / n;
    }, presses);
    // The same number of presses as real input; an even number each way leaves the picture as it was.
    const session = await context.newCDPSession(page);
    const input = [];
    for (let i = 0; i < presses; ++i) {
        const key = i % 2 === 0 ? "ArrowLeft" : "ArrowRight";
        const code = i % 2 === 0 ? 37 : 39;
        const writes = await page.evaluate(() => window.rifraBench.writes);
        await session.send("Input.dispatchKeyEvent", { type: "rawKeyDown", key, code: key, windowsVirtualKeyCode: code, nativeVirtualKeyCode: code });
        await session.send("Input.dispatchKeyEvent", { type: "keyUp", key, code: key, windowsVirtualKeyCode: code, nativeVirtualKeyCode: code });
        const got = await page.evaluate(async (w) => {
            const stage = document.getElementById("stage"), b = window.rifraBench;
            // The program may take the key a little after the page waits: until it wrote.
            for (let t = performance.now(); b.writes === w && performance.now() - t < 2000;) await new Promise((r) => setTimeout(r, 0));
            while (stage.getAttribute("data-state") !== "waiting") await new Promise((r) => setTimeout(r, 0));
            // Writes that come a little later for the same key (the page's next frame).
            await new Promise((r) => setTimeout(r, 5));
            return b.writes === w ? null : [b.last - b.down, b.last - b.stamp];
        }, writes);
        if (got === null) return { first, keys, input: null, same: false, idle: 0 };
        input.push(got);
    }
    // Means: the page's clock counts in steps of 0.1 ms.
    const mean = (k) => input.reduce((sum, t) => sum + t[k], 0) / input.length;
    const after = await page.evaluate(() => document.getElementById("screen").toDataURL());
    // The renderer's CPU while the page waits.
    await session.send("Performance.enable");
    const cpu = async () => (await session.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
    const idle0 = await cpu();
    await new Promise((resolve) => setTimeout(resolve, 2000));
    const idle = (await cpu()) - idle0;
    await context.close();
    return { first, keys, input: mean(0), stamped: mean(1), same: before === after, idle };
}

const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args });
const lines = [];
for (let r = 0; r < runs; ++r) {
    const floor = await measure(browser, floorPath);
    const web = await measure(browser, pagePath);
    if (floor.first === null || web.first === null || floor.keys === null || web.keys === null || floor.input === null ||
        web.input === null)
        throw new Error(`a run without its picture or its key writes: floor ${JSON.stringify(floor)}, page ${JSON.stringify(web)}`);
    lines.push(`floor_first_ms ${floor.first.toFixed(3)}`, `web_first_ms ${web.first.toFixed(3)}`,
               `web_first_ratio ${(web.first / floor.first).toFixed(3)}`,
               `floor_key_ms ${floor.keys.toFixed(4)}`, `web_key_ms ${web.keys.toFixed(4)}`,
               `web_key_ratio ${(web.keys / floor.keys).toFixed(3)}`,
               `floor_input_ms ${floor.input.toFixed(4)}`, `web_input_ms ${web.input.toFixed(4)}`,
               `web_input_ratio ${(web.input / floor.input).toFixed(3)}`,
               `floor_stamped_ms ${floor.stamped.toFixed(4)}`, `web_stamped_ms ${web.stamped.toFixed(4)}`,
               `web_stamped_ratio ${(web.stamped / floor.stamped).toFixed(3)}`,
               `web_key_differ ${web.same && floor.same ? 0 : 1}`, `web_idle_ms ${(web.idle * 1000).toFixed(1)}`,
               `floor_idle_ms ${(floor.idle * 1000).toFixed(1)}`);
}
await browser.close();
fs.appendFileSync(resultsPath, lines.join("\n") + "\n");
