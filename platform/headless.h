// headless.h: the screen without a device, and a keyboard that reads a script.
//
// Usage:
//     ClearKeyScript();
//     AppendKeys(0, kScanLeft, 37);     // 37 presses of the left arrow (0, then its scan code)
//     AppendKeys(kKeyEscape, -1, 1);    // Esc
//     try { StartUp(); CommandLoop(); } catch (const KeyReadStop& stop) { ... }
//
// ReadKey (keyboard.h) returns the script's codes in order. When the script is used up
// while the program waits for a key it throws KeyReadStop{0}; at a Ctrl-Break entry it
// throws KeyReadStop{255}, and leaves the "^C" to its caller, whose standard output may
// be carrying a picture. Either way the caller sees the screen exactly as it stood.
#pragma once

void ClearKeyScript();
// Empties the script and rewinds it.

void AppendKeys(int first, int second, long count);
// Appends count presses of one key: the code `first`, followed by `second` when
// second >= 0 (first is then normally 0). Codes are taken modulo 256; count <= 0 adds
// nothing.

void AppendBreak();
// Appends a Ctrl-Break: reading it throws KeyReadStop{255}.

long KeysRead();
// Number of codes ReadKey has returned since the last ClearKeyScript.
