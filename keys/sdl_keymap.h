// sdl_keymap.h: SDL2 keyboard events as PC key presses, with no window involved.
//
// Usage, for each event in arrival order (the SDL back end, through the window core):
//     SDL_KEYDOWN:   press = MapKeyDown(SdlKey{keysym.sym, keysym.scancode, keysym.mod});
//     SDL_TEXTINPUT: c = MapTextInput(e.text.text);   // delivered if the press leaves text
//
// Printable characters come only from text input, so they follow the user's layout
// and its dead keys; everything else comes from the key press. Each press is thus
// delivered once: a press that gives codes or a command silences the text that SDL
// may send for it (X11 sends "q" for Alt+Q and "1" for Ctrl+1).
//
// The map takes SDL's plain numbers, not <SDL.h>, so that only the back end includes
// SDL; the back end checks the values below against SDL's own at compile time.
#pragma once

#include "keys/pc_key_press.h"

// SDL_Keysym's fields.
struct SdlKey {
    int sym;       // SDL_Keycode: the layout's character, or the scancode | kSdlScancodeMask
    int scancode;  // SDL_Scancode: the key's place (USB usage)
    int mod;       // SDL_Keymod bits
};

// The values the map tells apart, with their values in SDL 2.
constexpr int kSdlkBackspace = '\b';
constexpr int kSdlkTab = '\t';
constexpr int kSdlkReturn = '\r';
constexpr int kSdlkEscape = 0x1B;
constexpr int kSdlkDelete = 0x7F;
constexpr int kSdlScancodeMask = 1 << 30;  // SDLK_SCANCODE_MASK: a keysym made of a scancode
constexpr int kSdlScancodeA = 4;
constexpr int kSdlScancodeZ = 29;
constexpr int kSdlScancodeF1 = 58;         // F1..F12 in order
constexpr int kSdlScancodeF12 = 69;
constexpr int kSdlScancodePause = 72;
constexpr int kSdlScancodeInsert = 73;
constexpr int kSdlScancodeHome = 74;
constexpr int kSdlScancodePageUp = 75;
constexpr int kSdlScancodeDelete = 76;
constexpr int kSdlScancodeEnd = 77;
constexpr int kSdlScancodePageDown = 78;
constexpr int kSdlScancodeRight = 79;
constexpr int kSdlScancodeLeft = 80;
constexpr int kSdlScancodeDown = 81;
constexpr int kSdlScancodeUp = 82;
constexpr int kSdlScancodeKpEnter = 88;
constexpr int kSdlScancodeKp1 = 89;        // the keypad's 1..9 in order, then 0 and the point
constexpr int kSdlScancodeKp0 = 98;
constexpr int kSdlScancodeKpPeriod = 99;
constexpr int kSdlScancodeCancel = 155;
constexpr int kSdlModLShift = 0x0001;
constexpr int kSdlModRShift = 0x0002;
constexpr int kSdlModLCtrl = 0x0040;
constexpr int kSdlModRCtrl = 0x0080;
constexpr int kSdlModLAlt = 0x0100;
constexpr int kSdlModRAlt = 0x0200;
constexpr int kSdlModNum = 0x1000;

// The keysym of a key that has no character: its scancode with the mask (SDL_SCANCODE_TO_KEYCODE).
constexpr int SdlKeycodeOf(int scancode) { return scancode | kSdlScancodeMask; }

KeyPress MapKeyDown(const SdlKey& key);
// What a key press is (pc_key_press.h): its PC codes or a window command (F11 or
// Alt+Enter, Ctrl+Pause), and whether the text input SDL sends right after it is
// delivered: the press gave no codes and no command, and neither Ctrl nor left Alt is held.

int MapTextInput(const char* text);
// The character code of typed text when it is exactly one ASCII character 32..126,
// otherwise -1 (non-ASCII and multi-character text is dropped).
