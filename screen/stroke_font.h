// stroke_font.h: the small stroked font (font 2), a single-stroke Hershey face.
//
// The font is read from a Hershey ".jhf" file: one record per glyph, for the
// characters 32..126 in order, each "NNNNNCCC" (glyph number, 5 columns; vertex
// count, 3 columns) followed by CCC coordinate pairs written as two characters
// offset from 'R', the first pair being the glyph's left and right bounds and " R"
// lifting the pen. Records may wrap onto further lines. Hershey coordinates have the
// baseline at y = 9, the capital line at y = -12 and the descender line at y = 16.
//
// Across, one font unit is 1/3 pixel at size 4 (the design size), and sizes 1..10
// scale that by 3/5, 2/3, 3/4, 1, 4/3, 5/3, 2, 5/2, 3, 4; the space is 20 units wide.
// Down, the face is fitted to the pixel grid: its capital line, x-height, baseline and
// descender line fall on whole rows chosen for each size, the lowercase ascenders a
// few rows above the capitals, and every point between two lines proportionally
// between their rows; its dots are squares held clear of the strokes below them. Each
// glyph's origin is a whole pixel, and a clear column separates the ink of
// neighbouring glyphs. Text drawn at y has its baseline one font height (ascender
// line to descender line) below y: 14 pixels at size 4, 16 at size 5. Where the font's
// file is found and read is font_places.h.
#pragma once

#include <cstddef>
#include <string>

#include "screen/accented.h"

constexpr const char* kStrokeFontFile = "rowmans.jhf";
constexpr size_t kMaxStrokeFontBytes = 1 << 20;  // a larger file is no font

bool LoadStrokeFontData(const char* data, size_t size);
// The same from bytes in memory; never reads outside data[0..size).

void UnloadStrokeFont();
// Forgets the loaded font, so the next StrokeFontReady (font_places.h) looks for one at once.

bool StrokeFontLoaded();
// Whether a font is loaded: by LoadStrokeFontData, and not unloaded since.

void DrawStrokeText(int x, int y, const char* s, size_t n, int size);
// Draws the first n characters of s in the drawing colour, left and top aligned at
// (x, y). Precondition: the font is loaded. s is Latin-1: an accented letter
// (accented.h) is its base glyph with the mark drawn over it from the face's own
// strokes, ß (0xDF) a letter made of the face's long s (f's hook and stem) and its
// flat-topped 3; other characters outside 32..126 draw nothing and advance nothing.

int StrokeTextWidth(const char* s, size_t n, int size);
// The advance in pixels of the first n characters at the given size, as DrawStrokeText
// sets them (0 if unloaded).

constexpr int kStrokePenUp = -128;  // in StrokeGlyphPoints: the pen lifts here

int StrokeGlyphPoints(unsigned char c, int* left, int* right, int* xy, int max);
// The face's own outline of character c, in Hershey units (y down, baseline 9): its
// left and right bounds, and its points into xy as x, y pairs, a pair kStrokePenUp, 0
// where the pen lifts; the number of pairs (at most max written), -1 when no font is
// loaded or c is outside 32..126 and not ß (0xDF, as DrawStrokeText draws it). For
// drawing at another resolution than the screen's.

int StrokeMarkPoints(AccentMark mark, int* xy, int max);
// The face's own points of an accent mark (accented.h), one pen-down run in Hershey
// units as DrawStrokeText takes them: the acute and the grave the arms of the head of
// '^', the circumflex that head, the tilde the upper wave of '~', the cedilla the tail
// of ',' below the baseline, the diaeresis one of its dots (the period's); the number of
// points (at most max written), 0 when the face gives none, -1 when no font is loaded.

unsigned long StrokeFontLoads();
// How many fonts have been loaded: while it stays the same, a text's strokes do too.

int StrokeTextDepth(int size);
// Rows from the y a text is drawn at down to the font's descender line, the lowest its
// glyphs reach: one font height and the descender.
