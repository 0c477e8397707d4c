// The screen: its state, opening and closing it on its device, colours and pixels.
// Lines, the fill and texts are drawn in line.cpp, fill.cpp and text.cpp.
#include "screen/graphics.h"

#include <algorithm>
#include <cstring>

#include "backends/device.h"
#include "screen/screen_state.h"

ScreenState TheScreen = {{}, false, true, false, "", 0, 15, 15, kFontBitmap, 1, 0, false, 0, {}};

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
    ++TheScreen.writes;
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

}  // namespace

int ChangedRects(ScreenRect* out, int max) {
    if (!TheScreen.presentedValid || TheScreen.background != TheScreen.presentedBackground) {
        out[0] = {0, 0, ScreenWidth, ScreenHeight};
        return 1;
    }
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
    // Too many: neighbours in the list (close on the screen) merge into their bounds.
    while (count > max) {
        int kept = 0;
        for (int i = 0; i < count; i += 2) rects[kept++] = i + 1 < count ? Union(rects[i], rects[i + 1]) : rects[i];
        count = kept;
    }
    std::copy(rects, rects + count, out);
    return count;
}

void MarkPresented() {
    TheScreen.changed = false;
    std::memcpy(TheScreen.presented, TheScreen.pixels, sizeof TheScreen.presented);
    TheScreen.presentedBackground = TheScreen.background;
    TheScreen.presentedValid = true;
}

void SetGraphTrace(bool on) { TheScreen.trace = on; }
