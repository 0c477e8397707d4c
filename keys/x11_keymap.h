// x11_keymap.h: X11 key press events as PC key presses, with no display involved.
//
// Usage, for each KeyPress event (the X11 back end, through the window core):
//     X11Key key{XLookupKeysym(&e.xkey, 0), e.xkey.keycode, e.xkey.state};
//     press = MapX11KeyDown(key);                      // its codes, or a window command
//     n = XLookupString(&e.xkey, text, sizeof text, nullptr, nullptr);
//     c = MapX11Text(text, n);                         // delivered if the press leaves text
//
// The rules are those of every device (pc_key_press.h). Printable characters come only
// from the text the layout types for the press, so they follow the user's layout;
// everything else comes from the key's unshifted keysym and its place (the keycode),
// with the modifiers of the event's own state, so that each press is delivered once.
//
// The map takes X11's plain numbers, not <X11/Xlib.h>, so that only the back end
// includes X11; the back end checks the values below against X11's own at compile time.
#pragma once

#include "keys/pc_key_press.h"

// An XKeyEvent's fields, as the map reads them.
struct X11Key {
    unsigned long keysym;  // the key's keysym at its first level (XLookupKeysym(event, 0))
    unsigned keycode;      // the key's place: the evdev code + 8 on today's servers
    unsigned state;        // the modifiers held as the key went down
};

// The keysyms the map tells apart, with their values in <X11/keysymdef.h>.
constexpr unsigned long kXkBackSpace = 0xFF08, kXkTab = 0xFF09, kXkReturn = 0xFF0D, kXkPause = 0xFF13,
                        kXkEscape = 0xFF1B, kXkHome = 0xFF50, kXkLeft = 0xFF51, kXkUp = 0xFF52, kXkRight = 0xFF53,
                        kXkDown = 0xFF54, kXkPrior = 0xFF55, kXkNext = 0xFF56, kXkEnd = 0xFF57,
                        kXkInsert = 0xFF63, kXkCancel = 0xFF69, kXkBreak = 0xFF6B, kXkKpEnter = 0xFF8D,
                        kXkKpHome = 0xFF95, kXkKpLeft = 0xFF96, kXkKpUp = 0xFF97, kXkKpRight = 0xFF98,
                        kXkKpDown = 0xFF99, kXkKpPrior = 0xFF9A, kXkKpNext = 0xFF9B, kXkKpEnd = 0xFF9C,
                        kXkKpInsert = 0xFF9E, kXkKpDelete = 0xFF9F, kXkF1 = 0xFFBE, kXkF12 = 0xFFC9,
                        kXkDelete = 0xFFFF;
// The modifier bits of a key event's state (ShiftMask, ControlMask, Mod1Mask: Alt,
// Mod2Mask: NumLock).
constexpr unsigned kXShiftMask = 1u << 0, kXControlMask = 1u << 2, kXMod1Mask = 1u << 3, kXMod2Mask = 1u << 4;
// The Pause key's keycode (evdev KEY_PAUSE + 8), whatever keysym a layout gives it.
constexpr unsigned kXPauseKeycode = 127;

KeyPress MapX11KeyDown(const X11Key& key);
// What a key press is (pc_key_press.h): its PC codes or a window command (F11 or
// Alt+Enter, Ctrl+Pause), and whether the text the layout types for it is delivered:
// the press gave no codes and no command, and neither Ctrl nor Alt is held (AltGr,
// the third level's shift, leaves the text).

int MapX11Text(const char* text, int length);
// The character code of the text a press types when it is exactly one ASCII character
// 32..126, otherwise -1.
