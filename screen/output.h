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

ScreenRect UniteRects(const ScreenRect& a, const ScreenRect& b);
// The smallest rectangle holding both. Precondition: neither is empty.

constexpr int kMergeLookBack = 8;  // kept rectangles a new one is tried against, the latest first

int MergeNearRects(ScreenRect* rects, int count, int slack);
// rects[0 .. count) with each merged into one of the last kMergeLookBack kept when their
// bounds hold at most `slack` pixels more than the two: fewer, larger rectangles for a
// device to whom one more costs as much as sending that many pixels more. The kept ones,
// in rects[0 ..), hold every pixel of those given; returns how many.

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

// Row by row, for what draws only some pixels of each row (the lesson view, over the
// intervals that changed): a shape's coverage in 255ths, cover[0] for pixel x0, raised
// to the shape's where that is more, exactly as DrawStrokes and FillTriangle compute
// it; then blended, so that the pixels are theirs.

// A stroke made ready for its rows: its segment, its reach and, per row, the sides of
// the band within which its pixels lie.
struct StrokeRows {
    double x0, y0, vx, vy, len2;
    double reach, outside, inside;   // halfWidth + 1/2, and the squared distances of coverage 0 and 255
    double alongSlope, alongFrom, alongTo, acrossSlope;
    double acrossX, acrossY;         // the distance from the line, per pixel across and down
    double acrossW;                  // 1 / |acrossX|: pixels across a row per unit of distance
    struct Band {
        double r, across;
    } outer, inner;                  // coverage may be above 0 within outer, is 255 within inner
    int top, bottom;                 // its rows lie within [top, bottom)
};

StrokeRows PrepareStrokeRows(const OutputStroke& stroke, double halfWidth);

bool StrokeRowSpan(const StrokeRows& stroke, int y, int* x0, int* x1);
// The pixels x0 .. x1 - 1 of row y outside which the stroke covers nothing; false for none.

void StrokeRowCover(const StrokeRows& stroke, int y, int x0, int x1, uint8_t* cover);
// The stroke's coverage of the pixels x0 .. x1 - 1 of row y.

void StrokeRowCoverIn(const StrokeRows& stroke, int y, int from, int to, uint8_t* cover);
// The same for pixels from .. to - 1 within the row's StrokeRowSpan, into cover[px]
// (cover points at the row's pixel 0).

// A triangle made ready for its rows.
struct TriangleRows {
    double tx, ty, ax, ay, bx, by;
    double r0, r1, r2;               // each edge's function across half a pixel's diagonal
    int top, bottom;
};

TriangleRows PrepareTriangleRows(const double xy[6]);

bool TriangleRowSpan(const TriangleRows& triangle, int y, int* x0, int* x1);
void TriangleRowCover(const TriangleRows& triangle, int y, int x0, int x1, uint8_t* cover);
// As for strokes.

void DrawStrokeLayersRow(const StrokeRows* layers, const uint32_t* colors, int n, int y, int x0, int x1, uint32_t* row);
// Strokes of one segment, each narrower than the one before (a ray's edge, its fill),
// drawn in turn on the pixels x0 .. x1 - 1 of row y (row points at its pixel 0), each
// as StrokeRowCover and BlendCover would: without a coverage buffer, and at once where
// the last one covers everything.

void DrawStrokeLayersIn(const StrokeRows* layers, const uint32_t* colors, int n, int y, int from, int to, uint32_t* row);
// The same on pixels from .. to - 1 within the first layer's StrokeRowSpan.

struct OutputRegion;

bool StrokeRowFull(const StrokeRows& stroke, int y, int* x0, int* x1);
// Pixels x0 .. x1 - 1 of row y, where the stroke covers all of each pixel (away from its
// ends), as DrawStrokeLayersIn finds them: what lies under them does not show.

void AddStrokeRegion(const StrokeRows& stroke, const ScreenRect& clip, OutputRegion* region, OutputRegion* full = nullptr);
// Every pixel within clip the stroke may cover (StrokeRowSpan's, row by row) into
// region, and those it covers all of (StrokeRowFull's) into full, when given.

void BlendCover(uint32_t* row, const uint8_t* cover, int n, uint32_t color);
// color laid on row[0 .. n) with coverage cover[i]: row[i] itself where 0, color where 255.
