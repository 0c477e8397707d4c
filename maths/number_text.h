// number_text.h: reals as the readouts show them, in fixed notation, rounded exactly.
//
// The rounding is decimal and exact: v's own binary value, not its shortest decimal
// text, is rounded to the digits asked for, halves away from zero, so 0.1255 (stored
// a little above the half) gives 0.126 and 2.5 gives 3 on every C library.
#pragma once

#include <cstddef>

void FormatNumber(double v, int width, int decimals, char* out, size_t cap);
// v in fixed notation with `decimals` digits after the point (no point when 0; taken
// within 0..17), rounded with halves away from zero on the exact value of v,
// right-aligned with leading spaces in `width`, never cut; written to out (cap > 0;
// the text is cut only at cap - 1).
