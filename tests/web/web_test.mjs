// web_test.mjs: the web page against the desktop program.
//   - the page's key map (web/keymap.js) against the desktop's rules, as a table;
//   - the page in headless Chromium, from file://: its pictures against those of
//     rifrazione-snapshot for the same keys, colour for colour; ending, restarting,
//     scrolling and full screen;
//   - the page's build of the program (Emscripten) against the desktop's along a long
//     walk of presses (rifrazione-walk built both ways), screen digest by digest.
// tests/web/run builds everything and sets the environment:
//   RIFRA_PAGE          the page, index.html
//   RIFRA_KEY_TABLE     keytable.js, the key codes the build wrote for the page
//   RIFRA_SNAPSHOT      rifrazione-snapshot
//   RIFRA_WALK_NATIVE   rifrazione-walk, native
//   RIFRA_WALK_WEB      rifrazione-walk.js, for node
//   RIFRA_NODE_MODULES  the folder npm installed playwright-core in (default: beside this file)
// Prints a line per test and closes with "web: N passed, M failed"; exit code 1 on any failure.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import vm from "node:vm";

import { readIndexedPng } from "./png.mjs";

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

// The picture rifrazione-snapshot leaves after the key tokens, as R, G, B bytes.
function desktopPicture(tokens) {
    const key = tokens.join(" ");
    if (snapshotCache.has(key)) return snapshotCache.get(key);
    if (!scratchDir) scratchDir = fs.mkdtempSync(path.join(os.tmpdir(), "rifra-web-"));
    const out = path.join(scratchDir, `snapshot-${snapshotCache.size}.png`);
    const run = spawnSync(setting("RIFRA_SNAPSHOT"), ["--out", out, ...tokens], { encoding: "utf8" });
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

async function theBrowser() {
    if (browser) return browser;
    const nodeModules = process.env.RIFRA_NODE_MODULES || path.join(HERE, "node_modules");
    const require = createRequire(path.join(nodeModules, "package.json"));
    const { chromium } = require("playwright-core");
    const args = ["--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run"];
    if (typeof process.getuid === "function" && process.getuid() === 0) args.push("--no-sandbox");
    browser = await chromium.launch({ executablePath: findOnPath("chromium"), headless: true, args });
    return browser;
}

// A fresh page with the program started and waiting for a key.
async function openPage(viewport = { width: 1280, height: 800 }) {
    const context = await (await theBrowser()).newContext({ viewport });
    const page = await context.newPage();
    const session = { context, page, errors: [], logs: [], requests: [] };
    page.on("console", (m) => {
        session.logs.push(m.text());
        if (m.type() === "error") session.errors.push(m.text());
    });
    page.on("pageerror", (e) => session.errors.push(String(e)));
    page.on("request", (r) => session.requests.push(r.url()));
    await page.goto(pathToFileURL(setting("RIFRA_PAGE")).href);
    await waitForStage(page, "waiting");
    return session;
}

async function closePage(session) {
    await session.context.close();
    if (session.errors.length > 0) throw new Error(`console errors: ${session.errors.join(" | ")}`);
}

// Runs body on a fresh page, closing it whatever happens; console errors fail the test.
async function withPage(body, viewport) {
    const session = await openPage(viewport);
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

async function showsDesktopPicture(page, tokens) {
    return pictureDifference(desktopPicture(tokens), await canvasBytes(page));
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

test("key map: browser key presses give the desktop's PC codes", () => {
    const rifraKeyPress = loadKeymap();
    const rows = [
        // name, event, expected
        ["a", keyEvent("a", "KeyA"), text(97)],
        ["Shift+A", keyEvent("A", "KeyA", "shift"), text(65)],
        ["space", keyEvent(" ", "Space"), text(32)],
        ["tilde", keyEvent("~", "Backquote", "shift"), text(126)],
        ["keypad 8 with NumLock", keyEvent("8", "Numpad8"), text(56)],
        ["non-ASCII letter", keyEvent("è", "BracketLeft"), ignored],
        ["dead key", keyEvent("Dead", "BracketRight"), ignored],
        ["Shift alone", keyEvent("Shift", "ShiftLeft", "shift"), ignored],
        ["Esc", keyEvent("Escape", "Escape"), text(27)],
        ["Ctrl+Esc", keyEvent("Escape", "Escape", "ctrl"), text(27)],
        ["Enter", keyEvent("Enter", "Enter"), text(13)],
        ["keypad Enter", keyEvent("Enter", "NumpadEnter"), text(13)],
        ["Backspace", keyEvent("Backspace", "Backspace"), text(8)],
        ["Tab", keyEvent("Tab", "Tab"), text(9)],
        ["Shift+Tab", keyEvent("Tab", "Tab", "shift"), text(9)],
        ["up", keyEvent("ArrowUp", "ArrowUp"), text(0, 72)],
        ["down", keyEvent("ArrowDown", "ArrowDown"), text(0, 80)],
        ["left", keyEvent("ArrowLeft", "ArrowLeft"), text(0, 75)],
        ["right", keyEvent("ArrowRight", "ArrowRight"), text(0, 77)],
        ["Shift+left", keyEvent("ArrowLeft", "ArrowLeft", "shift"), text(0, 75)],
        ["keypad 4 without NumLock", keyEvent("ArrowLeft", "Numpad4"), text(0, 75)],
        ["Home", keyEvent("Home", "Home"), text(0, 71)],
        ["End", keyEvent("End", "End"), text(0, 79)],
        ["PgUp", keyEvent("PageUp", "PageUp"), text(0, 73)],
        ["PgDn", keyEvent("PageDown", "PageDown"), text(0, 81)],
        ["Ins", keyEvent("Insert", "Insert"), text(0, 82)],
        ["Del", keyEvent("Delete", "Delete"), text(0, 83)],
        ["Ctrl+left", keyEvent("ArrowLeft", "ArrowLeft", "ctrl"), text(0, 115)],
        ["Ctrl+right", keyEvent("ArrowRight", "ArrowRight", "ctrl"), text(0, 116)],
        ["Ctrl+End", keyEvent("End", "End", "ctrl"), text(0, 117)],
        ["Ctrl+PgDn", keyEvent("PageDown", "PageDown", "ctrl"), text(0, 118)],
        ["Ctrl+Home", keyEvent("Home", "Home", "ctrl"), text(0, 119)],
        ["Ctrl+PgUp", keyEvent("PageUp", "PageUp", "ctrl"), text(0, 132)],
        ["Ctrl+up (no PC code)", keyEvent("ArrowUp", "ArrowUp", "ctrl"), ignored],
        ["Ctrl+Ins (no PC code)", keyEvent("Insert", "Insert", "ctrl"), ignored],
        ["Alt+left", keyEvent("ArrowLeft", "ArrowLeft", "alt"), ignored],
        ["F1", keyEvent("F1", "F1"), chord(0, 59)],
        ["F10", keyEvent("F10", "F10"), chord(0, 68)],
        ["Shift+F1", keyEvent("F1", "F1", "shift"), chord(0, 84)],
        ["Shift+F10", keyEvent("F10", "F10", "shift"), chord(0, 93)],
        ["Ctrl+F1", keyEvent("F1", "F1", "ctrl"), chord(0, 94)],
        ["Ctrl+Shift+F10 (Ctrl first)", keyEvent("F10", "F10", "ctrl+shift"), chord(0, 103)],
        ["Alt+F1", keyEvent("F1", "F1", "alt"), chord(0, 104)],
        ["Ctrl+Alt+F10 (Alt first)", keyEvent("F10", "F10", "ctrl+alt"), chord(0, 113)],
        ["F12", keyEvent("F12", "F12"), ignored],
        ["F11", keyEvent("F11", "F11"), { command: "fullscreen", codes: [], own: true }],
        ["Alt+Enter", keyEvent("Enter", "Enter", "alt"), { command: "fullscreen", codes: [], own: true }],
        ["Ctrl+Pause", keyEvent("Pause", "Pause", "ctrl"), { command: "break", codes: [], own: true }],
        ["Ctrl+Break (Cancel)", keyEvent("Cancel", "Pause", "ctrl"), { command: "break", codes: [], own: true }],
        ["Pause alone", keyEvent("Pause", "Pause"), ignored],
        ["Ctrl+A", keyEvent("a", "KeyA", "ctrl"), chord(1)],
        ["Ctrl+Shift+Z", keyEvent("Z", "KeyZ", "ctrl+shift"), chord(26)],
        ["Ctrl+P (AZERTY follows the letter)", keyEvent("p", "KeyP", "ctrl"), chord(16)],
        ["Ctrl+Cyrillic ef (by place)", keyEvent("ф", "KeyA", "ctrl"), chord(1)],
        ["Ctrl+1", keyEvent("1", "Digit1", "ctrl"), ignored],
        ["Alt+Q", keyEvent("q", "KeyQ", "alt"), chord(0, 16)],
        ["Alt+P", keyEvent("p", "KeyP", "alt"), chord(0, 25)],
        ["Alt+A", keyEvent("a", "KeyA", "alt"), chord(0, 30)],
        ["Alt+L", keyEvent("l", "KeyL", "alt"), chord(0, 38)],
        ["Alt+Z", keyEvent("z", "KeyZ", "alt"), chord(0, 44)],
        ["Alt+M", keyEvent("m", "KeyM", "alt"), chord(0, 50)],
        ["Alt+A on AZERTY (by place: Q)", keyEvent("a", "KeyQ", "alt"), chord(0, 16)],
        ["Alt+1", keyEvent("1", "Digit1", "alt"), ignored],
        ["Ctrl+Alt+A", keyEvent("a", "KeyA", "ctrl+alt"), ignored],
        ["AltGr+Q on Linux", keyEvent("@", "KeyQ", "altgr"), text(64)],
        ["AltGr+Q on Windows (Ctrl+Alt)", keyEvent("@", "KeyQ", "altgr-windows"), text(64)],
        ["Meta+R", keyEvent("r", "KeyR", "meta"), ignored],
        ["while composing", keyEvent("a", "KeyA", "composing"), ignored],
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

test("page: loads from file:// on its own, titled Rifrazione, with a 640 x 350 canvas and no console error", () =>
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
    }));

test("page: the screen is shown 4:3, pixelated, as wide as the page up to the window's height, centred", async () => {
    const rows = [
        // viewport, expected canvas box (CSS pixels)
        [{ width: 1000, height: 900 }, { left: 0, width: 1000, height: 750 }],
        [{ width: 1600, height: 900 }, { left: 200, width: 1200, height: 900 }],
        [{ width: 640, height: 480 }, { left: 0, width: 640, height: 480 }],
    ];
    const failures = new RowFailures();
    for (const [viewport, want] of rows) {
        await withPage(async ({ page }) => {
            const got = await page.evaluate(() => {
                const c = document.getElementById("screen");
                const r = c.getBoundingClientRect();
                return { left: r.left, width: r.width, height: r.height, rendering: getComputedStyle(c).imageRendering };
            });
            const off = ["left", "width", "height"].filter((k) => Math.abs(got[k] - want[k]) > 1);
            if (off.length > 0 || got.rendering !== "pixelated") {
                failures.add(`${viewport.width} x ${viewport.height}`, `expected ${JSON.stringify(want)}, pixelated; got ${JSON.stringify(got)}`);
            }
        }, viewport);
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
            ["Control+p", "Control+n", "Alt+n", "F1", "Shift+F2", "Tab", "Control+ArrowLeft", "Home", "x", "Space"],
            ["code:16", "code:14", "ext:49", "ext:59", "ext:85", "code:9", "ext:115", "ext:71", "x", "code:32"]],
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

test("page: arrow keys, Space, PageDown and End do not scroll the page", () =>
    withPage(async ({ page }) => {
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
        // Full screen shows the screen alone, 4:3, as large as the window allows.
        const box = await page.evaluate(() => {
            const r = document.getElementById("screen").getBoundingClientRect();
            const w = window.innerWidth;
            const h = window.innerHeight;
            return {
                bar: getComputedStyle(document.getElementById("bar")).display,
                width: r.width, height: r.height,
                wantWidth: Math.min(w, (h * 4) / 3), wantHeight: Math.min(h, (w * 3) / 4),
            };
        });
        if (box.bar !== "none" || Math.abs(box.width - box.wantWidth) > 1 || Math.abs(box.height - box.wantHeight) > 1) {
            throw new Error(`in full screen: ${JSON.stringify(box)}`);
        }
        await page.keyboard.press("F11");
        await waitFor("none", "F11 again");
        await page.click("#fullscreen");
        await waitFor("HTML", "the button");
        await page.keyboard.press("F11");
        await waitFor("none", "F11 after the button");
        // The program still takes keys, and the button let go of the focus.
        await press(page, ["Space", ...repeat("ArrowLeft", 3)]);
        const difference = await showsDesktopPicture(page, ["code:32", "left*3"]);
        if (difference) throw new Error(`after full screen and back, 3 x left: ${difference}`);
    }));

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
