// bitmap_font.h: the built-in 8 x 8 bitmap font for printable ASCII.
//
// Every glyph keeps column 7 (bit 0) empty, so characters set 8 pixels apart never
// touch. Capitals and digits fill rows 0..6 with row 6 the baseline; lowercase letters
// without ascenders start at row 2. Row 7 is empty except in the descenders
// g j p q y , ; _ which reach down into it.
#pragma once

#include <cstdint>

const uint8_t* BitmapGlyph(unsigned char c);
// The 8 rows of c's glyph, top row first, bit 7 the leftmost pixel, in storage that lasts
// for the whole program; any code outside 32..126 gives one hollow rectangle.
