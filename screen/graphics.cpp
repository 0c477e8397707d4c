// The screen: its state, opening and closing it on its device, colours and pixels.
// Lines, the fill and texts are drawn in line.cpp, fill.cpp and text.cpp.
#include "screen/graphics.h"
#include "screen/graphics_switches.h"
#include "screen/present.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <cstring>

#include "screen/device.h"
#include "screen/screen_state.h"

ScreenState TheScreen = {{}, false, true, false, "", 0, 15, 15, kFontBitmap, 1, 0, false, 0, {}, {}, 0, false, {}, 0, false,
                         {}, 0, 0, 0, 0, 0, false, false, 0, 0, 0, 0, false, false};

int OpenGraph(int driver, int mode, const char* driverDir) {
    if (driver != kDriverEga || mode != kModeEgaHigh) return -2;
    if (TheScreen.open) return 0;
    ClearGraph();
    TheScreen.driverDir = driverDir ? driverDir : "";
    TheScreen.presentedValid = false;
    if (!DeviceOpen()) {
        DeviceClose();
        return -3;
    }
    TheScreen.open = true;
    return 0;
}

void ClearGraph() {
    std::memset(TheScreen.pixels, 0, sizeof TheScreen.pixels);
    const unsigned long stamp = ++TheScreen.changeCount;
    for (auto& row : TheScreen.changeStamp) std::fill(std::begin(row), std::end(row), stamp);
    ++TheScreen.writes;
    TheScreen.drawnOverflow = true;  // every pixel
    TheScreen.background = 0;
    TheScreen.color = 15;
    TheScreen.fillColor = 15;
    TheScreen.textFont = kFontBitmap;
    TheScreen.textSize = 1;
    TheScreen.changed = true;
}

void CloseGraph() {
    if (!TheScreen.open) return;
    DeviceClose();
    TheScreen.open = false;
}

bool GraphIsOpen() { return TheScreen.open; }

const char* GraphDriverDirectory() { return TheScreen.driverDir.c_str(); }

void SetBackground(int c) {
    TheScreen.background = ColorNumber(c);
    TheScreen.changed = true;
}

int Background() { return TheScreen.background; }

void SetDrawColor(int c) { TheScreen.color = ColorNumber(c); }

void SetLineStyle(int, unsigned, int) {}

int GetPixel(int x, int y) {
    if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return -1;
    return TheScreen.pixels[y * ScreenWidth + x];
}

void PutPixel(int x, int y, int c) {
    if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return;
    TheScreen.pixels[y * ScreenWidth + x] = static_cast<uint8_t>(ColorNumber(c));
    ++TheScreen.writes;
    TheScreen.changed = true;
    MarkDrawn(x, y, x, y);
}

void MarkDrawn(int x0, int y0, int x1, int y1) {
    ScreenState& s = TheScreen;
    s.trimmedValid = false;
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, ScreenWidth - 1), y1 = std::min(y1, ScreenHeight - 1);
    if (x0 > x1 || y0 > y1) return;
    if (s.gathering) {
        s.gatherX0 = std::min(s.gatherX0, x0), s.gatherY0 = std::min(s.gatherY0, y0);
        s.gatherX1 = std::max(s.gatherX1, x1), s.gatherY1 = std::max(s.gatherY1, y1);
        return;
    }
    const unsigned long stamp = ++s.changeCount;
    // The coordinates are on the screen now: unsigned, the divisions are a multiply.
    constexpr unsigned kW = ScreenState::kStampWidth, kH = ScreenState::kStampHeight;
    const unsigned ty0 = static_cast<unsigned>(y0) / kH, ty1 = static_cast<unsigned>(y1) / kH;
    const unsigned tx0 = static_cast<unsigned>(x0) / kW, tx1 = static_cast<unsigned>(x1) / kW;
    if (ty0 == ty1 && tx0 == tx1) {
        s.changeStamp[ty0][tx0] = stamp;  // most boxes: a step of a line, a glyph
    } else {
        for (unsigned ty = ty0; ty <= ty1; ++ty)
            for (unsigned tx = tx0; tx <= tx1; ++tx) s.changeStamp[ty][tx] = stamp;
    }
    if (s.drawnOverflow) return;
    // Merged with one of the last few boxes (the strokes of a glyph, the steps of a
    // line) when their bounds cover little more than the two.
    const int rx1 = x1 + 1, ry1 = y1 + 1, room = (rx1 - x0) * (ry1 - y0) + 8;
    for (ScreenRect *first = s.drawn + std::max(s.drawnCount - 4, 0), *d = s.drawn + s.drawnCount; d-- != first;) {
        const int ux0 = std::min(d->x, x0), uy0 = std::min(d->y, y0);
        const int ux1 = std::max(d->x + d->w, rx1), uy1 = std::max(d->y + d->h, ry1);
        if ((ux1 - ux0) * (uy1 - uy0) <= d->w * d->h + room) {
            *d = {ux0, uy0, ux1 - ux0, uy1 - uy0};
            return;
        }
    }
    const ScreenRect r = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    if (s.drawnCount == ScreenState::kMaxDrawn) {
        s.drawnOverflow = true;
        return;
    }
    s.drawn[s.drawnCount++] = r;
}

void BeginDrawnBox() {
    ScreenState& s = TheScreen;
    s.gathering = true;
    s.gatherX0 = s.gatherY0 = INT_MAX;
    s.gatherX1 = s.gatherY1 = INT_MIN;
}

void EndDrawnBox() {
    ScreenState& s = TheScreen;
    s.gathering = false;
    if (s.gatherX0 <= s.gatherX1) MarkDrawn(s.gatherX0, s.gatherY0, s.gatherX1, s.gatherY1);
}

unsigned long ScreenChangeCount() { return TheScreen.changeCount; }

bool ScreenUnchangedSince(unsigned long count, int x0, int y0, int x1, int y1) {
    constexpr unsigned kW = ScreenState::kStampWidth, kH = ScreenState::kStampHeight;
    const unsigned ty1 = static_cast<unsigned>(y1) / kH, tx0 = static_cast<unsigned>(x0) / kW;
    const unsigned tx1 = static_cast<unsigned>(x1) / kW;
    for (unsigned ty = static_cast<unsigned>(y0) / kH; ty <= ty1; ++ty)
        for (unsigned tx = tx0; tx <= tx1; ++tx)
            if (TheScreen.changeStamp[ty][tx] > count) return false;
    return true;
}

const uint8_t* ScreenPixels() { return TheScreen.pixels; }

bool ScreenChanged() { return TheScreen.changed; }

void MarkWholeScreenChanged() {
    TheScreen.presentedValid = false;
    TheScreen.changed = true;
}

namespace {

constexpr int kTileWidth = 32;
constexpr int kTileHeight = 14;
constexpr int kTilesAcross = ScreenWidth / kTileWidth;
constexpr int kTilesDown = ScreenHeight / kTileHeight;
static_assert(ScreenWidth % kTileWidth == 0 && ScreenHeight % kTileHeight == 0, "whole tiles");
static_assert(kTileWidth % 8 == 0, "tile rows are whole words");

bool TileDiffers(int tx, int ty) {
    for (int y = ty * kTileHeight; y < (ty + 1) * kTileHeight; ++y) {
        const size_t at = static_cast<size_t>(y) * ScreenWidth + static_cast<size_t>(tx) * kTileWidth;
        if (std::memcmp(TheScreen.pixels + at, TheScreen.presented + at, kTileWidth) != 0) return true;
    }
    return false;
}

ScreenRect Union(const ScreenRect& a, const ScreenRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}


static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a word's first byte is its lowest");

uint64_t Word(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// A box's rows as whole aligned words of 8 pixels (ScreenWidth is a multiple of 8, so
// a row's words stay in it): the boxes are short runs, mostly a pixel or two across,
// where a call to memcmp or memcpy a row costs more than the word or two it covers.
struct RowWords {
    int first, last;           // the offsets in a row of the first and the last word
    uint64_t firstMask, lastMask;  // the bytes of those words that lie in the box
};
static_assert(ScreenWidth % 8 == 0, "a row is whole words");

RowWords WordsOf(const ScreenRect& r) {
    const int end = r.x + r.w - 1;
    return {r.x & ~7, end & ~7, ~0ull << 8 * (r.x & 7), ~0ull >> 8 * (7 - (end & 7))};
}

// The bits of the word at offset w of a row where now and shown differ, within the box.
uint64_t Differs(const RowWords& k, const uint8_t* now, const uint8_t* shown, int w) {
    uint64_t x = Word(now + w) ^ Word(shown + w);
    if (w == k.first) x &= k.firstMask;
    if (w == k.last) x &= k.lastMask;
    return x;
}

// The first and the last pixel of row y within the box's words that differ from what
// is shown; false when none does.
bool RowChanges(const RowWords& k, int y, int* first, int* last) {
    const size_t row = static_cast<size_t>(y) * ScreenWidth;
    const uint8_t* now = TheScreen.pixels + row;
    const uint8_t* shown = TheScreen.presented + row;
    int w = k.first;
    uint64_t x = 0;
    for (; w <= k.last && !(x = Differs(k, now, shown, w)); w += 8) {
    }
    if (w > k.last) return false;
    *first = w + __builtin_ctzll(x) / 8;
    // The last differing byte: found at the latest in the word just found.
    int v = k.last;
    uint64_t z = 0;
    for (; !(z = Differs(k, now, shown, v)); v -= 8) {
    }
    *last = v + (63 - __builtin_clzll(z)) / 8;
    return true;
}

// The smallest box within r holding every pixel that differs from what is shown;
// false when none does.
bool TrimToChanges(const ScreenRect& r, ScreenRect* out) {
    const RowWords k = WordsOf(r);
    int top = -1, bottom = -1, left = r.x + r.w, right = r.x - 1;
    if (k.last - k.first <= 8) {
        // Within one word or two, as most boxes are (a step of a line, a glyph): a row's
        // first and last differing bytes are those of one masked difference a word.
        const bool two = k.last != k.first;
        const uint64_t firstMask = two ? k.firstMask : k.firstMask & k.lastMask;
        const uint64_t lastMask = two ? k.lastMask : 0;
        for (int y = r.y; y < r.y + r.h; ++y) {
            const size_t row = static_cast<size_t>(y) * ScreenWidth;
            const uint8_t* now = TheScreen.pixels + row;
            const uint8_t* shown = TheScreen.presented + row;
            const uint64_t a = (Word(now + k.first) ^ Word(shown + k.first)) & firstMask;
            const uint64_t b = (Word(now + k.last) ^ Word(shown + k.last)) & lastMask;
            if (!(a | b)) continue;
            if (top < 0) top = y;
            bottom = y;
            left = std::min(left, a ? k.first + __builtin_ctzll(a) / 8 : k.last + __builtin_ctzll(b) / 8);
            right = std::max(right, b ? k.last + (63 - __builtin_clzll(b)) / 8 : k.first + (63 - __builtin_clzll(a)) / 8);
        }
    } else {
        for (int y = r.y, first, last; y < r.y + r.h; ++y) {
            if (!RowChanges(k, y, &first, &last)) continue;
            if (top < 0) top = y;
            bottom = y;
            left = std::min(left, first);
            right = std::max(right, last);
        }
    }
    if (top < 0) return false;
    *out = {left, top, right - left + 1, bottom - top + 1};
    return true;
}

// The boxes into out, those that overlap merged first so that no pixel is compared
// twice: a readout erased and written again, the old ray's steps beside the new one's.
// Each box is tried against the last one kept whose top left corner lies in the same
// cell of 8 x 4 pixels (a step of a line, a glyph's stroke), found in a small hash
// table, and merged with it when their bounds cover little more than the two. The
// number kept.
int MergeOverlapping(const ScreenRect* boxes, int count, ScreenRect* out) {
    struct Cell {
        unsigned call;
        int cell, kept;
    };
    constexpr int kCells = 1024;
    static Cell cells[kCells];
    static unsigned call = 0;
    ++call;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const ScreenRect& b = boxes[i];
        const int cell = (b.y >> 2) * (ScreenWidth >> 3) + (b.x >> 3);
        Cell& c = cells[(static_cast<unsigned>(cell) * 2654435761u) >> 22];
        if (c.call == call && c.cell == cell) {
            ScreenRect& k = out[c.kept];
            const ScreenRect u = Union(k, b);
            if (u.w * u.h <= k.w * k.h + b.w * b.h + 8) {
                k = u;
                continue;
            }
        }
        c = {call, cell, kept};
        out[kept++] = b;
    }
    return kept;
}

// Neighbours in the list (close on the screen) merged into their bounds until there
// are at most max.
int MergeTo(ScreenRect* rects, int count, int max) {
    while (count > max) {
        int kept = 0;
        for (int i = 0; i < count; i += 2) rects[kept++] = i + 1 < count ? Union(rects[i], rects[i + 1]) : rects[i];
        count = kept;
    }
    return count;
}

// The whole screen compared with what is shown, tile by tile: after more drawing than
// the boxes could hold.
int ChangedTiles(ScreenRect* out, int max) {
    // Runs of changed tiles along each row of tiles; a run with the same columns as one
    // that ends on the row above grows it downwards.
    ScreenRect rects[kTilesAcross * kTilesDown];
    int count = 0;
    for (int ty = 0; ty < kTilesDown; ++ty) {
        bool differs[kTilesAcross + 1] = {};
        for (int tx = 0; tx < kTilesAcross; ++tx) differs[tx] = TileDiffers(tx, ty);
        for (int tx = 0; tx < kTilesAcross;) {
            if (!differs[tx]) {
                ++tx;
                continue;
            }
            const int first = tx;
            while (differs[tx]) ++tx;
            const ScreenRect run = {first * kTileWidth, ty * kTileHeight, (tx - first) * kTileWidth, kTileHeight};
            bool grown = false;
            for (int i = 0; i < count && !grown; ++i) {
                ScreenRect& r = rects[i];
                if (r.x == run.x && r.w == run.w && r.y + r.h == run.y) {
                    r.h += kTileHeight;
                    grown = true;
                }
            }
            if (!grown) rects[count++] = run;
        }
    }
    count = MergeTo(rects, count, max);
    std::copy(rects, rects + count, out);
    return count;
}

}  // namespace

int ChangedRects(ScreenRect* out, int max) {
    TheScreen.trimmedValid = false;
    if (!TheScreen.presentedValid || TheScreen.background != TheScreen.presentedBackground) {
        out[0] = {0, 0, ScreenWidth, ScreenHeight};
        return 1;
    }
    if (TheScreen.drawnOverflow) return ChangedTiles(out, max);
    // The boxes drawn into, each trimmed to the pixels in it that changed: the cost
    // follows what was drawn, not the screen.
    ScreenRect* rects = TheScreen.trimmed;
    const int boxes = MergeOverlapping(TheScreen.drawn, TheScreen.drawnCount, rects);
    int count = 0;
    for (int i = 0; i < boxes; ++i)
        if (TrimToChanges(rects[i], &rects[count])) ++count;
    count = MergeOverlapping(rects, count, rects);
    count = MergeTo(rects, count, max);
    std::copy(rects, rects + count, out);
    TheScreen.trimmedCount = count;
    TheScreen.trimmedValid = true;
    return count;
}

bool ChangedRowSpan(int y, int x0, int x1, int* from, int* to) {
    if (x0 >= x1 || !RowChanges(WordsOf({x0, y, x1 - x0, 1}), y, from, to)) return false;
    ++*to;
    return true;
}

void MarkPresented() {
    ScreenState& s = TheScreen;
    s.changed = false;
    if (!s.presentedValid || s.drawnOverflow) {
        std::memcpy(s.presented, s.pixels, sizeof s.presented);
    } else {
        const bool trimmed = s.trimmedValid && s.background == s.presentedBackground;
        const ScreenRect* boxes = trimmed ? s.trimmed : s.drawn;
        for (int i = 0, n = trimmed ? s.trimmedCount : s.drawnCount; i < n; ++i) {
            // Whole words: the bytes of a word outside every box equal what is shown
            // already (the boxes hold every pixel that may differ), so copying them
            // changes nothing.
            const ScreenRect& r = boxes[i];
            const RowWords k = WordsOf(r);
            const size_t at = static_cast<size_t>(r.y) * ScreenWidth + static_cast<size_t>(k.first);
            const uint8_t* from = s.pixels + at;
            uint8_t* to = s.presented + at;
            if (k.first == k.last) {
                // One word a row, as most boxes are.
                for (int y = 0; y < r.h; ++y, from += ScreenWidth, to += ScreenWidth) {
                    const uint64_t word = Word(from);
                    std::memcpy(to, &word, sizeof word);
                }
                continue;
            }
            for (int y = 0; y < r.h; ++y, from += ScreenWidth, to += ScreenWidth) {
                for (int w = 0; w <= k.last - k.first; w += 8) {
                    const uint64_t word = Word(from + w);
                    std::memcpy(to + w, &word, sizeof word);
                }
            }
        }
    }
    s.drawnCount = 0;
    s.drawnOverflow = false;
    s.trimmedValid = false;
    s.presentedBackground = s.background;
    s.presentedValid = true;
}

void SetGraphTrace(bool on) { TheScreen.trace = on; }

void SetTextRedrawSkip(bool on) { TheScreen.redrawStandingTexts = !on; }

void SetGlyphPixelRuns(bool on) { TheScreen.walkGlyphStrokes = !on; }

void SetLineRedrawSkip(bool on) { TheScreen.redrawStandingLines = !on; }
