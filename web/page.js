// page.js: the page side of platform/web_canvas.cpp and web/main_web.cpp: the canvas,
// the queue of key codes, full screen and the restart button. Loaded ahead of the
// program (--pre-js), after keymap.js.
//
// The stage's data-state tells where the program stands: "loading", "running"
// (drawing), "waiting" (the picture is shown and a key read is pending) or "ended"
// (black screen, restart button shown).

var RIFRA_WIDTH = 640;
var RIFRA_HEIGHT = 350;
var RIFRA_QUEUE_SIZE = 4;  // codes of a few presses at most, as the desktop keeps
var RIFRA_NO_CODE = -2;    // nothing queued
var RIFRA_BREAK = -1;      // Ctrl-Break: ends the program

var rifraState = {
    open: false,
    context: null,
    queue: [],
    keyWaiter: null,      // resolves the pending key read
    restartWaiter: null,  // resolves the pending wait for the restart button
};

function rifraElement(id) {
    return typeof document === "undefined" ? null : document.getElementById(id);
}

function rifraSetStage(state) {
    var stage = rifraElement("stage");
    if (stage) stage.setAttribute("data-state", state);
}

// 1 when the canvas is there to draw on.
function rifraOpen() {
    var canvas = rifraElement("screen");
    var context = canvas && canvas.getContext ? canvas.getContext("2d", { alpha: false }) : null;
    if (!context) return 0;
    rifraState.context = context;
    rifraState.queue = [];
    rifraState.open = true;
    rifraSetStage("running");
    return 1;
}

// Black, as a closed screen; keys go back to the browser.
function rifraClose() {
    rifraState.open = false;
    rifraState.queue = [];
    var context = rifraState.context;
    if (context) {
        context.fillStyle = "#000";
        context.fillRect(0, 0, RIFRA_WIDTH, RIFRA_HEIGHT);
    }
}

// rgba: address of the screen as R, G, B, A bytes, row after row.
function rifraPresent(rgba) {
    var context = rifraState.context;
    if (!context) return;
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, RIFRA_WIDTH * RIFRA_HEIGHT * 4);
    context.putImageData(new ImageData(bytes, RIFRA_WIDTH, RIFRA_HEIGHT), 0, 0);
}

function rifraTakeCode() {
    return rifraState.queue.length > 0 ? rifraState.queue.shift() : RIFRA_NO_CODE;
}

// The next code, once a key brings one.
function rifraNextCode() {
    if (rifraState.queue.length > 0) return Promise.resolve(rifraState.queue.shift());
    rifraSetStage("waiting");
    return new Promise(function (resolve) {
        rifraState.keyWaiter = resolve;
    });
}

function rifraWake() {
    var resolve = rifraState.keyWaiter;
    if (!resolve || rifraState.queue.length === 0) return;
    rifraState.keyWaiter = null;
    rifraSetStage("running");
    resolve(rifraState.queue.shift());
}

// The whole page goes full screen, the bar and the footer hidden (shell.html), so that
// the page's keys and the restart button keep working there.
function rifraToggleFullScreen() {
    if (typeof document === "undefined" || !document.fullscreenEnabled) return;
    var change = document.fullscreenElement ? document.exitFullscreen() : document.documentElement.requestFullscreen();
    // Refused without a user's gesture, or by the browser's policy: the page stays as it is.
    if (change && change.catch) change.catch(function () {});
}

function rifraOnKeyDown(e) {
    var press = rifraKeyPress(e);
    if (press.command === "fullscreen") {
        e.preventDefault();
        rifraToggleFullScreen();
        return;
    }
    if (!rifraState.open) return;
    if (press.command === "break") {
        e.preventDefault();
        rifraState.queue = [RIFRA_BREAK];
        rifraWake();
        return;
    }
    if (press.own) e.preventDefault();
    // A press whose codes do not all fit is dropped whole, never split from its scan code.
    if (press.codes.length === 0 || rifraState.queue.length + press.codes.length > RIFRA_QUEUE_SIZE) return;
    Array.prototype.push.apply(rifraState.queue, press.codes);
    rifraWake();
}

// Shows the restart button; resolves once it has been pressed.
function rifraAwaitRestart() {
    rifraSetStage("ended");
    var button = rifraElement("restart");
    if (!button) return new Promise(function () {});
    button.hidden = false;
    button.focus();
    return new Promise(function (resolve) {
        rifraState.restartWaiter = resolve;
    });
}

function rifraOnRestart() {
    var resolve = rifraState.restartWaiter;
    if (!resolve) return;
    rifraState.restartWaiter = null;
    var button = rifraElement("restart");
    button.hidden = true;
    button.blur();
    rifraSetStage("running");
    resolve();
}

if (typeof window !== "undefined") {
    window.addEventListener("keydown", rifraOnKeyDown);
    var rifraRestartButton = rifraElement("restart");
    if (rifraRestartButton) rifraRestartButton.addEventListener("click", rifraOnRestart);
    var rifraFullScreenButton = rifraElement("fullscreen");
    if (rifraFullScreenButton) {
        rifraFullScreenButton.addEventListener("click", function () {
            // The button lets go of the focus, so that Space and Enter reach the program.
            rifraFullScreenButton.blur();
            rifraToggleFullScreen();
        });
    }
}
