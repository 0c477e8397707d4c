// keymap.js: a browser key press as the codes a PC keyboard reports, by the rules every
// device's key map follows (keys/pc_key_press.cpp, in the same order: the window's
// commands, the key's own codes, Ctrl+letter, Alt+letter, typed text), checked against
// the desktop's maps by one table of rows (tests/key_presses.txt). The codes themselves
// are those of keys/pc_keys.def, in keytable.js, which the build writes and loads first.
//
//   rifraKeyPress(event) -> { command, codes, own }
//     command  "none", "fullscreen" (F11, Alt+Enter) or "break" (Ctrl+Pause, Ctrl-Break)
//     codes    the press's codes: [] , [character code] or [0, scan code]
//     own      the page keeps the press from the browser (preventDefault): without the
//              program it would scroll the page, move the focus or type
//
// Printable characters come from event.key, so they follow the user's layout; Alt and
// letters go by the key's place (event.code), as on a PC. Function keys and Ctrl/Alt
// letter chords reach the program and keep their browser meaning (F5, Ctrl+R, ...).

function rifraPress(command, codes, own) {
    return { command: command, codes: codes, own: own };
}

// 0..25 for a letter key's place ("KeyA".."KeyZ"), otherwise -1.
function rifraPlaceLetter(code) {
    var m = /^Key([A-Z])$/.exec(code || "");
    return m ? m[1].charCodeAt(0) - 65 : -1;
}

// 0..25 for a Latin letter as typed, -1 for any other text.
function rifraTypedLetter(key) {
    if (key.length !== 1) return -1;
    var c = key.toUpperCase().charCodeAt(0);
    return c >= 65 && c <= 90 ? c - 65 : -1;
}

function rifraKeyPress(e) {
    var key = typeof e.key === "string" ? e.key : "";
    var ctrl = !!e.ctrlKey;
    var alt = !!e.altKey;
    var shift = !!e.shiftKey;
    // AltGr types text ('@', '['); Windows reports it as Ctrl+Alt as well.
    var altGraph = typeof e.getModifierState === "function" && e.getModifierState("AltGraph");
    if (altGraph) ctrl = alt = false;
    var none = rifraPress("none", [], false);

    if (key === "F11") return rifraPress("fullscreen", [], true);
    if (key === "Enter" && alt) return rifraPress("fullscreen", [], true);
    // Ctrl+Pause is "Pause" with Ctrl held, or "Cancel" (the Break key) on some systems.
    if (ctrl && (key === "Pause" || key === "Cancel" || e.code === "Pause")) return rifraPress("break", [], true);
    // Chords of the system key belong to the browser and the desktop.
    if (e.metaKey || e.isComposing) return none;

    if (Object.prototype.hasOwnProperty.call(RIFRA_CHAR_KEYS, key)) {
        return rifraPress("none", [RIFRA_CHAR_KEYS[key]], true);
    }

    var f = key.charAt(0) === "F" ? /^F([1-9][0-9]?)$/.exec(key) : null;
    if (f && Number(f[1]) <= RIFRA_FUNCTION_KEYS.count) {
        // The BIOS tests Alt first, then Ctrl, then Shift.
        var keys = RIFRA_FUNCTION_KEYS;
        var base = alt ? keys.alt : ctrl ? keys.ctrl : shift ? keys.shift : keys.plain;
        return rifraPress("none", [0, base + Number(f[1]) - 1], false);
    }

    if (Object.prototype.hasOwnProperty.call(RIFRA_SCAN_KEYS, key)) {
        var scan = alt ? 0 : RIFRA_SCAN_KEYS[key][ctrl ? 1 : 0];
        return scan ? rifraPress("none", [0, scan], true) : none;
    }

    if (ctrl && !alt) {
        // Ctrl+letter follows the layout's letter; a non-Latin letter, the key's place.
        var index = rifraTypedLetter(key);
        if (index < 0 && key.length === 1 && key.charCodeAt(0) > 127) index = rifraPlaceLetter(e.code);
        return index >= 0 ? rifraPress("none", [index + 1], false) : none;
    }
    if (alt && !ctrl) {
        var place = rifraPlaceLetter(e.code);
        return place >= 0 ? rifraPress("none", [0, RIFRA_LETTER_SCANS[place]], false) : none;
    }
    if (ctrl || alt) return none;

    if (key.length === 1) {
        var c = key.charCodeAt(0);
        if (c >= 32 && c <= 126) return rifraPress("none", [c], true);
    }
    return none;
}
