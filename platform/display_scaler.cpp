#include "platform/display_scaler.h"

#include <algorithm>

namespace {

// The sampling table of one axis: `length` output pixels showing `source` screen
// pixels enlarged by `factor`. Output pixel i samples the enlarged picture at its
// centre, s = (i + 1/2) * enlarged / length - 1/2, between enlarged pixels floor(s)
// and floor(s) + 1 (clamped at both ends), the second weighted by frac(s) in 1/256,
// rounded; the enlarged pixels are screen pixels / factor. All in integers.
void LayOutAxis(int length, int source, std::vector<int16_t>* first, std::vector<int16_t>* second,
                std::vector<int16_t>* weight) {
    first->assign(static_cast<size_t>(std::max(length, 0)), 0);
    second->assign(first->size(), 0);
    weight->assign(first->size(), 0);
    if (length <= 0) return;
    const long long factor = std::max(1, (length + source - 1) / source);
    const long long enlarged = factor * source;
    const long long den = 2LL * length;
    for (int i = 0; i < length; ++i) {
        const long long num = (2LL * i + 1) * enlarged - length;  // s = num / den
        long long u0 = 0, w = 0;
        if (num > 0) {
            u0 = num / den;
            w = ((num % den) * 256 + den / 2) / den;
            if (w == 256) {
                ++u0;
                w = 0;
            }
        }
        const long long u1 = std::min(u0 + 1, enlarged - 1);
        (*first)[static_cast<size_t>(i)] = static_cast<int16_t>(std::min(u0, enlarged - 1) / factor);
        (*second)[static_cast<size_t>(i)] = static_cast<int16_t>(u1 / factor);
        (*weight)[static_cast<size_t>(i)] = static_cast<int16_t>(w);
    }
}

// The first output index whose second sample is at or after `from`, and one past the
// last whose first sample is before `to`: the outputs that depend on [from, to).
void Span(const std::vector<int16_t>& first, const std::vector<int16_t>& second, int from, int to, int* begin,
          int* end) {
    const auto lo = std::lower_bound(second.begin(), second.end(), from);
    const auto hi = std::lower_bound(first.begin(), first.end(), to);
    *begin = static_cast<int>(lo - second.begin());
    *end = static_cast<int>(hi - first.begin());
}

uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 255; }

// a and b mixed with b's weight w in 1/256, channel by channel, not yet rounded: each
// channel times 256.
void Mix(uint32_t a, uint32_t b, int w, uint32_t mixed[3]) {
    for (int k = 0; k < 3; ++k)
        mixed[k] = Channel(a, 16 - 8 * k) * static_cast<uint32_t>(256 - w) + Channel(b, 16 - 8 * k) * static_cast<uint32_t>(w);
}

}  // namespace

void DisplayRect(int outW, int outH, int* x, int* y, int* w, int* h) {
    if (outW <= 0 || outH <= 0) {
        *x = *y = *w = *h = 0;
        return;
    }
    // 4:3 from integers: the width is the smaller of the output width and 4/3 of its height.
    long width = outW;
    long height = width * 3 / 4;
    if (height > outH) {
        height = outH;
        width = height * 4 / 3;
    }
    *w = static_cast<int>(width);
    *h = static_cast<int>(height);
    *x = static_cast<int>((outW - width) / 2);
    *y = static_cast<int>((outH - height) / 2);
}

void LayOutDisplay(int outW, int outH, DisplayLayout* layout) {
    layout->outW = std::max(outW, 0);
    layout->outH = std::max(outH, 0);
    DisplayRect(outW, outH, &layout->x, &layout->y, &layout->w, &layout->h);
    LayOutAxis(layout->w, ScreenWidth, &layout->col0, &layout->col1, &layout->colWeight);
    LayOutAxis(layout->h, ScreenHeight, &layout->row0, &layout->row1, &layout->rowWeight);
}

ScreenRect WholeScreen() { return {0, 0, ScreenWidth, ScreenHeight}; }

void DrawDisplay(const DisplayLayout& layout, const ScreenRect& changed, uint32_t* out, int pitchPixels,
                 ScreenRect* drawn) {
    const bool whole = changed.x <= 0 && changed.y <= 0 && changed.x + changed.w >= ScreenWidth &&
                       changed.y + changed.h >= ScreenHeight;
    if (whole)
        for (int y = 0; y < layout.outH; ++y) std::fill_n(out + static_cast<long>(y) * pitchPixels, layout.outW, 0u);
    int x0, x1, y0, y1;
    Span(layout.col0, layout.col1, changed.x, changed.x + changed.w, &x0, &x1);
    Span(layout.row0, layout.row1, changed.y, changed.y + changed.h, &y0, &y1);
    if (drawn) {
        *drawn = whole ? ScreenRect{0, 0, layout.outW, layout.outH}
                       : x0 < x1 && y0 < y1 ? ScreenRect{layout.x + x0, layout.y + y0, x1 - x0, y1 - y0}
                                            : ScreenRect{0, 0, 0, 0};
    }
    if (x0 >= x1 || y0 >= y1) return;

    uint32_t lut[ColorCount];
    for (int i = 0; i < ColorCount; ++i) lut[i] = Palette[i];
    lut[0] = Palette[Background()];
    const uint8_t* screen = ScreenPixels();
    for (int j = y0; j < y1; ++j) {
        const uint8_t* a = screen + static_cast<long>(layout.row0[static_cast<size_t>(j)]) * ScreenWidth;
        const uint8_t* b = screen + static_cast<long>(layout.row1[static_cast<size_t>(j)]) * ScreenWidth;
        const int wy = layout.rowWeight[static_cast<size_t>(j)];
        const bool oneRow = a == b || wy == 0;
        uint32_t* row = out + static_cast<long>(layout.y + j) * pitchPixels + layout.x;
        for (int i = x0; i < x1; ++i) {
            const int c0 = layout.col0[static_cast<size_t>(i)], c1 = layout.col1[static_cast<size_t>(i)];
            const int wx = c0 == c1 ? 0 : layout.colWeight[static_cast<size_t>(i)];
            const uint8_t p = a[c0];
            // Nearly every output pixel lies in one colour: no arithmetic.
            if ((wx == 0 || a[c1] == p) && (oneRow || (b[c0] == p && (wx == 0 || b[c1] == p)))) {
                row[i] = lut[p & 15];
                continue;
            }
            uint32_t top[3], bottom[3];
            Mix(lut[p & 15], lut[a[c1] & 15], wx, top);
            if (oneRow) {
                row[i] = ((top[0] + 128) >> 8) << 16 | ((top[1] + 128) >> 8) << 8 | ((top[2] + 128) >> 8);
                continue;
            }
            Mix(lut[b[c0] & 15], lut[b[c1] & 15], wx, bottom);
            uint32_t pixel = 0;
            for (int k = 0; k < 3; ++k) {
                const uint32_t v = (top[k] * static_cast<uint32_t>(256 - wy) + bottom[k] * static_cast<uint32_t>(wy) + 32768) >> 16;
                pixel |= v << (16 - 8 * k);
            }
            row[i] = pixel;
        }
    }
}
