#include "tools/display_image.h"

#include <cstddef>

#include "platform/graphics.h"
#include "platform/screen_rgb.h"

namespace {

uint32_t Mix(uint32_t a, uint32_t b, double t) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double ca = (a >> shift) & 255, cb = (b >> shift) & 255;
        const int c = static_cast<int>(ca + (cb - ca) * t + 0.5);
        out |= static_cast<uint32_t>(c) << shift;
    }
    return out;
}

}  // namespace

void RenderDisplayImage(std::vector<uint32_t>* out) {
    std::vector<uint32_t> screen(static_cast<size_t>(ScreenWidth) * ScreenHeight);
    ScreenToXrgb(screen.data(), ScreenWidth);
    constexpr int kx = DisplayWidth / ScreenWidth;                           // 2
    constexpr int ky = (DisplayHeight + ScreenHeight - 1) / ScreenHeight;    // 3
    constexpr int tallRows = ScreenHeight * ky;                              // 1050
    static_assert(DisplayWidth % ScreenWidth == 0, "whole factor across");
    out->assign(static_cast<size_t>(DisplayWidth) * DisplayHeight, 0);
    for (int y = 0; y < DisplayHeight; ++y) {
        // Centre of output row y in the coordinates of the tall picture.
        double s = (y + 0.5) * tallRows / DisplayHeight - 0.5;
        if (s < 0) s = 0;
        int r0 = static_cast<int>(s);
        if (r0 > tallRows - 1) r0 = tallRows - 1;
        const int r1 = r0 + 1 < tallRows ? r0 + 1 : r0;
        const double t = s - r0;
        const uint32_t* a = screen.data() + static_cast<size_t>(r0 / ky) * ScreenWidth;
        const uint32_t* b = screen.data() + static_cast<size_t>(r1 / ky) * ScreenWidth;
        uint32_t* row = out->data() + static_cast<size_t>(y) * DisplayWidth;
        for (int x = 0; x < DisplayWidth; ++x) {
            const uint32_t ca = a[x / kx], cb = b[x / kx];
            row[x] = ca == cb ? ca : Mix(ca, cb, t);
        }
    }
}
