// headless_script.h: the screen without a device, and input that reads a script (the
// library `headless`).
//
// Usage:
//     ClearKeyScript();
//     AppendKeys(0, kScanLeft, 37);              // 37 presses of the left arrow
//     AppendKeys(kKeyEscape, -1, 1);             // Esc
//     AppendPointer(kInputPress, 560.5, 125.5, 0);    // a tap on "N_ormale" ...
//     AppendPointer(kInputRelease, 560.5, 125.5, 100);  // ... let go 100 ms later
//     try { StartUp(); CommandLoop(); } catch (const KeyReadStop& stop) { ... }
//
// ReadInput (input.h) returns the script's entries in order, each when its time comes
// on a clock of the script's own, which moves only as the entries and the waits asked
// for move it: a wait that ends before the next entry is due advances the clock by
// that wait and reports the time out. When the script is used up while the program
// waits, ReadInput throws KeyReadStop{0}; at a Ctrl-Break entry it throws
// KeyReadStop{255}, and leaves the "^C" to its caller, whose standard output may be
// carrying a picture. Either way the caller sees the screen exactly as it stood.
//
// The panel's keys are taken as a window takes them (panel.h, PanelRingKey): Tab and
// Shift+Tab move the keyboard's ring over the panel's controls as laid out on the
// script's output (SetScriptOutputSize), Enter and Space then press the control in it,
// a board key pressed and let go; a press of the pointer or a panel entry hides the ring.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "keys/input.h"
#include "keys/pc_key_press.h"

void ClearKeyScript();
// Empties the script, rewinds it and sets its clock to 0.

void AppendKeys(int first, int second, long count, RingKeyKind ring = kNotRingKey);
// Appends count presses of one key: the code `first`, followed by `second` when
// second >= 0 (first is then normally 0), and what the key is to the panel's ring (Tab,
// Shift+Tab, Enter, the space bar: pc_key_press.h). Codes are taken modulo 256; count
// <= 0 adds nothing. Keys come at once, after the entry before them.

void AppendBreak();
// Appends a Ctrl-Break: reading it throws KeyReadStop{255}.

void AppendPointer(InputKind kind, double x, double y, int afterMs);
// Appends the pointer going down (kInputPress), moving while down (kInputMove) or
// coming up (kInputRelease) at the screen point (x, y), afterMs milliseconds after the
// entry before it (afterMs >= 0). The pointer is a mouse's.

void AppendPanel(int control, int argument, bool down, int afterMs);
// Appends a control of the panel (input.h) going down or, for a board key, up again,
// afterMs milliseconds after the entry before it.

void AppendWheel(int notches);
// Appends a turn of the wheel, notches up (negative: down).

size_t ScriptMark();
// Where the next entry appended will stand, for RepeatSince.

void RepeatSince(size_t mark, long count);
// The entries appended since ScriptMark() gave mark are played count times in all, one
// run after the other, as if appended count times, while the script holds them once.
// Precondition: no repetition given before covers an entry at or after mark; nothing
// is appended between the mark and this call but the run. count <= 1 changes nothing.

void SetScriptOutputSize(int width, int height);
// The output the panel's keys find its controls on, as a window of that size lays them
// out: 1920 x 1080 until set. Kept by ClearKeyScript.

long KeysRead();
// Number of key codes ReadInput has returned since the last ClearKeyScript.

struct GivenWords {
    uint64_t atMs;     // on the script's clock
    bool atOnce;       // WordsDeviceAtOnce, else WordsDeviceState
    std::string text;  // UTF-8
};

const std::vector<GivenWords>& WordsGiven();
// What the words device was given since the last ClearKeyScript, in order; of a script of
// more than kWordsKept the last kWordsKept at least (a long run keeps no more memory).

constexpr size_t kWordsKept = 1000;

