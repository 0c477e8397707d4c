#include "keys/pc_key_press.h"

#include "keys/pc_keys.h"

namespace {

int Pair(int scan, int codes[2]) {
    if (scan == 0) return 0;
    codes[0] = 0;
    codes[1] = scan;
    return 2;
}

}  // namespace

int PcCursorCodes(PcCursorKey key, bool ctrl, bool alt, int codes[2]) {
    if (alt) return 0;
    switch (key) {
        case kPcUp: return Pair(ctrl ? kScanCtrlUp : kScanUp, codes);
        case kPcDown: return Pair(ctrl ? kScanCtrlDown : kScanDown, codes);
        case kPcLeft: return Pair(ctrl ? kScanCtrlLeft : kScanLeft, codes);
        case kPcRight: return Pair(ctrl ? kScanCtrlRight : kScanRight, codes);
        case kPcHome: return Pair(ctrl ? kScanCtrlHome : kScanHome, codes);
        case kPcEnd: return Pair(ctrl ? kScanCtrlEnd : kScanEnd, codes);
        case kPcPageUp: return Pair(ctrl ? kScanCtrlPageUp : kScanPageUp, codes);
        case kPcPageDown: return Pair(ctrl ? kScanCtrlPageDown : kScanPageDown, codes);
        case kPcInsert: return Pair(ctrl ? kScanCtrlInsert : kScanInsert, codes);
        case kPcDelete: return Pair(ctrl ? kScanCtrlDelete : kScanDelete, codes);
    }
    return 0;
}

int PcFunctionCodes(int index, bool shift, bool ctrl, bool alt, int codes[2]) {
    const int base = alt ? kScanAltF1 : ctrl ? kScanCtrlF1 : shift ? kScanShiftF1 : kScanF1;
    return Pair(base + index, codes);
}

int PcCtrlLetterCodes(int letter, int codes[2]) { return PcCharacterCodes(letter + 1, codes); }

int PcAltLetterCodes(int place, int codes[2]) { return Pair(kLetterScan[place], codes); }

int PcCharacterCodes(int code, int codes[2]) {
    codes[0] = code;
    return 1;
}

KeyPress PcKeyPress(const PcKey& key) {
    constexpr int kFullScreenFunctionKey = 10;  // F11
    KeyPress press;
    if (key.kind == kFunctionKey && key.value == kFullScreenFunctionKey) press.command = kToggleFullScreen;
    else if (key.kind == kCharacterKey && key.value == kKeyEnter && key.alt) press.command = kToggleFullScreen;
    else if (key.kind == kPauseKey && key.ctrl) press.command = kBreak;
    else if (key.kind == kSystemCloseKey) press.command = kCloseWindow;
    if (press.command != kNoCommand) return press;

    if (key.kind == kCharacterKey) {
        press.count = PcCharacterCodes(key.value, press.codes);
    } else if (key.kind == kFunctionKey && key.value >= 0 && key.value < kFunctionKeyCount) {
        press.count = PcFunctionCodes(key.value, key.shift, key.ctrl, key.alt, press.codes);
    } else if (key.kind == kCursorKey) {
        press.count = PcCursorCodes(static_cast<PcCursorKey>(key.value), key.ctrl, key.alt, press.codes);
    } else if (key.ctrl && !key.alt) {
        if (key.letter >= 0 && key.letter < 26) press.count = PcCtrlLetterCodes(key.letter, press.codes);
    } else if (key.alt && !key.ctrl) {
        if (key.place >= 0 && key.place < 26) press.count = PcAltLetterCodes(key.place, press.codes);
    }
    press.leavesText = press.count == 0 && !key.textBlocked;
    if (key.kind == kCharacterKey && key.value == kKeyTab && !key.ctrl && !key.alt)
        press.ring = key.shift ? kRingBack : kRingNext;
    else if (key.kind == kCharacterKey && key.value == kKeyEnter)
        press.ring = kRingPress;
    return press;
}
