#include "platform/graphics.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "platform/bitmap_font.h"
#include "platform/device.h"
#include "platform/stroke_font.h"

const uint32_t Palette[ColorCount] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

constexpr int kPixelCount = ScreenWidth * ScreenHeight;
constexpr int kMaxTextLength = 255;

uint8_t Screen[kPixelCount];
bool IsOpen = false;
bool Dirty = true;
bool Trace = false;
std::string DriverDir;
int BackgroundColor = 0;
int Color = 15;
int FillColor = 15;
int TextFont = kFontBitmap;
int TextSize = 1;

// Flood-fill work area. Every seed pushed is the first fillable pixel of a run lying
// next to a span just painted; the spans of one row are disjoint and each is painted
// once, so a pixel is pushed at most twice (once from the row above, once from below).
uint32_t FillStack[2 * kPixelCount];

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

__extension__ typedef __int128 Wide;

// The last line drawn, while nothing else has been drawn since: the turtle draws every
// ray, the normal and the projections out and back along the same pixels, and the way
// back finds them already in the drawing colour. Anything else that writes the screen
// forgets it.
struct LineMemo {
    bool valid;
    int x0, y0, x1, y1;
    int color;
};

LineMemo LastLine = {false, 0, 0, 0, 0, 0};

void ForgetLastLine() { LastLine.valid = false; }

// Whether drawing this line again would change no pixel: the same end points (a
// line's pixels depend only on the unordered pair) in the same colour, nothing since.
bool RepeatsLastLine(int x0, int y0, int x1, int y1) {
    if (!LastLine.valid || LastLine.color != Color) return false;
    const LineMemo& m = LastLine;
    return (m.x0 == x0 && m.y0 == y0 && m.x1 == x1 && m.y1 == y1) ||
           (m.x0 == x1 && m.y0 == y1 && m.x1 == x0 && m.y1 == y0);
}

bool LongLine(int x0, int y0, int x1, int y1) {
    constexpr long long kLong = 32;
    const long long dx = static_cast<long long>(x1) - x0, dy = static_cast<long long>(y1) - y0;
    return dx >= kLong || dx <= -kLong || dy >= kLong || dy <= -kLong;
}

inline void Plot(int x, int y) { Screen[y * ScreenWidth + x] = static_cast<uint8_t>(Color); }

int Mod16(int c) { return c & 15; }

// Clipped Bresenham along a major axis u (0..du steps from u0) with minor offset
// off(i) = floor((2*i*dv + du) / (2*du)), i.e. the nearest minor coordinate with ties
// moving away from the start point. Only steps whose pixel lies inside the screen are
// walked, found in closed form, so a line of any length costs what its visible part
// costs and yields exactly the pixels of the unclipped line.
void WalkClipped(long long u0, long long v0, long long du, long long dv, int sv, bool xMajor) {
    const long long uMax = xMajor ? ScreenWidth - 1 : ScreenHeight - 1;
    const long long vMax = xMajor ? ScreenHeight - 1 : ScreenWidth - 1;
    long long iLo = u0 < 0 ? -u0 : 0;
    long long iHi = du < uMax - u0 ? du : uMax - u0;
    if (iLo > iHi) return;
    // Allowed minor offsets: v0 + sv*off in [0, vMax].
    long long offLo = sv > 0 ? -v0 : v0 - vMax;
    long long offHi = sv > 0 ? vMax - v0 : v0;
    if (offHi < 0) return;
    if (du == 0) {
        if (offLo > 0) return;  // a single point above (or left of) the screen
        if (xMajor)
            Plot(static_cast<int>(u0), static_cast<int>(v0));
        else
            Plot(static_cast<int>(v0), static_cast<int>(u0));
        return;
    }
    const Wide twoDu = static_cast<Wide>(2) * du;
    if (dv > 0) {
        const Wide twoDv = static_cast<Wide>(2) * dv;
        if (offLo > 0) {
            // off(i) >= offLo  <=>  i >= ceil((2*offLo - 1) * du / (2*dv))
            Wide num = (static_cast<Wide>(2) * offLo - 1) * du;
            Wide first = (num + twoDv - 1) / twoDv;
            if (first > iLo) iLo = first > iHi ? iHi + 1 : static_cast<long long>(first);
        }
        // off(i) <= offHi  <=>  2*i*dv + du < 2*(offHi + 1)*du
        Wide num = (static_cast<Wide>(2) * offHi + 1) * du;
        Wide last = (num + twoDv - 1) / twoDv - 1;
        if (last < iHi) iHi = static_cast<long long>(last);
    } else if (offLo > 0) {
        return;
    }
    if (iLo > iHi) return;
    Wide start = static_cast<Wide>(2) * iLo * dv + du;
    long long off = static_cast<long long>(start / twoDu);
    long long rem = static_cast<long long>(start % twoDu);
    const long long twoDuN = 2 * du;
    const long long twoDvN = 2 * dv;
    long long u = u0 + iLo;
    long long v = v0 + sv * off;
    for (long long i = iLo; i <= iHi; ++i) {
        if (xMajor)
            Plot(static_cast<int>(u), static_cast<int>(v));
        else
            Plot(static_cast<int>(v), static_cast<int>(u));
        ++u;
        rem += twoDvN;
        if (rem >= twoDuN) {
            rem -= twoDuN;
            v += sv;
        }
    }
}

// A line whose end points are both on the screen, which is nearly every line of the
// picture, walked by array index with the same pixels as WalkClipped: from the end
// with the smaller major coordinate, the error term starting at du, a minor step each
// time it reaches 2*du.
struct OnScreenWalk {
    int x0, y0;      // the end the walk starts from
    int du, dv, sv;  // major and minor lengths, minor direction
    bool xMajor;
};

constexpr OnScreenWalk PlanWalk(int x0, int y0, int x1, int y1) {
    const int dx = x1 - x0, dy = y1 - y0;  // coordinates below 640: no overflow
    const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    if (adx >= ady) {
        if (dx < 0 || (dx == 0 && dy < 0)) return {x1, y1, adx, ady, dy > 0 ? -1 : 1, true};
        return {x0, y0, adx, ady, dy < 0 ? -1 : 1, true};
    }
    if (dy < 0) return {x1, y1, ady, adx, dx > 0 ? -1 : 1, false};
    return {x0, y0, ady, adx, dx < 0 ? -1 : 1, false};
}

// Rows and columns are written straight: the boundary, the normal and their halves.
void WalkOnScreen(const OnScreenWalk& w) {
    const uint8_t c = static_cast<uint8_t>(Color);
    int p = w.y0 * ScreenWidth + w.x0;
    const int majorStep = w.xMajor ? 1 : ScreenWidth;
    const int minorStep = w.xMajor ? w.sv * ScreenWidth : w.sv;
    if (w.dv == 0) {
        if (w.xMajor) {
            std::memset(Screen + p, c, static_cast<size_t>(w.du) + 1);
        } else {
            for (int i = 0; i <= w.du; ++i, p += ScreenWidth) Screen[p] = c;
        }
        return;
    }
    const int twoDu = 2 * w.du;
    const int twoDv = 2 * w.dv;
    int rem = w.du;
    for (int i = 0; i <= w.du; ++i) {
        Screen[p] = c;
        p += majorStep;
        rem += twoDv;
        if (rem >= twoDu) {
            rem -= twoDu;
            p += minorStep;
        }
    }
}

bool OnScreen(int x, int y) { return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight; }

void TraceText(int x, int y, const char* s, size_t n) {
    std::printf("text %d %d %d %d %d \"", x, y, TextFont, TextSize, Color);
    std::fwrite(s, 1, n, stdout);
    std::printf("\"\n");
}

// Bitmap glyphs at an integer scale: each set bit becomes a scale x scale block.
void DrawBitmapText(int x, int y, const char* s, size_t n, int scale) {
    ForgetLastLine();
    for (size_t k = 0; k < n; ++k) {
        const uint8_t* rows = BitmapGlyph(static_cast<unsigned char>(s[k]));
        const long long gx = x + static_cast<long long>(k) * 8 * scale;
        if (gx >= ScreenWidth) break;
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                if (!(rows[r] & (0x80 >> c))) continue;
                for (int dy = 0; dy < scale; ++dy) {
                    const long long py = y + static_cast<long long>(r) * scale + dy;
                    if (py < 0 || py >= ScreenHeight) continue;
                    for (int dx = 0; dx < scale; ++dx) {
                        const long long px = gx + static_cast<long long>(c) * scale + dx;
                        if (px >= 0 && px < ScreenWidth) Plot(static_cast<int>(px), static_cast<int>(py));
                    }
                }
            }
        }
    }
}

}  // namespace

int OpenGraph(int driver, int mode, const char* driverDir) {
    if (driver != kDriverEga || mode != kModeEgaHigh) return -2;
    if (IsOpen) return 0;
    std::memset(Screen, 0, sizeof Screen);
    ForgetLastLine();
    DriverDir = driverDir ? driverDir : "";
    BackgroundColor = 0;
    Color = 15;
    FillColor = 15;
    TextFont = kFontBitmap;
    TextSize = 1;
    Dirty = true;
    if (!DeviceOpen()) {
        DeviceClose();
        return -3;
    }
    IsOpen = true;
    return 0;
}

void CloseGraph() {
    if (!IsOpen) return;
    DeviceClose();
    IsOpen = false;
}

bool GraphIsOpen() { return IsOpen; }

const char* GraphDriverDirectory() { return DriverDir.c_str(); }

void SetBackground(int c) {
    BackgroundColor = Mod16(c);
    Dirty = true;
}

int Background() { return BackgroundColor; }

void SetDrawColor(int c) { Color = Mod16(c); }

void SetLineStyle(int, unsigned, int) {}

void DrawLine(int x0, int y0, int x1, int y1) {
    Dirty = true;
    if (RepeatsLastLine(x0, y0, x1, y1)) return;
    // Only lines long enough to be worth skipping are remembered; the strokes of texts
    // are not, which keeps their cost to one store.
    if (LongLine(x0, y0, x1, y1))
        LastLine = {true, x0, y0, x1, y1, Color};
    else
        LastLine.valid = false;
    if (OnScreen(x0, y0) && OnScreen(x1, y1)) {
        WalkOnScreen(PlanWalk(x0, y0, x1, y1));
        return;
    }
    long long dx = static_cast<long long>(x1) - x0;
    long long dy = static_cast<long long>(y1) - y0;
    long long adx = dx < 0 ? -dx : dx;
    long long ady = dy < 0 ? -dy : dy;
    // Walk from the end with the smaller major coordinate, so both orders of the end
    // points give the same pixels.
    if (adx >= ady) {
        if (dx < 0 || (dx == 0 && dy < 0)) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            dy = -dy;
        }
        WalkClipped(x0, y0, adx, ady, dy < 0 ? -1 : 1, true);
    } else {
        if (dy < 0) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            dx = -dx;
        }
        WalkClipped(y0, x0, ady, adx, dx < 0 ? -1 : 1, false);
    }
}

void SetFillStyle(int, int color) { FillColor = Mod16(color); }

void FloodFill(int x, int y, int border) {
    if (Trace) std::printf("fill %d %d %d %d\n", x, y, border, FillColor);
    if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return;
    const uint8_t b = static_cast<uint8_t>(Mod16(border));
    if (Screen[y * ScreenWidth + x] == b) return;
    Dirty = true;
    ForgetLastLine();
    // A painted pixel is marked in the screen itself, by a bit no colour number has, in
    // place of a separate visited array that would need clearing and a second load per
    // test; the marks inside the painted rows' bounding box are cleared at the end.
    const uint8_t painted = static_cast<uint8_t>(FillColor | kFillMark);
    const FillTest test = MakeFillTest(b);
    int minRow = y, maxRow = y, minCol = x, maxCol = x;
    size_t top = 0;
    FillStack[top++] = static_cast<uint32_t>(y * ScreenWidth + x);
    while (top > 0) {
        const int p = static_cast<int>(FillStack[--top]);
        if (!Open(test, Screen[p])) continue;
        const int row = p / ScreenWidth;
        uint8_t* line = Screen + row * ScreenWidth;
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
            const uint8_t* next = Screen + nr * ScreenWidth;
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
        uint8_t* line = Screen + row * ScreenWidth;
        for (int i = minCol; i <= maxCol; ++i) line[i] &= kColorBits;
    }
}

void SetTextStyle(int font, int, int size) {
    TextFont = font;
    TextSize = size < 1 ? 1 : size > 10 ? 10 : size;
}

void DrawText(int x, int y, const char* s) {
    if (!s) return;
    const size_t n = strnlen(s, kMaxTextLength);
    if (Trace) TraceText(x, y, s, n);
    Dirty = true;
    if (TextFont == kFontSmall && StrokeFontReady(DriverDir.c_str())) {
        DrawStrokeText(x, y, s, n, TextSize);
        return;
    }
    DrawBitmapText(x, y, s, n, TextFont == kFontBitmap ? TextSize : 1);
}

int GetPixel(int x, int y) {
    if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return -1;
    return Screen[y * ScreenWidth + x];
}

void PutPixel(int x, int y, int c) {
    if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return;
    Screen[y * ScreenWidth + x] = static_cast<uint8_t>(Mod16(c));
    ForgetLastLine();
    Dirty = true;
}

const uint8_t* ScreenPixels() { return Screen; }

bool ScreenChanged() { return Dirty; }

void MarkPresented() { Dirty = false; }

void SetGraphTrace(bool on) { Trace = on; }
