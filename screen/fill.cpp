// The flood fill: 4-connected, by scanlines, with a fixed work area.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "screen/graphics.h"
#include "screen/screen_state.h"

namespace {

// Flood-fill work area. Every seed pushed is the first fillable pixel of a run lying
// next to a span just painted; the spans of one row are disjoint and each is painted
// once, so a pixel is pushed at most twice (once from the row above, once from below).
uint32_t FillStack[2 * ScreenWidth * ScreenHeight];

// The fill's pixel tests, one byte or eight at a time (SWAR on 64-bit words: the
// fill spends its time scanning rows, a byte per step otherwise). A pixel is open when
// it is not the border colour and not yet painted. Screen bytes are below 32 while a
// fill runs: a colour number, plus kFillMark once painted.
constexpr uint8_t kFillMark = 16;
constexpr uint8_t kColorBits = 15;
constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
constexpr uint64_t kHigh = 0x8080808080808080ULL;

struct FillTest {
    uint8_t border;
    uint64_t borderWord;  // the border colour in every byte
};

FillTest MakeFillTest(uint8_t border) { return {border, kOnes * border}; }

bool Open(const FillTest& t, uint8_t v) { return v != t.border && v < kFillMark; }

uint64_t Word(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// 0x80 in each byte of w that is an open pixel, exactly (no carry crosses a byte:
// the nonzero test adds 0x7F to 7-bit values, and the mark moves up within its byte).
uint64_t OpenBytes(const FillTest& t, uint64_t w) {
    const uint64_t x = w ^ t.borderWord;
    const uint64_t notBorder = (((x & kLow7) + kLow7) | x) & kHigh;
    const uint64_t marked = (w << 3) & kHigh;
    return notBorder & ~marked;
}

bool AllOpen(const FillTest& t, uint64_t w) { return OpenBytes(t, w) == kHigh; }

bool NoneOpen(const FillTest& t, uint64_t w) { return OpenBytes(t, w) == 0; }

}  // namespace

void SetFillStyle(int, int color) { TheScreen.fillColor = ColorNumber(color); }

void FloodFill(int x, int y, int border) {
    if (TheScreen.trace) std::printf("fill %d %d %d %d\n", x, y, border, TheScreen.fillColor);
    if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return;
    const uint8_t b = static_cast<uint8_t>(ColorNumber(border));
    if (TheScreen.pixels[y * ScreenWidth + x] == b) return;
    TheScreen.changed = true;
    ++TheScreen.writes;
    uint8_t* const screen = TheScreen.pixels;
    // A painted pixel is marked in the screen itself, by a bit no colour number has, in
    // place of a separate visited array that would need clearing and a second load per
    // test; the marks inside the painted rows' bounding box are cleared at the end.
    const uint8_t painted = static_cast<uint8_t>(TheScreen.fillColor | kFillMark);
    const FillTest test = MakeFillTest(b);
    int minRow = y, maxRow = y, minCol = x, maxCol = x;
    size_t top = 0;
    FillStack[top++] = static_cast<uint32_t>(y * ScreenWidth + x);
    while (top > 0) {
        const int p = static_cast<int>(FillStack[--top]);
        if (!Open(test, screen[p])) continue;
        const int row = p / ScreenWidth;
        uint8_t* line = screen + row * ScreenWidth;
        int l = p - row * ScreenWidth;
        int r = l;
        while (l >= 8 && AllOpen(test, Word(line + l - 8))) l -= 8;
        while (l > 0 && Open(test, line[l - 1])) --l;
        while (r + 8 <= ScreenWidth - 1 && AllOpen(test, Word(line + r + 1))) r += 8;
        while (r < ScreenWidth - 1 && Open(test, line[r + 1])) ++r;
        std::memset(line + l, painted, static_cast<size_t>(r - l + 1));
        if (row < minRow) minRow = row;
        if (row > maxRow) maxRow = row;
        if (l < minCol) minCol = l;
        if (r > maxCol) maxCol = r;
        for (int nr = row - 1; nr <= row + 1; nr += 2) {
            if (nr < 0 || nr >= ScreenHeight) continue;
            const uint8_t* next = screen + nr * ScreenWidth;
            // The first pixel of every open run within l..r.
            int i = l;
            while (i <= r) {
                while (i + 7 <= r && NoneOpen(test, Word(next + i))) i += 8;
                while (i <= r && !Open(test, next[i])) ++i;
                if (i > r) break;
                FillStack[top++] = static_cast<uint32_t>(nr * ScreenWidth + i);
                while (i + 7 <= r && AllOpen(test, Word(next + i))) i += 8;
                while (i <= r && Open(test, next[i])) ++i;
            }
        }
    }
    for (int row = minRow; row <= maxRow; ++row) {
        uint8_t* line = screen + row * ScreenWidth;
        for (int i = minCol; i <= maxCol; ++i) line[i] &= kColorBits;
    }
    MarkDrawn(minCol, minRow, maxCol, maxRow);
}
