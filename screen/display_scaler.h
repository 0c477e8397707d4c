// display_scaler.h: the screen as a display shows it: the 640 x 350 colour numbers
// enlarged onto an output of any size, 4:3, crisp, on bars of the background's shade (black in
// the classic palette).
//
// Usage (a device that shows the screen in a window of w x h pixels):
//     DisplayLayout layout;
//     LayOutDisplay(w, h, &layout);                      // again whenever the size changes
//     DrawDisplay(layout, WholeScreen(), pixels, pitch, nullptr);   // every output pixel
//     ...
//     ScreenRect changed[kMaxChangedRects];
//     for (int i = 0, n = ChangedRects(changed, kMaxChangedRects); i < n; ++i)
//         DrawDisplay(layout, changed[i], pixels, pitch, &drawn[i]); // and send drawn[i]
//
// The picture is the largest 4:3 rectangle centred in the output (the screen's pixels
// are 48/35 as tall as they are wide). Each screen pixel is first enlarged by whole
// factors, the smallest that cover the rectangle, nearest neighbour, so that every
// pixel keeps one size; that picture is then reduced to the rectangle by linear
// interpolation between pixel centres, with weights in 1/256 and exact integer
// arithmetic: the same output on every machine. Every device that shows the screen
// enlarged, and the snapshot tool's --display, draws through here.
#pragma once

#include <cstdint>
#include <vector>

#include "screen/graphics.h"
#include "screen/output_region.h"

struct DisplayLayout {
    int outW = 0, outH = 0;                // the output
    int x = 0, y = 0, w = 0, h = 0;        // the picture within it
    // Per output column of the picture (and per row): the two screen columns its
    // sample lies between and the second one's weight, 0..256.
    std::vector<int16_t> col0, col1, colWeight;
    std::vector<int16_t> row0, row1, rowWeight;
    // Per screen column 0..640 (and row 0..350): the first output column whose second
    // sample, where it has weight (else its first), is at or after it, and the first
    // whose first sample is: the outputs that depend on a span of the screen, found in
    // two look-ups.
    std::vector<int> colFrom, colTo;
    std::vector<int> rowFrom, rowTo;
    // Per output column of the picture: how many columns from it on show one screen
    // column alone (no mix), the same one; 0 where the column mixes two. Such a run is
    // one colour on every row.
    std::vector<int16_t> colRun;
    // The distinct weights the picture's columns mix their two samples with, 0 first
    // (a column of one screen pixel, or of two alike, mixes with weight 0), and per
    // output column its weight's place in that list times 256; both empty when more
    // than kMaxPairWeights weights occur, or when the columns are mostly long runs. The
    // mixes of two colour numbers at those weights make each column one table look-up.
    std::vector<int16_t> pairWeights;
    std::vector<int32_t> colPair;
    unsigned long made = 0;                // which lay-out this is: a new number for each
};

constexpr int kMaxPairWeights = 16;

void LayOutDisplay(int outW, int outH, DisplayLayout* layout);
// The picture's place in an outW x outH output and the sampling tables for it; an
// empty output (either side 0 or less) gives an empty picture.

void LayOutDisplayIn(int outW, int outH, const ScreenRect& area, DisplayLayout* layout);
// The same with the picture the largest 4:3 rectangle centred in `area` of the output
// (the rest of the output is bars), as beside the teacher's panel (panel.h).
// Precondition: area lies within the output.

void DisplayRect(int outW, int outH, int* x, int* y, int* w, int* h);
// The largest 4:3 rectangle centred in an outW x outH output; zero size for empty outputs.

ScreenRect WholeScreen();
// The whole screen, as a changed rectangle: DrawDisplay then draws every output pixel,
// the bars around the picture included.

bool CoversScreen(const ScreenRect& changed);
// Whether `changed` holds every screen pixel, as WholeScreen() does: DrawDisplay then
// draws the bars too.

void OutputToScreen(const DisplayLayout& layout, double outX, double outY, double* x, double* y);
// The screen point (x, y) shown at the output point (outX, outY), both continuous (pixel
// (i, j) covers [i, i + 1) x [j, j + 1)): 0..640 across and 0..350 down on the picture,
// beyond them on the bars. The screen pixel it falls in is one of the two that the
// output pixel there is drawn from, on each axis. Precondition: the picture is not empty.

void DrawDisplay(const DisplayLayout& layout, const ScreenRect& changed, uint32_t* out, int pitchPixels,
                 ScreenRect* drawn);
// Draws into out (0x00RRGGBB, rows pitchPixels apart, layout.outH rows) every output
// pixel of the picture that depends on a screen pixel in `changed`, in the screen's
// colours (colour number 0 in the background colour); for WholeScreen(), the bars
// around the picture too. *drawn (when not null) receives the output rectangle
// written (zero size when none).

ScreenRect DisplayArea(const DisplayLayout& layout, const ScreenRect& changed);
// The output rectangle of the picture's pixels that depend on a screen pixel in
// `changed`: what DrawDisplay draws for it (zero size when none).

void DrawDisplayRegion(const DisplayLayout& layout, const OutputRegion& region, uint32_t* out, int pitchPixels,
                       const OutputRegion* except = nullptr);
// Draws exactly the output pixels of the picture in `region` (of the whole output), but
// those in `except`, from the screen as it stands: each written once, for what lies over
// the picture there (the lesson view) to be drawn again on it. The bars are not drawn.
