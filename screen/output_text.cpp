// The Hershey face's strokes antialiased onto an output: see output_text.h.
#include "screen/output_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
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
// face's strokes), the mark added to it (accented.h), and for the signs the face lacks
// the glyph of one it has, made small, turned, moved or doubled: the degree sign a
// small raised o, the arrows its ^ (an arrow up) turned, the quotation marks its ` ' and
// , (doubled for the double marks), the guillemets a small < or > doubled, the middle
// dot its period raised. The soft hyphen is no character at all: it only marks where a
// line may break (and there a hyphen shows).
enum class Sign { kLetter, kDegree, kArrow, kMark, kGuillemet, kMiddleDot, kNothing };

struct Char {
    unsigned char base;  // 0 for what the panel cannot draw
    AccentMark mark;
    Sign sign;
    int turns;           // kArrow: quarter turns clockwise from up
    bool doubled;        // two of the glyph side by side
};

constexpr Char Letter(unsigned char base, AccentMark mark = kNoMark) { return {base, mark, Sign::kLetter, 0, false}; }
constexpr Char Signed(unsigned char base, Sign sign, int turns = 0, bool doubled = false) {
    return {base, kNoMark, sign, turns, doubled};
}

// A character outside Latin-1 by its code point, the signs of the help among them.
Char WideChar(unsigned code) {
    switch (code) {
        case 0x2190: return Signed('^', Sign::kArrow, 3);   // ←
        case 0x2191: return Signed('^', Sign::kArrow, 0);   // ↑
        case 0x2192: return Signed('^', Sign::kArrow, 1);   // →
        case 0x2193: return Signed('^', Sign::kArrow, 2);   // ↓
        case 0x2018: return Signed('`', Sign::kMark);       // ‘
        case 0x2019: return Signed('\'', Sign::kMark);      // ’
        case 0x201C: return Signed('`', Sign::kMark, 0, true);   // “
        case 0x201D: return Signed('\'', Sign::kMark, 0, true);  // ”
        case 0x201E: return Signed(',', Sign::kMark, 0, true);   // „
        default: return Letter(0);
    }
}

// The next character of a UTF-8 text, advancing *p.
Char NextChar(const unsigned char** p) {
    const unsigned char c = **p;
    ++*p;
    if (c < 0x80) return Letter(c);
    if ((c == 0xC2 || c == 0xC3) && (**p & 0xC0) == 0x80) {
        const unsigned char latin1 = static_cast<unsigned char>(((c & 3) << 6) | (*(*p)++ & 0x3F));
        switch (latin1) {
            case 0xAD: return Signed(0, Sign::kNothing);
            case 0xB0: return Signed('o', Sign::kDegree);
            case 0xB7: return Signed('.', Sign::kMiddleDot);
            case 0xAB: return Signed('<', Sign::kGuillemet, 0, true);
            case 0xBB: return Signed('>', Sign::kGuillemet, 0, true);
            case 0xDF: return Letter(latin1);
            default: break;
        }
        const AccentedLetter a = Accented(latin1);
        return Letter(static_cast<unsigned char>(a.base), a.mark);
    }
    if ((c & 0xF0) == 0xE0 && (**p & 0xC0) == 0x80 && ((*p)[1] & 0xC0) == 0x80) {
        const unsigned code = ((c & 0x0Fu) << 12) | ((**p & 0x3Fu) << 6) | ((*p)[1] & 0x3Fu);
        *p += 2;
        return WideChar(code);
    }
    while ((**p & 0xC0) == 0x80) ++*p;  // a character the face does not have
    return Letter(0);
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

// How a sign's glyph is placed: scaled by `scale` about the middle of its box, which
// then stands at height `middleY` (Hershey units, y down) over the middle of an advance
// `advance` units wide (the glyph's own advance when 0); a doubled glyph twice,
// `apart` units between the two.
struct Placing {
    double scale, middleY, advance, apart;
};

Placing PlacingOf(const Char& ch) {
    switch (ch.sign) {
        // Arrows in the middle of the capitals' height, their shaft nearly as long.
        case Sign::kArrow: return {1, -1.5, ch.turns % 2 ? 26.0 : 16.0, 0};
        case Sign::kGuillemet: return {0.5, 2, 20, 8};  // in the middle of the x-height
        case Sign::kMiddleDot: return {1, 2, 10, 0};
        // Where the face has them: at the capitals' top, „ on the baseline.
        case Sign::kMark: return {1, ch.base == ',' ? 10.0 : -9.0, ch.doubled ? 16.0 : 10.0, 7};
        default: return {1, 0, 0, 0};
    }
}

// The character's strokes in Hershey units relative to its origin, and its advance.
// False without a stroked font.
bool CharStrokes(const Char& ch, std::vector<Segment>* out, double* advance) {
    out->clear();
    int xy[2 * kMaxPoints];
    int left = 0, right = 0;
    if (ch.sign == Sign::kNothing) {
        *advance = 0;
        return StrokeFontLoaded();
    }
    const unsigned char base = ch.base ? ch.base : '?';
    const int n = StrokeGlyphPoints(base, &left, &right, xy, kMaxPoints);
    if (n < 0) return false;
    if (ch.sign != Sign::kLetter && ch.sign != Sign::kDegree) {
        // A sign: the glyph's points, placed (Placing), turned about their box's middle.
        const Placing place = PlacingOf(ch);
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        for (int i = 0; i < n && i < kMaxPoints; ++i) {
            if (xy[2 * i] == kStrokePenUp) continue;
            x0 = std::min(x0, double(xy[2 * i]));
            x1 = std::max(x1, double(xy[2 * i]));
            y0 = std::min(y0, double(xy[2 * i + 1]));
            y1 = std::max(y1, double(xy[2 * i + 1]));
        }
        *advance = place.advance > 0 ? place.advance : right - left;
        const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
        const int copies = ch.doubled ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy) {
            const double cx = *advance / 2 + (ch.doubled ? (copy ? 0.5 : -0.5) * place.apart : 0);
            bool down = false;
            double px = 0, py = 0;
            for (int i = 0; i < n && i < kMaxPoints; ++i) {
                if (xy[2 * i] == kStrokePenUp) {
                    down = false;
                    continue;
                }
                double dx = (xy[2 * i] - mx) * place.scale, dy = (xy[2 * i + 1] - my) * place.scale;
                for (int t = 0; t < ch.turns; ++t) {  // a quarter turn clockwise, y down
                    const double turned = -dy;
                    dy = dx;
                    dx = turned;
                }
                const double x = cx + dx, y = place.middleY + dy;
                if (down) out->push_back({px, py, x, y});
                px = x;
                py = y;
                down = true;
            }
        }
        return true;
    }
    const bool degree = ch.sign == Sign::kDegree;
    const double scale = degree ? 0.45 : 1;
    *advance = (right - left) * (degree ? 0.55 : 1);
    const double middle = *advance / 2;
    // The degree sign: the o made small, its middle over the advance, its top (y = -5)
    // on the capital line.
    const double dx = degree ? middle - (left + right) / 2.0 * scale : -left;
    const double dy = degree ? -12 + 5 * scale : 0;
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

// A character's key among the made ones: every field of Char packed.
uint32_t CharKey(const Char& ch) {
    return static_cast<uint32_t>(ch.base) | static_cast<uint32_t>(ch.mark) << 8 |
           static_cast<uint32_t>(ch.sign) << 12 | static_cast<uint32_t>(ch.turns & 3) << 16 |
           static_cast<uint32_t>(ch.doubled) << 18;
}

const MadeChar* CharOf(const Char& ch) {
    static std::unordered_map<uint32_t, MadeChar> made;  // pointers into it stay valid as it grows
    static unsigned long madeFor = 0;
    if (!StrokeFontLoaded()) return nullptr;
    if (madeFor != StrokeFontLoads()) {
        made.clear();
        madeFor = StrokeFontLoads();
    }
    const uint32_t key = CharKey(ch);
    auto found = made.find(key);
    if (found == made.end()) {
        MadeChar fresh;
        if (!CharStrokes(ch, &fresh.strokes, &fresh.advance)) return nullptr;
        found = made.emplace(key, std::move(fresh)).first;
    }
    return &found->second;
}

// Without the stroked font: the bitmap font at the nearest whole scale.
int BitmapScale(double k) { return std::max(1, static_cast<int>(std::lround(21 * k / 8))); }

void DrawBitmapText(uint32_t* out, int pitch, const ScreenRect& clip, double x, int baseline, const char* text,
                    double k, uint32_t color) {
    const int scale = BitmapScale(k);
    int gx = static_cast<int>(std::lround(x));
    const int top = baseline - 7 * scale;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;) {
        const Char ch = NextChar(&p);
        if (ch.sign == Sign::kNothing) continue;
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

double OutputTextAdvanceAs(const char* text, double kx, double ky) {
    double pen = 0;
    int bitmapChars = 0;
    bool bitmap = false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;) {
        const Char next = NextChar(&p);
        bitmapChars += next.sign != Sign::kNothing;
        if (bitmap) continue;
        const MadeChar* ch = CharOf(next);
        if (ch == nullptr) bitmap = true;
        else pen += ch->advance * kx;
    }
    return bitmap ? bitmapChars * 8.0 * BitmapScale(ky) : pen;
}

double OutputTextAdvance(const char* text, double k) { return OutputTextAdvanceAs(text, k, k); }

int OutputTextWidth(const char* text, double k) { return OutputTextWidthAs(text, k, k); }

int OutputTextWidthAs(const char* text, double kx, double ky) {
    return static_cast<int>(std::ceil(OutputTextAdvanceAs(text, kx, ky)));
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

namespace {

// The strokes DrawOutputTextAs draws, from pen position x on the baseline row, and their
// half width; false, none, without the stroked font.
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

}  // namespace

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
