// screen_state.h: the state of the graphics screen, shared by the files that draw on
// it (graphics.cpp, line.cpp, fill.cpp, text.cpp, stroke_font.cpp) and by nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/graphics.h"

struct ScreenState {
    uint8_t pixels[ScreenWidth * ScreenHeight];  // colour numbers 0..15, row-major
    bool open;
    bool changed;             // some pixel or the background may differ from what the device shows
    bool trace;               // texts and fills print a line each (SetGraphTrace)
    std::string driverDir;    // passed to the last OpenGraph
    int background;           // the colour shown for colour number 0
    int color;                // lines and texts
    int fillColor;
    int textFont;
    int textSize;             // 1..10
    unsigned long writes;     // counts every write other than a line's, so a line can
                              // tell whether anything was drawn since the last one
    bool presentedValid;      // presented[] and presentedBackground hold what the device shows
    int presentedBackground;
    uint8_t presented[ScreenWidth * ScreenHeight];
    // The boxes drawn into since the last MarkPresented (MarkDrawn), which hold every
    // pixel that may differ from presented[]; drawnOverflow when there were too many
    // to keep, and the whole screen is compared instead.
    static constexpr int kMaxDrawn = 2048;
    ScreenRect drawn[kMaxDrawn];
    int drawnCount;
    bool drawnOverflow;
    // Those boxes as ChangedRects last trimmed them to what changed (and merged), while
    // nothing has been drawn since (trimmedValid): outside them the screen is the
    // presented picture already, so they are all MarkPresented copies.
    ScreenRect trimmed[kMaxDrawn];
    int trimmedCount;
    bool trimmedValid;
    // When a pixel of each tile of kStampWidth x kStampHeight last took a new colour:
    // the value of changeCount, which every recorded change (MarkDrawn) and ClearGraph
    // increase. A tile whose stamp is not above a value read earlier has kept its pixels.
    static constexpr int kStampWidth = kChangeCellWidth, kStampHeight = kChangeCellHeight;
    unsigned long changeStamp[ScreenHeight / kStampHeight][ScreenWidth / kStampWidth];
    unsigned long changeCount;
    // The bounds of the end points of every line drawn since text.cpp last set them, off
    // the screen included: a text's ink.
    long long lineX0, lineY0, lineX1, lineY1;
    bool redrawStandingTexts;  // SetTextRedrawSkip(false)
    // Between BeginDrawnBox and EndDrawnBox, the bounds of what MarkDrawn was given.
    bool gathering;
    int gatherX0, gatherY0, gatherX1, gatherY1;
    bool walkGlyphStrokes;  // SetGlyphPixelRuns(false)
    bool redrawStandingLines;  // SetLineRedrawSkip(false)
};
static_assert(ScreenWidth % ScreenState::kStampWidth == 0 && ScreenHeight % ScreenState::kStampHeight == 0,
              "whole stamp tiles");

extern ScreenState TheScreen;
// Zero until OpenGraph; the drawing colour and fill colour 15, text bitmap at size 1.

inline int ColorNumber(int c) { return c & 15; }
// c taken modulo 16.

void MarkDrawn(int x0, int y0, int x1, int y1);
// Every drawing records the box it wrote in (x0..x1, y0..y1, inclusive, x0 <= x1 and
// y0 <= y1; clipped to the screen here), for ChangedRects: a box that adds little to
// one recorded just before is merged into it. Stamps the tiles it meets (changeStamp).

void BeginDrawnBox();
// Until EndDrawnBox, MarkDrawn gathers the boxes it is given into their bounds: a
// glyph's strokes, which would each be a box of their own.

void EndDrawnBox();
// Records the bounds gathered since BeginDrawnBox, if any, as one MarkDrawn.


// A part of a drawing made of lines, for DrawPixelRuns: the pixels of one of the runs a
// line records a box for, and that box.
struct PixelRun {
    int16_t x0, y0, x1, y1;  // the run's bounds, from the drawing's origin
    int end;                 // its pixels: the offsets from the previous run's end to this
};

void LineRuns(int x0, int y0, int x1, int y1, std::vector<int>* xy, std::vector<int>* runEnds);
// Appends to xy, as x, y pairs, the pixels DrawLine writes for this line when it lies
// on the screen (they depend only on where its end points lie from each other), in the
// walk's order, and to runEnds the number of pairs in xy after each run it records a
// box for when a pixel of the run takes a new colour: kDrawnStep steps of a slanted
// line, each pixel of a row or a column.

void DrawPixelRuns(int x, int y, const PixelRun* runs, int n, const int32_t* offsets, int x0, int y0, int x1, int y1);
// Draws lines whose pixels were gathered with LineRuns, their origin at (x, y): writes
// the drawing colour at each offset (dy * ScreenWidth + dx) of runs[0 .. n), the first
// run's starting at offsets[0], and records as one box the bounds of the runs in which
// a pixel took a new colour, as DrawLine of each line between BeginDrawnBox and
// EndDrawnBox would; x0..x1, y0..y1 (from the origin) are the bounds of the lines' end
// points, counted in the lines' bounds as DrawLine counts them, and the bounds of all
// the runs. Precondition: those bounds lie on the screen, n > 0, and no pixel is in two
// runs (a later run's pixel that an earlier one writes would always hold the colour
// already, and is left out).
