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
uint8_t Visited[kPixelCount];

__extension__ typedef __int128 Wide;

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
        if (offLo > 0) return;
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

void TraceText(int x, int y, const char* s, size_t n) {
    std::printf("text %d %d %d %d %d \"", x, y, TextFont, TextSize, Color);
    std::fwrite(s, 1, n, stdout);
    std::printf("\"\n");
}

// Bitmap glyphs at an integer scale: each set bit becomes a scale x scale block.
void DrawBitmapText(int x, int y, const char* s, size_t n, int scale) {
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

int DrawColor() { return Color; }

void SetLineStyle(int, unsigned, int) {}

void DrawLine(int x0, int y0, int x1, int y1) {
    Dirty = true;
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
    const uint8_t f = static_cast<uint8_t>(FillColor);
    if (Screen[y * ScreenWidth + x] == b) return;
    Dirty = true;
    std::memset(Visited, 0, sizeof Visited);
    auto open = [&](int p) { return !Visited[p] && Screen[p] != b; };
    size_t top = 0;
    FillStack[top++] = static_cast<uint32_t>(y * ScreenWidth + x);
    while (top > 0) {
        const int p = static_cast<int>(FillStack[--top]);
        if (!open(p)) continue;
        const int row = p / ScreenWidth;
        const int rowStart = row * ScreenWidth;
        int l = p - rowStart;
        int r = l;
        while (l > 0 && open(rowStart + l - 1)) --l;
        while (r < ScreenWidth - 1 && open(rowStart + r + 1)) ++r;
        for (int i = l; i <= r; ++i) {
            Visited[rowStart + i] = 1;
            Screen[rowStart + i] = f;
        }
        for (int nr = row - 1; nr <= row + 1; nr += 2) {
            if (nr < 0 || nr >= ScreenHeight) continue;
            const int ns = nr * ScreenWidth;
            bool inRun = false;
            for (int i = l; i <= r; ++i) {
                if (open(ns + i)) {
                    if (!inRun) FillStack[top++] = static_cast<uint32_t>(ns + i);
                    inRun = true;
                } else {
                    inRun = false;
                }
            }
        }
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
    Dirty = true;
}

const uint8_t* ScreenPixels() { return Screen; }

bool ScreenChanged() { return Dirty; }

void MarkPresented() { Dirty = false; }

void SetGraphTrace(bool on) { Trace = on; }
