// screen_rgb.h: the screen as the eye sees it, pixel for pixel, in 32-bit pixels (for a
// device that enlarges it itself, as the page's canvas does; display_scaler.h enlarges it).
#pragma once

#include <cstdint>

#include "screen/graphics.h"

void ScreenToXrgb(uint32_t* out, int pitchPixels);
// Writes the 640 x 350 screen as 0x00RRGGBB pixels, rows pitchPixels apart, with colour
// number 0 shown in the background colour. Precondition: out holds 350 rows.

void ScreenToRgba(const ScreenRect& rect, uint32_t* out, int pitchPixels);
// Writes the screen's pixels inside rect as the bytes R, G, B, 255 (a canvas's image
// data) at the same places of out, rows pitchPixels apart, colour number 0 in the
// background colour. Precondition: rect lies on the screen; out holds 350 rows.
