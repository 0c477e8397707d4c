#include "platform/keymap.h"

#include "platform/pc_keys.h"

namespace {

// The editing and cursor keys, wherever they sit on the keyboard.
enum NavKey { kNavNone, kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete };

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

NavKey EditingKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_UP: return kUp;
        case SDLK_DOWN: return kDown;
        case SDLK_LEFT: return kLeft;
        case SDLK_RIGHT: return kRight;
        case SDLK_HOME: return kHome;
        case SDLK_END: return kEnd;
        case SDLK_PAGEUP: return kPageUp;
        case SDLK_PAGEDOWN: return kPageDown;
        case SDLK_INSERT: return kInsert;
        case SDLK_DELETE: return kDelete;
        default: return kNavNone;
    }
}

NavKey KeypadKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_KP_8: return kUp;
        case SDLK_KP_2: return kDown;
        case SDLK_KP_4: return kLeft;
        case SDLK_KP_6: return kRight;
        case SDLK_KP_7: return kHome;
        case SDLK_KP_1: return kEnd;
        case SDLK_KP_9: return kPageUp;
        case SDLK_KP_3: return kPageDown;
        case SDLK_KP_0: return kInsert;
        case SDLK_KP_PERIOD: return kDelete;
        default: return kNavNone;
    }
}

// The keypad moves the cursor when NumLock is off, or with Shift as on a PC (X11 then
// sends no digit either); otherwise its digits arrive as text.
NavKey NavigationKey(const SDL_Keysym& key) {
    NavKey nav = EditingKey(key.sym);
    if (nav != kNavNone) return nav;
    if (!Held(key, KMOD_NUM) || Held(key, KMOD_SHIFT)) return KeypadKey(key.sym);
    return kNavNone;
}

// PC scan code of a cursor key alone (Shift does not change it), or with Ctrl
// (0 where the PC gives none).
int NavScanCode(NavKey nav, bool ctrl) {
    switch (nav) {
        case kUp: return ctrl ? kScanCtrlUp : kScanUp;
        case kDown: return ctrl ? kScanCtrlDown : kScanDown;
        case kLeft: return ctrl ? kScanCtrlLeft : kScanLeft;
        case kRight: return ctrl ? kScanCtrlRight : kScanRight;
        case kHome: return ctrl ? kScanCtrlHome : kScanHome;
        case kEnd: return ctrl ? kScanCtrlEnd : kScanEnd;
        case kPageUp: return ctrl ? kScanCtrlPageUp : kScanPageUp;
        case kPageDown: return ctrl ? kScanCtrlPageDown : kScanPageDown;
        case kInsert: return ctrl ? kScanCtrlInsert : kScanInsert;
        case kDelete: return ctrl ? kScanCtrlDelete : kScanDelete;
        case kNavNone: break;
    }
    return 0;
}

int Pair(int scan, int codes[2]) {
    if (scan == 0) return 0;
    codes[0] = 0;
    codes[1] = scan;
    return 2;
}

int Single(int code, int codes[2]) {
    codes[0] = code;
    return 1;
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
        case SDLK_ESCAPE: return Single(kKeyEscape, codes);
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Single(kKeyEnter, codes);
        case SDLK_BACKSPACE: return Single(kKeyBackspace, codes);
        case SDLK_TAB: return Single(kKeyTab, codes);
        default: break;
    }

    if (key.sym >= SDLK_F1 && key.sym < SDLK_F1 + kFunctionKeyCount) {
        // The BIOS tests Alt first, then Ctrl, then Shift.
        int base = alt ? kScanAltF1 : ctrl ? kScanCtrlF1 : shift ? kScanShiftF1 : kScanF1;
        return Pair(base + (key.sym - SDLK_F1), codes);
    }

    NavKey nav = NavigationKey(key);
    if (nav != kNavNone) return alt ? 0 : Pair(NavScanCode(nav, ctrl), codes);

    if (ctrl && !alt) {
        // Ctrl+letter follows the layout's letter, so Ctrl+A is 1 on AZERTY too.
        int index = -1;
        if (IsLetter(key.sym)) index = LetterIndex(key.sym);
        else if (IsNonAsciiCharacter(key.sym)) index = ScancodeLetterIndex(key.scancode);
        return index >= 0 ? Single(index + 1, codes) : 0;
    }
    if (alt && !ctrl) {
        // The PC reports Alt+letter by the key's place, whatever the layout.
        int index = ScancodeLetterIndex(key.scancode);
        return index >= 0 ? Pair(kLetterScan[index], codes) : 0;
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
