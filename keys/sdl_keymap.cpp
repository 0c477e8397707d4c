#include "keys/sdl_keymap.h"

#include "keys/pc_keys.h"

namespace {

constexpr int kShift = kSdlModLShift | kSdlModRShift;
constexpr int kCtrl = kSdlModLCtrl | kSdlModRCtrl;
constexpr int kAlt = kSdlModLAlt | kSdlModRAlt;

bool Held(const SdlKey& key, int mask) { return (key.mod & mask) != 0; }

bool IsLetter(int sym) { return (sym >= 'a' && sym <= 'z') || (sym >= 'A' && sym <= 'Z'); }

// SDL gives unshifted keysyms, but take either case.
int LetterIndex(int sym) { return sym >= 'a' ? sym - 'a' : sym - 'A'; }

// Letters on a non-Latin layout carry a Unicode keysym; fall back to the key's place.
bool IsNonAsciiCharacter(int sym) { return sym > 127 && (sym & kSdlScancodeMask) == 0; }

// -1 when the scancode is not one of the 26 letter keys.
int ScancodeLetterIndex(int sc) {
    if (sc >= kSdlScancodeA && sc <= kSdlScancodeZ) return sc - kSdlScancodeA;
    return -1;
}

bool EditingKey(int sym, PcCursorKey* key) {
    switch (sym) {
        case SdlKeycodeOf(kSdlScancodeUp): *key = kPcUp; return true;
        case SdlKeycodeOf(kSdlScancodeDown): *key = kPcDown; return true;
        case SdlKeycodeOf(kSdlScancodeLeft): *key = kPcLeft; return true;
        case SdlKeycodeOf(kSdlScancodeRight): *key = kPcRight; return true;
        case SdlKeycodeOf(kSdlScancodeHome): *key = kPcHome; return true;
        case SdlKeycodeOf(kSdlScancodeEnd): *key = kPcEnd; return true;
        case SdlKeycodeOf(kSdlScancodePageUp): *key = kPcPageUp; return true;
        case SdlKeycodeOf(kSdlScancodePageDown): *key = kPcPageDown; return true;
        case SdlKeycodeOf(kSdlScancodeInsert): *key = kPcInsert; return true;
        case kSdlkDelete: *key = kPcDelete; return true;
        default: return false;
    }
}

bool KeypadKey(int sym, PcCursorKey* key) {
    switch (sym) {
        case SdlKeycodeOf(kSdlScancodeKp1 + 7): *key = kPcUp; return true;
        case SdlKeycodeOf(kSdlScancodeKp1 + 1): *key = kPcDown; return true;
        case SdlKeycodeOf(kSdlScancodeKp1 + 3): *key = kPcLeft; return true;
        case SdlKeycodeOf(kSdlScancodeKp1 + 5): *key = kPcRight; return true;
        case SdlKeycodeOf(kSdlScancodeKp1 + 6): *key = kPcHome; return true;
        case SdlKeycodeOf(kSdlScancodeKp1): *key = kPcEnd; return true;
        case SdlKeycodeOf(kSdlScancodeKp1 + 8): *key = kPcPageUp; return true;
        case SdlKeycodeOf(kSdlScancodeKp1 + 2): *key = kPcPageDown; return true;
        case SdlKeycodeOf(kSdlScancodeKp0): *key = kPcInsert; return true;
        case SdlKeycodeOf(kSdlScancodeKpPeriod): *key = kPcDelete; return true;
        default: return false;
    }
}

// The keypad moves the cursor when NumLock is off, or with Shift as on a PC (X11 then
// sends no digit either); otherwise its digits arrive as text.
bool NavigationKey(const SdlKey& key, PcCursorKey* nav) {
    if (EditingKey(key.sym, nav)) return true;
    if (!Held(key, kSdlModNum) || Held(key, kShift)) return KeypadKey(key.sym, nav);
    return false;
}

}  // namespace

KeyPress MapKeyDown(const SdlKey& key) {
    PcKey pc;
    pc.ctrl = Held(key, kCtrl);
    pc.alt = Held(key, kAlt);
    pc.shift = Held(key, kShift);
    // Right Alt stays open to text: on many layouts it is AltGr, typing '@' or '['.
    pc.textBlocked = Held(key, kCtrl | kSdlModLAlt);

    PcCursorKey nav;
    const int f1 = SdlKeycodeOf(kSdlScancodeF1);
    if (key.sym == kSdlkEscape) {
        pc.kind = kCharacterKey, pc.value = kKeyEscape;
    } else if (key.sym == kSdlkReturn || key.sym == SdlKeycodeOf(kSdlScancodeKpEnter)) {
        pc.kind = kCharacterKey, pc.value = kKeyEnter;
    } else if (key.sym == kSdlkBackspace) {
        pc.kind = kCharacterKey, pc.value = kKeyBackspace;
    } else if (key.sym == kSdlkTab) {
        pc.kind = kCharacterKey, pc.value = kKeyTab;
    } else if (key.sym >= f1 && key.sym <= SdlKeycodeOf(kSdlScancodeF12)) {
        pc.kind = kFunctionKey, pc.value = key.sym - f1;
    } else if (key.sym == SdlKeycodeOf(kSdlScancodePause) || key.sym == SdlKeycodeOf(kSdlScancodeCancel) ||
               key.scancode == kSdlScancodePause || key.scancode == kSdlScancodeCancel) {
        // X11 reports Ctrl+Pause as Pause with Ctrl held; a layout may name it Break
        // (SDL's Cancel), so both the keysym and the key's place count.
        pc.kind = kPauseKey;
    } else if (NavigationKey(key, &nav)) {
        pc.kind = kCursorKey, pc.value = nav;
    }
    // Ctrl+letter follows the layout's letter, so Ctrl+A is 1 on AZERTY too; the PC
    // reports Alt+letter by the key's place, whatever the layout.
    if (IsLetter(key.sym)) pc.letter = LetterIndex(key.sym);
    else if (IsNonAsciiCharacter(key.sym)) pc.letter = ScancodeLetterIndex(key.scancode);
    pc.place = ScancodeLetterIndex(key.scancode);
    return PcKeyPress(pc);
}

int MapTextInput(const char* text) {
    if (text == nullptr) return -1;
    unsigned char c = static_cast<unsigned char>(text[0]);
    if (c < 32 || c > 126 || text[1] != '\0') return -1;
    return c;
}
