// output.h: a device's output buffer (0x00RRGGBB, row after row, rows `pitch` pixels
// apart), as the scaler (display_scaler.h) fills it and the panel (panel.h) draws on it
// at the output's own resolution: the few pixel operations they share.
#pragma once

#include <cstdint>

#include "screen/graphics.h"

uint32_t BlendShade(uint32_t under, uint32_t over, int a);
// over laid on under with coverage a (0..255), each channel rounded to nearest.

ScreenRect IntersectRects(const ScreenRect& a, const ScreenRect& b);
// The part of a that lies in b; zero size (at 0, 0) when none does.

void FillRect(uint32_t* out, int pitch, const ScreenRect& r, uint32_t c);
// Every pixel of r in c. Precondition: r lies within the buffer.

// A straight stroke from (x0, y0) to (x1, y1), in output pixels (continuous: pixel
// (i, j) covers [i, i + 1) x [j, j + 1)).
struct OutputStroke {
    double x0, y0, x1, y1;
};

void DrawStrokes(uint32_t* out, int pitch, const ScreenRect& clip, const OutputStroke* strokes, int count,
                 double halfWidth, uint32_t color);
// The strokes, round-ended, halfWidth either side of their lines, antialiased and blended
// onto out within clip: a pixel's coverage falls linearly from 1 to 0 over the pixel at a
// stroke's edge, and where strokes meet it is the largest of theirs, so joints are not
// darker than lines. Precondition: clip lies within the buffer.

void FillTriangle(uint32_t* out, int pitch, const ScreenRect& clip, const double xy[6], uint32_t color);
// The triangle with corners (xy[0], xy[1]), (xy[2], xy[3]), (xy[4], xy[5]) filled,
// 4 x 4 samples a pixel, blended onto out within clip.
