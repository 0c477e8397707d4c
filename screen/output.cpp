#include "screen/output.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

void DrawStrokes(uint32_t* out, int pitch, const ScreenRect& clip, const OutputStroke* strokes, int count,
                 double hw, uint32_t color) {
    const auto bounds = [hw](const OutputStroke& s) {
        const int x0 = static_cast<int>(std::floor(std::min(s.x0, s.x1) - hw - 1));
        const int y0 = static_cast<int>(std::floor(std::min(s.y0, s.y1) - hw - 1));
        const int x1 = static_cast<int>(std::ceil(std::max(s.x0, s.x1) + hw + 1));
        const int y1 = static_cast<int>(std::ceil(std::max(s.y0, s.y1) + hw + 1));
        return ScreenRect{x0, y0, x1 - x0, y1 - y0};
    };
    ScreenRect ink{0, 0, 0, 0};
    for (int i = 0; i < count; ++i) {
        const ScreenRect b = bounds(strokes[i]);
        if (i == 0) {
            ink = b;
            continue;
        }
        const int x0 = std::min(ink.x, b.x), y0 = std::min(ink.y, b.y);
        const int x1 = std::max(ink.x + ink.w, b.x + b.w), y1 = std::max(ink.y + ink.h, b.y + b.h);
        ink = {x0, y0, x1 - x0, y1 - y0};
    }
    if (count <= 0) return;
    ink = IntersectRects(ink, clip);
    if (ink.w <= 0) return;
    // Kept from call to call: the lesson view draws its strokes over many small rectangles.
    static std::vector<uint8_t> cover;
    cover.assign(static_cast<size_t>(ink.w) * ink.h, 0);
    // Most of a stroke's box lies off the stroke: where the squared distance is at least
    // (hw + 1/2)^2 the coverage rounds to 0, where it is at most (hw - 1/2)^2 to 255, so
    // the square root and the rounding are taken only on the rim. On each row only the
    // columns within hw + 1/2 of the stroke's line (and of its ends) are looked at.
    const double reach = hw + 0.5, outside = reach * reach, inside = hw >= 0.5 ? (hw - 0.5) * (hw - 0.5) : -1;
    for (int i = 0; i < count; ++i) {
        const OutputStroke& s = strokes[i];
        const ScreenRect box = IntersectRects(bounds(s), ink);
        if (box.w <= 0) continue;
        const double vx = s.x1 - s.x0, vy = s.y1 - s.y0, len2 = vx * vx + vy * vy;
        for (int py = box.y; py < box.y + box.h; ++py) {
            const double cy = py + 0.5;
            // The columns of this row the stroke's capsule may reach: its band where the
            // stroke is not level, the discs at its ends.
            // The capsule lies within the band of its line, which a row crosses over
            // reach * length / |vy| either side of where the line does.
            double lo = box.x, hi = box.x + box.w;
            if (len2 > 0 && vy != 0) {
                const double width = reach * std::sqrt(len2) / std::fabs(vy);
                const double x = s.x0 + (cy - s.y0) * vx / vy;
                lo = std::max(lo, x - width - 1);
                hi = std::min(hi, x + width + 1);
            }
            const int from = std::max(box.x, static_cast<int>(std::floor(lo)));
            const int to = std::min(box.x + box.w, static_cast<int>(std::ceil(hi)));
            uint8_t* c = cover.data() + static_cast<size_t>(py - ink.y) * ink.w - ink.x;
            const double dy0 = cy - s.y0;
            for (int px = from; px < to; ++px) {
                const double cx = px + 0.5, dx0 = cx - s.x0;
                const double t = std::max(0.0, std::min(1.0, len2 > 0 ? (dx0 * vx + dy0 * vy) / len2 : 0));
                const double ex = cx - (s.x0 + t * vx), ey = cy - (s.y0 + t * vy), d2 = ex * ex + ey * ey;
                if (d2 >= outside) continue;
                const int a = d2 <= inside ? 255 : static_cast<int>(std::lround(255 * std::max(0.0, std::min(1.0, reach - std::sqrt(d2)))));
                if (a > c[px]) c[px] = static_cast<uint8_t>(a);
            }
        }
    }
    for (int py = ink.y; py < ink.y + ink.h; ++py) {
        const uint8_t* c = cover.data() + static_cast<size_t>(py - ink.y) * ink.w;
        uint32_t* o = out + static_cast<long>(py) * pitch + ink.x;
        for (int px = 0; px < ink.w; ++px)
            if (c[px] != 0) o[px] = c[px] == 255 ? color : BlendShade(o[px], color, c[px]);
    }
}

void FillTriangle(uint32_t* out, int pitch, const ScreenRect& clip, const double xy[6], uint32_t color) {
    const double tx = xy[0], ty = xy[1], ax = xy[2], ay = xy[3], bx = xy[4], by = xy[5];
    const auto edge = [](double x0, double y0, double x1, double y1, double x, double y) {
        return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
    };
    // Only the pixels that the triangle's bounds reach can have a sample in it.
    const int x0 = std::max(clip.x, static_cast<int>(std::floor(std::min({tx, ax, bx}))) - 1);
    const int x1 = std::min(clip.x + clip.w, static_cast<int>(std::ceil(std::max({tx, ax, bx}))) + 1);
    const int y0 = std::max(clip.y, static_cast<int>(std::floor(std::min({ty, ay, by}))) - 1);
    const int y1 = std::min(clip.y + clip.h, static_cast<int>(std::ceil(std::max({ty, ay, by}))) + 1);
    // An edge's function at a pixel's centre, against its change across half a pixel's
    // diagonal: where every edge is that far inside, all 16 samples are in; where one is
    // that far outside, none is. Only the pixels between are sampled.
    const auto reach = [](double x0, double y0, double x1, double y1) {
        return (std::fabs(x1 - x0) + std::fabs(y1 - y0)) * 0.5;
    };
    const double r0 = reach(tx, ty, ax, ay), r1 = reach(ax, ay, bx, by), r2 = reach(bx, by, tx, ty);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            const double e0 = edge(tx, ty, ax, ay, cx, cy), e1 = edge(ax, ay, bx, by, cx, cy), e2 = edge(bx, by, tx, ty, cx, cy);
            if ((e0 > r0 && e1 > r1 && e2 > r2) || (e0 < -r0 && e1 < -r1 && e2 < -r2)) {
                out[static_cast<long>(y) * pitch + x] = color;
                continue;
            }
            // Wholly on the inner side of one edge and the outer side of another: no sample in.
            if ((e0 < -r0 || e1 < -r1 || e2 < -r2) && (e0 > r0 || e1 > r1 || e2 > r2)) continue;
            int in = 0;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    const double sx = x + (i + 0.5) / 4, sy = y + (j + 0.5) / 4;
                    const double e0 = edge(tx, ty, ax, ay, sx, sy), e1 = edge(ax, ay, bx, by, sx, sy),
                                 e2 = edge(bx, by, tx, ty, sx, sy);
                    in += (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
                }
            if (in) {
                uint32_t& o = out[static_cast<long>(y) * pitch + x];
                o = BlendShade(o, color, in * 255 / 16);
            }
        }
}
