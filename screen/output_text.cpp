// The Hershey face's strokes antialiased onto an output: see output_text.h.
#include "screen/output_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "screen/accented.h"
#include "screen/bitmap_font.h"
#include "screen/output.h"
#include "screen/stroke_font.h"

namespace {

struct Segment {
    double x0, y0, x1, y1;
};

// A character of the text as the face draws it: a base glyph (ß its own, made of the
// face's strokes), the mark added to it (accented.h), or the degree sign.
struct Char {
    unsigned char base;  // 0 for what the panel cannot draw
    AccentMark mark;
    bool degree;         // °: the o made small and raised
};

// The next character of a UTF-8 text, advancing *p.
Char NextChar(const unsigned char** p) {
    const unsigned char c = **p;
    ++*p;
    if (c < 0x80) return {c, kNoMark, false};
    if ((c == 0xC2 || c == 0xC3) && (**p & 0xC0) == 0x80) {
        const unsigned char latin1 = static_cast<unsigned char>(((c & 3) << 6) | (*(*p)++ & 0x3F));
        if (latin1 == 0xB0) return {'o', kNoMark, true};
        if (latin1 == 0xDF) return {latin1, kNoMark, false};
        const AccentedLetter a = Accented(latin1);
        return {static_cast<unsigned char>(a.base), a.mark, false};
    }
    while ((**p & 0xC0) == 0x80) ++*p;  // a character the face does not have
    return {0, kNoMark, false};
}

constexpr int kMaxPoints = 512;

// The face's points of a mark (stroke_font.h), in Hershey units; empty without them.
std::vector<std::pair<double, double>> MarkRun(AccentMark mark) {
    int xy[2 * kMaxPoints];
    std::vector<std::pair<double, double>> run;
    const int n = StrokeMarkPoints(mark, xy, kMaxPoints);
    for (int i = 0; i < n; ++i) run.push_back({xy[2 * i], xy[2 * i + 1]});
    return run;
}

// Appends the polyline `run`, moved so that the middle of its box stands at (cx, cy)
// and scaled by sx, sy about it.
void AddRun(const std::vector<std::pair<double, double>>& run, double cx, double cy, double sx, double sy,
            std::vector<Segment>* out) {
    if (run.empty()) return;
    double x0 = run[0].first, x1 = x0, y0 = run[0].second, y1 = y0;
    for (const auto& q : run) {
        x0 = std::min(x0, q.first);
        x1 = std::max(x1, q.first);
        y0 = std::min(y0, q.second);
        y1 = std::max(y1, q.second);
    }
    const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    for (size_t i = 1; i < run.size(); ++i)
        out->push_back({cx + (run[i - 1].first - mx) * sx, cy + (run[i - 1].second - my) * sy,
                        cx + (run[i].first - mx) * sx, cy + (run[i].second - my) * sy});
    if (run.size() == 1) out->push_back({cx, cy, cx, cy});
}

// The mark over (the cedilla under) a letter whose advance has its middle at `middle`,
// made of the face's points for it (the diaeresis two of its dots), enlarged a little.
// Over the letter it stands clear of its top (the capitals' line or the x-height) by
// two pixels and more at 1080 lines, as the i's dot does; the cedilla hangs where the
// face's comma has its tail.
void AddMark(AccentMark mark, bool capital, double middle, std::vector<Segment>* out) {
    if (mark == kNoMark) return;
    const std::vector<std::pair<double, double>> run = MarkRun(mark);
    const double cy = capital ? -19 : -12;
    if (mark == kDiaeresis) {
        for (const double side : {-4.0, 4.0}) AddRun(run, middle + side, cy + 1, 1, 1, out);
    } else if (mark == kCedilla) {
        double top = 1e9, bottom = -1e9;
        for (const auto& q : run) {
            top = std::min(top, q.second);
            bottom = std::max(bottom, q.second);
        }
        AddRun(run, middle, (top + bottom) / 2, 1.2, 1, out);
    } else {
        // The tilde, a wide wave, made narrower and flatter.
        const bool tilde = mark == kTilde;
        AddRun(run, middle, cy, tilde ? 0.5 : 1.2, tilde ? 0.7 : 1.2, out);
    }
}

// The character's strokes in Hershey units relative to its origin, and its advance.
// False without a stroked font.
bool CharStrokes(const Char& ch, std::vector<Segment>* out, double* advance) {
    out->clear();
    int xy[2 * kMaxPoints];
    int left = 0, right = 0;
    const unsigned char base = ch.base ? ch.base : '?';
    const int n = StrokeGlyphPoints(base, &left, &right, xy, kMaxPoints);
    if (n < 0) return false;
    const double scale = ch.degree ? 0.45 : 1;
    *advance = (right - left) * (ch.degree ? 0.55 : 1);
    const double middle = *advance / 2;
    // The degree sign: the o made small, its middle over the advance, its top (y = -5)
    // on the capital line.
    const double dx = ch.degree ? middle - (left + right) / 2.0 * scale : -left;
    const double dy = ch.degree ? -12 + 5 * scale : 0;
    bool skipping = base == 'i' && ch.mark != kNoMark;  // the i's dot, its first run, gives way to the mark
    // As in the picture's font, the lowercase ascenders rise above the capitals, so
    // that l is not I: what stands above the x-height (y = -5) is stretched by 10/7,
    // the capital line's -12 to -15.
    const bool lowercase = (base >= 'a' && base <= 'z') || base == 0xDF;
    bool down = false;
    double px = 0, py = 0;
    for (int i = 0; i < n && i < kMaxPoints; ++i) {
        if (xy[2 * i] == kStrokePenUp) {
            down = false;
            skipping = false;
            continue;
        }
        const int fy = xy[2 * i + 1];
        const double x = xy[2 * i] * scale + dx;
        const double y = (lowercase && fy < -5 ? -5 + (fy + 5) * 10.0 / 7 : fy) * scale + dy;
        if (down && !skipping) out->push_back({px, py, x, y});
        px = x;
        py = y;
        down = true;
    }
    AddMark(ch.mark, base >= 'A' && base <= 'Z', middle, out);
    return true;
}

// Coverage of a pixel centre by a round-ended stroke of half width hw: 1 inside,
// falling linearly to 0 over the pixel at its edge.
double Coverage(double px, double py, const Segment& s, double hw) {
    const double vx = s.x1 - s.x0, vy = s.y1 - s.y0;
    const double len2 = vx * vx + vy * vy;
    double t = len2 > 0 ? ((px - s.x0) * vx + (py - s.y0) * vy) / len2 : 0;
    t = std::max(0.0, std::min(1.0, t));
    const double ex = px - (s.x0 + t * vx), ey = py - (s.y0 + t * vy);
    const double d = std::sqrt(ex * ex + ey * ey);
    return std::max(0.0, std::min(1.0, hw + 0.5 - d));
}

// Without the stroked font: the bitmap font at the nearest whole scale.
void DrawBitmapText(uint32_t* out, int pitch, const ScreenRect& clip, double x, int baseline, const char* text,
                    double k, uint32_t color) {
    const int scale = std::max(1, static_cast<int>(std::lround(21 * k / 8)));
    int gx = static_cast<int>(std::lround(x));
    const int top = baseline - 7 * scale;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;) {
        const Char ch = NextChar(&p);
        const uint8_t* rows = BitmapGlyph(ch.base ? ch.base : '?');
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                if (!(rows[r] & (0x80 >> c))) continue;
                const ScreenRect dot = IntersectRects({gx + c * scale, top + r * scale, scale, scale}, clip);
                for (int yy = dot.y; yy < dot.y + dot.h; ++yy)
                    std::fill_n(out + static_cast<long>(yy) * pitch + dot.x, dot.w, color);
            }
        gx += 8 * scale;
    }
}

}  // namespace

int OutputTextWidth(const char* text, double k) {
    double pen = 0;
    std::vector<Segment> strokes;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;) {
        const Char ch = NextChar(&p);
        double advance = 0;
        if (!CharStrokes(ch, &strokes, &advance)) return static_cast<int>(std::strlen(text)) * 8 *
                                                          std::max(1, static_cast<int>(std::lround(21 * k / 8)));
        pen += advance * k;
    }
    return static_cast<int>(std::ceil(pen));
}

void DrawOutputText(uint32_t* out, int pitch, const ScreenRect& clip, double x, int baseline, const char* text,
                   double k, uint32_t color) {
    std::vector<Segment> strokes, all;
    double pen = x;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;) {
        const Char ch = NextChar(&p);
        double advance = 0;
        if (!CharStrokes(ch, &strokes, &advance)) {
            DrawBitmapText(out, pitch, clip, x, baseline, text, k, color);
            return;
        }
        // Hershey's baseline is y = 9.
        for (const Segment& s : strokes)
            all.push_back({pen + s.x0 * k, baseline + (s.y0 - 9) * k, pen + s.x1 * k, baseline + (s.y1 - 9) * k});
        pen += advance * k;
    }
    const double hw = std::max(0.6, kOutputStrokeUnits * k / 2);
    // Coverage is the largest over the strokes, so that joints are not darker than lines.
    ScreenRect ink{0, 0, 0, 0};
    bool any = false;
    for (const Segment& s : all) {
        const int x0 = static_cast<int>(std::floor(std::min(s.x0, s.x1) - hw - 1));
        const int y0 = static_cast<int>(std::floor(std::min(s.y0, s.y1) - hw - 1));
        const int x1 = static_cast<int>(std::ceil(std::max(s.x0, s.x1) + hw + 1));
        const int y1 = static_cast<int>(std::ceil(std::max(s.y0, s.y1) + hw + 1));
        if (!any) ink = {x0, y0, x1 - x0, y1 - y0};
        const int ix0 = std::min(ink.x, x0), iy0 = std::min(ink.y, y0);
        const int ix1 = std::max(ink.x + ink.w, x1), iy1 = std::max(ink.y + ink.h, y1);
        ink = {ix0, iy0, ix1 - ix0, iy1 - iy0};
        any = true;
    }
    if (!any) return;
    ink = IntersectRects(ink, clip);
    if (ink.w <= 0) return;
    std::vector<uint8_t> cover(static_cast<size_t>(ink.w) * ink.h, 0);
    for (const Segment& s : all) {
        const ScreenRect box = IntersectRects({static_cast<int>(std::floor(std::min(s.x0, s.x1) - hw - 1)),
                                          static_cast<int>(std::floor(std::min(s.y0, s.y1) - hw - 1)),
                                          static_cast<int>(std::ceil(std::fabs(s.x1 - s.x0) + 2 * hw + 3)),
                                          static_cast<int>(std::ceil(std::fabs(s.y1 - s.y0) + 2 * hw + 3))},
                                         ink);
        // Most of a stroke's box lies off the stroke: where the squared distance is at
        // least (hw + 1/2)^2 the coverage rounds to 0, where it is at most (hw - 1/2)^2
        // to 255, so the square root and the rounding are taken only on the rim.
        const double vx = s.x1 - s.x0, vy = s.y1 - s.y0, len2 = vx * vx + vy * vy;
        const double outside = (hw + 0.5) * (hw + 0.5), inside = hw >= 0.5 ? (hw - 0.5) * (hw - 0.5) : -1;
        for (int py = box.y; py < box.y + box.h; ++py)
            for (int px = box.x; px < box.x + box.w; ++px) {
                const double cx = px + 0.5, cy = py + 0.5;
                const double t = std::max(0.0, std::min(1.0, len2 > 0 ? ((cx - s.x0) * vx + (cy - s.y0) * vy) / len2 : 0));
                const double ex = cx - (s.x0 + t * vx), ey = cy - (s.y0 + t * vy), d2 = ex * ex + ey * ey;
                if (d2 >= outside) continue;
                const int a = d2 <= inside ? 255 : static_cast<int>(std::lround(255 * Coverage(cx, cy, s, hw)));
                uint8_t& c = cover[static_cast<size_t>(py - ink.y) * ink.w + (px - ink.x)];
                if (a > c) c = static_cast<uint8_t>(a);
            }
    }
    for (int py = ink.y; py < ink.y + ink.h; ++py)
        for (int px = ink.x; px < ink.x + ink.w; ++px) {
            const int a = cover[static_cast<size_t>(py - ink.y) * ink.w + (px - ink.x)];
            if (a == 0) continue;
            uint32_t& o = out[static_cast<long>(py) * pitch + px];
            o = BlendShade(o, color, a);
        }
}
