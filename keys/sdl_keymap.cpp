#include "keys/sdl_keymap.h"

#include "keys/pc_key_press.h"
#include "keys/pc_keys.h"

namespace {

bool Held(const SDL_Keysym& key, int mask) { return (key.mod & mask) != 0; }

bool IsLetter(SDL_Keycode sym) { return (sym >= 'a' && sym <= 'z') || (sym >= 'A' && sym <= 'Z'); }

// SDL gives unshifted keysyms, but take either case.
int LetterIndex(SDL_Keycode sym) { return sym >= 'a' ? sym - 'a' : sym - 'A'; }

// Letters on a non-Latin layout carry a Unicode keysym; fall back to the key's place.
bool IsNonAsciiCharacter(SDL_Keycode sym) { return sym > 127 && (sym & SDLK_SCANCODE_MASK) == 0; }

// -1 when the scancode is not one of the 26 letter keys.
int ScancodeLetterIndex(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return sc - SDL_SCANCODE_A;
    return -1;
}

bool EditingKey(SDL_Keycode sym, PcCursorKey* key) {
    switch (sym) {
        case SDLK_UP: *key = kPcUp; return true;
        case SDLK_DOWN: *key = kPcDown; return true;
        case SDLK_LEFT: *key = kPcLeft; return true;
        case SDLK_RIGHT: *key = kPcRight; return true;
        case SDLK_HOME: *key = kPcHome; return true;
        case SDLK_END: *key = kPcEnd; return true;
        case SDLK_PAGEUP: *key = kPcPageUp; return true;
        case SDLK_PAGEDOWN: *key = kPcPageDown; return true;
        case SDLK_INSERT: *key = kPcInsert; return true;
        case SDLK_DELETE: *key = kPcDelete; return true;
        default: return false;
    }
}

bool KeypadKey(SDL_Keycode sym, PcCursorKey* key) {
    switch (sym) {
        case SDLK_KP_8: *key = kPcUp; return true;
        case SDLK_KP_2: *key = kPcDown; return true;
        case SDLK_KP_4: *key = kPcLeft; return true;
        case SDLK_KP_6: *key = kPcRight; return true;
        case SDLK_KP_7: *key = kPcHome; return true;
        case SDLK_KP_1: *key = kPcEnd; return true;
        case SDLK_KP_9: *key = kPcPageUp; return true;
        case SDLK_KP_3: *key = kPcPageDown; return true;
        case SDLK_KP_0: *key = kPcInsert; return true;
        case SDLK_KP_PERIOD: *key = kPcDelete; return true;
        default: return false;
    }
}

// The keypad moves the cursor when NumLock is off, or with Shift as on a PC (X11 then
// sends no digit either); otherwise its digits arrive as text.
bool NavigationKey(const SDL_Keysym& key, PcCursorKey* nav) {
    if (EditingKey(key.sym, nav)) return true;
    if (!Held(key, KMOD_NUM) || Held(key, KMOD_SHIFT)) return KeypadKey(key.sym, nav);
    return false;
}

}  // namespace

KeyCommand KeyDownCommand(const SDL_Keysym& key) {
    if (key.sym == SDLK_F11) return kToggleFullScreen;
    if ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && Held(key, KMOD_ALT)) return kToggleFullScreen;
    // X11 reports Ctrl+Pause as Pause with Ctrl held; a layout may name it Break
    // (SDL's Cancel), so both the keysym and the key's place count.
    bool breakKey = key.sym == SDLK_PAUSE || key.sym == SDLK_CANCEL || key.scancode == SDL_SCANCODE_PAUSE ||
                    key.scancode == SDL_SCANCODE_CANCEL;
    if (breakKey && Held(key, KMOD_CTRL)) return kBreak;
    return kNoCommand;
}

int MapKeyDown(const SDL_Keysym& key, int codes[2]) {
    if (KeyDownCommand(key) != kNoCommand) return 0;
    bool ctrl = Held(key, KMOD_CTRL);
    bool alt = Held(key, KMOD_ALT);
    bool shift = Held(key, KMOD_SHIFT);

    switch (key.sym) {
        case SDLK_ESCAPE: return PcCharacterCodes(kKeyEscape, codes);
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return PcCharacterCodes(kKeyEnter, codes);
        case SDLK_BACKSPACE: return PcCharacterCodes(kKeyBackspace, codes);
        case SDLK_TAB: return PcCharacterCodes(kKeyTab, codes);
        default: break;
    }

    if (key.sym >= SDLK_F1 && key.sym < SDLK_F1 + kFunctionKeyCount)
        return PcFunctionCodes(key.sym - SDLK_F1, shift, ctrl, alt, codes);

    PcCursorKey nav;
    if (NavigationKey(key, &nav)) return PcCursorCodes(nav, ctrl, alt, codes);

    if (ctrl && !alt) {
        // Ctrl+letter follows the layout's letter, so Ctrl+A is 1 on AZERTY too.
        int index = -1;
        if (IsLetter(key.sym)) index = LetterIndex(key.sym);
        else if (IsNonAsciiCharacter(key.sym)) index = ScancodeLetterIndex(key.scancode);
        return index >= 0 ? PcCtrlLetterCodes(index, codes) : 0;
    }
    if (alt && !ctrl) {
        // The PC reports Alt+letter by the key's place, whatever the layout.
        const int index = ScancodeLetterIndex(key.scancode);
        return index >= 0 ? PcAltLetterCodes(index, codes) : 0;
    }
    return 0;
}

bool KeyDownLeavesText(const SDL_Keysym& key) {
    if (KeyDownCommand(key) != kNoCommand) return false;
    int codes[2];
    if (MapKeyDown(key, codes) > 0) return false;
    // Right Alt stays open to text: on many layouts it is AltGr, typing '@' or '['.
    return !Held(key, KMOD_CTRL | KMOD_LALT);
}

int MapTextInput(const char* text) {
    if (text == nullptr) return -1;
    unsigned char c = static_cast<unsigned char>(text[0]);
    if (c < 32 || c > 126 || text[1] != '\0') return -1;
    return c;
}
