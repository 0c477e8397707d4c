// graphics.h: the 640 x 350, 16-colour graphics screen and its drawing operations.
//
// Usage:
//     if (OpenGraph(kDriverEga, kModeEgaHigh, DriverDirectory()) != 0) exit(1);
//     SetDrawColor(14);
//     DrawLine(320, 175, 320, 32);
//     SetTextStyle(kFontSmall, kHorizDir, 5);
//     DrawText(100, 10, "ANGOLO DI INCIDENZA");
//     CloseGraph();
//
// The screen is an array of colour numbers, row-major, ScreenWidth x ScreenHeight,
// one byte per pixel, each 0..15. Every operation clips to it: nothing is ever
// written outside the array, whatever the arguments. The device that shows the
// screen (a window, or nothing at all) is chosen at link time (device.h); what it reads
// of the screen to show it is present.h; the switches that exist for comparing ways of
// drawing in the tests and benchmarks are graphics_switches.h.
#pragma once

#include <cstdint>

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 350;
constexpr int ColorCount = 16;

constexpr int kDriverEga = 3;      // the only driver offered
constexpr int kModeEgaHigh = 1;    // its 640 x 350, 16-colour mode
constexpr int kFontBitmap = 0;     // built-in 8 x 8 font
constexpr int kFontSmall = 2;      // small stroked font, loaded from the driver directory
constexpr int kHorizDir = 0;       // the only text direction offered

// A rectangle of the screen (or of a device's output): columns x .. x + w - 1, rows
// y .. y + h - 1.
struct ScreenRect {
    int x, y, w, h;
};

// The colour numbers, by the names of the standard palette's colours.
enum ColorName {
    kBlack, kBlue, kGreen, kCyan, kRed, kMagenta, kBrown, kLightGray,
    kDarkGray, kLightBlue, kLightGreen, kLightCyan, kLightRed, kLightMagenta, kYellow, kWhite,
};
static_assert(kWhite == ColorCount - 1, "one name for each colour number");

int OpenGraph(int driver, int mode, const char* driverDir);
// Opens the screen and its device; 0 on success, nonzero on failure. Afterwards every
// pixel is 0, the background is 0, drawing colour 15, solid lines, solid fill in 15,
// bitmap font at size 1. Fails for any driver other than 3 or mode other than 1.

void ClearGraph();
// Every pixel 0 and the drawing state as OpenGraph leaves it, the device kept: a fresh
// start on an open screen. The device shows the change at its next present.

void CloseGraph();
// Closes the device. The screen keeps its pixels until the next OpenGraph.

bool GraphIsOpen();
// True between a successful OpenGraph and CloseGraph.

const char* GraphDriverDirectory();
// The directory passed to the last OpenGraph ("" before it).

void SetBackground(int c);
// Sets the colour shown for pixels of colour number 0 (c is taken modulo 16).

int Background();
// The colour last set by SetBackground.

void SetDrawColor(int c);
// Sets the colour of lines and texts (taken modulo 16).

void SetLineStyle(int style, unsigned pattern, int thickness);
// Only solid one-pixel lines exist; the call is accepted for any arguments.

void DrawLine(int x0, int y0, int x1, int y1);
// Bresenham line in the drawing colour, both end points included, clipped to the
// screen. The pixel set depends only on the unordered pair of end points.

void SetFillStyle(int pattern, int color);
// Only solid fills exist; sets the fill colour (taken modulo 16).

void FloodFill(int x, int y, int border);
// 4-connected scanline fill from (x, y): paints in the fill colour every pixel reachable
// through pixels whose colour is not border. Nothing happens when the seed is off the
// screen or has the border colour. Uses a fixed work area, never recursion.

void SetTextStyle(int font, int direction, int size);
// Selects font 0 (bitmap) or 2 (stroked) and size 1..10 (clamped). Any other font
// number draws as the bitmap font at size 1.

void DrawText(int x, int y, const char* s);
// Draws s (Latin-1, accented.h; at most 255 characters used) in the drawing colour,
// aligned left and top at (x, y). The stroked font puts its baseline one font height below y; if it cannot be
// loaded, the text is drawn in the bitmap font at size 1 and the next call retries. A
// font file that appears, changes or goes is noticed by the next call (within 0.1 s
// while a font is loaded: StrokeFontReady).

ScreenRect TextBox(int x, int y, const char* s);
// Where s (at most 255 characters) drawn at (x, y) in the current text style lies: its
// advance across, and from y down to the font's descender line (the bitmap font: its
// 8 rows at its scale). Draws nothing; the stroked font is tried as DrawText tries it.

ScreenRect TextBoxIn(int font, int size, int x, int y, const char* s);
// TextBox as drawn in that font at that size (clamped to 1..10), the current text style
// left as it is: for a question about a text's place that draws nothing.

int GetPixel(int x, int y);
// Colour number at (x, y); -1 off the screen.

void PutPixel(int x, int y, int c);
// Sets one pixel when on the screen (c taken modulo 16).

const uint8_t* ScreenPixels();
// The screen array, ScreenWidth * ScreenHeight bytes.

constexpr int kChangeCellWidth = 32, kChangeCellHeight = 14;

unsigned long ScreenChangeCount();
// A count that every recorded change of the screen's pixels increases (every drawing
// records the boxes it changed pixels in, and clearing the screen all of it).

bool ScreenUnchangedSince(unsigned long count, int x0, int y0, int x1, int y1);
// True when no pixel of x0..x1, y0..y1 took a new colour since ScreenChangeCount was
// count, judged by cells of kChangeCellWidth x kChangeCellHeight pixels: a change
// elsewhere in a cell the box meets counts as one in the box. Precondition: the box
// lies on the screen, x0 <= x1 and y0 <= y1.

void SetGraphTrace(bool on);
// When on, every DrawText prints `text X Y FONT SIZE COLOUR "S"` (S in UTF-8) and every FloodFill
// prints `fill X Y BORDER COLOUR` on standard output, in drawing order.
