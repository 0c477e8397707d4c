// key_tokens.h: the snapshot tool's tokens, each a key press or a gesture of the
// pointer, and the headless script they make.
//
// A key token names one key press: left, right, up, down, esc, tab, shift-tab (or
// backtab), enter, space, ctrl-break, one printable ASCII character (a key with that
// character code), code:N (character code N, 0..255) or ext:N (a key without character
// code: 0, then scan code N, 0..255); tab, shift-tab, enter and space are those keys,
// moving and pressing the panel's keyboard ring as a window's do (panel.h), where code:9,
// code:13 and a space are only their codes (Ctrl+I, Ctrl+M). A
// gesture token, in screen pixels of the 640 x 350 picture: tap:X,Y (pressed and let
// go), hold:X,Y (pressed for a second), drag:X1,Y1:X2,Y2 (pressed at the first point,
// moved there in small steps, let go at the second), wheel:N (N notches, -100..100,
// negative down). A panel token presses a control of the panel beside the picture:
// medium:UPPER:LOWER (media.h token names), critical, restart, palette:NAME,
// lang:CODE (language.h: the picture and the panel in that language), view:NAME
// (classic or lesson: the lesson view, lesson_view.h), lesson (the panel's button
// for it: the other look than shown) and voice (Voce: the voice on or off, voice.h).
// Any token
// may end in *COUNT, COUNT 1..100000 times; "*" alone is the character '*'.
#pragma once

#include <string>

#include "keys/pc_key_press.h"

enum class TokenKind { kKey, kBreak, kTap, kHold, kDrag, kWheel, kPanel };

struct KeyToken {
    TokenKind kind;
    int first;           // kKey: first code
    int second;          // kKey: second code, -1 when the key has one code
    int x1, y1, x2, y2;  // gestures: the point (x1, y1), and the drag's end
    int notches;         // kWheel
    int control, argument;  // kPanel: the control and its argument (input.h)
    long count;          // times
    RingKeyKind ring = kNotRingKey;  // kKey: what the key is to the panel's ring (tab, enter, ...)
};

constexpr int kTapMs = 100;         // a tap's press, let go this much later
constexpr int kHoldMs = 1000;       // a hold's
constexpr int kDragStepMs = 10;     // a drag moves a step this often ...
constexpr int kDragStepPixels = 4;  // ... at most this far

bool ParseKeyToken(const std::string& text, KeyToken* token, std::string* error);
// Parses one token; on failure false, with a one-line reason naming the token in *error.

void AppendToken(const KeyToken& token);
// Appends the token's presses or pointer events to the headless script
// (backends/headless_script.h), each gesture at the centres of the pixels it names, its
// events held once however often the token repeats it (RepeatSince).
