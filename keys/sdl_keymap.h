// keymap.h: SDL2 keyboard events as PC keyboard codes, with no window involved.
//
// Usage, for each event in arrival order:
//     SDL_KEYDOWN:   switch (KeyDownCommand(e.key.keysym)) { ... }
//                    n = MapKeyDown(e.key.keysym, codes);       // 0, 1 or 2 codes
//                    textAllowed = KeyDownLeavesText(e.key.keysym);
//     SDL_TEXTINPUT: if (textAllowed && (c = MapTextInput(e.text.text)) >= 0) ...
//
// Printable characters come only from text input, so they follow the user's layout
// and its dead keys; everything else comes from the key press. Each press is thus
// delivered once: a press that gives codes or a command silences the text that SDL
// may send for it (X11 sends "q" for Alt+Q and "1" for Ctrl+1).
#pragma once

#include <SDL.h>

enum KeyCommand {
    kNoCommand,          // an ordinary key
    kToggleFullScreen,   // F11 or Alt+Enter: switch between full screen and a window
    kBreak,              // Ctrl+Pause (Ctrl-Break): end the program
};

KeyCommand KeyDownCommand(const SDL_Keysym& key);
// The window command a key press stands for, or kNoCommand.

int MapKeyDown(const SDL_Keysym& key, int codes[2]);
// Writes the PC codes of a key press (one character code, or 0 and a scan code) and
// returns how many (0..2); 0 for commands, keys that type text and keys without a code.

bool KeyDownLeavesText(const SDL_Keysym& key);
// True when the text input SDL sends right after this key press is to be delivered:
// the press gave no codes and no command, and neither Ctrl nor left Alt is held.

int MapTextInput(const char* text);
// The character code of typed text when it is exactly one ASCII character 32..126,
// otherwise -1 (non-ASCII and multi-character text is dropped).
