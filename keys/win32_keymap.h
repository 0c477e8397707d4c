// win32_keymap.h: Windows keyboard messages as PC keyboard codes, with no window involved.
//
// Usage, for each message in arrival order (the Windows back end, through the window core):
//     WM_KEYDOWN, WM_SYSKEYDOWN:
//         WinKey key = {int(wParam), int(lParam >> 16) & 0xFF, ((lParam >> 24) & 1) != 0, held};
//         press = MapWinKeyDown(key);                     // its codes, or a window command
//     WM_CHAR:  c = MapWinChar(int(wParam));              // delivered if the press leaves text
//
// The rules are those of every device (pc_key_press.h), so that both desktop programs
// report the same codes for the same keys. Printable characters come only from WM_CHAR,
// so they follow the user's layout and its dead keys; everything else comes from the
// key press, and each press is delivered once: the control characters that WM_CHAR
// repeats for Esc, Enter, Backspace, Tab and Ctrl+letter are never characters here.
// Windows itself turns the keypad's keys into cursor keys or digits by NumLock (and
// Shift), and reports Alt+letter as WM_SYSCHAR, which the window drops.
//
// The map takes the messages' plain numbers, not <windows.h>, so that it is built and
// tested on every system.
#pragma once

#include "keys/pc_key_press.h"

// The virtual-key codes the map tells apart, with their values in <windows.h>.
enum WinVirtualKey {
    kVkCancel = 0x03,  // Ctrl+Pause (Ctrl-Break)
    kVkBack = 0x08,
    kVkTab = 0x09,
    kVkClear = 0x0C,   // the keypad's 5 without NumLock
    kVkReturn = 0x0D,  // both Enter keys; the keypad's is extended
    kVkShift = 0x10,
    kVkControl = 0x11,
    kVkMenu = 0x12,    // Alt
    kVkPause = 0x13,
    kVkEscape = 0x1B,
    kVkSpace = 0x20,
    kVkPrior = 0x21,   // Page Up
    kVkNext = 0x22,    // Page Down
    kVkEnd = 0x23,
    kVkHome = 0x24,
    kVkLeft = 0x25,
    kVkUp = 0x26,
    kVkRight = 0x27,
    kVkDown = 0x28,
    kVkInsert = 0x2D,
    kVkDelete = 0x2E,
    kVk0 = 0x30,       // the digits '0'..'9' are their own codes
    kVkA = 0x41,       // the letters 'A'..'Z' likewise, as the layout names the key
    kVkZ = 0x5A,
    kVkNumpad0 = 0x60, // the keypad's digits with NumLock on
    kVkDecimal = 0x6E,
    kVkF1 = 0x70,      // F1..F24 in order
    kVkF4 = 0x73,
    kVkF11 = 0x7A,
    kVkF12 = 0x7B,
    kVkF24 = 0x87,
};

// The modifier keys held with a key, as GetKeyState tells them at its message. Windows
// reports AltGr as right Alt together with left Ctrl.
enum WinModifier {
    kWinShift = 1,
    kWinLeftCtrl = 2,
    kWinRightCtrl = 4,
    kWinLeftAlt = 8,
    kWinRightAlt = 16,
};

struct WinKey {
    int vk;         // the virtual-key code: wParam of WM_KEYDOWN or WM_SYSKEYDOWN
    int scan;       // bits 16..23 of lParam: the key's place, as its PC scan code (set 1)
    bool extended;  // bit 24 of lParam: one of the enhanced keyboard's extra keys (E0 prefix)
    int modifiers;  // WinModifier bits
};

KeyPress MapWinKeyDown(const WinKey& key);
// What a key press is (pc_key_press.h): its PC codes or a window command (F11 or
// Alt+Enter, Ctrl+Pause, Alt+F4: Windows' own close), and whether the WM_CHAR that
// follows it is delivered: the press gave no codes and no command, and neither Ctrl
// (but as part of AltGr) nor left Alt is held.

int MapWinChar(int unit);
// The character code of a WM_CHAR's UTF-16 unit when it is an ASCII character 32..126,
// otherwise -1.
