#include "platform/win32_keymap.h"

#include "platform/pc_keys.h"

namespace {

bool Held(const WinKey& key, int mask) { return (key.modifiers & mask) != 0; }

bool CtrlHeld(const WinKey& key) { return Held(key, kWinLeftCtrl | kWinRightCtrl); }

bool AltHeld(const WinKey& key) { return Held(key, kWinLeftAlt | kWinRightAlt); }

// PC scan code of a cursor or editing key alone (Shift does not change it), or with
// Ctrl (0 where the PC gives none); -1 for any other key. The keypad's keys arrive as
// these same virtual keys when NumLock is off, or with Shift.
int NavScanCode(int vk, bool ctrl) {
    switch (vk) {
        case kVkUp: return ctrl ? kScanCtrlUp : kScanUp;
        case kVkDown: return ctrl ? kScanCtrlDown : kScanDown;
        case kVkLeft: return ctrl ? kScanCtrlLeft : kScanLeft;
        case kVkRight: return ctrl ? kScanCtrlRight : kScanRight;
        case kVkHome: return ctrl ? kScanCtrlHome : kScanHome;
        case kVkEnd: return ctrl ? kScanCtrlEnd : kScanEnd;
        case kVkPrior: return ctrl ? kScanCtrlPageUp : kScanPageUp;
        case kVkNext: return ctrl ? kScanCtrlPageDown : kScanPageDown;
        case kVkInsert: return ctrl ? kScanCtrlInsert : kScanInsert;
        case kVkDelete: return ctrl ? kScanCtrlDelete : kScanDelete;
        default: return -1;
    }
}

// The letter (0 for a .. 25 for z) whose place on the keyboard has this scan code, or
// -1. The extended keys that share these codes (the media keys) are no letters.
int LetterAtPlace(const WinKey& key) {
    if (key.extended) return -1;
    for (int i = 0; i < 26; ++i)
        if (kLetterScan[i] == key.scan) return i;
    return -1;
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

WinKeyCommand WinKeyDownCommand(const WinKey& key) {
    if (key.vk == kVkF11) return kWinToggleFullScreen;
    if (key.vk == kVkReturn && AltHeld(key)) return kWinToggleFullScreen;
    // Windows reports Ctrl+Pause as Cancel; a Pause that still comes with Ctrl held is
    // taken as the same key.
    if ((key.vk == kVkCancel || key.vk == kVkPause) && CtrlHeld(key)) return kWinBreak;
    if (key.vk == kVkF4 && AltHeld(key) && !CtrlHeld(key)) return kWinClose;
    return kWinNoCommand;
}

int MapWinKeyDown(const WinKey& key, int codes[2]) {
    if (WinKeyDownCommand(key) != kWinNoCommand) return 0;
    const bool ctrl = CtrlHeld(key);
    const bool alt = AltHeld(key);
    const bool shift = Held(key, kWinShift);

    switch (key.vk) {
        case kVkEscape: return Single(kKeyEscape, codes);
        case kVkReturn: return Single(kKeyEnter, codes);
        case kVkBack: return Single(kKeyBackspace, codes);
        case kVkTab: return Single(kKeyTab, codes);
        default: break;
    }

    if (key.vk >= kVkF1 && key.vk < kVkF1 + kFunctionKeyCount) {
        // The BIOS tests Alt first, then Ctrl, then Shift.
        const int base = alt ? kScanAltF1 : ctrl ? kScanCtrlF1 : shift ? kScanShiftF1 : kScanF1;
        return Pair(base + (key.vk - kVkF1), codes);
    }

    const int nav = NavScanCode(key.vk, ctrl);
    if (nav >= 0) return alt ? 0 : Pair(nav, codes);

    if (ctrl && !alt) {
        // Ctrl+letter follows the layout's letter, which names the virtual key, so
        // Ctrl+A is 1 on AZERTY too.
        return key.vk >= kVkA && key.vk <= kVkZ ? Single(key.vk - kVkA + 1, codes) : 0;
    }
    if (alt && !ctrl) {
        // The PC reports Alt+letter by the key's place, whatever the layout.
        const int letter = LetterAtPlace(key);
        return letter >= 0 ? Pair(kLetterScan[letter], codes) : 0;
    }
    return 0;
}

bool WinKeyDownLeavesText(const WinKey& key) {
    if (WinKeyDownCommand(key) != kWinNoCommand) return false;
    int codes[2];
    if (MapWinKeyDown(key, codes) > 0) return false;
    // AltGr (right Alt with left Ctrl) types characters such as '@' and '[' on many layouts.
    const bool altGr = Held(key, kWinRightAlt) && Held(key, kWinLeftCtrl);
    return !Held(key, kWinLeftAlt) && (altGr || !CtrlHeld(key));
}

int MapWinChar(int unit) { return unit >= 32 && unit <= 126 ? unit : -1; }
