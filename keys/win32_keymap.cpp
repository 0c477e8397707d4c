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

KeyPress MapWinKeyDown(const WinKey& key) {
    PcKey pc;
    pc.ctrl = CtrlHeld(key);
    pc.alt = AltHeld(key);
    pc.shift = Held(key, kWinShift);
    // AltGr (right Alt with left Ctrl) types characters such as '@' and '[' on many layouts.
    const bool altGr = Held(key, kWinRightAlt) && Held(key, kWinLeftCtrl);
    pc.textBlocked = Held(key, kWinLeftAlt) || (pc.ctrl && !altGr);

    PcCursorKey cursor;
    if (key.vk == kVkEscape) {
        pc.kind = kCharacterKey, pc.value = kKeyEscape;
    } else if (key.vk == kVkReturn) {
        pc.kind = kCharacterKey, pc.value = kKeyEnter;
    } else if (key.vk == kVkBack) {
        pc.kind = kCharacterKey, pc.value = kKeyBackspace;
    } else if (key.vk == kVkTab) {
        pc.kind = kCharacterKey, pc.value = kKeyTab;
    } else if (key.vk == kVkF4 && pc.alt && !pc.ctrl) {
        pc.kind = kSystemCloseKey;  // Windows' own "close the window"
    } else if (key.vk >= kVkF1 && key.vk <= kVkF24) {
        pc.kind = kFunctionKey, pc.value = key.vk - kVkF1;
    } else if (key.vk == kVkCancel || key.vk == kVkPause) {
        // Windows reports Ctrl+Pause as Cancel; a Pause that still comes with Ctrl held
        // is taken as the same key.
        pc.kind = kPauseKey;
    } else if (CursorKey(key.vk, &cursor)) {
        pc.kind = kCursorKey, pc.value = cursor;
    }
    // Ctrl+letter follows the layout's letter, which names the virtual key, so Ctrl+A is
    // 1 on AZERTY too; the PC reports Alt+letter by the key's place, whatever the layout.
    if (key.vk >= kVkA && key.vk <= kVkZ) pc.letter = key.vk - kVkA;
    pc.place = LetterAtPlace(key);
    return PcKeyPress(pc);
}

int MapWinChar(int unit) { return unit >= 32 && unit <= 126 ? unit : -1; }
