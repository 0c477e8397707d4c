// present.h: what a device reads of the screen (graphics.h) to show it: whether it
// changed, where, and that it has been shown. For the devices (the back ends, through
// device.h) and the scaler that enlarges their output (display_scaler.h); the program
// that draws never reads these.
//
// Usage (a device, before it waits for input):
//     if (ScreenChanged()) {
//         ScreenRect changed[kMaxChangedRects];
//         const int n = ChangedRects(changed, kMaxChangedRects);
//         ... show those rectangles of ScreenPixels() ...
//         MarkPresented();
//     }
#pragma once

#include "screen/graphics.h"

bool ScreenChanged();
// True when any pixel or the background may have changed since the last MarkPresented.

constexpr int kMaxChangedRects = 512;

int ChangedRects(ScreenRect* out, int max);
// The parts of the screen that differ from the picture last marked presented, as at
// most max rectangles (1 <= max): each box the drawing changed pixels in since (a
// line's in short runs along it, a stroked glyph's one box), those that overlap
// merged, trimmed to the pixels in it that changed, or, after more drawing than the
// boxes hold, blocks of whole tiles of 32 x 14 pixels; fewer, larger ones when more
// would be needed. A background colour that differs counts as
// the whole screen, as does the first call after OpenGraph. 0 when nothing changed.

bool ChangedRowSpan(int y, int x0, int x1, int* from, int* to);
// Of the pixels x0 .. x1 - 1 of screen row y, those from *from to *to - 1 hold every
// one that differs from the picture last marked presented; false when none does. For a
// device that draws a changed rectangle's rows apart (a slanting line's box holds
// mostly pixels that did not change). Precondition: the rectangle lies within the
// screen, and ChangedRects gave no whole screen since the last MarkPresented.

void MarkPresented();
// Records the screen as it stands as the picture the device shows.

void MarkWholeScreenChanged();
// Every pixel counts as changed, as when every shade does: ScreenChanged is true and
// the next ChangedRects is the whole screen, until MarkPresented.
