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

struct BitmapCell {
    int left;     // the glyph's columns left of the pen
    int advance;  // the pen's move past it
};

BitmapCell ProportionalCell(unsigned char c);
// c's glyph set proportionally, as the texts of the stroked font are set without it: its
// ink from the pen on and one clear column after it, as the stroked face sets its
// letters; the space and the digits keep the whole 8-pixel cell, so that a number keeps
// its columns as it changes. Codes outside 32..126 as BitmapGlyph.
