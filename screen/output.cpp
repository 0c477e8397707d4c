#include "screen/output.h"

#include <algorithm>

uint32_t BlendShade(uint32_t under, uint32_t over, int a) {
    uint32_t r = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const uint32_t u = (under >> shift) & 255, o = (over >> shift) & 255;
        r |= ((u * static_cast<uint32_t>(255 - a) + o * static_cast<uint32_t>(a) + 127) / 255) << shift;
    }
    return r;
}

ScreenRect IntersectRects(const ScreenRect& a, const ScreenRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return x1 > x0 && y1 > y0 ? ScreenRect{x0, y0, x1 - x0, y1 - y0} : ScreenRect{0, 0, 0, 0};
}

void FillRect(uint32_t* out, int pitch, const ScreenRect& r, uint32_t c) {
    for (int y = r.y; y < r.y + r.h; ++y) std::fill_n(out + static_cast<long>(y) * pitch + r.x, r.w, c);
}
