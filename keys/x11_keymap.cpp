#include "keys/x11_keymap.h"

#include "keys/pc_keys.h"

namespace {

// The PC keyboard's letter keys by place: evdev codes (X keycodes less 8) are the PC's
// scan codes, so a letter key's keycode names its place on a US keyboard.
constexpr int kFirstScanOfRow[] = {16, 30, 44};
constexpr const char* kLettersOfRow[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};

int PlaceLetter(unsigned keycode) {
    const int scan = static_cast<int>(keycode) - 8;
    for (int row = 0; row < 3; ++row) {
        const int i = scan - kFirstScanOfRow[row];
        int length = 0;
        while (kLettersOfRow[row][length] != '\0') ++length;
        if (i >= 0 && i < length) return kLettersOfRow[row][i] - 'a';
    }
    return -1;
}

bool EditingKey(unsigned long sym, PcCursorKey* key) {
    switch (sym) {
        case kXkUp: *key = kPcUp; return true;
        case kXkDown: *key = kPcDown; return true;
        case kXkLeft: *key = kPcLeft; return true;
        case kXkRight: *key = kPcRight; return true;
        case kXkHome: *key = kPcHome; return true;
        case kXkEnd: *key = kPcEnd; return true;
        case kXkPrior: *key = kPcPageUp; return true;
        case kXkNext: *key = kPcPageDown; return true;
        case kXkInsert: *key = kPcInsert; return true;
        case kXkDelete: *key = kPcDelete; return true;
        default: return false;
    }
}

bool KeypadKey(unsigned long sym, PcCursorKey* key) {
    switch (sym) {
        case kXkKpUp: *key = kPcUp; return true;
        case kXkKpDown: *key = kPcDown; return true;
        case kXkKpLeft: *key = kPcLeft; return true;
        case kXkKpRight: *key = kPcRight; return true;
        case kXkKpHome: *key = kPcHome; return true;
        case kXkKpEnd: *key = kPcEnd; return true;
        case kXkKpPrior: *key = kPcPageUp; return true;
        case kXkKpNext: *key = kPcPageDown; return true;
        case kXkKpInsert: *key = kPcInsert; return true;
        case kXkKpDelete: *key = kPcDelete; return true;
        default: return false;
    }
}

}  // namespace

KeyPress MapX11KeyDown(const X11Key& key) {
    PcKey pc;
    pc.shift = (key.state & kXShiftMask) != 0;
    pc.ctrl = (key.state & kXControlMask) != 0;
    pc.alt = (key.state & kXMod1Mask) != 0;
    pc.textBlocked = pc.ctrl || pc.alt;
    const unsigned long sym = key.keysym;
    PcCursorKey nav;
    if (sym == kXkEscape) {
        pc.kind = kCharacterKey, pc.value = kKeyEscape;
    } else if (sym == kXkReturn || sym == kXkKpEnter) {
        pc.kind = kCharacterKey, pc.value = kKeyEnter;
    } else if (sym == kXkBackSpace) {
        pc.kind = kCharacterKey, pc.value = kKeyBackspace;
    } else if (sym == kXkTab) {
        pc.kind = kCharacterKey, pc.value = kKeyTab;
    } else if (sym >= kXkF1 && sym <= kXkF12) {
        pc.kind = kFunctionKey, pc.value = static_cast<int>(sym - kXkF1);
    } else if (sym == kXkPause || sym == kXkBreak || sym == kXkCancel || key.keycode == kXPauseKeycode) {
        // A layout may name Ctrl+Pause Break; the key's place counts too.
        pc.kind = kPauseKey;
    } else if (EditingKey(sym, &nav)) {
        pc.kind = kCursorKey, pc.value = nav;
    } else if (KeypadKey(sym, &nav) && ((key.state & kXMod2Mask) == 0 || pc.shift)) {
        // The keypad moves the cursor when NumLock is off, or with Shift as on a PC;
        // otherwise its digits arrive as text.
        pc.kind = kCursorKey, pc.value = nav;
    }
    // Ctrl+letter follows the layout's letter (Ctrl+A is 1 on AZERTY too), falling back
    // to the key's place where the layout's letter is not Latin; Alt+letter goes by
    // the key's place, whatever the layout.
    pc.place = PlaceLetter(key.keycode);
    if (sym >= 'a' && sym <= 'z') pc.letter = static_cast<int>(sym - 'a');
    else if (sym >= 'A' && sym <= 'Z') pc.letter = static_cast<int>(sym - 'A');
    else if (sym > 127 && (sym < 0xFF00 || sym > 0xFFFF)) pc.letter = pc.place;  // not Latin, or not ASCII
    return PcKeyPress(pc);
}

int MapX11Text(const char* text, int length) {
    if (text == nullptr || length != 1) return -1;
    const unsigned char c = static_cast<unsigned char>(text[0]);
    return c >= 32 && c <= 126 ? c : -1;
}
