#include "screen/output.h"

#include "screen/output_region.h"

#include <algorithm>
#include <cmath>
#include <vector>

uint32_t BlendShade(uint32_t under, uint32_t over, int a) {
    // Each channel (u (255 - a) + o a + 127) / 255, red and blue together in one word
    // (each sum stays within its 16 bits) and green alone; x / 255 is (x + 1 + x / 256)
    // / 256 for every such sum.
    const uint32_t wa = static_cast<uint32_t>(a), wu = 255 - wa;
    const uint32_t rb = (under & 0xFF00FFu) * wu + (over & 0xFF00FFu) * wa + 0x7F007Fu;
    const uint32_t g = ((under >> 8) & 255u) * wu + ((over >> 8) & 255u) * wa + 127u;
    return (((rb + 0x10001u + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu) | (((g + 1 + (g >> 8)) >> 8) << 8);
}

ScreenRect IntersectRects(const ScreenRect& a, const ScreenRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return x1 > x0 && y1 > y0 ? ScreenRect{x0, y0, x1 - x0, y1 - y0} : ScreenRect{0, 0, 0, 0};
}

ScreenRect UniteRects(const ScreenRect& a, const ScreenRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

int MergeNearRects(ScreenRect* rects, int count, int slack) {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const ScreenRect r = rects[i];
        const long area = static_cast<long>(r.w) * r.h;
        bool merged = false;
        for (int k = kept - 1; k >= 0 && k >= kept - kMergeLookBack; --k) {
            const ScreenRect u = UniteRects(rects[k], r);
            if (static_cast<long>(u.w) * u.h <= static_cast<long>(rects[k].w) * rects[k].h + area + slack) {
                rects[k] = u;
                merged = true;
                break;
            }
        }
        if (!merged) rects[kept++] = r;
    }
    return kept;
}

void FillRect(uint32_t* out, int pitch, const ScreenRect& r, uint32_t c) {
    for (int y = r.y; y < r.y + r.h; ++y) std::fill_n(out + static_cast<long>(y) * pitch + r.x, r.w, c);
}

namespace {

// std::floor and std::ceil of v as an int, without the library's call where the
// processor has no instruction for them. Precondition: |v| < 2^31.
inline int FloorInt(double v) {
    const int i = static_cast<int>(v);
    return i - (v < i);
}

inline int CeilInt(double v) {
    const int i = static_cast<int>(v);
    return i + (v > i);
}

// std::lround of v >= 0 without the call: v + 1/2 rounded down, less one where the sum
// was rounded up to the next whole number.
inline int RoundHalfUp(double v) {
    int r = static_cast<int>(v + 0.5);
    if (r - 0.5 > v) --r;
    return r;
}

// The stroke's coverage of the pixel whose centre is (cx, cy), dy0 = cy - y0: 1 over
// the pixel within halfWidth - 1/2 of the segment, falling linearly to 0 at halfWidth + 1/2.
inline int StrokeCoverage(const StrokeRows& k, double cx, double cy, double dy0) {
    const double dx0 = cx - k.x0;
    const double t = std::max(0.0, std::min(1.0, k.len2 > 0 ? (dx0 * k.vx + dy0 * k.vy) / k.len2 : 0));
    const double ex = cx - (k.x0 + t * k.vx), ey = cy - (k.y0 + t * k.vy), d2 = ex * ex + ey * ey;
    if (d2 >= k.outside) return 0;
    return d2 <= k.inside ? 255 : RoundHalfUp(255 * std::max(0.0, std::min(1.0, k.reach - std::sqrt(d2))));
}

// The centres x on the row whose centre is cy lying within the radius of `band` of the
// segment, as an interval [*lo, *hi] wider than the exact one by a hundredth of a pixel
// each side (more than any rounding here); false when there are none. The capsule is
// convex: its row is the hull of the rows of its end discs and of the band between the
// ends' perpendiculars, whose sides move along the row linearly with cy.
bool CapsuleRow(const StrokeRows& k, const StrokeRows::Band& band, double cy, double* lo, double* hi) {
    double a = 1e300, b = -1e300;
    const double r = band.r;
    for (int end = 0; end < 2; ++end) {
        const double d = cy - (k.y0 + (end ? k.vy : 0));
        if (std::fabs(d) > r) continue;
        const double ex = k.x0 + (end ? k.vx : 0), w = std::sqrt(r * r - d * d);
        a = std::min(a, ex - w);
        b = std::max(b, ex + w);
    }
    if (k.len2 > 0) {
        const double dy = cy - k.y0;
        double u0 = -1e300, u1 = 1e300;  // x - x0
        // Along: 0 <= (x - x0) vx + dy vy <= len2.
        if (k.vx != 0) {
            u0 = dy * k.alongSlope + k.alongFrom;
            u1 = dy * k.alongSlope + k.alongTo;
        } else if (dy * k.vy < 0 || dy * k.vy > k.len2) {
            return a <= b && (*lo = a - 0.01, *hi = b + 0.01, true);
        }
        // Across: |(x - x0) vy - dy vx| <= r len.
        if (k.vy != 0) {
            u0 = std::max(u0, dy * k.acrossSlope - band.across);
            u1 = std::min(u1, dy * k.acrossSlope + band.across);
        } else if (std::fabs(dy * k.vx) > band.across) {
            u1 = u0 - 1;
        }
        if (u0 <= u1) {
            a = std::min(a, k.x0 + u0);
            b = std::max(b, k.x0 + u1);
        }
    }
    *lo = a - 0.01;
    *hi = b + 0.01;
    return a <= b;
}

}  // namespace

StrokeRows PrepareStrokeRows(const OutputStroke& s, double hw) {
    StrokeRows k;
    k.x0 = s.x0;
    k.y0 = s.y0;
    k.vx = s.x1 - s.x0;
    k.vy = s.y1 - s.y0;
    k.len2 = k.vx * k.vx + k.vy * k.vy;
    k.reach = hw + 0.5;
    k.outside = k.reach * k.reach;
    k.inside = hw >= 0.5 ? (hw - 0.5) * (hw - 0.5) : -1;
    const double len = std::sqrt(k.len2);
    k.alongSlope = k.vx != 0 ? -k.vy / k.vx : 0;
    k.alongFrom = k.vx != 0 ? std::min(0.0, k.len2 / k.vx) : 0;
    k.alongTo = k.vx != 0 ? std::max(0.0, k.len2 / k.vx) : 0;
    k.acrossSlope = k.vy != 0 ? k.vx / k.vy : 0;
    k.acrossX = len > 0 ? k.vy / len : 0;
    k.acrossY = len > 0 ? k.vx / len : 0;
    k.acrossW = k.acrossX != 0 ? 1 / std::fabs(k.acrossX) : 0;
    // Beyond reach every pixel is 0; within hw - 1/2 (less a margin against rounding) 255.
    k.outer.r = k.reach + 0.01;
    k.inner.r = hw - 0.5 - 0.02;
    for (StrokeRows::Band* b : {&k.outer, &k.inner}) b->across = k.vy != 0 ? b->r * len / std::fabs(k.vy) : b->r * len;
    k.top = static_cast<int>(std::floor(std::min(s.y0, s.y1) - k.outer.r));
    k.bottom = static_cast<int>(std::ceil(std::max(s.y0, s.y1) + k.outer.r)) + 1;
    return k;
}

bool StrokeRowSpan(const StrokeRows& k, int y, int* x0, int* x1) {
    double lo, hi;
    if (y < k.top || y >= k.bottom || !CapsuleRow(k, k.outer, y + 0.5, &lo, &hi)) return false;
    // Pixels whose centres lie in [lo, hi]: px + 1/2 within it. Far beyond any output
    // there is nothing to draw: the bounds keep the conversions within an int.
    *x0 = CeilInt(std::clamp(lo, -1e9, 1e9) - 0.5);
    *x1 = FloorInt(std::clamp(hi, -1e9, 1e9) - 0.5) + 1;
    return *x0 < *x1;
}

namespace {

// The centres x of the row (dy0 = its centre less y0) whose foot on the stroke's line
// falls within the segment, a hundredth of a pixel inside its ends: 0 <= (x - x0) vx +
// dy0 vy <= len2 (all of the row or none of it for an upright stroke). Empty for a dot.
void FootOnSegment(const StrokeRows& k, double dy0, double* lo, double* hi) {
    *lo = 1e300;
    *hi = -1e300;
    if (k.len2 > 0 && k.vx != 0) {
        *lo = k.x0 + dy0 * k.alongSlope + k.alongFrom + 0.01;
        *hi = k.x0 + dy0 * k.alongSlope + k.alongTo - 0.01;
    } else if (k.len2 > 0 && dy0 * k.vy > 0.01 * std::fabs(k.vy) && dy0 * k.vy < k.len2 - 0.01 * std::fabs(k.vy)) {
        *lo = -1e300;
        *hi = 1e300;
    }
}

// The coverage at a distance d from the segment.
inline int CoverageAt(const StrokeRows& k, double d) {
    const double inside = k.reach - d;
    return inside <= 0 ? 0 : inside >= 1 ? 255 : RoundHalfUp(255 * inside);
}

// The distance of the centre cx of a pixel whose foot falls within the segment: its
// distance from the line.
inline double LineDistance(const StrokeRows& k, double cx, double dy0) {
    return std::fabs((cx - k.x0) * k.acrossX - dy0 * k.acrossY);
}

// The stroke's coverage of the pixel whose centre is (cx, cy), as the view draws it:
// StrokeCoverage, but where its foot falls within the segment [lo, hi] from its
// distance from the line (the same but for the rounding of the last bit of a
// distance, and a pure function of the pixel either way).
inline int PixelCoverage(const StrokeRows& k, double cx, double cy, double dy0, double lo, double hi) {
    return cx >= lo && cx <= hi ? CoverageAt(k, LineDistance(k, cx, dy0)) : StrokeCoverage(k, cx, cy, dy0);
}

// The coverage of pixels from .. to - 1 of the row whose centre is cy, raised into c[px].
void RimCover(const StrokeRows& k, int from, int to, double cy, double dy0, double lo, double hi, uint8_t* c) {
    for (int px = from; px < to; ++px)
        c[px] = std::max(c[px], static_cast<uint8_t>(PixelCoverage(k, px + 0.5, cy, dy0, lo, hi)));
}

}  // namespace

void StrokeRowCover(const StrokeRows& k, int y, int x0, int x1, uint8_t* cover) {
    int from, to;
    if (!StrokeRowSpan(k, y, &from, &to)) return;
    from = std::max(from, x0);
    to = std::min(to, x1);
    if (from < to) StrokeRowCoverIn(k, y, from, to, cover - x0);
}

void StrokeRowCoverIn(const StrokeRows& k, int y, int from, int to, uint8_t* c) {
    const double cy = y + 0.5, dy0 = cy - k.y0;
    int in0 = to, in1 = to;
    double ilo, ihi;
    if (k.inner.r > 0 && CapsuleRow(k, k.inner, cy, &ilo, &ihi)) {
        in0 = std::max(from, CeilInt(std::clamp(ilo, -1e9, 1e9) + 0.02 - 0.5));
        in1 = std::min(to, FloorInt(std::clamp(ihi, -1e9, 1e9) - 0.02 - 0.5) + 1);
        if (in0 >= in1) in0 = in1 = to;
    }
    double lo, hi;
    FootOnSegment(k, dy0, &lo, &hi);
    RimCover(k, from, in0, cy, dy0, lo, hi, c);
    if (in0 < in1) std::fill(c + in0, c + in1, static_cast<uint8_t>(255));
    RimCover(k, std::max(in1, from), to, cy, dy0, lo, hi, c);
}

void DrawStrokeLayersRow(const StrokeRows* layers, const uint32_t* colors, int n, int y, int x0, int x1, uint32_t* row) {
    int from, to;
    if (!StrokeRowSpan(layers[0], y, &from, &to)) return;
    from = std::max(from, x0);
    to = std::min(to, x1);
    if (from < to) DrawStrokeLayersIn(layers, colors, n, y, from, to, row);
}

namespace {

// Every layer at pixel px of the row (dy0 its centre less y0), in turn, the pixel's
// foot within the segment or not.
inline uint32_t Layered(const StrokeRows* layers, const uint32_t* colors, int n, int px, double cy, double dy0, bool foot,
                        uint32_t p) {
    const double cx = px + 0.5, d = foot ? LineDistance(layers[0], cx, dy0) : 0;
    for (int i = 0; i < n; ++i) {
        const int a = foot ? CoverageAt(layers[i], d) : StrokeCoverage(layers[i], cx, cy, dy0);
        if (a != 0) p = a == 255 ? colors[i] : BlendShade(p, colors[i], a);
    }
    return p;
}

}  // namespace

void DrawStrokeLayersIn(const StrokeRows* layers, const uint32_t* colors, int n, int y, int from, int to, uint32_t* row) {
    const StrokeRows& k = layers[0];
    const double cy = y + 0.5, dy0 = cy - k.y0;
    double lo, hi;
    FootOnSegment(k, dy0, &lo, &hi);
    // The pixels whose feet fall within the segment: their distance is the line's.
    const int f0 = std::max(from, CeilInt(std::clamp(lo, -1e9, 1e9) - 0.5)), f1 = std::min(to, FloorInt(std::clamp(hi, -1e9, 1e9) - 0.5) + 1);
    if (f0 >= f1) {
        for (int px = from; px < to; ++px) row[px] = Layered(layers, colors, n, px, cy, dy0, false, row[px]);
        return;
    }
    for (int px = from; px < f0; ++px) row[px] = Layered(layers, colors, n, px, cy, dy0, false, row[px]);
    for (int px = f1; px < to; ++px) row[px] = Layered(layers, colors, n, px, cy, dy0, false, row[px]);
    if (k.acrossX == 0) {
        for (int px = f0; px < f1; ++px) row[px] = Layered(layers, colors, n, px, cy, dy0, true, row[px]);
        return;
    }
    // Along the row the distance is |x - xc| / w: bands of it where a layer covers all
    // or nothing, a hundredth of a pixel inside, are drawn without it.
    const double xc = k.x0 + dy0 * k.acrossSlope, w = k.acrossW;
    // The pixels within r of the line, less (grow < 0) or more (grow > 0) a hundredth.
    const auto band = [&](double r, double grow, int* a, int* b) {
        *a = std::max(f0, CeilInt(xc - r * w - grow - 0.5));
        *b = std::min(f1, FloorInt(xc + r * w + grow - 0.5) + 1);
        if (*a > *b) *a = *b = f0;
    };
    // Where the first layer covers all, the pixel no longer depends on what lies under
    // it; there, where the last covers all, it is the last's colour, and for two, where
    // the last covers nothing, the first's.
    int all0, all1, last0, last1, some0 = f1, some1 = f1;
    band(k.reach - 1, -0.01, &all0, &all1);
    band(layers[n - 1].reach - 1, -0.01, &last0, &last1);
    if (n == 2) band(layers[1].reach, 0.01, &some0, &some1);
    for (int px = f0; px < f1; ++px) {
        const bool all = px >= all0 && px < all1, some = px >= some0 && px < some1;
        if (px >= last0 && px < last1) {
            std::fill(row + px, row + last1, colors[n - 1]);
            px = last1 - 1;
        } else if (all && !some) {
            row[px] = colors[0];
        } else if (n == 1 || !some) {
            // The first layer's rim alone: the last covers nothing here.
            const int a = CoverageAt(k, LineDistance(k, px + 0.5, dy0));
            if (a != 0) row[px] = a == 255 ? colors[0] : BlendShade(row[px], colors[0], a);
        } else if (all) {
            // The last layer's rim over the first's colour.
            const int a = CoverageAt(layers[1], LineDistance(k, px + 0.5, dy0));
            row[px] = a == 0 ? colors[0] : a == 255 ? colors[1] : BlendShade(colors[0], colors[1], a);
        } else {
            row[px] = Layered(layers, colors, n, px, cy, dy0, true, row[px]);
        }
    }
}

bool StrokeRowFull(const StrokeRows& k, int y, int* x0, int* x1) {
    if (y < k.top || y >= k.bottom || k.acrossX == 0 || k.reach <= 1) return false;
    const double dy0 = y + 0.5 - k.y0;
    double lo, hi;
    FootOnSegment(k, dy0, &lo, &hi);
    const double xc = k.x0 + dy0 * k.acrossSlope, r = k.reach - 1, w = k.acrossW;
    *x0 = std::max(CeilInt(std::clamp(lo, -1e9, 1e9) - 0.5), CeilInt(xc - r * w + 0.01 - 0.5));
    *x1 = std::min(FloorInt(std::clamp(hi, -1e9, 1e9) - 0.5) + 1, FloorInt(xc + r * w - 0.01 - 0.5) + 1);
    return *x0 < *x1;
}

void AddStrokeRegion(const StrokeRows& k, const ScreenRect& clip, OutputRegion* region, OutputRegion* full) {
    for (int y = std::max(k.top, clip.y), x0, x1; y < std::min(k.bottom, clip.y + clip.h); ++y) {
        if (full && StrokeRowFull(k, y, &x0, &x1)) AddRegionSpan(full, y, std::max(x0, clip.x), std::min(x1, clip.x + clip.w));
        const double cy = y + 0.5, dy0 = cy - k.y0;
        double lo, hi;
        FootOnSegment(k, dy0, &lo, &hi);
        // Where the band's row lies within the feet, it is the capsule's row.
        const double xc = k.x0 + dy0 * k.acrossSlope, a = xc - k.outer.across, b = xc + k.outer.across;
        if (k.vy != 0 && a - 0.01 >= lo && b + 0.01 <= hi) {
            x0 = CeilInt(a - 0.01 - 0.5);
            x1 = FloorInt(b + 0.01 - 0.5) + 1;
        } else if (!StrokeRowSpan(k, y, &x0, &x1)) {
            continue;
        }
        AddRegionSpan(region, y, std::max(x0, clip.x), std::min(x1, clip.x + clip.w));
    }
}

void BlendCover(uint32_t* row, const uint8_t* cover, int n, uint32_t color) {
    for (int i = 0; i < n; ++i)
        if (cover[i] != 0) row[i] = cover[i] == 255 ? color : BlendShade(row[i], color, cover[i]);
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
    const double reach = hw + 0.5;
    for (int i = 0; i < count; ++i) {
        const OutputStroke& s = strokes[i];
        const ScreenRect box = IntersectRects(bounds(s), ink);
        if (box.w <= 0) continue;
        const StrokeRows k = PrepareStrokeRows(s, hw);
        const double vx = k.vx, vy = k.vy, len2 = k.len2;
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
                const int a = StrokeCoverage(k, px + 0.5, cy, dy0);
                if (a > c[px]) c[px] = static_cast<uint8_t>(a);
            }
        }
    }
    for (int py = ink.y; py < ink.y + ink.h; ++py)
        BlendCover(out + static_cast<long>(py) * pitch + ink.x, cover.data() + static_cast<size_t>(py - ink.y) * ink.w,
                   ink.w, color);
}

namespace {

inline double Edge(double x0, double y0, double x1, double y1, double x, double y) {
    return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
}

// The triangle's coverage of pixel (x, y) in 255ths: 4 x 4 samples, each in where the
// three edges' functions there are all >= 0 or all <= 0. An edge's function at the
// pixel's centre, against its change across half a pixel's diagonal: an edge that far
// inside or outside has that sign at every sample (the margin is a quarter of the change,
// far beyond any rounding), so where every edge is that far inside all 16 samples are
// in; where one is that far outside and another that far inside, none is; between, only
// the edges near the pixel are taken at its samples.
inline int TriangleCoverage(const TriangleRows& k, int x, int y) {
    const double cx = x + 0.5, cy = y + 0.5;
    const double e0 = Edge(k.tx, k.ty, k.ax, k.ay, cx, cy), e1 = Edge(k.ax, k.ay, k.bx, k.by, cx, cy),
                 e2 = Edge(k.bx, k.by, k.tx, k.ty, cx, cy);
    if ((e0 > k.r0 && e1 > k.r1 && e2 > k.r2) || (e0 < -k.r0 && e1 < -k.r1 && e2 < -k.r2)) return 255;
    const bool above = e0 > k.r0 || e1 > k.r1 || e2 > k.r2, below = e0 < -k.r0 || e1 < -k.r1 || e2 < -k.r2;
    if (above && below) return 0;
    const bool near0 = std::fabs(e0) <= k.r0, near1 = std::fabs(e1) <= k.r1, near2 = std::fabs(e2) <= k.r2;
    int in = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const double sx = x + (i + 0.5) / 4, sy = y + (j + 0.5) / 4;
            // All >= 0: none far outside and the near ones >= 0; all <= 0 likewise.
            bool up = !below, down = !above;
            if (near0) {
                const double f = Edge(k.tx, k.ty, k.ax, k.ay, sx, sy);
                up &= f >= 0, down &= f <= 0;
            }
            if (near1) {
                const double f = Edge(k.ax, k.ay, k.bx, k.by, sx, sy);
                up &= f >= 0, down &= f <= 0;
            }
            if (near2) {
                const double f = Edge(k.bx, k.by, k.tx, k.ty, sx, sy);
                up &= f >= 0, down &= f <= 0;
            }
            in += up || down;
        }
    return in * 255 / 16;
}

}  // namespace

TriangleRows PrepareTriangleRows(const double xy[6]) {
    const auto reach = [](double x0, double y0, double x1, double y1) {
        return (std::fabs(x1 - x0) + std::fabs(y1 - y0)) * 0.5;
    };
    TriangleRows k{xy[0], xy[1], xy[2], xy[3], xy[4], xy[5], reach(xy[0], xy[1], xy[2], xy[3]),
                   reach(xy[2], xy[3], xy[4], xy[5]), reach(xy[4], xy[5], xy[0], xy[1]), 0, 0};
    k.top = static_cast<int>(std::floor(std::min({k.ty, k.ay, k.by}))) - 1;
    k.bottom = static_cast<int>(std::ceil(std::max({k.ty, k.ay, k.by}))) + 1;
    return k;
}

void FillTriangle(uint32_t* out, int pitch, const ScreenRect& clip, const double xy[6], uint32_t color) {
    const TriangleRows k = PrepareTriangleRows(xy);
    // Only the pixels that the triangle's bounds reach can have a sample in it.
    const int x0 = std::max(clip.x, static_cast<int>(std::floor(std::min({k.tx, k.ax, k.bx}))) - 1);
    const int x1 = std::min(clip.x + clip.w, static_cast<int>(std::ceil(std::max({k.tx, k.ax, k.bx}))) + 1);
    const int y0 = std::max(clip.y, k.top), y1 = std::min(clip.y + clip.h, k.bottom);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int a = TriangleCoverage(k, x, y);
            if (a == 0) continue;
            uint32_t& o = out[static_cast<long>(y) * pitch + x];
            o = a == 255 ? color : BlendShade(o, color, a);
        }
}

bool TriangleRowSpan(const TriangleRows& k, int y, int* x0, int* x1) {
    if (y < k.top || y >= k.bottom) return false;
    // The columns the triangle's part in the row [y, y + 1] spans, a pixel wider each
    // side: no sample of a pixel beyond them lies in it.
    double lo = 1e300, hi = -1e300;
    const double c[3][2] = {{k.tx, k.ty}, {k.ax, k.ay}, {k.bx, k.by}};
    for (int i = 0; i < 3; ++i) {
        const double* p = c[i];
        const double* q = c[(i + 1) % 3];
        if (p[1] >= y && p[1] <= y + 1) lo = std::min(lo, p[0]), hi = std::max(hi, p[0]);
        for (const double row : {static_cast<double>(y), y + 1.0}) {
            if ((p[1] - row) * (q[1] - row) > 0 || p[1] == q[1]) continue;
            const double x = p[0] + (q[0] - p[0]) * (row - p[1]) / (q[1] - p[1]);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    }
    if (lo > hi) return false;
    *x0 = FloorInt(std::clamp(lo, -1e9, 1e9)) - 1;
    *x1 = CeilInt(std::clamp(hi, -1e9, 1e9)) + 1;
    return true;
}

void TriangleRowCover(const TriangleRows& k, int y, int x0, int x1, uint8_t* cover) {
    int from, to;
    if (!TriangleRowSpan(k, y, &from, &to)) return;
    from = std::max(from, x0);
    to = std::min(to, x1);
    uint8_t* out = cover - x0;
    for (int x = from; x < to; ++x) {
        const int a = TriangleCoverage(k, x, y);
        if (a > out[x]) out[x] = static_cast<uint8_t>(a);
    }
}
