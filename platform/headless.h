// headless.h: the screen without a device, and a keyboard that reads a script.
//
// Usage:
//     ClearKeyScript();
//     AppendKeys(0, 75, 37);     // 37 presses of the left arrow (0, then scan code 75)
//     AppendKeys(27, -1, 1);     // Esc
//     try { StartUp(); CommandLoop(); } catch (const ScriptStop& stop) { ... }
//
// ReadKey returns the script's codes in order. When the script is used up while the
// program waits for a key, or a Ctrl-Break entry is reached, ReadKey throws ScriptStop,
// so the caller sees the screen exactly as it stood at that moment.
#pragma once

#include <cstddef>

struct ScriptStop {
    int exitCode;  // 0: the script ran out; 255: Ctrl-Break
};

void ClearKeyScript();
// Empties the script and rewinds it.

void AppendKeys(int first, int second, long count);
// Appends count presses of one key: the code `first`, followed by `second` when
// second >= 0 (first is then normally 0). Codes are taken modulo 256; count <= 0 adds
// nothing.

void AppendBreak();
// Appends a Ctrl-Break: reading it throws ScriptStop{255}.

long KeysRead();
// Number of codes ReadKey has returned since the last ClearKeyScript.
