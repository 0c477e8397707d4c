// screen_rgb.h: the screen as the eye sees it, in 32-bit pixels.
#pragma once

#include <cstdint>

void ScreenToXrgb(uint32_t* out, int pitchPixels);
// Writes the 640 x 350 screen as 0x00RRGGBB pixels, rows pitchPixels apart, with colour
// number 0 shown in the background colour. Precondition: out holds 350 rows.

void DisplayRect(int outW, int outH, int* x, int* y, int* w, int* h);
// The largest 4:3 rectangle centred in an outW x outH output (the 640 x 350 picture is
// shown stretched vertically by 48/35 on a 4:3 screen); zero size for empty outputs.
