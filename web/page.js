// page.js: the page side of backends/web_canvas.cpp and web/main_web.cpp: the canvas,
// the queue of input (key codes, the board's buttons and the panel's controls as the
// program's panel gives them, and the pointer on the canvas through Pointer Events, one
// path for mouse, pen and finger), full screen, help, the page's language, the state in
// words (a live region, and the browser's voice), and starting again after the program
// ended. Everything the user does goes to the program through the queue; what the page
// shows of the program's state (its panel, its palette, its language, its words) comes
// back from the program (rifraShowPanel, rifraWords*). Loaded ahead of the program
// (--pre-js), after pagefacts.js (the program's numbers: the kinds of input, the
// panel's controls, the screen's size, ...), keytable.js, pagetext.js and keymap.js.
//
// The keyboard: Tab moves through the page's controls in reading order; the picture (the
// canvas) is one of them, has the focus at the start, and alone takes the program's
// keys, so that a letter typed on a control does nothing to the lesson. A control used
// from the keyboard keeps the focus; one used by a pointer gives it back to the picture,
// so that the keys go on working as they did before the click.
//
// The stage's data-state tells where the program stands: "loading", "running"
// (drawing, before its first read), "waiting" (the picture is shown and a key read is
// pending) or "ended" (black screen, restart button shown). An input that wakes the
// waiting program is handled within the event that gave it, before the page's script or
// the browser can look again: the stage keeps saying "waiting" meanwhile.

var RIFRA_WHEEL_NOTCH = 100;  // pixels of a browser's wheel event that make one notch

var rifraState = {
    open: false,
    context: null,
    image: null,          // the canvas's view of the screen in the program's memory (rifraPresent)
    imageAt: 0,
    queue: [],            // input the program has not read: [kind, code, x, y, down, finger, notches, time, control, argument]
    waiter: null,         // the pending read: { fields, max, timer }
    restartWaiter: null,  // resolves the pending wait for the restart button
    pointer: null,        // the pointer that is down on the canvas: its pointerId
    pointerAt: null,      // the last input of that pointer, where a forced release lets go
    wheel: 0,             // wheel pixels not yet a notch
    held: null,           // the board button held down: { button, key }, its key given as held
    cursorTimer: null,
    upper: -1,            // the media the program's panel names, -1 for none
    lower: -1,
    language: typeof RIFRA_PAGE_DEFAULT !== "undefined" ? RIFRA_PAGE_DEFAULT : "it",  // the page's texts'
    said: null,           // what the bar says: [PAGE row, what it names], said again in a new language
    focusAtWait: false,   // the picture takes the focus when the program next waits (rifraOpen)
    stage: null,          // the stage element, and the data-state last written to it
    stageSays: "",
    help: undefined,      // the help dialog, once looked up (null: the page has none)
    helpByPointer: false, // the help was opened by a pointer: the picture has the focus after it
    voice: false,         // the program's voice is on (rifraWordsVoice): the words are spoken too
    voiceAtStart: false,  // ?voice=1: the voice asked for once the program starts
    words: "",            // the state in words as the program last gave it
    wordsTimer: null,     // runs while those words wait for the keys to stop
    wordsDue: 0,          // when they are said (the page's clock), unless newer words come first
    speaking: null,       // the utterance last handed to the browser's voice, until it ends
};

function rifraNow() {
    return Math.floor(typeof performance !== "undefined" ? performance.now() : Date.now());
}

function rifraKeyInput(code, time) {
    return [RIFRA_KEY, code, 0, 0, 0, 0, 0, time];
}

function rifraElement(id) {
    return typeof document === "undefined" ? null : document.getElementById(id);
}

// Written only when it changes: a key read after a key read writes nothing.
function rifraSetStage(state) {
    if (state === rifraState.stageSays) return;
    var stage = rifraState.stage || (rifraState.stage = rifraElement("stage"));
    if (!stage) return;
    stage.setAttribute("data-state", state);
    rifraState.stageSays = state;
}

// 1 when the canvas is there to draw on. The picture takes the keyboard's focus at each
// start, once the program first waits (rifraWaitInput): focusing needs the page's style
// brought up to date, a few milliseconds that would come before the first picture.
// The voice asked for in the address is the program's first input.
function rifraOpen() {
    var canvas = rifraElement("screen");
    var context = canvas && canvas.getContext ? canvas.getContext("2d", { alpha: false }) : null;
    if (!context) return 0;
    rifraState.context = context;
    rifraState.queue = [];
    rifraState.open = true;
    if (rifraState.voiceAtStart) {
        rifraState.voiceAtStart = false;
        rifraQueue([RIFRA_PANEL, 0, 0, 0, 1, 0, 0, rifraNow(), RIFRA_PANEL_VOICE, RIFRA_VOICE_ON]);
    }
    rifraSetStage("running");
    rifraState.focusAtWait = true;
    return 1;
}

// The picture takes the keyboard's focus, where it stands (no scrolling to it).
function rifraFocusPicture() {
    var canvas = rifraElement("screen");
    if (canvas && canvas.focus) canvas.focus({ preventScroll: true });
}

// After a control was used: a pointer's click (e.detail, the clicks counted; 0 for a
// key's) gives the keys back to the picture, a key's leaves the focus on the control.
function rifraAfterControl(e) {
    if (e && e.detail !== 0) rifraFocusPicture();
}

// Black, as a closed screen; keys go back to the browser.
function rifraClose() {
    rifraState.open = false;
    rifraState.queue = [];
    rifraState.pointer = null;
    var context = rifraState.context;
    if (context) {
        context.fillStyle = "#000";
        context.fillRect(0, 0, RIFRA_WIDTH, RIFRA_HEIGHT);
    }
}

// rgba: address of an image of width x height pixels as R, G, B, A bytes, row after row
// (the 640 x 350 screen, or in the lesson view the canvas at its device pixels); rects:
// count rectangles (x, y, w, h, 32-bit), the parts of it to write. A canvas of another
// size is given that size first. The image data is a view of the program's memory, made
// again only when the memory has grown or the image moved.
function rifraPresent(rgba, width, height, rects, count) {
    var context = rifraState.context;
    if (!context) return;
    var canvas = context.canvas;
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        rifraState.image = null;
    }
    var image = rifraState.image;
    if (!image || image.data.buffer !== HEAPU8.buffer || rifraState.imageAt !== rgba || image.width !== width) {
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
        rifraState.image = image;
        rifraState.imageAt = rgba;
    }
    for (var i = 0, r = rects >> 2; i < count; ++i, r += 4)
        context.putImageData(image, 0, 0, HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]);
}

// The canvas's size on the screen in device pixels, [w, h]: what the lesson view is drawn at.
function rifraCanvasPixels() {
    var canvas = rifraElement("screen");
    if (!canvas || !canvas.getBoundingClientRect) return [0, 0];
    var box = canvas.getBoundingClientRect();
    var ratio = typeof window !== "undefined" && window.devicePixelRatio > 0 ? window.devicePixelRatio : 1;
    return [Math.round(box.width * ratio), Math.round(box.height * ratio)];
}

// The canvas took another size (the window resized, zoomed, moved to another screen):
// the waiting program looks again at what it shows, and waits on.
function rifraCanvasResized() {
    var waiter = rifraState.waiter;
    if (!waiter || rifraState.queue.length > 0) return;
    rifraState.waiter = null;
    if (waiter.timer !== null) clearTimeout(waiter.timer);
    rifraResume(-1);
}

// Writes an input into the program's memory at `fields`, the fields it lacks as 0.
function rifraWrite(fields, input) {
    var at = fields >> 3;
    for (var i = 0; i < RIFRA_FIELDS; ++i) HEAPF64[at + i] = i < input.length ? input[i] : 0;
}

// Writes up to max inputs queued at `fields`, the first queued first; how many.
function rifraTakeInput(fields, max) {
    var queue = rifraState.queue;
    var n = queue.length < max ? queue.length : max;
    for (var i = 0; i < n; ++i) rifraWrite(fields + 8 * RIFRA_FIELDS * i, queue[i]);
    if (n === queue.length) queue.length = 0;
    else queue.splice(0, n);
    return n;
}

// The program's sleeping read (web_canvas.cpp's PageWaitInput), on Asyncify's own
// entry points: the frames kept in the program's block at `sleep`, the state the
// runtime's export wrappers read (Asyncify.state, Asyncify.currData) kept as its
// handleSleep keeps it, without its allocation and closures at every read.
var rifraSleep = { data: 0, value: 0 };

// Called by the program to read: at once with what is queued (how many written at
// `fields`, at most max), else it sleeps until rifraResume, which returns here.
// Meanwhile the page waits for the next input, or for timeoutMs (when not negative),
// after which the program wakes with 0 and the time written in its time field.
function rifraWaitInput(fields, max, timeoutMs, sleep, sleepBytes) {
    if (Asyncify.state === Asyncify.State.Rewinding) {
        Asyncify.state = Asyncify.State.Normal;
        Module["_asyncify_stop_rewind"]();
        Asyncify.currData = null;
        return rifraSleep.value;
    }
    var n = rifraTakeInput(fields, max);
    if (n > 0) return n;
    rifraSetStage("waiting");
    if (rifraState.focusAtWait) {
        rifraState.focusAtWait = false;
        rifraFocusPicture();
    }
    var waiter = { fields: fields, max: max, timer: null };
    if (timeoutMs >= 0) {
        waiter.timer = setTimeout(function () {
            if (rifraState.waiter !== waiter) return;
            rifraState.waiter = null;
            HEAPF64[(fields >> 3) + RIFRA_FIELD_TIME] = rifraNow();
            rifraResume(0);
        }, timeoutMs);
    }
    rifraState.waiter = waiter;
    // The block's header: where the saved frames start and end, and the export the
    // program was entered by (rewound into on waking).
    HEAP32[sleep >> 2] = sleep + 12;
    HEAP32[(sleep >> 2) + 1] = sleep + sleepBytes;
    Asyncify.setDataRewindFunc(sleep);
    rifraSleep.data = sleep;
    Asyncify.state = Asyncify.State.Unwinding;
    Asyncify.currData = sleep;
    Module["_asyncify_start_unwind"](sleep);
    return 0;
}

// The sleeping program runs on from its read, which returns `value`, until it reads
// again with nothing queued.
function rifraResume(value) {
    rifraSleep.value = value;
    Asyncify.state = Asyncify.State.Rewinding;
    Module["_asyncify_start_rewind"](rifraSleep.data);
    Asyncify.doRewind(rifraSleep.data);
}

// Queues an input for the program, which a waiting program reads once rifraWake runs.
function rifraQueue(input) {
    rifraState.queue.push(input);
}

// A waiting program takes the first input queued and runs on at once, inside the event
// that gave it, until it waits again: the input of one event (a key's two codes) is
// queued whole first, so that the program reads it in one go.
function rifraWake() {
    var waiter = rifraState.waiter;
    if (!waiter || rifraState.queue.length === 0) return;
    rifraState.waiter = null;
    if (waiter.timer !== null) clearTimeout(waiter.timer);
    rifraResume(rifraTakeInput(waiter.fields, waiter.max));
}

function rifraPush(input) {
    rifraQueue(input);
    rifraWake();
}

// A key's codes, queued whole (with one time) before the program wakes to read them.
function rifraPushCodes(codes) {
    var now = rifraNow();
    for (var i = 0; i < codes.length; ++i) rifraQueue(rifraKeyInput(codes[i], now));
    rifraWake();
}

// The whole page goes full screen, the bar and the footer hidden (shell.html), so that
// the page's keys and the restart button keep working there.
function rifraToggleFullScreen() {
    if (typeof document === "undefined" || !document.fullscreenEnabled) return;
    var change = document.fullscreenElement ? document.exitFullscreen() : document.documentElement.requestFullscreen();
    // Refused without a user's gesture, or by the browser's policy: the page stays as it is.
    if (change && change.catch) change.catch(function () {});
}

// Whether the help is open: every key is then the help's (Esc closes it, and must not
// end the program).
function rifraHelpOpen() {
    var help = rifraState.help !== undefined ? rifraState.help : (rifraState.help = rifraElement("help"));
    return !!(help && help.open);
}

// Full screen (F11, Alt+Enter) wherever the focus is; the program's keys only on the
// picture, and of them never Tab, which moves the focus on (Shift+Tab back).
function rifraOnKeyDown(e) {
    if (rifraHelpOpen()) return;
    var press = rifraKeyPress(e);
    if (press.command === "fullscreen") {
        e.preventDefault();
        rifraToggleFullScreen();
        return;
    }
    if (!rifraState.open || e.target !== rifraElement("screen")) return;
    if (e.key === "Tab" && !e.ctrlKey && !e.altKey && !e.metaKey) return;
    if (press.command === "break") {
        e.preventDefault();
        rifraState.queue = [];
        rifraPush([RIFRA_BREAK, 0, 0, 0, 0, 0, 0, rifraNow()]);
        return;
    }
    if (press.own) e.preventDefault();
    rifraPushCodes(press.codes);
}

// The pointer on the canvas, in screen pixels of the picture (input.h).
function rifraPointerInput(kind, e, down) {
    var canvas = rifraElement("screen");
    var r = canvas.getBoundingClientRect();
    var x = r.width > 0 ? (e.clientX - r.left) * RIFRA_WIDTH / r.width : 0;
    var y = r.height > 0 ? (e.clientY - r.top) * RIFRA_HEIGHT / r.height : 0;
    return [kind, 0, x, y, down ? 1 : 0, e.pointerType === "touch" ? 1 : 0, 0, rifraNow()];
}

// One pointer at a time: the first that goes down on the canvas, followed outside it
// too (pointer capture) until it comes up.
function rifraOnPointerDown(e) {
    rifraCursorMoved(e);
    if (!rifraState.open || rifraState.pointer !== null || !e.isPrimary) return;
    if (e.pointerType === "mouse" && e.button !== 0) return;
    e.preventDefault();  // no text selection, no long-press menu; the focus is given here
    rifraFocusPicture();
    rifraState.pointer = e.pointerId;
    if (e.target.setPointerCapture) e.target.setPointerCapture(e.pointerId);
    rifraState.pointerAt = rifraPointerInput(RIFRA_PRESS, e, true);
    rifraPush(rifraState.pointerAt);
}

function rifraOnPointerMove(e) {
    if (e.pointerId !== rifraState.pointer) return;
    e.preventDefault();
    rifraState.pointerAt = rifraPointerInput(RIFRA_MOVE, e, true);
    rifraPush(rifraState.pointerAt);
}

function rifraOnPointerUp(e) {
    if (e.pointerId !== rifraState.pointer) return;
    e.preventDefault();
    rifraState.pointer = null;
    rifraPush(rifraPointerInput(RIFRA_RELEASE, e, false));
}

// The pointer on the canvas let go where it last was, as if it came up there.
function rifraCanvasLetGo() {
    var at = rifraState.pointerAt;
    if (rifraState.pointer === null || !at) return;
    rifraState.pointer = null;
    rifraPush([RIFRA_RELEASE, 0, at[2], at[3], 0, at[5], 0, rifraNow()]);
}

// A hidden page, a window that lost the focus or a pointer whose capture was lost
// never sees the release: every held button, on the board and on the canvas, is let go.
function rifraLetGoOfAll() {
    rifraBoardUp();
    rifraCanvasLetGo();
}

// A notch for every RIFRA_WHEEL_NOTCH pixels, smaller turns adding up; up is up. One
// event gives at most RIFRA_WHEEL_MAX_NOTCHES, and what it turned beyond them is
// dropped, so no event, however large its delta (infinite once scaled), floods the
// program.
function rifraOnWheel(e) {
    if (!rifraState.open) return;
    e.preventDefault();
    var pixels = e.deltaY * (e.deltaMode === 1 ? 40 : e.deltaMode === 2 ? RIFRA_HEIGHT : 1);
    rifraState.wheel -= pixels;
    var notches = rifraState.wheel > 0 ? Math.floor(rifraState.wheel / RIFRA_WHEEL_NOTCH)
                                       : -Math.floor(-rifraState.wheel / RIFRA_WHEEL_NOTCH);
    if (notches === 0) return;
    if (Math.abs(notches) > RIFRA_WHEEL_MAX_NOTCHES) {
        notches = notches > 0 ? RIFRA_WHEEL_MAX_NOTCHES : -RIFRA_WHEEL_MAX_NOTCHES;
        rifraState.wheel = 0;
    } else {
        rifraState.wheel -= notches * RIFRA_WHEEL_NOTCH;
    }
    rifraPush([RIFRA_WHEEL, 0, 0, 0, 0, 0, notches, rifraNow()]);
}

// A board button's key, held down or let go, as the program's panel gives its board keys:
// the program gives the key at once and, while it is held, repeats it as a held key
// repeats (demo/gestures.h).
function rifraPushBoardKey(button, down) {
    var key = RIFRA_BOARD_KEYS[button.getAttribute("data-board")];
    if (key === undefined || !rifraState.open) return;
    rifraPush([RIFRA_PANEL, 0, 0, 0, down ? 1 : 0, 0, 0, rifraNow(), RIFRA_PANEL_BOARD_KEY, key]);
}

// A board button held from its press until it is let go or the pointer leaves it.
function rifraBoardDown(e) {
    var button = e.currentTarget;
    if (!e.isPrimary || (e.pointerType === "mouse" && e.button !== 0)) return;
    e.preventDefault();  // no focus, no text selection, no long-press menu
    // A touch is captured by the button it lands on, which then sees no pointerleave
    // until the finger lifts: let go of it, so that a finger sliding off stops the
    // repeat at once, as the mouse does.
    if (button.hasPointerCapture && button.hasPointerCapture(e.pointerId)) button.releasePointerCapture(e.pointerId);
    rifraBoardUp();
    button.setAttribute("data-held", "");
    rifraState.held = { button: button };
    rifraPushBoardKey(button, true);
}

function rifraBoardUp() {
    var held = rifraState.held;
    if (!held) return;
    held.button.removeAttribute("data-held");
    rifraState.held = null;
    rifraPushBoardKey(held.button, false);
}

// A board button pressed from the keyboard (Tab, then Enter or Space): pressed and let
// go at once, its key once.
function rifraBoardClick(e) {
    if (e.detail !== 0) return;  // a pointer's click: the press gave the key already
    rifraPushBoardKey(e.currentTarget, true);
    rifraPushBoardKey(e.currentTarget, false);
}

// The page's start in any of the palette's names the program takes (screen/palette.h:
// English or Italian, any letter case), before the program runs: the palette's own
// name, as the control's values are, or false.
function rifraPaletteAtStart(name) {
    if (typeof Module === "undefined" || !Module.ccall) return false;
    var chosen = Module.ccall("rifra_start_palette", "string", ["string"], [String(name)]);
    if (!chosen) return false;
    rifraShowPalette(RIFRA_PALETTES.indexOf(chosen));
    return chosen;
}

// The page around the picture in the palette shown, and the control on it.
function rifraShowPalette(palette) {
    var name = RIFRA_PALETTES[palette];
    if (name === undefined || typeof document === "undefined") return;
    document.documentElement.setAttribute("data-palette", name);
    var select = rifraElement("palette");
    if (select) rifraListShows(select, name);
}

// A toggle button says whether what it shows is on.
function rifraShowPressed(element, on) {
    if (element) element.setAttribute("aria-pressed", on ? "true" : "false");
}

function rifraSay(text) {
    var message = rifraElement("message");
    if (message) message.textContent = text;
}

// The page's text `key` in its language (the default's where that table lacks it), %1
// replaced by `named`.
function rifraPageText(key, named) {
    var texts = typeof RIFRA_PAGE_TEXTS !== "undefined" ? RIFRA_PAGE_TEXTS : {};
    var table = texts[rifraState.language] || {};
    var text = table[key] !== undefined ? table[key] : (texts[RIFRA_PAGE_DEFAULT] || {})[key];
    return String(text === undefined ? key : text).replace("%1", function () { return String(named); });
}

// Says the page's text `key` in the bar, and again in the new language when it changes.
function rifraSayText(key, named) {
    rifraState.said = [key, named];
    rifraSay(rifraPageText(key, named));
}

// The page's own texts (its bar, its board, its panel and its help) in the language with
// that code, from pagetext.js; false, and nothing changed, for a code without a table.
// The picture's captions are the program's (rifra_select_language).
function setPageLanguage(code) {
    if (typeof RIFRA_PAGE_TEXTS === "undefined" || !Object.prototype.hasOwnProperty.call(RIFRA_PAGE_TEXTS, code)) return false;
    rifraState.language = code;
    if (typeof document === "undefined") return true;
    document.documentElement.lang = code;
    var places = [["data-text", function (e, t) { e.textContent = t; }],
                  ["data-label", function (e, t) { e.setAttribute("aria-label", t); }],
                  ["data-title", function (e, t) { e.title = t; }],
                  // The help's paragraphs: markup of the build's own tables, never the user's.
                  ["data-html", function (e, t) { e.innerHTML = t; }]];
    for (var p = 0; p < places.length; ++p) {
        var elements = document.querySelectorAll("[" + places[p][0] + "]");
        for (var i = 0; i < elements.length; ++i) places[p][1](elements[i], rifraPageText(elements[i].getAttribute(places[p][0])));
    }
    // What the bar says, but not the offer of the browser's language, which speaks its own.
    var message = rifraElement("message");
    if (rifraState.said && message && !rifraElement("language-offer")) rifraSay(rifraPageText(rifraState.said[0], rifraState.said[1]));
    return true;
}

// The value of ?KEY=VALUE in the page's address, null without one: `name`, the value
// the program may be given, or null for one no name can be (longer than any, or
// holding a control character: the program's copy would end at a NUL, and a string
// of a million characters overflows the stack ccall copies it to), and `shown`, how
// the bar quotes it (cut, its control characters escaped).
var RIFRA_ADDRESS_NAME_MAX = 64;
function rifraAddressValue(key) {
    if (typeof location === "undefined" || typeof URLSearchParams === "undefined") return null;
    var value = new URLSearchParams(location.search).get(key);
    if (value === null) return null;
    var control = /[\u0000-\u001f\u007f-\u009f]/g;
    var fits = value.length <= RIFRA_ADDRESS_NAME_MAX && value.search(control) < 0;
    var shown = value.length > RIFRA_ADDRESS_NAME_MAX ? value.slice(0, RIFRA_ADDRESS_NAME_MAX) + "\u2026" : value;
    shown = shown.replace(control, function (c) { return "\\x" + ("0" + c.charCodeAt(0).toString(16)).slice(-2); });
    return { name: fits ? value : null, shown: shown };
}

// ?palette=NAME: that palette from the start; an unknown name leaves the classic one
// and says so. Without it, a system that asks for more contrast (or forces its own
// colours) starts in the projector's.
function rifraStartPalette() {
    var asked = rifraAddressValue("palette");
    if (asked === null) {
        var more = typeof matchMedia === "function" && matchMedia("(prefers-contrast: more), (forced-colors: active)").matches;
        if (more) rifraPaletteAtStart("projector");
        return;
    }
    var select = rifraElement("palette");
    var chosen = asked.name !== null && rifraPaletteAtStart(asked.name);
    if (chosen) {
        if (select) select.value = chosen;
        return;
    }
    rifraPaletteAtStart("classic");
    if (select) select.value = "classic";
    rifraSayText("unknown_palette", asked.shown);
}

// ?view=NAME: the lesson view (lesson) or the classic picture (classic) from the start,
// as --view chooses it; an unknown name leaves the classic picture and says so.
function rifraStartView() {
    var asked = rifraAddressValue("view");
    if (asked === null) return;
    if (asked.name === null || Module.ccall("rifra_start_view", "number", ["string"], [asked.name]) !== 1)
        rifraSayText("unknown_view", asked.shown);
}

// ?voice=1: the state spoken from the start (the program's first input, rifraOpen);
// ?voice=0 as without it; another value leaves the voice off and says so.
function rifraStartVoice() {
    var asked = rifraAddressValue("voice");
    if (asked === null || asked.name === "0") return;
    if (asked.name === "1") rifraState.voiceAtStart = true;
    else rifraSayText("unknown_voice", asked.shown);
}

// ?lang=CODE: the captions in that language from the start; an unknown code leaves
// the Italian ones and says so. Without it, when the browser's language is one of the
// program's other than Italian, the bar offers it once (a link to ?lang=CODE).
function rifraStartLanguage() {
    if (typeof location === "undefined" || typeof URLSearchParams === "undefined") return;
    var asked = rifraAddressValue("lang");
    if (asked !== null) {
        if (asked.name !== null && Module.ccall("rifra_select_language", "number", ["string"], [asked.name]) === 1) setPageLanguage(asked.name);
        else rifraSayText("unknown_language", asked.shown);
        return;
    }
    var wanted = typeof navigator !== "undefined" && navigator.language ? navigator.language.split("-")[0].toLowerCase() : "";
    var name = wanted && wanted !== "it" ? Module.ccall("rifra_language_name", "string", ["string"], [wanted]) : "";
    if (!name) return;
    // After the first picture is painted: the browser opens its storage slowly (some
    // 15 ms), and the offer is no part of the picture.
    var offer = function () { rifraOfferLanguage(wanted, name); };
    if (typeof requestAnimationFrame === "undefined") offer();
    else requestAnimationFrame(function () { setTimeout(offer, 0); });
}

// The link to the browser's language `wanted`, named `name`, once per browser.
function rifraOfferLanguage(wanted, name) {
    var offered = "rifra-language-offered";
    try {
        if (localStorage.getItem(offered)) return;
        localStorage.setItem(offered, wanted);
    } catch (e) {
        // no storage (a file opened with storage off): offered on every visit
    }
    var message = rifraElement("message");
    if (!message) return;
    var query = new URLSearchParams(location.search);
    query.set("lang", wanted);
    var link = document.createElement("a");
    link.id = "language-offer";
    link.href = "?" + query.toString();
    link.lang = wanted;
    link.textContent = name;
    // After what the bar says already (a palette it does not know).
    if (message.textContent) message.appendChild(document.createTextNode(" "));
    message.appendChild(link);
}

// A palette chosen in the control: the program's panel command, which shows it (and
// the page around it, rifraShowPanel).
function rifraOnPalette(select) {
    var palette = RIFRA_PALETTES.indexOf(select.value);
    if (palette < 0) return;
    rifraState.said = null;
    rifraSay("");
    rifraPushPanel(RIFRA_PANEL_PALETTE, palette);
}

// ---- The lists (the palette, the media, the language): a choice is carried out when it
// is made, by a click or a tap on a choice, by Enter in the list's open menu, or by Enter
// on the closed list; not on each arrow key that moves through a closed list (which the
// browser reports as a change each time), so that a keyboard reaches the choice it wants.
// Esc, or leaving the list, puts the list back on what the program shows.

// The list's change: carried out, unless a key moving through the closed list gave it.
function rifraListChange(e) {
    var list = e.currentTarget;
    if (list.rifraMoving) {
        list.rifraPending = true;
        return;
    }
    rifraListChoose(list);
}

function rifraListChoose(list) {
    list.rifraPending = false;
    list.rifraChoose(list);
    // A pointer's choice gives the keys back to the picture; a key's keeps the focus.
    if (!list.rifraKeyed) rifraFocusPicture();
}

function rifraListKeyDown(e) {
    var list = e.currentTarget;
    list.rifraKeyed = true;
    if (e.key === "Enter" && list.rifraPending) {
        e.preventDefault();
        rifraListChoose(list);
        return;
    }
    if (e.key === "Escape" && list.rifraPending) {
        e.preventDefault();
        rifraListBack(list);
        return;
    }
    // A change the browser makes for this key comes before the next task.
    list.rifraMoving = true;
    setTimeout(function () { list.rifraMoving = false; }, 0);
}

// The list shows what the program shows again.
function rifraListBack(list) {
    if (!list.rifraPending) return;
    list.rifraPending = false;
    list.value = list.rifraShown;
}

// Makes a select one of the page's lists, its choice carried out by choose(list).
function rifraList(list, choose) {
    if (!list) return;
    list.rifraChoose = choose;
    list.rifraShown = list.value;
    list.addEventListener("change", rifraListChange);
    list.addEventListener("keydown", rifraListKeyDown);
    list.addEventListener("pointerdown", function () { list.rifraKeyed = false; });
    list.addEventListener("blur", function () { rifraListBack(list); });
}

// The value the program shows in a list: shown, unless a choice waits for its Enter there.
function rifraListShows(list, value) {
    list.rifraShown = value;
    if (!list.rifraPending) list.value = value;
}

// Ricomincia in the bar: the program starts again from the beginning, whether it
// runs (the panel's command, as the program's own panel gives it) or has ended.
function rifraRestartNow() {
    if (rifraState.restartWaiter) {
        rifraOnRestart();
        return;
    }
    rifraPushPanel(RIFRA_PANEL_RESTART, 0);
}

// ---- The panel: the media, the critical angle, and folding it away.

// A control of the panel, as the program's panel gives it (keys/input.h).
function rifraPushPanel(control, argument) {
    if (!rifraState.open) return;
    rifraPush([RIFRA_PANEL, 0, 0, 0, 1, 0, 0, rifraNow(), control, argument]);
}

// What the program's panel shows (backends/web_canvas.cpp): the media's names, one a
// line, the media named (-1: none, the index was stepped), the critical angle's text,
// whether "Al limite" does anything, the language spoken (its index in the list), which
// the page's own texts follow, the palette shown, and whether the normal, the
// projections and the lesson view are shown (N, P and Lezione pressed).
function rifraShowPanel(media, upper, lower, critical, acts, language, palette, normal, projections, lesson) {
    rifraShowPalette(palette);
    if (typeof document !== "undefined") {
        rifraShowPressed(document.querySelector('#keys [data-board="normal"]'), normal);
        rifraShowPressed(document.querySelector('#keys [data-board="projections"]'), projections);
        rifraShowPressed(rifraElement("lesson"), lesson);
    }
    var languages = rifraElement("language");
    if (languages) {
        if (languages.options.length === 0) {
            var list = Module.ccall("rifra_language_list", "string", [], []).split("\n");
            for (var n = 0; n < list.length; ++n) {
                var item = document.createElement("option");
                item.value = String(n);
                item.lang = list[n].split(" ")[0];
                item.textContent = list[n].slice(item.lang.length + 1);
                languages.appendChild(item);
            }
        }
        rifraListShows(languages, String(language));
        var spoken = languages.options[languages.selectedIndex];
        if (spoken && spoken.lang !== rifraState.language && typeof setPageLanguage === "function") setPageLanguage(spoken.lang);
    }
    rifraState.upper = upper;
    rifraState.lower = lower;
    var names = media.split("\n");
    var lists = [[rifraElement("upper"), upper], [rifraElement("lower"), lower]];
    for (var l = 0; l < lists.length; ++l) {
        var select = lists[l][0];
        if (!select) continue;
        if (select.options.length !== names.length + 1) {
            select.textContent = "";
            var none = document.createElement("option");
            none.value = "-1";
            none.textContent = "\u2014";
            select.appendChild(none);
            for (var i = 0; i < names.length; ++i) {
                var option = document.createElement("option");
                option.value = String(i);
                select.appendChild(option);
            }
        }
        // In the language the program speaks, which the panel's list may change.
        for (var m = 0; m < names.length; ++m) select.options[m + 1].textContent = names[m];
        rifraListShows(select, String(lists[l][1]));
    }
    var text = rifraElement("critical");
    if (text) text.textContent = critical;
    var limit = rifraElement("limit");
    if (limit) limit.disabled = !acts;
}

// A medium chosen in one list: the program takes it with the other one as it names it
// when the choice is carried out (aria when none).
function rifraOnMedium(list) {
    var medium = Number(list.value);
    if (!(medium >= 0)) return;
    rifraPushPanel(list === rifraElement("upper") ? RIFRA_PANEL_UPPER_MEDIUM : RIFRA_PANEL_LOWER_MEDIUM, medium);
}

// A language chosen in the list: the program speaks it from now on, and the page's own
// texts follow once the program shows it (rifraShowPanel).
function rifraOnLanguage(select) {
    var option = select.options[select.selectedIndex];
    if (!option) return;
    rifraPushPanel(RIFRA_PANEL_LANGUAGE, Number(option.value));
}

// ---- The state in words (demo/words_device.h): the live regions, and the browser's
// voice while the program's voice is on.

// The state as it now stands: written to the polite region, and spoken, once no newer
// state has come for RIFRA_WORDS_SETTLE_MS (a run of keys is said once, at its end).
// One timer for a run of keys, not one a key: each state only moves the time it is due.
function rifraWordsState(text) {
    rifraState.words = text;
    rifraState.wordsDue = performance.now() + RIFRA_WORDS_SETTLE_MS;
    if (rifraState.wordsTimer === null) rifraState.wordsTimer = setTimeout(rifraWordsSettle, RIFRA_WORDS_SETTLE_MS);
}

// The timer of rifraWordsState: the words as they stand said once they are due, else
// the timer set again for the rest of the time.
function rifraWordsSettle() {
    var left = rifraState.wordsDue - performance.now();
    if (left > 0) {
        rifraState.wordsTimer = setTimeout(rifraWordsSettle, left);
        return;
    }
    rifraState.wordsTimer = null;
    var text = rifraState.words;
    var now = rifraElement("words-now");
    if (now) now.textContent = "";  // said; the next words at once are news again
    var region = rifraElement("words");
    if (region) region.textContent = text;
    rifraSpeak(text, false);
}

// Total reflection began or ended: said at once, ahead of the state still settling.
function rifraWordsAtOnce(text) {
    var now = rifraElement("words-now");
    if (now) now.textContent = text;
    rifraSpeak(text, true);
}

// The program's voice on or off: Voce pressed or not; on, the state is said at once
// unless it is about to be; off, the browser's voice stops.
function rifraWordsVoice(on) {
    rifraState.voice = on;
    rifraShowPressed(rifraElement("voice"), on);
    if (!on) {
        rifraState.speaking = null;
        if (rifraSpeech()) rifraSpeech().cancel();
    } else if (rifraState.wordsTimer === null && rifraState.words) {
        rifraSpeak(rifraState.words, false);
    }
}

// The browser's speech synthesis, or null where it has none.
function rifraSpeech() {
    return typeof window !== "undefined" && window.speechSynthesis && typeof SpeechSynthesisUtterance === "function"
        ? window.speechSynthesis : null;
}

// Speaks the words in the page's language while the voice is on. Words at once cut short
// whatever is being said; a state cuts short an older state, but waits for words at once.
function rifraSpeak(text, atOnce) {
    var speech = rifraSpeech();
    if (!rifraState.voice || !speech) return;
    var last = rifraState.speaking;
    if (last && (atOnce || !last.atOnce)) speech.cancel();
    var utterance = new SpeechSynthesisUtterance(text);
    utterance.lang = rifraState.language;
    var spoken = { atOnce: atOnce };
    utterance.onend = utterance.onerror = function () {
        if (rifraState.speaking === spoken) rifraState.speaking = null;
    };
    rifraState.speaking = spoken;
    speech.speak(utterance);
}

// ?panel=0: the page as it was before the panel, the picture and the board alone.
function rifraPanelWanted() {
    if (typeof location === "undefined" || typeof URLSearchParams === "undefined") return true;
    return new URLSearchParams(location.search).get("panel") !== "0";
}

function rifraFoldPanel(folded) {
    var panel = rifraElement("panel"), unfold = rifraElement("unfold");
    if (panel) panel.hidden = folded;
    if (unfold) unfold.hidden = !folded;
}

// Full screen: the mouse cursor shows while the mouse moves.
function rifraCursorMoved(e) {
    if (e.pointerType !== "mouse") return;
    var stage = rifraElement("stage");
    if (!stage) return;
    stage.setAttribute("data-cursor", "");
    clearTimeout(rifraState.cursorTimer);
    rifraState.cursorTimer = setTimeout(function () { stage.removeAttribute("data-cursor"); }, RIFRA_CURSOR_STILL_MS);
}

// Shows the restart button; resolves once it (or the bar's Ricomincia) has been pressed.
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
    rifraSetStage("running");
    resolve();
}

if (typeof window !== "undefined") {
    window.addEventListener("keydown", rifraOnKeyDown);
    window.addEventListener("resize", rifraCanvasResized);
    window.addEventListener("blur", rifraLetGoOfAll);
    document.addEventListener("visibilitychange", function () {
        if (document.hidden) rifraLetGoOfAll();
    });
    var rifraCanvas = rifraElement("screen");
    if (rifraCanvas) {
        rifraCanvas.addEventListener("pointerdown", rifraOnPointerDown);
        rifraCanvas.addEventListener("pointermove", rifraOnPointerMove);
        rifraCanvas.addEventListener("pointerup", rifraOnPointerUp);
        rifraCanvas.addEventListener("pointercancel", rifraOnPointerUp);
        rifraCanvas.addEventListener("lostpointercapture", function (e) {
            if (e.pointerId === rifraState.pointer) rifraCanvasLetGo();
        });
        rifraCanvas.addEventListener("wheel", rifraOnWheel, { passive: false });
        rifraCanvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });
    }
    var rifraStage = rifraElement("stage");
    if (rifraStage) rifraStage.addEventListener("pointermove", rifraCursorMoved);
    // A click on no control (beside the picture, between the board's buttons) leaves the
    // keys with the picture, where the browser would give them to nothing.
    document.addEventListener("click", function () {
        if (document.activeElement === document.body || document.activeElement === null) rifraFocusPicture();
    });
    // The bar's full-screen button and the board's way out go with the change: the
    // picture has the keys after it.
    var rifraFullScreenHere = function () {
        rifraFocusPicture();
        rifraToggleFullScreen();
    };
    var rifraBoard = rifraElement("board");
    if (rifraBoard) {
        var rifraKeys = rifraBoard.querySelectorAll("button[data-board]");
        for (var b = 0; b < rifraKeys.length; ++b) {
            rifraKeys[b].addEventListener("pointerdown", rifraBoardDown);
            rifraKeys[b].addEventListener("pointerup", rifraBoardUp);
            rifraKeys[b].addEventListener("pointercancel", rifraBoardUp);
            rifraKeys[b].addEventListener("pointerleave", rifraBoardUp);
            rifraKeys[b].addEventListener("lostpointercapture", rifraBoardUp);
            rifraKeys[b].addEventListener("click", rifraBoardClick);
            rifraKeys[b].addEventListener("contextmenu", function (e) { e.preventDefault(); });
        }
        var rifraLeave = rifraElement("leave");
        if (rifraLeave) rifraLeave.addEventListener("click", rifraFullScreenHere);
    }
    rifraList(rifraElement("upper"), rifraOnMedium);
    rifraList(rifraElement("lower"), rifraOnMedium);
    rifraList(rifraElement("language"), rifraOnLanguage);
    rifraList(rifraElement("palette"), rifraOnPalette);
    // The page's buttons, each its panel control (or the page's own deed) once per click.
    var rifraButtons = [
        ["limit", function () { rifraPushPanel(RIFRA_PANEL_CRITICAL, 0); }],
        ["again", function () { rifraRestartNow(); }],
        ["lesson", function () { rifraPushPanel(RIFRA_PANEL_VIEW, RIFRA_VIEW_TOGGLE); }],
        ["voice", function () { rifraPushPanel(RIFRA_PANEL_VOICE, RIFRA_VOICE_TOGGLE); }],
    ];
    rifraButtons.forEach(function (b) {
        var button = rifraElement(b[0]);
        if (button) button.addEventListener("click", function (e) { rifraAfterControl(e); b[1](); });
    });
    var rifraFullScreenButton = rifraElement("fullscreen");
    if (rifraFullScreenButton) rifraFullScreenButton.addEventListener("click", rifraFullScreenHere);
    // Folding hides the button pressed: from the keyboard, the focus goes to the one that
    // takes its place.
    var rifraFold = rifraElement("fold"), rifraUnfold = rifraElement("unfold");
    var rifraFoldFrom = function (folded, other) {
        return function (e) {
            rifraFoldPanel(folded);
            if (e.detail === 0 && other) other.focus();
            else rifraFocusPicture();
        };
    };
    if (rifraFold) rifraFold.addEventListener("click", rifraFoldFrom(true, rifraUnfold));
    if (rifraUnfold) rifraUnfold.addEventListener("click", rifraFoldFrom(false, rifraFold));
    if (!rifraPanelWanted()) {
        var rifraPanel = rifraElement("panel");
        if (rifraPanel) rifraPanel.hidden = true;
        document.documentElement.setAttribute("data-panel", "off");
    }
    // The help: Esc or Chiudi closes it; the focus goes back to Aiuto, or to the picture
    // when a pointer opened it.
    var rifraHelpButton = rifraElement("help-button");
    var rifraHelp = rifraElement("help");
    if (rifraHelpButton && rifraHelp && rifraHelp.showModal) {
        rifraHelpButton.addEventListener("click", function (e) {
            rifraState.helpByPointer = e.detail !== 0;
            rifraHelp.showModal();
        });
        rifraHelp.addEventListener("close", function () {
            if (rifraState.helpByPointer) rifraFocusPicture();
            else rifraHelpButton.focus();
        });
    }
    var rifraRestartButton = rifraElement("restart");
    if (rifraRestartButton) rifraRestartButton.addEventListener("click", rifraOnRestart);
}

// The palette, the language, the view and the voice asked for in the address, before the
// program's first picture.
if (typeof Module !== "undefined") {
    var rifraRuntimeReady = Module.onRuntimeInitialized;
    Module.onRuntimeInitialized = function () {
        if (rifraRuntimeReady) rifraRuntimeReady();
        rifraStartPalette();
        rifraStartLanguage();
        rifraStartView();
        rifraStartVoice();
    };
}
