// pc_key_press.h: the codes a PC reports for a key press, by its rules, for every back
// end's key map (keymap.cpp for SDL, win32_keymap.cpp for Windows): each map tells
// which key was pressed with which modifiers, and these say what the PC reports.
//
// Usage:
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
