// web_test.mjs: the web page against the desktop program.
//   - the page's key map (web/keymap.js) against the desktop's rules, by the table every
//     device's key map is tested with (tests/key_presses.txt) and the page's own rows;
//   - the page in headless Chromium, from file://: its pictures against those of
//     rifrazione-snapshot for the same keys and gestures (mouse, finger and pen),
//     colour for colour and palette for palette; ending, restarting, scrolling, full
//     screen, the board's buttons, and the page fitting the screens of a classroom;
//   - the page for every pupil: by keyboard alone, the state in words (live regions and
//     the browser's voice), aria-pressed, contrast, zoom and reflow, and axe-core;
//   - the page's build of the program (Emscripten) against the desktop's along a long
//     walk of presses (rifrazione-walk built both ways), screen digest by digest.
// tests/web/run builds everything and sets the environment:
//   RIFRA_PAGE          the page, index.html
//   RIFRA_KEY_TABLE     keytable.js, the key codes the build wrote for the page
//   RIFRA_SNAPSHOT      rifrazione-snapshot
//   RIFRA_WALK_NATIVE   rifrazione-walk, native
//   RIFRA_WALK_WEB      rifrazione-walk.js, for node
//   RIFRA_NODE_MODULES  the folder npm installed playwright-core and axe-core in (default: beside this file)
// Prints a line per test and closes with "web: N passed, M failed"; exit code 1 on any failure.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import vm from "node:vm";

import { readIndexedPng, readRgbPng } from "./png.mjs";

const HERE = path.dirname(fileURLToPath(import.meta.url));
const ROOT = path.resolve(HERE, "../..");
const WIDTH = 640;
const HEIGHT = 350;
const TIMEOUT = 15000;

function setting(name) {
    const value = process.env[name];
    if (!value) throw new Error(`${name} is not set (tests/web/run sets it)`);
    return value;
}

function repeat(key, count) {
    return Array(count).fill(key);
}

// ---------------------------------------------------------------- the harness

const tests = [];
function test(name, fn) {
    tests.push({ name, fn });
}

// A table's failures, gathered so that every failing row is named.
class RowFailures {
    constructor() {
        this.lines = [];
    }
    add(row, message) {
        this.lines.push(`[${row}] ${message}`);
    }
    check() {
        if (this.lines.length > 0) throw new Error(this.lines.join("\n"));
    }
}

// ---------------------------------------------------------------- the desktop's pictures

const snapshotCache = new Map();
let scratchDir = null;

// The picture rifrazione-snapshot leaves after the tokens, in a palette and a
// language, as R, G, B bytes.
function desktopPicture(tokens, palette = "classic", lang = "it") {
    const key = `${palette} ${lang}: ${tokens.join(" ")}`;
    if (snapshotCache.has(key)) return snapshotCache.get(key);
    if (!scratchDir) scratchDir = fs.mkdtempSync(path.join(os.tmpdir(), "rifra-web-"));
    const out = path.join(scratchDir, `snapshot-${snapshotCache.size}.png`);
    const run = spawnSync(setting("RIFRA_SNAPSHOT"), ["--palette", palette, "--lang", lang, "--out", out, ...tokens], { encoding: "utf8" });
    if (run.error) throw run.error;
    if (run.status !== 0) throw new Error(`rifrazione-snapshot --out x.png ${key}: exit ${run.status}: ${run.stderr}`);
    const png = readIndexedPng(fs.readFileSync(out));
    if (png.width !== WIDTH || png.height !== HEIGHT) throw new Error(`snapshot is ${png.width} x ${png.height}`);
    // Colour number 0 is shown in the background colour, which the demonstration keeps at 0.
    const rgb = new Uint8Array(WIDTH * HEIGHT * 3);
    for (let i = 0; i < WIDTH * HEIGHT; ++i) rgb.set(png.palette[png.indices[i]], i * 3);
    snapshotCache.set(key, rgb);
    return rgb;
}

const hex = (r, g, b) => "#" + [r, g, b].map((v) => v.toString(16).padStart(2, "0")).join("");

// "" when the canvas's R, G, B, A bytes show the R, G, B picture, opaque; otherwise
// the number of differing pixels and the first few, expected and got.
function pictureDifference(want, rgba) {
    if (rgba.length !== WIDTH * HEIGHT * 4) return `canvas gave ${rgba.length} bytes, not ${WIDTH * HEIGHT * 4}`;
    let count = 0;
    const first = [];
    for (let i = 0; i < WIDTH * HEIGHT; ++i) {
        const [r, g, b, a] = rgba.subarray(i * 4, i * 4 + 4);
        const [wr, wg, wb] = want.subarray(i * 3, i * 3 + 3);
        if (r === wr && g === wg && b === wb && a === 255) continue;
        if (++count <= 3) {
            first.push(`(${i % WIDTH}, ${Math.floor(i / WIDTH)}) expected ${hex(wr, wg, wb)} got ${hex(r, g, b)} alpha ${a}`);
        }
    }
    return count === 0 ? "" : `${count} pixels differ: ${first.join("; ")}`;
}

// ---------------------------------------------------------------- the browser

let browser = null;

function findOnPath(name) {
    for (const dir of (process.env.PATH || "").split(path.delimiter)) {
        const candidate = path.join(dir || ".", name);
        try {
            fs.accessSync(candidate, fs.constants.X_OK);
            return candidate;
        } catch {
            // not in this directory
        }
    }
    throw new Error(`${name} is not on PATH (apt-get install chromium)`);
}

// require() of the packages npm installed for the test.
function testRequire() {
    const nodeModules = process.env.RIFRA_NODE_MODULES || path.join(HERE, "node_modules");
    return createRequire(path.join(nodeModules, "package.json"));
}

async function theBrowser() {
    if (browser) return browser;
    const { chromium } = testRequire()("playwright-core");
    const args = ["--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run"];
    if (typeof process.getuid === "function" && process.getuid() === 0) args.push("--no-sandbox");
    browser = await chromium.launch({ executablePath: findOnPath("chromium"), headless: true, args });
    return browser;
}

// A fresh page with the program started and waiting for a key; `query` is the
// address's ("?palette=paper"), `options` the browser context's (hasTouch), but for
// `init`, a script run in the page before its own.
async function openPage(viewport = { width: 1280, height: 800 }, query = "", options = {}) {
    const { init, ...contextOptions } = options;
    const context = await (await theBrowser()).newContext({ viewport, ...contextOptions });
    if (init) await context.addInitScript(init);
    const page = await context.newPage();
    const session = { context, page, errors: [], logs: [], requests: [] };
    page.on("console", (m) => {
        session.logs.push(m.text());
        if (m.type() === "error") session.errors.push(m.text());
    });
    page.on("pageerror", (e) => session.errors.push(String(e)));
    page.on("request", (r) => session.requests.push(r.url()));
    await page.goto(pathToFileURL(setting("RIFRA_PAGE")).href + query);
    await waitForStage(page, "waiting");
    return session;
}

async function closePage(session) {
    await session.context.close();
    if (session.errors.length > 0) throw new Error(`console errors: ${session.errors.join(" | ")}`);
}

// Runs body on a fresh page, closing it whatever happens; console errors fail the test.
async function withPage(body, viewport, query, options) {
    const session = await openPage(viewport, query, options);
    let failure = null;
    try {
        await body(session);
    } catch (e) {
        failure = e;
    }
    try {
        await closePage(session);
    } catch (e) {
        failure = failure || e;
    }
    if (failure) throw failure;
}

async function waitForStage(page, state) {
    try {
        await page.waitForSelector(`#stage[data-state="${state}"]`, { state: "attached", timeout: TIMEOUT });
    } catch {
        const now = await page.evaluate(() => document.getElementById("stage")?.getAttribute("data-state"));
        throw new Error(`the page did not reach "${state}" (it is "${now}")`);
    }
}

// Presses the keys one after the other, each once the program waits for it.
async function press(page, keys) {
    for (const key of keys) {
        await page.keyboard.press(key);
        await waitForStage(page, "waiting");
    }
}

async function canvasBytes(page) {
    const base64 = await page.evaluate(() => {
        const canvas = document.getElementById("screen");
        const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
        let binary = "";
        for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
        return btoa(binary);
    });
    return new Uint8Array(Buffer.from(base64, "base64"));
}

async function showsDesktopPicture(page, tokens, palette = "classic", lang = "it") {
    return pictureDifference(desktopPicture(tokens, palette, lang), await canvasBytes(page));
}

// Waits until the program has read all input and waits for more.
async function settled(page) {
    try {
        await page.waitForFunction(
            () => rifraState.queue.length === 0 && document.getElementById("stage").getAttribute("data-state") === "waiting",
            null, { timeout: TIMEOUT });
    } catch {
        throw new Error("the program did not come back to waiting with its input read");
    }
}

// The client point (CSS pixels) at the centre of picture pixel (x, y).
async function clientPoint(page, x, y) {
    const r = await page.evaluate(() => document.getElementById("screen").getBoundingClientRect().toJSON());
    return { x: r.left + ((x + 0.5) * r.width) / 640, y: r.top + ((y + 0.5) * r.height) / 350 };
}

// ---------------------------------------------------------------- the key map

// The page's key map with the key table the build wrote for it.
function loadKeymap() {
    const sandbox = {};
    vm.createContext(sandbox);
    vm.runInContext(fs.readFileSync(setting("RIFRA_KEY_TABLE"), "utf8"), sandbox, { filename: "keytable.js" });
    vm.runInContext(fs.readFileSync(path.join(ROOT, "web/keymap.js"), "utf8"), sandbox, { filename: "keymap.js" });
    return sandbox.rifraKeyPress;
}

// A keydown event: key, code and modifiers as "ctrl+alt+shift+meta+altgr+composing".
function keyEvent(key, code, modifiers = "") {
    const held = new Set(modifiers.split("+").filter(Boolean));
    return {
        key,
        code,
        ctrlKey: held.has("ctrl") || held.has("altgr-windows"),
        altKey: held.has("alt") || held.has("altgr-windows"),
        shiftKey: held.has("shift"),
        metaKey: held.has("meta"),
        isComposing: held.has("composing"),
        getModifierState: (m) => m === "AltGraph" && (held.has("altgr") || held.has("altgr-windows")),
    };
}

const text = (...codes) => ({ command: "none", codes, own: true });        // the page keeps it
const chord = (...codes) => ({ command: "none", codes, own: false });      // the browser keeps it too
const ignored = { command: "none", codes: [], own: false };

// The rows every device shares (tests/key_presses.txt), as [name, event, expected].
function sharedKeyRows() {
    const rows = [];
    const lines = fs.readFileSync(path.join(ROOT, "tests/key_presses.txt"), "utf8").split("\n");
    lines.forEach((line, i) => {
        if (line.trim() === "" || line.startsWith("#")) return;
        const f = line.split("|").map((cell) => cell.trim());
        if (f.length < 5 || f.length > 6) throw new Error(`tests/key_presses.txt:${i + 1}: expected 5 or 6 fields, got ${f.length}`);
        const [name, key, place, modifiers, expected, page = ""] = f;
        const event = keyEvent(key === "(space)" ? " " : key, place, modifiers);
        let want;
        if (expected === "fullscreen" || expected === "break") want = { command: expected, codes: [], own: true };
        else if (expected === "-") want = ignored;
        else if (page === "own" || page === "chord") {
            const codes = expected.split(" ").map(Number);
            want = page === "own" ? text(...codes) : chord(...codes);
        } else throw new Error(`tests/key_presses.txt:${i + 1}: a row with codes needs own or chord`);
        rows.push([name, event, want]);
    });
    if (rows.length === 0) throw new Error("tests/key_presses.txt has no rows");
    return rows;
}

test("key map: browser key presses give the desktop's PC codes", () => {
    const rifraKeyPress = loadKeymap();
    // The rows only a browser has; the rest are every device's (tests/key_presses.txt).
    const rows = [
        // name, event, expected
        ["keypad 8 with NumLock", keyEvent("8", "Numpad8"), text(56)],
        ["non-ASCII letter", keyEvent("è", "BracketLeft"), ignored],
        ["dead key", keyEvent("Dead", "BracketRight"), ignored],
        ["keypad Enter", keyEvent("Enter", "NumpadEnter"), text(13)],
        ["keypad 4 without NumLock", keyEvent("ArrowLeft", "Numpad4"), text(0, 75)],
        ["Ctrl+Cyrillic ef (by place)", keyEvent("ф", "KeyA", "ctrl"), chord(1)],
        ["Alt+A on AZERTY (by place: Q)", keyEvent("a", "KeyQ", "alt"), chord(0, 16)],
        ["AltGr+Q on Linux", keyEvent("@", "KeyQ", "altgr"), text(64)],
        ["AltGr+Q on Windows (Ctrl+Alt)", keyEvent("@", "KeyQ", "altgr-windows"), text(64)],
        ["Meta+R", keyEvent("r", "KeyR", "meta"), ignored],
        ["while composing", keyEvent("a", "KeyA", "composing"), ignored],
        ...sharedKeyRows(),
    ];
    const failures = new RowFailures();
    for (const [name, event, want] of rows) {
        const got = rifraKeyPress(event);
        const shown = JSON.stringify({ command: got.command, codes: Array.from(got.codes), own: got.own });
        if (shown !== JSON.stringify(want)) failures.add(name, `expected ${JSON.stringify(want)} got ${shown}`);
    }
    failures.check();
});

// ---------------------------------------------------------------- the page

test("page: loads from file:// on its own, titled Rifrazione, with a 640 x 350 canvas and no console error; the file in ASCII alone", () =>
    withPage(async ({ page, requests }) => {
        const title = await page.title();
        if (title !== "Rifrazione") throw new Error(`title "${title}"`);
        const size = await page.evaluate(() => {
            const c = document.querySelectorAll("canvas");
            return { count: c.length, width: c[0]?.width, height: c[0]?.height };
        });
        if (size.count !== 1 || size.width !== WIDTH || size.height !== HEIGHT) throw new Error(`canvases ${JSON.stringify(size)}`);
        const foreign = requests.filter((u) => !u.startsWith("file:") && !u.startsWith("data:"));
        if (foreign.length > 0) throw new Error(`requests off the page: ${foreign.join(", ")}`);
        // web/ascii_page.js: a single byte beyond ASCII and the browser decodes the whole
        // page, and compiles its script, as two-byte text. The texts' own characters are
        // checked where the page shows them (the languages' test).
        const bytes = fs.readFileSync(setting("RIFRA_PAGE"));
        const beyond = bytes.findIndex((b) => b > 0x7f);
        if (beyond >= 0) throw new Error(`a byte beyond ASCII at ${beyond}: ${JSON.stringify(bytes.subarray(Math.max(0, beyond - 30), beyond + 10).toString())}`);
    }));

// The controls a teacher needs in view: the bar's, the board's and the panel's, at
// least 48 CSS pixels tall, for a finger.
const CONTROLS = ["#fullscreen", "#again", "#palette", "#help-button", "#lesson", "#voice", "#upper", "#lower", "#limit", "#language", "#fold"];

// The stage's content box, where the picture stands inside the room of its focus ring.
function stageContent() {
    const stage = document.getElementById("stage");
    const r = stage.getBoundingClientRect(), s = getComputedStyle(stage);
    const left = r.left + parseFloat(s.paddingLeft), top = r.top + parseFloat(s.paddingTop);
    const width = r.width - parseFloat(s.paddingLeft) - parseFloat(s.paddingRight);
    const height = r.height - parseFloat(s.paddingTop) - parseFloat(s.paddingBottom);
    return { left, top, width, height, right: left + width, bottom: top + height };
}

test("page: fits each classroom screen without scrolling in every language: the picture as large as fits at 4:3, every control in view, the board's buttons 48 px and named", async () => {
    const sizes = [[1280, 720], [1366, 768], [1024, 768], [1920, 1080], [800, 1280]];
    const failures = new RowFailures();
    let languages = [];
    await withPage(async ({ page }) => {
        languages = await page.evaluate(() => Object.keys(RIFRA_PAGE_TEXTS));
    });
    if (languages.length < 5) failures.add("languages", `the page has ${languages.join(", ")}`);
    for (const lang of languages)
    for (const [width, height] of sizes) {
        await withPage(async ({ page }) => {
            const stage = await page.evaluate(stageContent);
            const got = await page.evaluate((controls) => {
                const box = (e) => e.getBoundingClientRect().toJSON();
                const canvas = document.getElementById("screen");
                const board = [...document.querySelectorAll("#board button[data-board]")].map((b) => ({
                    ...box(b), name: b.getAttribute("aria-label") || "",
                }));
                return {
                    scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
                    canvas: box(canvas),
                    rendering: getComputedStyle(canvas).imageRendering,
                    controls: controls.map((c) => ({ c, ...box(document.querySelector(c)) })),
                    board,
                };
            }, CONTROLS);
            const row = `${lang} ${width} x ${height}`;
            if (got.scroll[0] > width || got.scroll[1] > height) failures.add(row, `the page scrolls: ${got.scroll.join(" x ")}`);
            const c = got.canvas;
            if (Math.abs(c.width * 3 - c.height * 4) > 4) failures.add(row, `the picture is ${c.width} x ${c.height}, not 4:3`);
            const fits = Math.min(stage.width, (stage.height * 4) / 3);
            if (Math.abs(c.width - fits) > 1) failures.add(row, `the picture is ${c.width} wide where ${fits} fits`);
            if (got.rendering !== "pixelated") failures.add(row, `image-rendering ${got.rendering}`);
            const inView = (r) => r.width > 0 && r.height > 0 && r.left >= 0 && r.top >= 0 && r.right <= width + 0.5 && r.bottom <= height + 0.5;
            const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
            for (const r of got.controls) {
                if (!inView(r)) failures.add(row, `${r.c} is out of view: ${JSON.stringify(r)}`);
                if (r.height < 48) failures.add(row, `${r.c} is ${r.height} px tall`);
                if (overlaps(r, c)) failures.add(row, `${r.c} covers the picture`);
            }
            await page.click("#help-button");
            const close = await page.evaluate(() => document.querySelector("#help button").getBoundingClientRect().toJSON());
            if (close.height < 48 || !inView(close)) failures.add(row, `the help's Chiudi is ${close.height} px tall, ${JSON.stringify(close)}`);
            await page.keyboard.press("Escape");
            if (got.board.length !== 6) failures.add(row, `${got.board.length} board buttons`);
            for (const b of got.board) {
                if (!inView(b)) failures.add(row, `board button "${b.name}" is out of view`);
                if (b.width < 48 || b.height < 48) failures.add(row, `board button "${b.name}" is ${b.width} x ${b.height}`);
                if (!b.name) failures.add(row, "a board button without an accessible name");
                if (overlaps(b, c)) failures.add(row, `board button "${b.name}" covers the picture`);
            }
        }, { width, height }, lang === "it" ? "" : `?lang=${lang}`);
    }
    failures.check();
});

// The board's words as the page draws them, measured in the browser: each text's
// capitals (a canvas's measure of "H" in the element's own font) against the window's
// height, and whether it stays inside its control.
function boardWords(page) {
    return page.evaluate(() => {
        const context = document.createElement("canvas").getContext("2d");
        const capitals = (e) => {
            context.font = getComputedStyle(e).font;
            return context.measureText("H").actualBoundingBoxAscent;
        };
        const width = (e, text) => {
            context.font = getComputedStyle(e).font;
            return context.measureText(text).width;
        };
        const shown = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== "hidden";
        const words = [];
        for (const e of document.querySelectorAll("#tools button, #tools label > span, #panel button, #panel label > span, #critical")) {
            if (!shown(e)) continue;
            words.push({ what: e.id || e.textContent.trim(), text: e.textContent.trim(), capitals: capitals(e),
                         critical: e.id === "critical", inside: e.scrollWidth <= e.clientWidth + 0.5,
                         height: e.getBoundingClientRect().height, control: e.tagName === "BUTTON" });
        }
        for (const e of document.querySelectorAll("#board select")) {
            if (!shown(e)) continue;
            // The widest of its choices, and the room a select leaves beside its arrow.
            const widest = Math.max(...[...e.options].map((o) => width(e, o.textContent)));
            const style = getComputedStyle(e);
            const room = e.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - 1.2 * parseFloat(style.fontSize);
            words.push({ what: `#${e.id}`, text: e.options[e.selectedIndex]?.textContent || "", capitals: capitals(e), critical: false,
                         inside: widest <= room, height: e.getBoundingClientRect().height, control: true });
        }
        return { words, height: window.innerHeight };
    });
}

test("page: the panel read from the back row: at 1366 x 768, 1920 x 1080 and 3840 x 2160, in every language, its words' capitals 1.8 % of the window's height, the critical angle's 2.6 %, each inside its control, the controls 48 px tall", async () => {
    const failures = new RowFailures();
    for (const lang of ["it", "de", "en", "es", "fr"])
    for (const [width, height] of [[1366, 768], [1920, 1080], [3840, 2160]]) {
        await withPage(async ({ page }) => {
            // The critical angle's text with its number, then without total reflection.
            for (const [state, act] of [["angle", null], ["no total reflection", () => page.selectOption("#lower", "5")]]) {
                if (act) {
                    await act();
                    await settled(page);
                }
                const row = `${lang} ${width} x ${height}, ${state}`;
                const got = await boardWords(page);
                if (got.words.length < 12) failures.add(row, `only ${got.words.length} texts found`);
                for (const w of got.words) {
                    const least = (w.critical && state === "angle" ? 0.026 : 0.018) * got.height;
                    if (w.capitals < least) failures.add(row, `${w.what} "${w.text}": capitals ${w.capitals.toFixed(1)} px, under ${least.toFixed(1)}`);
                    if (!w.inside) failures.add(row, `${w.what} "${w.text}": a word outside its control`);
                    if (w.control && w.height < 48) failures.add(row, `${w.what}: ${w.height} px tall`);
                }
            }
        }, { width, height }, lang === "it" ? "" : `?lang=${lang}`);
    }
    failures.check();
});

// Every control the bar has, the board's and the panel's: in view, 48 px, beside the picture.
const FULL_SCREEN_CONTROLS = ["#again", "#palette", "#help-button", "#lesson", "#voice", "#leave", "#upper", "#lower", "#limit", "#language", "#fold"];

test("page: in full screen, where the bar goes, the board holds every control: Ricomincia, Colori, Aiuto and the way out, the panel folded or not, and with ?panel=0; they work there", async () => {
    const failures = new RowFailures();
    const sizes = [[1366, 768], [1920, 1080], [1280, 800], [1024, 768]];
    for (const [query, folded] of [["", false], ["", true], ["?panel=0", false], ["?lang=de", false]])
    for (const [width, height] of sizes) {
        await withPage(async ({ page }) => {
            const row = `${query || "default"}${folded ? ", folded" : ""}, ${width} x ${height}`;
            if (folded) await page.click("#fold");
            await page.keyboard.press("F11");
            await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: TIMEOUT });
            const wanted = FULL_SCREEN_CONTROLS.filter((c) => !(query === "?panel=0" || folded) || !["#upper", "#lower", "#limit", "#language", "#fold"].includes(c));
            if (folded) wanted.push("#unfold");
            const got = await page.evaluate((controls) => {
                const canvas = document.getElementById("screen").getBoundingClientRect();
                return {
                    canvas: canvas.toJSON(), bar: getComputedStyle(document.getElementById("bar")).display,
                    scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
                    controls: controls.map((c) => ({ c, ...document.querySelector(c).getBoundingClientRect().toJSON() })),
                    keys: [...document.querySelectorAll("#board button[data-board]")].map((b) => b.getBoundingClientRect().toJSON()),
                };
            }, wanted);
            if (got.bar !== "none") failures.add(row, `the bar shows in full screen (${got.bar})`);
            if (got.scroll[0] > width || got.scroll[1] > height) failures.add(row, `the page scrolls: ${got.scroll.join(" x ")}`);
            const inView = (r) => r.width > 0 && r.height > 0 && r.left >= 0 && r.top >= 0 && r.right <= width + 0.5 && r.bottom <= height + 0.5;
            const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
            for (const r of [...got.controls, ...got.keys.map((k, i) => ({ c: `board key ${i}`, ...k }))]) {
                if (!inView(r)) failures.add(row, `${r.c} is out of view: ${JSON.stringify(r)}`);
                if (r.height < 48) failures.add(row, `${r.c} is ${r.height} px tall`);
                if (overlaps(r, got.canvas)) failures.add(row, `${r.c} covers the picture`);
            }
            // They work there: the palette, Aiuto, Ricomincia, as from the bar.
            await press(page, repeat("ArrowLeft", 4));
            await page.selectOption("#palette", "projector");
            await settled(page);
            let difference = await showsDesktopPicture(page, ["left*4"], "projector", query === "?lang=de" ? "de" : "it");
            if (difference) failures.add(row, `Colori in full screen: ${difference}`);
            await page.click("#help-button");
            const help = await page.evaluate(() => document.getElementById("help").open);
            if (!help) failures.add(row, "Aiuto in full screen opened no help");
            await page.keyboard.press("Escape");
            await page.click("#again");
            await settled(page);
            difference = await showsDesktopPicture(page, [], "projector", query === "?lang=de" ? "de" : "it");
            if (difference) failures.add(row, `Ricomincia in full screen: ${difference}`);
            const still = await page.evaluate(() => document.fullscreenElement !== null);
            if (!still) failures.add(row, "the controls left full screen");
        }, { width, height }, query);
    }
    failures.check();
});

test("page: after each key sequence the canvas shows the desktop's picture, colour for colour", async () => {
    const rows = [
        // name, keys pressed in the page, the same keys as snapshot tokens
        ["start", [], []],
        ["37 x left", repeat("ArrowLeft", 37), ["left*37"]],
        ["right past the limit", repeat("ArrowRight", 95), ["right*95"]],
        ["index past the top, then left", [...repeat("ArrowUp", 52), ...repeat("ArrowLeft", 20)], ["up*52", "left*20"]],
        ["index down, normal, projections, Shift+left", ["ArrowDown", "ArrowDown", "n", "P", ...repeat("Shift+ArrowLeft", 30)],
            ["down*2", "n", "P", "left*30"]],
        ["total reflection by incidence", [...repeat("ArrowLeft", 40), "N"], ["left*40", "N"]],
        ["chords and keys without a command change nothing",
            ["Control+p", "Control+n", "Alt+n", "F1", "Shift+F2", "Control+ArrowLeft", "Home", "x", "Space"],
            ["code:16", "code:14", "ext:49", "ext:59", "ext:85", "ext:115", "ext:71", "x", "code:32"]],
    ];
    const failures = new RowFailures();
    for (const [name, keys, tokens] of rows) {
        await withPage(async ({ page }) => {
            await press(page, keys);
            const difference = await showsDesktopPicture(page, tokens);
            if (difference) failures.add(name, `against "rifrazione-snapshot --out x.png ${tokens.join(" ")}": ${difference}`);
        });
    }
    failures.check();
});

// The lesson view rifrazione-snapshot draws for the tokens at an output of width x height
// without its panel (the page's panel is the page's own), as R, G, B bytes.
function desktopLesson(tokens, width, height, palette, lang) {
    if (!scratchDir) scratchDir = fs.mkdtempSync(path.join(os.tmpdir(), "rifra-web-"));
    const out = path.join(scratchDir, `lesson-${width}x${height}.png`);
    const args = ["--view", "lesson", "--display-size", `${width}x${height}`, "--no-panel", "--palette", palette, "--lang", lang,
        "--out", out, ...tokens];
    const run = spawnSync(setting("RIFRA_SNAPSHOT"), args, { encoding: "utf8" });
    if (run.error) throw run.error;
    if (run.status !== 0) throw new Error(`rifrazione-snapshot ${args.join(" ")}: exit ${run.status}: ${run.stderr}`);
    const png = readRgbPng(fs.readFileSync(out));
    if (png.width !== width || png.height !== height) throw new Error(`snapshot is ${png.width} x ${png.height}, not ${width} x ${height}`);
    return png.rgb;
}

// "" when the R, G, B, A bytes of a width x height canvas show the R, G, B output, opaque;
// else how many pixels differ and the first few, expected and got.
function outputDifference(want, rgba, width, height) {
    if (rgba.length !== width * height * 4) return `canvas gave ${rgba.length} bytes, not ${width * height * 4}`;
    let count = 0;
    const first = [];
    for (let i = 0; i < width * height; ++i) {
        const [r, g, b, a] = rgba.subarray(i * 4, i * 4 + 4);
        const [wr, wg, wb] = want.subarray(i * 3, i * 3 + 3);
        if (r === wr && g === wg && b === wb && a === 255) continue;
        if (++count <= 3) first.push(`(${i % width}, ${Math.floor(i / width)}) expected ${hex(wr, wg, wb)} got ${hex(r, g, b)} alpha ${a}`);
    }
    return count === 0 ? "" : `${count} pixels differ: ${first.join("; ")}`;
}

test("page: the lesson view is drawn at the canvas's own device pixels, pixel for pixel the snapshot tool's at that size", async () => {
    const rows = [
        // name, viewport, device pixels per CSS pixel, query, keys pressed, the same as tokens, palette, language
        ["start", { width: 1280, height: 800 }, 1, "", [], [], "classic", "it"],
        ["water to air at the limit, by keys", { width: 1920, height: 1080 }, 1, "&palette=projector",
            [...repeat("ArrowLeft", 30)], ["left*30"], "projector", "it"],
        ["total reflection with N and P, paper, English", { width: 1366, height: 768 }, 1, "&palette=paper&lang=en",
            [...repeat("ArrowLeft", 40), "n", "p"], ["left*40", "N", "P"], "paper", "en"],
        ["two device pixels a CSS pixel", { width: 683, height: 384 }, 2, "", [...repeat("ArrowRight", 12), "ArrowUp"],
            ["right*12", "up"], "classic", "it"],
    ];
    const failures = new RowFailures();
    for (const [name, viewport, scale, query, keys, tokens, palette, lang] of rows) {
        await withPage(async ({ page }) => {
            await press(page, keys);
            await settled(page);
            const { width, height } = await page.evaluate(() => {
                const c = document.getElementById("screen");
                return { width: c.width, height: c.height };
            });
            if (width <= 640 || height <= 350) {
                failures.add(name, `the lesson canvas is ${width} x ${height}, not the picture's device pixels`);
                return;
            }
            const difference = outputDifference(desktopLesson(tokens, width, height, palette, lang), await canvasBytes(page), width, height);
            if (difference) failures.add(name, `at ${width} x ${height} against the snapshot of "${tokens.join(" ")}": ${difference}`);
        }, viewport, `?view=lesson${query}`, { deviceScaleFactor: scale });
    }
    failures.check();
});

test("page: input queued faster than the program takes it (many reads' worth at once) is read whole, in order", () =>
    withPage(async ({ page }) => {
        // 35 codes in one wake: more than the program takes in one call, ending mid-way.
        await page.evaluate(() => {
            const now = rifraNow();
            const codes = [...Array(13).fill([0, 75]).flat(), 110, ...Array(4).fill([0, 77]).flat()];
            for (const code of codes) rifraQueue(rifraKeyInput(code, now));
            rifraWake();
        });
        await waitForStage(page, "waiting");
        const tokens = ["left*13", "n", "right*4"];
        const difference = await showsDesktopPicture(page, tokens);
        if (difference) throw new Error(`against "rifrazione-snapshot --out x.png ${tokens.join(" ")}": ${difference}`);
    }));

test("page: arrow keys, Space, PageDown and End do not scroll the page", () =>
    withPage(async ({ page }) => {
        // The page fits the window; something tall below it gives it room to scroll.
        await page.evaluate(() => {
            const tall = document.createElement("div");
            tall.style.height = "2000px";
            document.body.style.height = "auto";
            document.body.append(tall);
        });
        const room = await page.evaluate(() => document.documentElement.scrollHeight - window.innerHeight);
        if (room < 20) throw new Error(`the page cannot scroll (${room} px below the window), so the check would prove nothing`);
        const scrolled = await page.evaluate(() => {
            window.scrollTo(0, 10);
            const y = window.scrollY;
            window.scrollTo(0, 0);
            return y;
        });
        if (scrolled !== 10) throw new Error(`window.scrollTo(0, 10) left scrollY at ${scrolled}`);
        // Listened to after the page's own handler: whether it kept each key from the browser.
        await page.evaluate(() => {
            window.rifraTestKeys = [];
            window.addEventListener("keydown", (e) => window.rifraTestKeys.push([e.key, e.defaultPrevented]));
        });
        const keys = ["ArrowDown", "PageDown", "Space", "End", "ArrowRight", "ArrowUp", "PageUp", "Home"];
        await press(page, keys);
        // A smooth scroll, had one started, moves within the next frames.
        await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
        const seen = await page.evaluate(() => ({ keys: window.rifraTestKeys, y: window.scrollY }));
        const failures = new RowFailures();
        if (seen.keys.length !== keys.length) failures.add("all", `the page saw ${seen.keys.length} keydowns, not ${keys.length}`);
        for (const [key, prevented] of seen.keys) if (!prevented) failures.add(JSON.stringify(key), "the browser's default action was left on");
        if (seen.y !== 0) failures.add("all", `the page scrolled to ${seen.y}`);
        failures.check();
    }, { width: 800, height: 600 }));

test("page: U, u, Esc and Ctrl+Pause end the program: black screen, Ricomincia starts it again", async () => {
    const rows = [
        // ending key, whether the console shows ^C
        ["Escape", false],
        ["u", false],
        ["Shift+U", false],
        ["Control+Pause", true],
    ];
    const failures = new RowFailures();
    for (const [key, breaks] of rows) {
        await withPage(async ({ page, logs }) => {
            await press(page, repeat("ArrowLeft", 5));
            await page.keyboard.press(key);
            await waitForStage(page, "ended");
            const bytes = await canvasBytes(page);
            let lit = 0;
            for (let i = 0; i < bytes.length; i += 4) if (bytes[i] || bytes[i + 1] || bytes[i + 2] || bytes[i + 3] !== 255) ++lit;
            if (lit > 0) failures.add(key, `${lit} pixels of the ended screen are not black`);
            const button = await page.evaluate(() => {
                const b = document.getElementById("restart");
                const r = b.getBoundingClientRect();
                return { text: b.textContent.trim(), shown: !b.hidden && r.width > 0 && r.height > 0, focused: document.activeElement === b };
            });
            if (button.text !== "Ricomincia" || !button.shown || !button.focused) failures.add(key, `restart button ${JSON.stringify(button)}`);
            const sawBreak = logs.some((l) => l.trim() === "^C");
            if (sawBreak !== breaks) failures.add(key, `console ${breaks ? "lacks" : "shows"} "^C": ${JSON.stringify(logs)}`);
            // Keys while the screen is closed go nowhere.
            await page.keyboard.press("ArrowLeft");
            await page.click("#restart");
            await waitForStage(page, "waiting");
            const hidden = await page.evaluate(() => document.getElementById("restart").hidden);
            if (!hidden) failures.add(key, "the restart button stays after the restart");
            let difference = await showsDesktopPicture(page, []);
            if (difference) failures.add(key, `after Ricomincia, against the start picture: ${difference}`);
            await press(page, repeat("ArrowLeft", 37));
            difference = await showsDesktopPicture(page, ["left*37"]);
            if (difference) failures.add(key, `after Ricomincia and 37 x left: ${difference}`);
        });
    }
    failures.check();
});

test("page: F11 and the full-screen button switch the page to full screen, F11 back; the program goes on", () =>
    withPage(async ({ page }) => {
        const state = () => page.evaluate(() => (document.fullscreenElement ? document.fullscreenElement.tagName : "none"));
        const waitFor = async (want, how) => {
            try {
                await page.waitForFunction((w) => (document.fullscreenElement ? document.fullscreenElement.tagName : "none") === w, want, { timeout: TIMEOUT });
            } catch {
                throw new Error(`after ${how} the full-screen element is ${await state()}, not ${want}`);
            }
        };
        await page.keyboard.press("F11");
        await waitFor("HTML", "F11");
        // Full screen shows the screen and the board alone, 4:3, as large as the window
        // allows beside the board.
        const stage = await page.evaluate(stageContent);
        const box = await page.evaluate(({ width: w, height: h }) => {
            const r = document.getElementById("screen").getBoundingClientRect();
            return {
                bar: getComputedStyle(document.getElementById("bar")).display,
                leave: getComputedStyle(document.getElementById("leave")).display,
                width: r.width, height: r.height,
                wantWidth: Math.min(w, (h * 4) / 3), wantHeight: Math.min(h, (w * 3) / 4),
            };
        }, stage);
        if (box.bar !== "none" || box.leave === "none" || Math.abs(box.width - box.wantWidth) > 1 || Math.abs(box.height - box.wantHeight) > 1) {
            throw new Error(`in full screen: ${JSON.stringify(box)}`);
        }
        // The mouse cursor shows while the mouse moves over the picture, and goes two
        // seconds after it stopped.
        const cursor = () => page.evaluate(() => getComputedStyle(document.getElementById("screen")).cursor);
        const centre = await clientPoint(page, 100, 100);
        await page.mouse.move(centre.x, centre.y);
        await page.mouse.move(centre.x + 5, centre.y + 5);
        const moving = await cursor();
        await page.waitForTimeout(2300);
        const still = await cursor();
        if (moving === "none" || still !== "none") throw new Error(`the cursor is "${moving}" while moving, "${still}" 2.3 s after`);
        await page.keyboard.press("F11");
        await waitFor("none", "F11 again");
        await page.click("#fullscreen");
        await waitFor("HTML", "the button");
        await page.keyboard.press("F11");
        await waitFor("none", "F11 after the button");
        // The board's own way out, for a board without a keyboard.
        await page.click("#fullscreen");
        await waitFor("HTML", "the button again");
        await page.click("#leave");
        await waitFor("none", "the board's leave button");
        // The program still takes keys, and the button let go of the focus.
        await press(page, ["Space", ...repeat("ArrowLeft", 3)]);
        const difference = await showsDesktopPicture(page, ["code:32", "left*3"]);
        if (difference) throw new Error(`after full screen and back, 3 x left: ${difference}`);
    }));


// Gestures on the canvas as a pointer of one kind gives them, each step with the snapshot
// tokens that say it.
const GESTURES = [
    ["a drag of the ray to 45 degrees", { drag: [[320, 175], [250, 140], [220, 102]] }, ["drag:320,175:220,102"]],
    ["a drag into the lower medium, pointing away", { drag: [[300, 150], [380, 290]] }, ["drag:300,150:380,290"]],
    ["taps on N_ormale, P_roiezioni and Destra", { taps: [[560, 126], [560, 146], [610, 18]] }, ["tap:560,126", "tap:560,146", "tap:610,18"]],
    ["a tap on U_scita ends nothing; a tap off the buttons does nothing", { taps: [[556, 166], [5, 5]] }, []],
];

// The pointer kinds: how each presses, moves and lets go at client points.
const POINTERS = {
    mouse: {
        options: {},
        down: (page, p) => page.mouse.move(p.x, p.y).then(() => page.mouse.down()),
        move: (page, p) => page.mouse.move(p.x, p.y),
        up: (page) => page.mouse.up(),
    },
    touch: {
        options: { hasTouch: true },
        down: (page, p, cdp) => cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: p.x, y: p.y, id: 1 }] }),
        move: (page, p, cdp) => cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x: p.x, y: p.y, id: 1 }] }),
        up: (page, p, cdp) => cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] }),
    },
    pen: {
        options: {},
        down: (page, p, cdp) => cdp.send("Input.dispatchMouseEvent", { type: "mousePressed", x: p.x, y: p.y, button: "left", buttons: 1, clickCount: 1, pointerType: "pen" }),
        move: (page, p, cdp) => cdp.send("Input.dispatchMouseEvent", { type: "mouseMoved", x: p.x, y: p.y, button: "left", buttons: 1, pointerType: "pen" }),
        up: (page, p, cdp) => cdp.send("Input.dispatchMouseEvent", { type: "mouseReleased", x: p.x, y: p.y, button: "left", buttons: 0, clickCount: 1, pointerType: "pen" }),
    },
};

test("page: mouse, finger and pen, through Pointer Events, give the desktop's pictures for the same gestures", async () => {
    const failures = new RowFailures();
    for (const [kind, pointer] of Object.entries(POINTERS)) {
        await withPage(async ({ page, context }) => {
            const cdp = await context.newCDPSession(page);
            const events = await page.evaluate(() => {
                window.rifraTestEvents = [];
                for (const type of ["pointerdown", "mousedown", "touchstart"]) {
                    document.getElementById("screen").addEventListener(type, (e) => window.rifraTestEvents.push(`${type}:${e.pointerType || ""}`));
                }
                return true;
            });
            if (!events) throw new Error("no listeners");
            const tokens = [];
            for (const [name, gesture, said] of GESTURES) {
                const row = `${kind}, ${name}`;
                if (gesture.drag) {
                    const points = [];
                    for (const [x, y] of gesture.drag) points.push(await clientPoint(page, x, y));
                    await pointer.down(page, points[0], cdp);
                    // Small steps, as a hand moves.
                    for (let i = 1; i < points.length; ++i) {
                        for (let k = 1; k <= 8; ++k) {
                            const a = points[i - 1], b = points[i];
                            await pointer.move(page, { x: a.x + ((b.x - a.x) * k) / 8, y: a.y + ((b.y - a.y) * k) / 8 }, cdp);
                        }
                    }
                    await pointer.up(page, points[points.length - 1], cdp);
                }
                for (const [x, y] of gesture.taps || []) {
                    const p = await clientPoint(page, x, y);
                    await pointer.down(page, p, cdp);
                    await page.waitForTimeout(50);
                    await pointer.up(page, p, cdp);
                    await settled(page);
                }
                await settled(page);
                tokens.push(...said);
                const difference = await showsDesktopPicture(page, tokens);
                if (difference) failures.add(row, `against "rifrazione-snapshot ${tokens.join(" ")}": ${difference}`);
            }
            const seen = await page.evaluate(() => window.rifraTestEvents.filter((e) => e.startsWith("pointerdown")));
            const want = kind === "mouse" ? "mouse" : kind;
            if (seen.length === 0 || seen.some((e) => e !== `pointerdown:${want}`)) failures.add(kind, `pointerdown events ${JSON.stringify(seen)}`);
            const stage = await page.evaluate(() => document.getElementById("stage").getAttribute("data-state"));
            if (stage !== "waiting") failures.add(kind, `the program is "${stage}" after a tap on U_scita`);
        }, { width: 1280, height: 800 }, "", pointer.options);
    }
    failures.check();
});

test("page: the picture takes the finger, not the browser: no panning, no selection, no menu on a long press", () =>
    withPage(async ({ page }) => {
        const got = await page.evaluate(() => {
            const canvas = document.getElementById("screen");
            const menu = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
            canvas.dispatchEvent(menu);
            const button = document.querySelector("#board button");
            const buttonMenu = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
            button.dispatchEvent(buttonMenu);
            return {
                touchAction: getComputedStyle(canvas).touchAction,
                select: getComputedStyle(document.getElementById("stage")).userSelect,
                boardSelect: getComputedStyle(document.getElementById("board")).userSelect,
                menu: menu.defaultPrevented, buttonMenu: buttonMenu.defaultPrevented,
            };
        });
        const want = { touchAction: "none", select: "none", boardSelect: "none", menu: true, buttonMenu: true };
        if (JSON.stringify(got) !== JSON.stringify(want)) throw new Error(`expected ${JSON.stringify(want)}, got ${JSON.stringify(got)}`);
    }));

test("page: the wheel steps the index, a notch for every 100 pixels, smaller turns adding up, at most 100 an event", () =>
    withPage(async ({ page }) => {
        const p = await clientPoint(page, 320, 100);
        await page.mouse.move(p.x, p.y);
        const steps = [
            // wheel deltaY (down positive), the tokens so far; deltas no mouse gives are
            // dispatched as events of the page's own
            [-300, ["wheel:3"]],
            [-50, ["wheel:3"]],
            [-50, ["wheel:3", "wheel:1"]],
            [100, ["wheel:3", "wheel:1", "wheel:-1"]],
            [-3e11, ["wheel:3", "wheel:1", "wheel:-1", "wheel:100"]],
            [1e10, ["wheel:3", "wheel:1", "wheel:-1", "wheel:100", "wheel:-100"]],
            [-100, ["wheel:3", "wheel:1", "wheel:-1", "wheel:100", "wheel:-100", "wheel:1"]],
            // 1e308 lines: infinite in pixels
            [-1e308, ["wheel:3", "wheel:1", "wheel:-1", "wheel:100", "wheel:-100", "wheel:1", "wheel:100"]],
        ];
        const failures = new RowFailures();
        for (const [delta, tokens] of steps) {
            if (Math.abs(delta) <= 1000) {
                await page.mouse.wheel(0, delta);
            } else {
                await page.evaluate((d) => {
                    const lines = Math.abs(d) > 1e300 ? 1 : 0;
                    document.getElementById("screen").dispatchEvent(
                        new WheelEvent("wheel", { deltaY: d, deltaMode: lines, cancelable: true }));
                }, delta);
            }
            await page.waitForTimeout(100);
            await settled(page);
            const difference = await showsDesktopPicture(page, tokens);
            if (difference) failures.add(`${delta} px`, `against "${tokens.join(" ")}": ${difference}`);
        }
        const scrolled = await page.evaluate(() => window.scrollY);
        if (scrolled !== 0) failures.add("all", `the page scrolled to ${scrolled}`);
        failures.check();
    }));

test("page: a hidden page, a blur or a lost pointer lets go of a held button, on the board and on the picture", () =>
    withPage(async ({ page }) => {
        const failures = new RowFailures();
        const board = await page.locator('#board button[aria-label^="Destra"]').boundingBox();
        const places = [
            // where the button is held, its token once, the point in client pixels
            ["the board's Destra", "right", { x: board.x + board.width / 2, y: board.y + board.height / 2 }],
            ["the legend's Su", "up", await clientPoint(page, 26, 206)],
        ];
        const ways = {
            "blur": () => window.dispatchEvent(new Event("blur")),
            "hidden page": () => {
                Object.defineProperty(document, "hidden", { value: true, configurable: true });
                document.dispatchEvent(new Event("visibilitychange"));
                delete document.hidden;
            },
            "lost pointer": () => {
                const held = document.querySelector("#board button[data-held]");
                const target = held || document.getElementById("screen");
                target.dispatchEvent(new PointerEvent("lostpointercapture", { pointerId: held ? 1 : rifraState.pointer }));
            },
        };
        let tokens = [];
        for (const [where, token, point] of places) {
            for (const [way, letGo] of Object.entries(ways)) {
                await page.mouse.move(point.x, point.y);
                await page.mouse.down();
                await page.waitForTimeout(100);
                await page.evaluate(letGo);
                // Well past the repeat's first half second: a button still held repeats.
                await page.waitForTimeout(1200);
                await page.mouse.up();
                await settled(page);
                tokens = [...tokens, token];
                const difference = await showsDesktopPicture(page, tokens);
                if (difference) failures.add(`${where}, ${way}`, `against "${tokens.join(" ")}": ${difference}`);
            }
        }
        failures.check();
    }));

test("page: the board's buttons give the keys, held ones repeat, Enter on a focused one presses it", () =>
    withPage(async ({ page }) => {
        const button = (label) => `#board button[aria-label^="${label}"]`;
        const failures = new RowFailures();
        for (let i = 0; i < 3; ++i) await page.click(button("Sinistra"));
        await page.click(button("Su"));
        await page.click(button("Normale"));
        await page.click(button("Proiezioni"));
        await settled(page);
        let tokens = ["left*3", "up", "N", "P"];
        let difference = await showsDesktopPicture(page, tokens);
        if (difference) failures.add("clicks", `against "${tokens.join(" ")}": ${difference}`);
        // Held for a second: the press, then after half a second about ten a second.
        const down = await page.locator(button("Destra")).boundingBox();
        await page.mouse.move(down.x + down.width / 2, down.y + down.height / 2);
        await page.mouse.down();
        await page.waitForTimeout(1000);
        await page.mouse.up();
        await settled(page);
        const canvas = await canvasBytes(page);
        let repeats = 0;
        for (let n = 3; n <= 9 && !repeats; ++n) if (!pictureDifference(desktopPicture([...tokens, `right*${n}`]), canvas)) repeats = n;
        if (!repeats) failures.add("hold", "held for a second, Destra gave neither 3 nor up to 9 right arrows");
        tokens = [...tokens, `right*${repeats || 1}`];
        // From the keyboard: Tab to a button and Enter presses it once; Space too.
        await page.focus(button("Sinistra"));
        await page.keyboard.press("Enter");
        await settled(page);
        await page.keyboard.press("Space");
        await settled(page);
        tokens = [...tokens, "left*2"];
        difference = await showsDesktopPicture(page, tokens);
        if (difference) failures.add("Enter and Space", `against "${tokens.join(" ")}": ${difference}`);
        failures.check();
    }));

// A finger that holds an arrow of the board and slides off it stops the repeat at once,
// as the mouse does: each kind of pointer holds ◀, moves onto the picture and stays down there
// past the repeat's start; one left arrow, not a dozen. Held on the button as long, each
// repeats as a held key does.
test("page: a finger, a pen or the mouse held on a board button repeats it; sliding off stops the repeat", async () => {
    const failures = new RowFailures();
    for (const kind of ["mouse", "touch", "pen"]) {
        for (const slides of [false, true]) {
            const row = `${kind}, ${slides ? "sliding off" : "held on the button"}`;
            const pointer = POINTERS[kind];
            await withPage(async ({ page, context }) => {
                const cdp = await context.newCDPSession(page);
                const box = await page.locator('#board button[aria-label^="Sinistra"]').boundingBox();
                const on = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
                const off = slides ? await clientPoint(page, 320, 100) : { x: on.x + 2, y: on.y + 2 };
                await pointer.down(page, on, cdp);
                // Off the button in small steps, as a finger slides (or a finger's tremble on it).
                for (let k = 1; k <= 8; ++k) await pointer.move(page, { x: on.x + ((off.x - on.x) * k) / 8, y: on.y + ((off.y - on.y) * k) / 8 }, cdp);
                await page.waitForTimeout(1500);
                await pointer.up(page, off, cdp);
                await settled(page);
                const canvas = await canvasBytes(page);
                let steps = 0;
                for (let n = 1; n <= 30 && !steps; ++n) if (!pictureDifference(desktopPicture([`left*${n}`]), canvas)) steps = n;
                // Held 1.5 s: the press, then after half a second ten a second (the page's
                // timers may run late on a busy machine, so at least five).
                const expected = slides ? "1 left arrow" : "5 to 20 left arrows";
                const good = slides ? steps === 1 : steps >= 5 && steps <= 20;
                if (!good) failures.add(row, `expected ${expected}; got ${steps ? `${steps}` : "no picture of up to 30"}`);
                const held = await page.evaluate(() => document.querySelector("#board button[data-held]") !== null);
                if (held) failures.add(row, "a button still shows as held");
            }, { width: 1280, height: 800 }, "", pointer.options);
        }
    }
    failures.check();
});

test("page: the palettes, from the control and from ?palette=NAME (English or Italian, any case), show the desktop's picture in the same shades; a bad name falls back and says so", async () => {
    const failures = new RowFailures();
    await withPage(async ({ page }) => {
        await press(page, repeat("ArrowLeft", 5));
        const chosen = await page.evaluate(() => document.getElementById("palette").value);
        if (chosen !== "paper") failures.add("?palette=paper", `the control shows "${chosen}"`);
        let difference = await showsDesktopPicture(page, ["left*5"], "paper");
        if (difference) failures.add("?palette=paper", difference);
        await page.selectOption("#palette", "projector");
        difference = await showsDesktopPicture(page, ["left*5"], "projector");
        if (difference) failures.add("the control: projector", difference);
        // The keys go back to the program, not to the list.
        await press(page, ["ArrowLeft", "n"]);
        difference = await showsDesktopPicture(page, ["left*6", "n"], "projector");
        if (difference) failures.add("keys after the control", difference);
        await page.selectOption("#palette", "classic");
        difference = await showsDesktopPicture(page, ["left*6", "n"]);
        if (difference) failures.add("the control: classic", difference);
    }, { width: 1280, height: 800 }, "?palette=paper");
    await withPage(async ({ page }) => {
        const got = await page.evaluate(() => ({ value: document.getElementById("palette").value, message: document.getElementById("message").textContent }));
        if (got.value !== "classic" || !got.message.includes("sepia")) failures.add("?palette=sepia", `control "${got.value}", message "${got.message}"`);
        const difference = await showsDesktopPicture(page, []);
        if (difference) failures.add("?palette=sepia", `not the classic picture: ${difference}`);
    }, { width: 1280, height: 800 }, "?palette=sepia");
    // Italian, in any letter case: the palette's own name in the control and the page.
    await withPage(async ({ page }) => {
        const got = await page.evaluate(() => ({ value: document.getElementById("palette").value,
                                                 page: document.documentElement.getAttribute("data-palette"),
                                                 // what the bar says, beside the browser's language it may offer
                                                 message: (() => {
                                                     const said = document.getElementById("message").cloneNode(true);
                                                     const offer = said.querySelector("#language-offer");
                                                     if (offer) offer.remove();
                                                     return said.textContent.trim();
                                                 })() }));
        if (got.value !== "paper" || got.page !== "paper" || got.message !== "")
            failures.add("?palette=Carta", `expected the control and the page on "paper", no message; got control "${got.value}", page "${got.page}", message "${got.message}"`);
        const difference = await showsDesktopPicture(page, [], "paper");
        if (difference) failures.add("?palette=Carta", `not the paper picture: ${difference}`);
    }, { width: 1280, height: 800 }, "?palette=Carta");
    failures.check();
});

test("page: ?lang=CODE shows the desktop's picture in that language, after keys and after Ricomincia; a bad code keeps Italian and says so; the browser's language is offered once", async () => {
    const failures = new RowFailures();
    for (const lang of ["en", "es", "fr", "de"]) {
        await withPage(async ({ page }) => {
            let difference = await showsDesktopPicture(page, [], "classic", lang);
            if (difference) failures.add(`?lang=${lang} start`, difference);
            await press(page, [...repeat("ArrowLeft", 40), "n", "p"]);
            difference = await showsDesktopPicture(page, ["left*40", "n", "p"], "classic", lang);
            if (difference) failures.add(`?lang=${lang} total reflection`, difference);
            await page.click("#again");
            await waitForStage(page, "waiting");
            difference = await showsDesktopPicture(page, [], "classic", lang);
            if (difference) failures.add(`?lang=${lang} after Ricomincia`, difference);
        }, { width: 1280, height: 800 }, `?lang=${lang}`);
    }
    await withPage(async ({ page }) => {
        const message = await page.evaluate(() => document.getElementById("message").textContent);
        if (!message.includes("xx")) failures.add("?lang=xx", `message "${message}"`);
        const difference = await showsDesktopPicture(page, []);
        if (difference) failures.add("?lang=xx", `not the Italian picture: ${difference}`);
    }, { width: 1280, height: 800 }, "?lang=xx");
    // A German browser: the Italian picture, and once a link to the German one.
    const context = await (await theBrowser()).newContext({ viewport: { width: 1280, height: 800 }, locale: "de-DE" });
    try {
        const offers = [];
        for (let visit = 0; visit < 2; ++visit) {
            const page = await context.newPage();
            await page.goto(pathToFileURL(setting("RIFRA_PAGE")).href);
            await waitForStage(page, "waiting");
            const difference = await showsDesktopPicture(page, []);
            if (difference) failures.add(`de-DE browser, visit ${visit + 1}`, `not the Italian picture: ${difference}`);
            offers.push(await page.evaluate(() => {
                const link = document.getElementById("language-offer");
                return link ? `${link.textContent} ${new URL(link.href).search}` : "";
            }));
            await page.close();
        }
        if (offers[0] !== "Deutsch ?lang=de") failures.add("de-DE browser, first visit", `offer "${offers[0]}", expected "Deutsch ?lang=de"`);
        if (offers[1] !== "") failures.add("de-DE browser, second visit", `offered again: "${offers[1]}"`);
    } finally {
        await context.close();
    }
    failures.check();
});

test("page: a hostile ?palette=, ?lang= or ?view= (1,400,000 characters, or a NUL byte) never reaches the program: the page starts classic and Italian, and the bar says the value is not known", async () => {
    const failures = new RowFailures();
    const long = "x".repeat(1400000);
    const cut = "x".repeat(64) + "\u2026";
    const rows = [
        // the address's query, the bar's message
        [`?palette=${long}`, `Colori \u201c${cut}\u201d sconosciuti: uso i classici.`],
        [`?lang=${long}`, `Lingua \u201c${cut}\u201d sconosciuta: uso l\u2019italiano.`],
        ["?lang=de%00", "Lingua \u201cde\\x00\u201d sconosciuta: uso l\u2019italiano."],
        ["?palette=paper%00x", "Colori \u201cpaper\\x00x\u201d sconosciuti: uso i classici."],
        [`?view=${long}`, `Vista \u201c${cut}\u201d sconosciuta: uso la figura classica.`],
        ["?view=lesson%00", "Vista \u201clesson\\x00\u201d sconosciuta: uso la figura classica."],
    ];
    for (const [query, message] of rows) {
        const row = query.length > 40 ? `${query.slice(0, 12)}... (${query.length} characters)` : query;
        try {
            await withPage(async ({ page }) => {
                const got = await page.evaluate(() => ({ lang: document.documentElement.lang, palette: document.getElementById("palette").value,
                                                         // what the bar says, beside the browser's language it may offer
                                                         message: (() => {
                                                             const said = document.getElementById("message").cloneNode(true);
                                                             const offer = said.querySelector("#language-offer");
                                                             if (offer) offer.remove();
                                                             return said.textContent.trim();
                                                         })() }));
                if (got.lang !== "it" || got.palette !== "classic" || got.message !== message)
                    failures.add(row, `expected lang "it", palette "classic", "${message}"; got "${got.lang}", "${got.palette}", "${got.message}"`);
                const difference = await showsDesktopPicture(page, []);
                if (difference) failures.add(row, `not the classic Italian picture: ${difference}`);
            }, { width: 1280, height: 800 }, query);
        } catch (e) {
            failures.add(row, String(e && e.message ? e.message : e));
        }
    }
    failures.check();
});

// Every place the page's texts stand (shell.html's data-text, data-label, data-title and
// data-html), as the page shows them, blanks run together.
function pageTexts(page) {
    return page.evaluate(() => {
        const texts = {};
        const places = [["data-text", (e) => e.textContent], ["data-label", (e) => e.getAttribute("aria-label")],
                        ["data-title", (e) => e.title], ["data-html", (e) => e.innerHTML]];
        for (const [attribute, read] of places)
            for (const e of document.querySelectorAll(`[${attribute}]`))
                texts[`${e.id || e.tagName.toLowerCase()} ${attribute}=${e.getAttribute(attribute)}`] = String(read(e)).replace(/\s+/g, " ").trim();
        return { texts, lang: document.documentElement.lang, message: document.getElementById("message").textContent };
    });
}

test("page: its bar, board, panel, help and messages in each language from ?lang=CODE and from the browser's offer; Italian by default and as the shell has it; an unknown code says so in Italian", async () => {
    const failures = new RowFailures();
    // The default: setPageLanguage("it") changes nothing, so the Italian table is the shell's text.
    let italian = null;
    await withPage(async ({ page }) => {
        italian = await pageTexts(page);
        if (italian.lang !== "it") failures.add("no ?lang", `lang "${italian.lang}"`);
        const switched = await page.evaluate(() => [setPageLanguage("en"), setPageLanguage("it"), setPageLanguage("xx")]);
        if (switched.join() !== "true,true,false") failures.add("setPageLanguage en, it, xx", `returned ${switched.join()}`);
        const again = await pageTexts(page);
        for (const [place, text] of Object.entries(italian.texts))
            if (again.texts[place] !== text) failures.add(`setPageLanguage("it") ${place}`, `the shell has "${text}", the table "${again.texts[place]}"`);
    }, { width: 1280, height: 800 });
    // Each language: a few texts as its table words them, and no place left Italian
    // unless the word is the same.
    const words = {
        en: { fullscreen: "Full screen (F11)", again: "Start again", "help-button": "Help", "help-title": "Rifrazione: how to use it", limit: "To critical angle" },
        es: { fullscreen: "Pantalla completa (F11)", again: "Reiniciar", "help-button": "Ayuda", "help-title": "Rifrazione: cómo se usa", limit: "Al límite" },
        fr: { fullscreen: "Plein écran (F11)", again: "Relancer", "help-button": "Aide", "help-title": "Rifrazione : mode d'emploi", limit: "À l'angle limite" },
        de: { fullscreen: "Vollbild (F11)", again: "Neu beginnen", "help-button": "Hilfe", "help-title": "Rifrazione: Bedienung", limit: "Zum Grenz\u00adwinkel" },
    };
    const same = new Set(["Normale", "Normale (N)"]);  // the word of French and German too
    for (const [lang, want] of Object.entries(words)) {
        await withPage(async ({ page }) => {
            const got = await pageTexts(page);
            if (got.lang !== lang) failures.add(`?lang=${lang}`, `lang "${got.lang}"`);
            for (const [id, text] of Object.entries(want)) {
                const shown = await page.evaluate((id) => document.getElementById(id).textContent.trim(), id);
                if (shown !== text) failures.add(`?lang=${lang} #${id}`, `expected "${text}", got "${shown}"`);
            }
            for (const [place, text] of Object.entries(got.texts)) {
                if (text === italian.texts[place] && !same.has(text)) failures.add(`?lang=${lang} ${place}`, `still Italian: "${text}"`);
                if (text === "") failures.add(`?lang=${lang} ${place}`, "no text");
            }
            // The help's paragraphs are markup: the keys in <kbd>, shown once the help opens.
            await page.click("#help-button");
            const help = await page.evaluate(() => ({ open: document.getElementById("help").open, kbd: document.querySelectorAll("#help p kbd").length,
                                                      close: document.querySelector("#help form button").textContent }));
            if (!help.open || help.kbd < 10 || help.close === "Chiudi") failures.add(`?lang=${lang} help`, JSON.stringify(help));
            await page.keyboard.press("Escape");
        }, { width: 1280, height: 800 }, `?lang=${lang}`);
    }
    // An unknown code: the page and its message in Italian; an unknown palette with a
    // language: the message in that language.
    const messages = [["?lang=xx", "it", "Lingua \u201cxx\u201d sconosciuta: uso l\u2019italiano."],
                      ["?palette=sepia&lang=de", "de", "Unbekannte Farben \u201esepia\u201c: stattdessen die klassischen."],
                      ["?lang=fr&palette=sepia", "fr", "Couleurs \u00ab sepia \u00bb inconnues : les classiques \u00e0 la place."]];
    for (const [query, lang, message] of messages) {
        await withPage(async ({ page }) => {
            const got = await pageTexts(page);
            if (got.lang !== lang || got.message !== message) failures.add(query, `expected lang "${lang}" and "${message}", got "${got.lang}" and "${got.message}"`);
            if (lang === "it" && got.texts["fullscreen data-text=fullscreen"] !== italian.texts["fullscreen data-text=fullscreen"]) failures.add(query, "the bar is not Italian");
        }, { width: 1280, height: 800 }, query);
    }
    // A French browser: offered French, whose link gives the French page.
    await withPage(async ({ page }) => {
        const link = page.locator("#language-offer");
        if ((await link.count()) !== 1) {
            failures.add("fr-FR browser", "no offer");
            return;
        }
        await link.click();
        await waitForStage(page, "waiting");
        const got = await pageTexts(page);
        if (got.lang !== "fr" || got.texts["fullscreen data-text=fullscreen"] !== "Plein écran (F11)")
            failures.add("fr-FR browser, the offer followed", `lang "${got.lang}", bar "${got.texts["fullscreen data-text=fullscreen"]}"`);
    }, { width: 1280, height: 800 }, "", { locale: "fr-FR" });
    failures.check();
});

test("page: Ricomincia starts again from the beginning, running or ended; help opens, and its Esc ends nothing", () =>
    withPage(async ({ page }) => {
        const failures = new RowFailures();
        await press(page, [...repeat("ArrowLeft", 5), "n"]);
        await page.click("#again");
        await settled(page);
        let difference = await showsDesktopPicture(page, []);
        if (difference) failures.add("running", `after Ricomincia, against the start picture: ${difference}`);
        await press(page, repeat("ArrowLeft", 3));
        difference = await showsDesktopPicture(page, ["left*3"]);
        if (difference) failures.add("running", `after Ricomincia and 3 x left: ${difference}`);
        await page.keyboard.press("Escape");
        await waitForStage(page, "ended");
        await page.click("#again");
        await settled(page);
        difference = await showsDesktopPicture(page, []);
        if (difference) failures.add("ended", `after Ricomincia: ${difference}`);
        await page.click("#help-button");
        const open = await page.evaluate(() => document.getElementById("help").open);
        if (!open) failures.add("help", "the help did not open");
        await page.keyboard.press("Escape");
        await page.waitForTimeout(200);
        const after = await page.evaluate(() => ({ open: document.getElementById("help").open, state: document.getElementById("stage").getAttribute("data-state") }));
        if (after.open || after.state !== "waiting") failures.add("help", `after Esc: ${JSON.stringify(after)}`);
        await press(page, ["ArrowLeft"]);
        difference = await showsDesktopPicture(page, ["left"]);
        if (difference) failures.add("help", `a key after the help: ${difference}`);
        failures.check();
    }));

test("page: the panel's media, All'angolo limite and languages give the desktop's pictures and texts; Nascondi folds it away, ☰ brings it back; ?panel=0 shows the page without it", async () => {
    const failures = new RowFailures();
    await withPage(async ({ page }) => {
        const panel = () => page.evaluate(() => ({
            upper: document.getElementById("upper").value, lower: document.getElementById("lower").value,
            critical: document.getElementById("critical").textContent, limit: !document.getElementById("limit").disabled,
        }));
        const steps = [
            // what is done, the snapshot tokens of the same, what the panel then shows
            [() => page.selectOption("#upper", "1"), ["medium:acqua:aria"], { upper: "1", lower: "0", critical: "angolo limite 48.8\u00b0", limit: true }],
            [() => page.click("#limit"), ["medium:acqua:aria", "critical"], { upper: "1", lower: "0", critical: "angolo limite 48.8\u00b0", limit: true }],
            [() => page.keyboard.press("ArrowUp"), ["medium:acqua:aria", "critical", "up"], { upper: "-1", lower: "-1", critical: "angolo limite 53.3\u00b0", limit: true }],
            [() => page.selectOption("#lower", "5"), ["medium:acqua:aria", "critical", "up", "medium:aria:vetro"],
                { upper: "0", lower: "5", critical: "nessuna riflessione totale", limit: false }],
            [() => page.selectOption("#upper", "5"), ["medium:acqua:aria", "critical", "up", "medium:aria:vetro", "medium:vetro:vetro"],
                { upper: "5", lower: "5", critical: "nessuna riflessione totale", limit: false }],
            // The language list (it, de, en, es, fr): the program's panel event, the state kept.
            [() => page.selectOption("#language", "1"), ["medium:acqua:aria", "critical", "up", "medium:aria:vetro", "medium:vetro:vetro", "lang:de"],
                { upper: "5", lower: "5", critical: "keine Total\u00adreflexion", limit: false, medium: "Glas", language: "1" }],
            [() => page.selectOption("#language", "0"), ["medium:acqua:aria", "critical", "up", "medium:aria:vetro", "medium:vetro:vetro", "lang:it"],
                { upper: "5", lower: "5", critical: "nessuna riflessione totale", limit: false, medium: "vetro", language: "0" }],
        ];
        for (const [act, tokens, shows] of steps) {
            await act();
            await page.waitForTimeout(50);
            await settled(page);
            const row = tokens.join(" ");
            const difference = await showsDesktopPicture(page, tokens);
            if (difference) failures.add(row, difference);
            const got = await panel();
            if ("language" in shows) {
                Object.assign(got, await page.evaluate(() => ({
                    medium: document.getElementById("upper").selectedOptions[0].textContent,
                    language: document.getElementById("language").value,
                })));
            }
            if (JSON.stringify(got) !== JSON.stringify(shows)) failures.add(row, `the panel shows ${JSON.stringify(got)}, expected ${JSON.stringify(shows)}`);
        }
        await page.click("#fold");
        let shown = await page.evaluate(() => [document.getElementById("panel").hidden, document.getElementById("unfold").hidden]);
        if (shown[0] !== true || shown[1] !== false) failures.add("Nascondi", `panel hidden, handle hidden: ${shown}`);
        await page.click("#unfold");
        shown = await page.evaluate(() => [document.getElementById("panel").hidden, document.getElementById("unfold").hidden]);
        if (shown[0] !== false || shown[1] !== true) failures.add("the handle", `panel hidden, handle hidden: ${shown}`);
    });
    await withPage(async ({ page }) => {
        const got = await page.evaluate(() => ({
            panel: document.getElementById("panel").getBoundingClientRect().width,
            handle: document.getElementById("unfold").getBoundingClientRect().width,
            board: document.querySelectorAll("#board button[data-board]").length,
        }));
        if (got.panel !== 0 || got.handle !== 0 || got.board !== 6) failures.add("?panel=0", `panel ${got.panel} px, handle ${got.handle} px, ${got.board} board buttons`);
        const difference = await showsDesktopPicture(page, []);
        if (difference) failures.add("?panel=0", difference);
    }, { width: 1280, height: 800 }, "?panel=0");
    failures.check();
});

test("page: U_scita held shows it is held, lit as N_ormale is when shown, and goes dark when let go early", () =>
    withPage(async ({ page }) => {
        const failures = new RowFailures();
        // The light red of the lit legend, in the text's box (demo/labels.cpp: "U_scita" at 540, 160).
        const lit = async () => {
            const bytes = await canvasBytes(page);
            let n = 0;
            for (let y = 160; y < 182; ++y)
                for (let x = 540; x < 600; ++x) {
                    const i = (y * WIDTH + x) * 4;
                    if (bytes[i] === 0xff && bytes[i + 1] === 0x55 && bytes[i + 2] === 0x55) ++n;
                }
            return n;
        };
        const p = await clientPoint(page, 556, 166);
        await page.mouse.move(p.x, p.y);
        await page.mouse.down();
        await page.waitForTimeout(300);
        await settled(page);
        if ((await lit()) < 20) failures.add("held", "not lit");
        await page.mouse.up();
        await page.waitForTimeout(50);
        await settled(page);
        if ((await lit()) !== 0) failures.add("let go", "still lit");
        const difference = await showsDesktopPicture(page, []);
        if (difference) failures.add("let go", `not the start picture: ${difference}`);
        failures.check();
    }));

// ---------------------------------------------------------------- every pupil: keyboard, words, speech

// The state rifrazione-snapshot --state prints after the tokens, as { name: value }.
function desktopState(tokens) {
    const run = spawnSync(setting("RIFRA_SNAPSHOT"), ["--state", "--out", "/dev/null", ...tokens], { encoding: "utf8" });
    if (run.error) throw run.error;
    if (run.status !== 0) throw new Error(`rifrazione-snapshot --state ${tokens.join(" ")}: exit ${run.status}: ${run.stderr}`);
    return Object.fromEntries(run.stdout.trim().split("\n").map((line) => line.split("=")));
}

// WCAG 2's contrast ratio of two "rgb(r, g, b)" colours.
function contrastRatio(a, b) {
    const luminance = (css) => {
        const m = /rgba?\(([\d.]+),\s*([\d.]+),\s*([\d.]+)/.exec(css);
        if (!m) throw new Error(`not a colour: ${css}`);
        const [r, g, b] = [m[1], m[2], m[3]].map((v) => {
            const c = Number(v) / 255;
            return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
}

// The element with the focus, as the walk names it (its id, or a board key's name), its
// focus ring and the colour of the page around it.
function focused(page) {
    return page.evaluate(() => {
        const e = document.activeElement;
        if (!e || e === document.body) return { name: "BODY" };
        const style = getComputedStyle(e);
        let around = e.parentElement;
        while (around && getComputedStyle(around).backgroundColor === "rgba(0, 0, 0, 0)") around = around.parentElement;
        return {
            name: e.id || e.getAttribute("data-board") || e.tagName, visible: e.matches(":focus-visible"),
            ring: { style: style.outlineStyle, width: parseFloat(style.outlineWidth), colour: style.outlineColor },
            around: around ? getComputedStyle(around).backgroundColor : "rgb(255, 255, 255)",
        };
    });
}

// The page's controls in reading order after the picture: the board's keys as a
// keyboard's arrows stand, the tools, the panel, then the bar (the browser's own stop
// between the last and the first passed over).
const READING_ORDER = ["normal", "up", "projections", "left", "down", "right", "again", "help-button", "lesson", "voice",
                       "palette", "upper", "lower", "limit", "language", "fold", "fullscreen"];

test("page: by keyboard alone, Tab and Shift+Tab go through every control in reading order and back to the picture, which has the focus at the start, each with a ring of 3 : 1 in every palette", async () => {
    const failures = new RowFailures();
    const rows = [
        // palette, address, browser's locale, whether the bar offers the browser's language
        ["classic", "", "it-IT", false],
        ["projector", "?palette=projector", "en-US", true],
        ["paper", "?palette=paper&lang=de", "de-DE", false],
    ];
    for (const [palette, query, locale, offer] of rows) {
        await withPage(async ({ page }) => {
            const order = [...READING_ORDER, ...(offer ? ["language-offer"] : []), "screen"];
            const start = await focused(page);
            if (start.name !== "screen") failures.add(palette, `the focus at the start is on ${start.name}, not the picture`);
            for (const [key, want] of [["Tab", order], ["Shift+Tab", [...order.slice(0, -1).reverse(), "screen"]]]) {
                const walked = [];
                for (let i = 0; i < want.length + 3 && walked[walked.length - 1] !== "screen"; ++i) {
                    await page.keyboard.press(key);
                    const f = await focused(page);
                    if (f.name === "BODY") continue;
                    walked.push(f.name);
                    const ratio = contrastRatio(f.ring.colour, f.around);
                    if (!f.visible || f.ring.style === "none" || f.ring.width < 2 || ratio < 3)
                        failures.add(`${palette}, ${key} on ${f.name}`, `ring ${JSON.stringify(f.ring)} against ${f.around} (${ratio.toFixed(2)} : 1), focus-visible ${f.visible}`);
                }
                if (walked.join(" ") !== want.join(" ")) failures.add(`${palette}, ${key}`, `expected ${want.join(" ")}\n got ${walked.join(" ")}`);
            }
            const difference = await showsDesktopPicture(page, [], palette, query.includes("lang=de") ? "de" : "it");
            if (difference) failures.add(palette, `the walk changed the picture: ${difference}`);
        }, { width: 1280, height: 800 }, query, { locale });
    }
    // A control that goes when pressed hands the focus on; the help keeps it until Esc.
    await withPage(async ({ page }) => {
        const steps = [
            // the control focused, the key, where the focus is then, whether the help is open
            ["fold", "Enter", "unfold", false],
            ["unfold", "Space", "fold", false],
            ["help-button", "Enter", "help", true],
            [null, "Escape", "help-button", false],
        ];
        for (const [control, key, then, help] of steps) {
            if (control) await page.focus(`#${control}`);
            await page.keyboard.press(key);
            const got = await page.evaluate(() => {
                const e = document.activeElement;
                return { help: document.getElementById("help").open, inHelp: !!e.closest("dialog"), id: e.id };
            });
            const where = got.inHelp ? "help" : got.id;
            if (where !== then || got.help !== help) failures.add(`${key} on ${control || "the help"}`, `the focus is on ${where}, the help ${got.help ? "open" : "closed"}`);
        }
        const stage = await page.evaluate(() => document.getElementById("stage").getAttribute("data-state"));
        if (stage !== "waiting") failures.add("Esc in the help", `the program is "${stage}"`);
    });
    failures.check();
});

test("page: the program's keys act only on the picture: N, P, U, u, Esc and the arrows typed on a control do nothing, on the picture again they act", async () => {
    const failures = new RowFailures();
    const controls = [
        // what has the focus, its selector
        ["the board's N", '#keys [data-board="normal"]'],
        ["Lezione", "#lesson"],
        ["the palette list", "#palette"],
        ["the language list", "#language"],
        ["the bar's full-screen button", "#fullscreen"],
    ];
    for (const [name, selector] of controls) {
        await withPage(async ({ page }) => {
            await page.focus(selector);
            for (const key of ["n", "N", "p", "P", "ArrowLeft", "ArrowUp", "u", "U", "Escape"]) await page.keyboard.press(key);
            await page.focus("#screen");
            await page.waitForTimeout(50);
            const stage = await page.evaluate(() => document.getElementById("stage").getAttribute("data-state"));
            if (stage !== "waiting") {
                failures.add(name, `keys on it left the program "${stage}"`);
                return;
            }
            await settled(page);
            let difference = await showsDesktopPicture(page, []);
            if (difference) failures.add(name, `keys on it changed the picture: ${difference}`);
            await press(page, ["n", "ArrowLeft"]);
            difference = await showsDesktopPicture(page, ["n", "left"]);
            if (difference) failures.add(name, `N and ← on the picture afterwards: ${difference}`);
        });
    }
    failures.check();
});

test("page: the lists by keyboard: the arrows move through a list without choosing, Enter (or the open list's Enter) chooses and keeps the focus, Esc goes back", async () => {
    const failures = new RowFailures();
    const rows = [
        // name, list, keys after reaching it by Tab (Enter last, when it chooses), what it shows before
        // the last key and at the end, the tokens and palette and language of the picture at the end
        ["Colori: carta", "palette", ["ArrowDown", "ArrowDown", "Enter"], "paper", "paper", [], "paper", "it"],
        ["Mezzo superiore: acqua", "upper", ["ArrowDown", "ArrowDown", "Enter"], "1", "1", ["medium:acqua:aria"], "classic", "it"],
        ["Lingua: Deutsch", "language", ["ArrowDown", "Enter"], "1", "1", [], "classic", "de"],
        ["Mezzo inferiore: acqua in the open list", "lower", ["Space", "ArrowDown", "ArrowDown", "Enter"], null, "1", ["medium:aria:acqua"], "classic", "it"],
        ["Colori: Esc goes back", "palette", ["ArrowDown", "Escape"], "projector", "classic", [], "classic", "it"],
    ];
    for (const [name, list, keys, pending, shows, tokens, palette, lang] of rows) {
        await withPage(async ({ page }) => {
            for (let i = 0; i < READING_ORDER.length && (await focused(page)).name !== list; ++i) await page.keyboard.press("Tab");
            if ((await focused(page)).name !== list) {
                failures.add(name, `Tab did not reach #${list}`);
                return;
            }
            for (const [i, key] of keys.entries()) {
                if (i === keys.length - 1 && pending !== null) {
                    // Before the last key: the list shows the choice, the picture is as at the start.
                    const shown = await page.evaluate((id) => document.getElementById(id).value, list);
                    if (shown !== pending) failures.add(name, `before ${key} the list shows "${shown}", not "${pending}"`);
                    await settled(page);
                    const difference = await showsDesktopPicture(page, []);
                    if (difference) failures.add(name, `the arrows chose already: ${difference}`);
                }
                await page.keyboard.press(key);
                // Space opens the list's menu, which the keys after it then move through.
                if (key === "Space") await page.waitForFunction((id) => document.getElementById(id).matches(":open"), list, { timeout: TIMEOUT });
            }
            // The open menu's Enter reaches the list in a task of its own, on a busy machine
            // later than the key's press returns: the choice is awaited (a list that never
            // shows it is reported below), and then the program's reading of it.
            await page.waitForFunction(([id, value]) => document.getElementById(id).value === value, [list, shows], { timeout: TIMEOUT })
                .catch(() => {});
            await page.waitForTimeout(50);
            await settled(page);
            const difference = await showsDesktopPicture(page, tokens, palette, lang);
            if (difference) failures.add(name, `against "rifrazione-snapshot --palette ${palette} --lang ${lang} ${tokens.join(" ")}": ${difference}`);
            const after = await focused(page);
            if (after.name !== list) failures.add(name, `the focus went to ${after.name}`);
            const shown = await page.evaluate((id) => document.getElementById(id).value, list);
            if (shown !== shows) failures.add(name, `at the end the list shows "${shown}", not "${shows}"`);
        }, { width: 1280, height: 800 }, "", { locale: "it-IT" });
    }
    failures.check();
});

// What the live regions took, in order: installed before the keys.
function recordWords(page) {
    return page.evaluate(() => {
        window.rifraTestWords = { words: [], "words-now": [] };
        for (const id of ["words", "words-now"]) {
            new MutationObserver(() => {
                const text = document.getElementById(id).textContent;
                if (text) window.rifraTestWords[id].push(text);
            }).observe(document.getElementById(id), { childList: true, characterData: true, subtree: true });
        }
    });
}

// Waits until the state in words has settled and been written.
async function wordsSettled(page) {
    await page.waitForFunction(() => rifraState.wordsTimer === null && document.getElementById("words").textContent !== "", null, { timeout: TIMEOUT });
}

test("page: the state in words: the picture named in the page's language, a polite live region that says the state once the keys stop, total reflection's start and end said at once", async () => {
    const failures = new RowFailures();
    const rows = [
        // name, address, what is done, the polite region's words, what was said at once
        ["it: 30 x left", "", repeat("ArrowLeft", 30), "incidenza 30 gradi, rifrazione 56 gradi, indice 0.600", []],
        ["it: total reflection", "", repeat("ArrowLeft", 40),
            "incidenza 40 gradi, riflessione totale, riflessione 40 gradi, indice 0.600", ["riflessione totale"]],
        ["it: into total reflection and out", "", [...repeat("ArrowLeft", 40), ...repeat("ArrowRight", 10)],
            "incidenza 30 gradi, rifrazione 56 gradi, indice 0.600", ["riflessione totale", "di nuovo rifrazione"]],
        ["it: from air to water", "", [["#lower", "1"], ...repeat("ArrowLeft", 20)],
            "incidenza 20 gradi, rifrazione 15 gradi, indice 1.330, da aria ad acqua", []],
        ["en: the index up", "?lang=en", [...repeat("ArrowRight", 30), "ArrowUp", "ArrowUp"],
            "incidence 30 degrees, refraction 46 degrees, index 0.700", []],
        ["en: from water to air", "?lang=en", [["#upper", "1"], ...repeat("ArrowLeft", 10)],
            "incidence 10 degrees, refraction 13 degrees, index 0.752, from water to air", []],
        ["en: total reflection", "?lang=en", repeat("ArrowRight", 60),
            "incidence 60 degrees, total internal reflection, reflection 60 degrees, index 0.600", ["total internal reflection"]],
    ];
    for (const [name, query, acts, words, atOnce] of rows) {
        await withPage(async ({ page }) => {
            const lang = query ? query.slice(6) : "it";
            const label = await page.evaluate(() => {
                const c = document.getElementById("screen");
                return { name: c.getAttribute("aria-label"), role: c.getAttribute("role"), own: RIFRA_PAGE_TEXTS[document.documentElement.lang].picture };
            });
            if (label.name !== label.own || label.role !== "application") failures.add(name, `the picture is named ${JSON.stringify(label)}`);
            await wordsSettled(page);
            await recordWords(page);
            for (const act of acts) {
                if (Array.isArray(act)) {
                    await page.selectOption(act[0], act[1]);
                    await settled(page);
                } else {
                    await press(page, [act]);
                }
            }
            await wordsSettled(page);
            const got = await page.evaluate(() => ({ words: document.getElementById("words").textContent, said: window.rifraTestWords }));
            if (got.words !== words) failures.add(name, `the polite region says "${got.words}", expected "${words}"`);
            if (got.said["words-now"].join(" | ") !== atOnce.join(" | "))
                failures.add(name, `said at once: "${got.said["words-now"].join(" | ")}", expected "${atOnce.join(" | ")}"`);
            if (got.said.words.length > 0 && got.said.words[got.said.words.length - 1] !== words) failures.add(name, `last said ${got.said.words}`);
            const regions = await page.evaluate(() => ["words", "words-now"].map((id) => {
                const e = document.getElementById(id);
                return `${e.getAttribute("aria-live")} ${e.getBoundingClientRect().width <= 1}`;
            }).join(", "));
            if (regions !== "polite true, assertive true") failures.add(name, `the regions (live, hidden): ${regions}`);
            if (lang !== "it" && got.words === words) {
                const own = await page.evaluate(() => document.documentElement.lang);
                if (own !== lang) failures.add(name, `the page speaks ${own}`);
            }
        }, { width: 1280, height: 800 }, query);
    }
    // A run of states is said once, at its end: only the last reaches the region.
    await withPage(async ({ page }) => {
        await wordsSettled(page);
        await recordWords(page);
        await page.evaluate(() => {
            rifraWordsState("uno");
            rifraWordsState("due");
            rifraWordsState("tre");
        });
        await wordsSettled(page);
        const said = await page.evaluate(() => window.rifraTestWords.words);
        if (said.join(" | ") !== "tre") failures.add("three states in a row", `the region took "${said.join(" | ")}", expected "tre"`);
    });
    failures.check();
});

test("page: N, P, Lezione and Voce say whether they are on (aria-pressed), as the program has it, from keys, clicks and the keyboard", () =>
    withPage(async ({ page }) => {
        const failures = new RowFailures();
        const pressed = () => page.evaluate(() => Object.fromEntries([
            ["normal", '#keys [data-board="normal"]'], ["projections", '#keys [data-board="projections"]'], ["lesson", "#lesson"], ["voice", "#voice"],
        ].map(([k, s]) => [k, document.querySelector(s).getAttribute("aria-pressed")])));
        const byKeyboard = (selector, key) => async () => {
            await page.focus(selector);
            await page.keyboard.press(key);
        };
        const steps = [
            // what is done, the snapshot tokens of the same, whether the voice is on
            ["start", async () => {}, [], false],
            ["N on the picture", () => press(page, ["n"]), ["n"], false],
            ["a click on P", () => page.click('#keys [data-board="projections"]'), ["n", "P"], false],
            ["Enter on N", byKeyboard('#keys [data-board="normal"]', "Enter"), ["n", "P", "N"], false],
            ["a click on Lezione", () => page.click("#lesson"), ["n", "P", "N", "lesson"], false],
            ["a click on Voce", () => page.click("#voice"), ["n", "P", "N", "lesson"], true],
            ["Space on Lezione", byKeyboard("#lesson", "Space"), ["n", "P", "N", "lesson", "lesson"], true],
            ["Enter on Voce", byKeyboard("#voice", "Enter"), ["n", "P", "N", "lesson", "lesson"], false],
            ["Ricomincia", () => page.click("#again"), ["n", "P", "N", "lesson", "lesson", "restart"], false],
        ];
        for (const [name, act, tokens, voice] of steps) {
            await act();
            await page.waitForTimeout(50);
            await settled(page);
            const state = desktopState(tokens);
            const want = { normal: state.ShowNormal, projections: state.ShowProjections, lesson: String(state.View === "lesson"), voice: String(voice) };
            const got = await pressed();
            if (JSON.stringify(got) !== JSON.stringify(want)) failures.add(name, `expected ${JSON.stringify(want)}, got ${JSON.stringify(got)}`);
            const program = await page.evaluate(() => rifraState.voice);
            if (program !== voice) failures.add(name, `the program's voice is ${program}`);
        }
        failures.check();
    }));

// The browser's voice, as the page's stub records it: what it was asked to say, in which
// language, and when it was told to stop.
function recordSpeech() {
    window.rifraTestSpoken = [];
    const stub = {
        speak: (u) => window.rifraTestSpoken.push(`${u.lang}: ${u.text}`),
        cancel: () => window.rifraTestSpoken.push("cancel"),
        pause() {}, resume() {}, getVoices: () => [], speaking: false, pending: false, paused: false,
    };
    Object.defineProperty(window, "speechSynthesis", { value: stub, configurable: true });
}

test("page: Voce speaks the state in the page's language with the browser's voice, total reflection at once ahead of the rest; off by default, ?voice=1 from the start", async () => {
    const failures = new RowFailures();
    const start = { it: "incidenza 0 gradi, rifrazione 0 gradi, indice 0.600", en: "incidence 0 degrees, refraction 0 degrees, index 0.600" };
    const rows = [
        // name, address, what is done, what the voice was asked (speak as "lang: text", or cancel)
        ["off by default", "", [repeat("ArrowLeft", 40)], []],
        ["?voice=1", "?voice=1", [repeat("ArrowLeft", 40)],
            [`it: ${start.it}`, "cancel", "it: riflessione totale", "it: incidenza 40 gradi, riflessione totale, riflessione 40 gradi, indice 0.600"]],
        ["?voice=1&lang=en", "?voice=1&lang=en", [repeat("ArrowLeft", 30)],
            [`en: ${start.en}`, "cancel", "en: incidence 30 degrees, refraction 56 degrees, index 0.600"]],
        ["Voce pressed: the state at once, then as it changes", "", ["#voice", repeat("ArrowLeft", 30)],
            [`it: ${start.it}`, "cancel", "it: incidenza 30 gradi, rifrazione 56 gradi, indice 0.600"]],
        ["Voce pressed again: quiet", "?voice=1", ["#voice", repeat("ArrowLeft", 30)], [`it: ${start.it}`, "cancel"]],
        ["?voice=0", "?voice=0", [repeat("ArrowLeft", 30)], []],
        ["?voice=maybe: said in the bar, off", "?voice=maybe", [repeat("ArrowLeft", 30)], []],
    ];
    for (const [name, query, acts, want] of rows) {
        await withPage(async ({ page }) => {
            // The start's words are said, or not, before anything is done.
            await wordsSettled(page);
            for (const act of acts) {
                if (typeof act === "string") await page.click(act);
                else await press(page, act);
                await settled(page);
                await wordsSettled(page);
            }
            const spoken = await page.evaluate(() => window.rifraTestSpoken);
            if (spoken.join(" | ") !== want.join(" | ")) failures.add(name, `expected ${JSON.stringify(want)}\n got ${JSON.stringify(spoken)}`);
            if (query === "?voice=maybe") {
                const message = await page.evaluate(() => document.getElementById("message").textContent);
                const expected = await page.evaluate(() => rifraPageText("unknown_voice", "maybe"));
                if (!message.startsWith(expected) || !expected.includes("maybe")) failures.add(name, `the bar says "${message}"`);
            }
        }, { width: 1280, height: 800 }, query, { init: recordSpeech, locale: "it-IT" });
    }
    failures.check();
});

test("page: a system that asks for more contrast, or forces its colours, starts in the projector's palette unless ?palette= names one", async () => {
    const failures = new RowFailures();
    const rows = [
        // name, context options, address, palette at the start
        ["no preference", {}, "", "classic"],
        ["prefers-contrast: more", { contrast: "more" }, "", "projector"],
        ["forced-colors: active", { forcedColors: "active" }, "", "projector"],
        ["prefers-contrast: more, ?palette=paper", { contrast: "more" }, "?palette=paper", "paper"],
        ["forced-colors: active, ?palette=classic", { forcedColors: "active" }, "?palette=classic", "classic"],
    ];
    for (const [name, options, query, palette] of rows) {
        await withPage(async ({ page }) => {
            const got = await page.evaluate(() => [document.documentElement.getAttribute("data-palette"), document.getElementById("palette").value]);
            if (got.join() !== `${palette},${palette}`) failures.add(name, `the page and its list show ${got.join(", ")}, expected ${palette}`);
            const difference = await showsDesktopPicture(page, [], palette);
            if (difference) failures.add(name, difference);
            // N pressed and P not look unlike, in the system's colours too.
            await press(page, ["n"]);
            const looks = await page.evaluate(() => ["normal", "projections"].map((b) =>
                getComputedStyle(document.querySelector(`#keys [data-board="${b}"]`)).backgroundColor));
            if (looks[0] === looks[1]) failures.add(name, `N shown and P hidden look alike: ${looks[0]}`);
        }, { width: 1280, height: 800 }, query, options);
    }
    failures.check();
});

test("page: at 200 % zoom of 1366 x 768 and at 320 x 568 the picture stays whole in view and 280 px wide or more, nothing overlaps, every control is reached by scrolling down alone", async () => {
    const failures = new RowFailures();
    const rows = [
        // name, viewport, device pixel ratio, address, full screen, panel folded
        ["1366 x 768 at 200 %", { width: 683, height: 384 }, 2, "", false, false],
        ["1366 x 768 at 200 %, German", { width: 683, height: 384 }, 2, "?lang=de", false, false],
        ["1366 x 768 at 200 %, full screen", { width: 683, height: 384 }, 2, "", true, false],
        ["1280 x 720 at 200 %, the panel folded", { width: 640, height: 360 }, 2, "", false, true],
        ["320 x 568", { width: 320, height: 568 }, 1, "", false, false],
        ["320 x 568, French, full screen", { width: 320, height: 568 }, 2, "?lang=fr", true, false],
    ];
    for (const [name, viewport, scale, query, full, folded] of rows) {
        await withPage(async ({ page }) => {
            if (folded) await page.click("#fold");
            if (full) {
                await page.keyboard.press("F11");
                await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: TIMEOUT });
            }
            const got = await page.evaluate(() => {
                const shown = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== "hidden";
                const box = (e) => {
                    const r = e.getBoundingClientRect();
                    return { left: r.left + scrollX, top: r.top + scrollY, right: r.right + scrollX, bottom: r.bottom + scrollY };
                };
                const controls = [...document.querySelectorAll("button, select, a[href]")].filter(shown)
                    .filter((e) => !e.closest("dialog")).map((e) => ({ name: e.id || e.getAttribute("data-board") || e.textContent.trim(), ...box(e) }));
                return {
                    canvas: box(document.getElementById("screen")), controls,
                    scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
                    window: [innerWidth, innerHeight],
                };
            });
            const [width, height] = got.window;
            const c = got.canvas;
            if (c.right - c.left < 280) failures.add(name, `the picture is ${c.right - c.left} px wide`);
            if (c.left < 0 || c.top < 0 || c.right > width + 0.5 || c.bottom > height + 0.5) failures.add(name, `the picture is not whole in view: ${JSON.stringify(c)}`);
            if (got.scroll[0] > width) failures.add(name, `the page scrolls sideways: ${got.scroll[0]} px wide`);
            const overlaps = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
            if (got.controls.length < 12) failures.add(name, `only ${got.controls.length} controls shown`);
            for (const [i, r] of got.controls.entries()) {
                if (r.left < 0 || r.top < 0 || r.right > width + 0.5) failures.add(name, `${r.name} is out of reach: ${JSON.stringify(r)}`);
                if (overlaps(r, c)) failures.add(name, `${r.name} covers the picture`);
                for (const other of got.controls.slice(i + 1)) if (overlaps(r, other)) failures.add(name, `${r.name} and ${other.name} overlap`);
            }
        }, viewport, query, { deviceScaleFactor: scale });
    }
    failures.check();
});

test("page: axe-core finds no violation at 1920 x 1080 and 800 x 1280, in every palette and language, nor with the help open", async () => {
    const failures = new RowFailures();
    const axe = testRequire().resolve("axe-core/axe.min.js");
    const check = async (page, row) => {
        await page.addScriptTag({ path: axe });
        const violations = await page.evaluate(async () => (await axe.run(document, { resultTypes: ["violations"] })).violations
            .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`));
        for (const v of violations) failures.add(row, v);
    };
    for (const [width, height] of [[1920, 1080], [800, 1280]])
    for (const palette of ["classic", "projector", "paper"])
    for (const lang of ["it", "de", "en", "es", "fr"]) {
        // The browser's language other than the page's: the bar offers it, a link to check too.
        await withPage((session) => check(session.page, `${width} x ${height}, ${palette}, ${lang}`),
            { width, height }, `?palette=${palette}${lang === "it" ? "" : `&lang=${lang}`}`, { locale: lang === "it" ? "fr-FR" : "it-IT" });
    }
    await withPage(async ({ page }) => {
        await page.click("#help-button");
        await check(page, "the help open");
    }, { width: 1920, height: 1080 });
    failures.check();
});

// ---------------------------------------------------------------- the two builds

// Snapshot tokens for the presses of walk lines 1..n ("left*89 right*178 up ...").
function walkTokens(lines, n) {
    const tokens = [];
    let last = null;
    let count = 0;
    for (let i = 1; i <= n; ++i) {
        const token = lines[i].split(" ")[1];
        if (token === last) {
            ++count;
            continue;
        }
        if (last) tokens.push(count > 1 ? `${last}*${count}` : last);
        last = token;
        count = 1;
    }
    if (last) tokens.push(count > 1 ? `${last}*${count}` : last);
    return tokens.join(" ");
}

test("builds: the page's program draws what the desktop's draws after every press of a walk through all states", () => {
    const run = (command, args) => {
        const r = spawnSync(command, args, { encoding: "utf8", maxBuffer: 64 << 20 });
        if (r.error) throw r.error;
        if (r.status !== 0) throw new Error(`${command} ${args.join(" ")}: exit ${r.status}: ${r.stderr}`);
        return r.stdout.trimEnd().split("\n");
    };
    const native = run(setting("RIFRA_WALK_NATIVE"), []);
    const web = run(process.execPath, [setting("RIFRA_WALK_WEB")]);
    if (native.length < 10000) throw new Error(`the native walk printed only ${native.length} lines`);
    const n = Math.min(native.length, web.length);
    for (let i = 0; i < n; ++i) {
        if (native[i] !== web[i]) {
            throw new Error(`press ${i} differs: desktop "${native[i]}", page "${web[i]}"; keys: ${walkTokens(native, i)}`);
        }
    }
    if (native.length !== web.length) throw new Error(`the desktop walk has ${native.length} lines, the page's ${web.length}`);
});

// ---------------------------------------------------------------- run

let passed = 0;
let failed = 0;
try {
    for (const { name, fn } of tests) {
        try {
            await fn();
            ++passed;
            console.log(`ok   ${name}`);
        } catch (e) {
            ++failed;
            console.log(`FAIL ${name}\n     ${String(e && e.message ? e.message : e).split("\n").join("\n     ")}`);
        }
    }
} finally {
    if (browser) await browser.close();
    if (scratchDir) fs.rmSync(scratchDir, { recursive: true, force: true });
}
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed > 0 ? 1 : 0);
