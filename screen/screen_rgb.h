// screen_rgb.h: the screen as the eye sees it, pixel for pixel, in 32-bit pixels (for a
// device that enlarges it itself, as the page's canvas does; display_scaler.h enlarges it).
#pragma once

#include <cstdint>

void ScreenToXrgb(uint32_t* out, int pitchPixels);
// Writes the 640 x 350 screen as 0x00RRGGBB pixels, rows pitchPixels apart, with colour
// number 0 shown in the background colour. Precondition: out holds 350 rows.
