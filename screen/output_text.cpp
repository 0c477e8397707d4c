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

// CharStrokes of a character, kept from the first time it is asked for while the same
// font stays loaded: a text laid out again and again (the lesson view's, at every key)
// finds its glyphs made. Null without a stroked font.
struct MadeChar {
    std::vector<Segment> strokes;
    double advance;
};

const MadeChar* CharOf(const Char& ch) {
    static std::vector<MadeChar> made;   // by base, mark and degree sign
    static std::vector<bool> known;
    static unsigned long madeFor = 0;
    if (!StrokeFontLoaded()) return nullptr;
    const size_t slots = 256 * (kCedilla + 1) * 2;
    if (madeFor != StrokeFontLoads() || made.size() != slots) {
        made.assign(slots, MadeChar{});
        known.assign(slots, false);
        madeFor = StrokeFontLoads();
    }
    const size_t at = (static_cast<size_t>(ch.base) * (kCedilla + 1) + static_cast<size_t>(ch.mark)) * 2 + ch.degree;
    if (!known[at]) {
        if (!CharStrokes(ch, &made[at].strokes, &made[at].advance)) return nullptr;
        known[at] = true;
    }
    return &made[at];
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

int OutputTextWidth(const char* text, double k) { return OutputTextWidthAs(text, k, k); }

int OutputTextWidthAs(const char* text, double kx, double ky) {
    double pen = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;) {
        const MadeChar* ch = CharOf(NextChar(&p));
        if (ch == nullptr) return static_cast<int>(std::strlen(text)) * 8 * std::max(1, static_cast<int>(std::lround(21 * ky / 8)));
        pen += ch->advance * kx;
    }
    return static_cast<int>(std::ceil(pen));
}

void DrawOutputText(uint32_t* out, int pitch, const ScreenRect& clip, double x, int baseline, const char* text,
                    double k, uint32_t color) {
    DrawOutputTextAs(out, pitch, clip, x, baseline, text, k, k, color);
}

bool OutputTextGlyphsAs(const char* text, double kx, double ky, std::vector<OutputGlyph>* glyphs, double* halfWidth) {
    glyphs->clear();
    double pen = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;) {
        const MadeChar* ch = CharOf(NextChar(&p));
        if (ch == nullptr) {
            glyphs->clear();
            return false;
        }
        glyphs->push_back({pen, {}});
        // Hershey's baseline is y = 9.
        for (const Segment& s : ch->strokes)
            glyphs->back().strokes.push_back({s.x0 * kx, (s.y0 - 9) * ky, s.x1 * kx, (s.y1 - 9) * ky});
        pen += ch->advance * kx;
    }
    *halfWidth = std::max(0.6, kOutputStrokeUnits * std::min(kx, ky) / 2);
    return true;
}

bool OutputTextStrokesAs(const char* text, double x, int baseline, double kx, double ky, std::vector<OutputStroke>* out,
                         double* halfWidth) {
    out->clear();
    double pen = x;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;) {
        const MadeChar* ch = CharOf(NextChar(&p));
        if (ch == nullptr) {
            out->clear();
            return false;
        }
        // Hershey's baseline is y = 9.
        for (const Segment& s : ch->strokes)
            out->push_back({pen + s.x0 * kx, baseline + (s.y0 - 9) * ky, pen + s.x1 * kx, baseline + (s.y1 - 9) * ky});
        pen += ch->advance * kx;
    }
    *halfWidth = std::max(0.6, kOutputStrokeUnits * std::min(kx, ky) / 2);
    return true;
}

void DrawOutputTextAs(uint32_t* out, int pitch, const ScreenRect& clip, double x, int baseline, const char* text,
                      double kx, double ky, uint32_t color) {
    std::vector<OutputStroke> all;
    double hw = 0;
    if (!OutputTextStrokesAs(text, x, baseline, kx, ky, &all, &hw)) {
        DrawBitmapText(out, pitch, clip, x, baseline, text, ky, color);
        return;
    }
    DrawStrokes(out, pitch, clip, all.data(), static_cast<int>(all.size()), hw, color);
}
