/*
 * Converts the screen's colour numbers to 32-bit pixels through a palette table, and separately
 * works out where that picture sits in an output.
 */
#include "platform/screen_rgb.h"

#include "platform/graphics.h"

void ScreenToXrgb(uint32_t* out, int pitchPixels) {
    uint32_t lut[ColorCount];
    for (int i = 0; i < ColorCount; ++i) lut[i] = Palette[i];
    // Must follow the copy loop, which would otherwise overwrite entry 0.
    lut[0] = Palette[Background()];
    const uint8_t* src = ScreenPixels();
    for (int y = 0; y < ScreenHeight; ++y) {
        uint32_t* row = out + static_cast<long>(y) * pitchPixels;
        const uint8_t* s = src + y * ScreenWidth;
        for (int x = 0; x < ScreenWidth; ++x) row[x] = lut[s[x] & 15];
    }
}

void DisplayRect(int outW, int outH, int* x, int* y, int* w, int* h) {
    if (outW <= 0 || outH <= 0) {
        *x = *y = *w = *h = 0;
        return;
    }
    // 4:3 from integers: the width is the smaller of the output width and 4/3 of its height.
    long width = outW;
    long height = width * 3 / 4;
    // Too wide: 1920 x 1080 gives height 1440, so it becomes 1440 x 1080 at x 240, y 0.
    if (height > outH) {
        height = outH;
        width = height * 4 / 3;
    }
    *w = static_cast<int>(width);
    *h = static_cast<int>(height);
    *x = static_cast<int>((outW - width) / 2);
    *y = static_cast<int>((outH - height) / 2);
}
