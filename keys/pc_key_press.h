// pc_key_press.h: what a key press is, by the PC's rules and the window's commands, for
// every device's key map (x11_keymap.cpp, sdl_keymap.cpp, win32_keymap.cpp, and the
// page's web/keymap.js by the same rules): each map tells which key
// was pressed with which modifiers (PcKey), and PcKeyPress says, in one pass, what the
// press is: its codes, or a command of the window.
//
// Usage:
//     PcKey key;                                       // a device's map fills it in
//     key.kind = kCursorKey; key.value = kPcLeft; key.ctrl = true;
//     KeyPress press = PcKeyPress(key);                // {kNoCommand, 2, {0, 115}}
//
// The codes of each kind of key, for the rules and their tests:
//     int codes[2];
//     n = PcCursorCodes(kPcLeft, ctrl, alt, codes);     // {0, 75}, {0, 115} with Ctrl, none with Alt
//     n = PcFunctionCodes(4, shift, ctrl, alt, codes);  // F5 in its modifier layer
//     n = PcCtrlLetterCodes(0, codes);                  // Ctrl+A: {1}
//
// Each writes one character code, or 0 and a scan code, and returns how many (0..2).
#pragma once

// The cursor and editing keys, wherever they sit on the keyboard.
enum PcCursorKey { kPcUp, kPcDown, kPcLeft, kPcRight, kPcHome, kPcEnd, kPcPageUp, kPcPageDown, kPcInsert, kPcDelete };

int PcCursorCodes(PcCursorKey key, bool ctrl, bool alt, int codes[2]);
// The key's scan code alone (Shift does not change it) or with Ctrl (none where the PC
// gives none); none with Alt.

int PcFunctionCodes(int index, bool shift, bool ctrl, bool alt, int codes[2]);
// F1 + index, 0 <= index < kFunctionKeyCount: its scan code in the layer of the
// strongest modifier held, as the BIOS tests them: Alt, then Ctrl, then Shift.

int PcCtrlLetterCodes(int letter, int codes[2]);
// Ctrl with the letter a + letter (0..25): the control character 1..26.

int PcAltLetterCodes(int place, int codes[2]);
// Alt with the letter key at the place of a + place (0..25) on a US keyboard: its scan
// code, by the key's place whatever the layout.

int PcCharacterCodes(int code, int codes[2]);
// A key with a character code of its own (Esc, Enter, ...): that code.

// The keys that work the teacher's panel's keyboard ring (screen/panel.h) before they are
// the picture's keys: the Tab key moves it on (with Shift back), the Enter key presses
// the control in it. Other keys of the same codes (Ctrl+I is 9, Ctrl+M 13) are none of
// them. The space bar presses too; a device tells it by the space it types.
enum RingKeyKind { kNotRingKey, kRingNext, kRingBack, kRingPress };

// A window's commands, which a key press may stand for instead of codes.
enum KeyCommand {
    kNoCommand,         // an ordinary key: its codes, if any
    kToggleFullScreen,  // F11 or Alt+Enter: switch between full screen and a window
    kBreak,             // Ctrl+Pause (Ctrl-Break): end the program
    kCloseWindow,       // the system's own close key (Alt+F4 on Windows): like Esc
};

// What a key press is.
struct KeyPress {
    KeyCommand command = kNoCommand;
    int count = 0;            // the press's codes: none, one character code, or 0 and a scan code
    int codes[2] = {0, 0};
    bool leavesText = false;  // the text the system sends for the press is delivered: no codes, no
                              // command, and no modifier that keeps a key's text from the program
    RingKeyKind ring = kNotRingKey;  // what it does to the panel's ring, if it is one of its keys
};

// The kinds of key the rules tell apart, whatever device reports them.
enum PcKeyKind {
    kOrdinaryKey,     // a key that types, or none of the below (its codes come from Ctrl or Alt)
    kCharacterKey,    // Esc, Enter, Backspace, Tab: value is the character code
    kFunctionKey,     // F1 + value (value 0 for F1); F11 is the full-screen key
    kCursorKey,       // value is a PcCursorKey, the keypad's included where it moves the cursor
    kPauseKey,        // Pause, or Break, by its name or its place
    kSystemCloseKey,  // the system's own close chord (Alt+F4 on Windows)
};

// A key press as a device's map reads it.
struct PcKey {
    PcKeyKind kind = kOrdinaryKey;
    int value = 0;
    int letter = -1;  // the letter 0..25 that the layout puts on the key (Ctrl+letter), or -1
    int place = -1;   // the letter 0..25 whose place the key has on a US keyboard (Alt+letter), or -1
    bool shift = false, ctrl = false, alt = false;  // as the PC's rules see them (AltGr as the device says)
    bool textBlocked = false;  // the modifiers held keep the key's typed text from the program
};

KeyPress PcKeyPress(const PcKey& key);
// What the press is, by the rules in order: the window's commands (F11, Alt+Enter,
// Ctrl+Pause, the system's close); then the key's own codes (character, function and
// cursor keys); then Ctrl+letter by the layout's letter, Alt+letter by the key's place;
// else no codes, and its text is delivered unless textBlocked.
