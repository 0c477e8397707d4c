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
