// pc_keys.h: the codes of a PC keyboard's keys, by name (the table is pc_keys.def).
//
// Usage:
//     if (code == kKeyEscape) ...              // a character code
//     codes = {0, kScanLeft};                  // a key without one: 0, then its scan code
//     ctrlLeft = kScanCtrlLeft;                // 0 where Ctrl gives none
//     f5 = kScanF1 + 4; altF5 = kScanAltF1 + 4;   // F1 .. F(kFunctionKeyCount)
//     altQ = kLetterScan['q' - 'a'];
#pragma once

#define PC_CHAR_KEY(name, dom, code) constexpr int kKey##name = code;
#define PC_SCAN_KEY(name, dom, scan, ctrlScan) \
    constexpr int kScan##name = scan;          \
    constexpr int kScanCtrl##name = ctrlScan;
#define PC_FUNCTION_KEYS(count, plain, shift, ctrl, alt) \
    constexpr int kFunctionKeyCount = count;             \
    constexpr int kScanF1 = plain;                       \
    constexpr int kScanShiftF1 = shift;                  \
    constexpr int kScanCtrlF1 = ctrl;                    \
    constexpr int kScanAltF1 = alt;
#define PC_LETTER_SCANS(...) constexpr int kLetterScan[26] = {__VA_ARGS__};
#include "keys/pc_keys.def"
#undef PC_CHAR_KEY
#undef PC_SCAN_KEY
#undef PC_FUNCTION_KEYS
#undef PC_LETTER_SCANS
