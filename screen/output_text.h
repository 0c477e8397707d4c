// output_text.h: text drawn on an output (output.h) at the output's own resolution: the
// Hershey face's strokes (stroke_font.h) antialiased, at any scale, in UTF-8. The
// panel's texts are drawn so; the picture's own are the screen's (graphics.h).
//
// Usage:
//     const double k = 0.75 * outH / 1080;                 // output pixels per face unit
//     const int w = OutputTextWidth("angolo limite 48.8°", k);
//     DrawOutputText(pixels, pitch, clip, x, baseline, "angolo limite 48.8°", k, 0xFFFFFF);
//
// The face's capital line lies 21 units above its baseline, its descender line 7 below
// (Hershey's baseline is its y = 9). Accented letters of Latin-1 (accented.h) take
// marks made of the face's own strokes, ß as the picture's font makes it, ° a small o
// raised to the capitals; lowercase ascenders rise above the capitals, so that l is
// not I. The signs of the help are made of the face's own glyphs too: the arrows ← ↑
// → ↓ its ^ turned, the quotation marks ‘ ’ “ ” „ its ` ' and , (doubled), « » a small
// < or > doubled, · its period raised. A soft hyphen (U+00AD) draws and advances
// nothing. Any other character draws as ?. Without the stroked font, the 8 x 8 bitmap
// font enlarged to the nearest whole scale.
#pragma once

#include <cstdint>
#include <vector>

#include "screen/graphics.h"
#include "screen/output.h"

constexpr double kOutputStrokeUnits = 2.4;  // the strokes' width, in face units

double OutputTextAdvance(const char* text, double unitsToPixels);
// The advance in output pixels of a UTF-8 text at that scale of the face.

int OutputTextWidth(const char* text, double unitsToPixels);
// OutputTextAdvance rounded up.

void DrawOutputText(uint32_t* out, int pitchPixels, const ScreenRect& clip, double x, int baseline, const char* text,
                    double unitsToPixels, uint32_t color);
// The text's strokes, antialiased, from pen position x on the baseline row, blended
// onto what out holds, within clip (which lies within the buffer).

double OutputTextAdvanceAs(const char* text, double unitsToPixelsAcross, double unitsToPixelsDown);
int OutputTextWidthAs(const char* text, double unitsToPixelsAcross, double unitsToPixelsDown);
void DrawOutputTextAs(uint32_t* out, int pitchPixels, const ScreenRect& clip, double x, int baseline, const char* text,
                      double unitsToPixelsAcross, double unitsToPixelsDown, uint32_t color);
// The same with the face scaled apart across and down (narrower letters, as the picture's
// own captions are); the strokes' width follows the smaller scale.

// A character's strokes about its own origin on the baseline, and where that origin
// stands from the text's start.
struct OutputGlyph {
    double pen;
    std::vector<OutputStroke> strokes;
};

bool OutputTextGlyphsAs(const char* text, double unitsToPixelsAcross, double unitsToPixelsDown,
                        std::vector<OutputGlyph>* glyphs, double* halfWidth);
// The strokes DrawOutputTextAs would draw, character by character, and their half width,
// for a caller that places each glyph itself; false, none, without the stroked font.
