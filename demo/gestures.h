// gestures.h: the pointer (mouse, pen, finger) as the keys it stands for.
//
// Every gesture becomes the codes of keys, one by one, read by the command loop as if
// typed, so the picture after a gesture is the picture after those keys:
//   - a press inside the disc, then a drag: the incident ray turns to lie on the line
//     through the centre and the pointer (pointing at it in the upper medium, away
//     from it in the lower), to the nearest whole degree on the 4:3 picture, within
//     +-89: the left or right arrow, one degree at a time;
//   - the legend is a row of buttons: "N_ormale" and "P_roiezioni" are N and P;
//     "Sinistra", "Destra", "Su" and "Giu" are the left, right, up and down arrows, and
//     held they repeat like a held key (after kRepeatDelayMs, every kRepeatMs);
//     "U_scita" is U only once held kEndHoldMs, so that a stray touch ends nothing;
//   - the wheel steps the index, a notch a step (up arrow for a notch up), at most
//     kMaxWheelNotches from one turn, more than the index's whole range of 57 steps:
//     however far a device says it turned, the index goes at most to its end.
#pragma once

#include "screen/graphics.h"

constexpr int kRepeatDelayMs = 500;
constexpr int kRepeatMs = 100;
constexpr int kEndHoldMs = 900;
constexpr int kMaxWheelNotches = 100;

enum ButtonId { kButtonLeft, kButtonRight, kButtonUp, kButtonDown, kButtonNormal, kButtonProjections, kButtonEnd,
                kButtonCount };

int ReadCommandKey();
// The next key code (0..255) for the command loop: a key read from the device
// (ReadInput), or the next code of what a gesture stands for. Blocks as ReadInput
// does; KeyReadStop passes through.

ScreenRect ButtonArea(ButtonId button);
// Where a press is that button: its text in the legend (a half of "Sinistra-Destra" or
// "Su-Giu", parted at the hyphen), grown to at least 24 x 16 pixels.

int PointedIncidence(double x, double y);
// The incidence whose incident ray lies on the line through the centre and the screen
// point (x, y) (see input.h for the coordinates): nearest whole degree, halves away
// from zero, within -89..89. The current incidence for the centre itself and for a
// point that is not finite.

void ResetGestures();
// Forgets a gesture under way and the codes it has still to give (a new run).
