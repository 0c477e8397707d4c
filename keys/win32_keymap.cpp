#include "keys/win32_keymap.h"

#include "keys/pc_key_press.h"
#include "keys/pc_keys.h"

namespace {

bool Held(const WinKey& key, int mask) { return (key.modifiers & mask) != 0; }

bool CtrlHeld(const WinKey& key) { return Held(key, kWinLeftCtrl | kWinRightCtrl); }

bool AltHeld(const WinKey& key) { return Held(key, kWinLeftAlt | kWinRightAlt); }

// The cursor and editing keys; the keypad's keys arrive as these same virtual keys when
// NumLock is off, or with Shift.
bool CursorKey(int vk, PcCursorKey* key) {
    switch (vk) {
        case kVkUp: *key = kPcUp; return true;
        case kVkDown: *key = kPcDown; return true;
        case kVkLeft: *key = kPcLeft; return true;
        case kVkRight: *key = kPcRight; return true;
        case kVkHome: *key = kPcHome; return true;
        case kVkEnd: *key = kPcEnd; return true;
        case kVkPrior: *key = kPcPageUp; return true;
        case kVkNext: *key = kPcPageDown; return true;
        case kVkInsert: *key = kPcInsert; return true;
        case kVkDelete: *key = kPcDelete; return true;
        default: return false;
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
        case kVkEscape: return PcCharacterCodes(kKeyEscape, codes);
        case kVkReturn: return PcCharacterCodes(kKeyEnter, codes);
        case kVkBack: return PcCharacterCodes(kKeyBackspace, codes);
        case kVkTab: return PcCharacterCodes(kKeyTab, codes);
        default: break;
    }

    if (key.vk >= kVkF1 && key.vk < kVkF1 + kFunctionKeyCount)
        return PcFunctionCodes(key.vk - kVkF1, shift, ctrl, alt, codes);

    PcCursorKey cursor;
    if (CursorKey(key.vk, &cursor)) return PcCursorCodes(cursor, ctrl, alt, codes);

    if (ctrl && !alt) {
        // Ctrl+letter follows the layout's letter, which names the virtual key, so
        // Ctrl+A is 1 on AZERTY too.
        return key.vk >= kVkA && key.vk <= kVkZ ? PcCtrlLetterCodes(key.vk - kVkA, codes) : 0;
    }
    if (alt && !ctrl) {
        // The PC reports Alt+letter by the key's place, whatever the layout.
        const int place = LetterAtPlace(key);
        return place >= 0 ? PcAltLetterCodes(place, codes) : 0;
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
