// screen_state.h: the state of the graphics screen, shared by the files that draw on
// it (graphics.cpp, line.cpp, fill.cpp, text.cpp) and by nothing else.
#pragma once

#include <cstdint>
#include <string>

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
};

extern ScreenState TheScreen;
// Zero until OpenGraph; the drawing colour and fill colour 15, text bitmap at size 1.

inline int ColorNumber(int c) { return c & 15; }
// c taken modulo 16.

void MarkDrawn(int x0, int y0, int x1, int y1);
// Every drawing records the box it wrote in (x0..x1, y0..y1, inclusive, x0 <= x1 and
// y0 <= y1; clipped to the screen here), for ChangedRects: a box that adds little to
// one recorded just before is merged into it.
