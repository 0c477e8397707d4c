#include "screen/panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "keys/input.h"
#include "screen/accented.h"
#include "screen/bitmap_font.h"
#include "screen/display_scaler.h"
#include "screen/palette.h"
#include "screen/stroke_font.h"

namespace {

// The layout in design pixels (of a 1080-line output).
constexpr int kEdge = 4;          // between a column's edge and its controls
constexpr int kMargin = 8;        // around a text inside its control
constexpr int kMaxControl = 260;  // a control's widest, in wide bars
constexpr int kRow = 52;          // a control's height
constexpr int kGap = 6;           // between controls
constexpr int kSection = 16;      // between groups
constexpr int kTop = 12;
constexpr int kHandle = 52;
constexpr int kMinRows = 240;     // the smallest output that shows the panel
constexpr int kNarrowColumn = 160;  // a column's width where it takes room from the picture
constexpr double kFaceUnits = 0.75;  // pixels per Hershey unit: capital line to descender line 28 units, 21 px
constexpr double kStrokeUnits = 2.4; // the strokes' width in Hershey units
constexpr int kLineUnits = 30;       // a line of text: 14 units above the baseline's 9, 7 below... in all 30
constexpr int kAboveBaseline = 23;   // units from a line's top to its baseline

bool Enabled = true;
bool Hidden = false;
PanelView View{};
// Counts the views that showed something new, so that a present can tell in one
// comparison that no item's look changed (the program sets its view on every key).
unsigned long ViewGeneration = 1;
std::string ViewFingerprint;  // every field of View, texts copied: its pointers may be reused


// ---- Text ----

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

uint32_t Blend(uint32_t under, uint32_t over, int a) {  // a in 0..255
    uint32_t r = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const uint32_t u = (under >> shift) & 255, o = (over >> shift) & 255;
        r |= ((u * static_cast<uint32_t>(255 - a) + o * static_cast<uint32_t>(a) + 127) / 255) << shift;
    }
    return r;
}

ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return x1 > x0 && y1 > y0 ? ScreenRect{x0, y0, x1 - x0, y1 - y0} : ScreenRect{0, 0, 0, 0};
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
                const ScreenRect dot = Intersect({gx + c * scale, top + r * scale, scale, scale}, clip);
                for (int yy = dot.y; yy < dot.y + dot.h; ++yy)
                    std::fill_n(out + static_cast<long>(yy) * pitch + dot.x, dot.w, color);
            }
        gx += 8 * scale;
    }
}

// ---- Colours, by the palette's colour numbers ----

struct Shades {
    uint32_t back, face, text, border, litFace, litText, off;
};

Shades PanelShades() {
    const uint32_t* p = ShownPalette();
    return {p[Background() & 15], p[Background() & 15], p[kWhite], p[kDarkGray], p[kLightCyan], p[kBlack], p[kDarkGray]};
}

// ---- Layout ----

int Px(double design, double unit) { return static_cast<int>(std::lround(design * unit)); }

void Add(PanelLayout* l, int x, int* y, int w, int h, PanelRole role, int argument, const char* text) {
    l->items.push_back({{x, *y, w, h}, role, argument, text});
    *y += h;
}

const char* Label(PanelLabel id) { return View.labels[id] ? View.labels[id] : ""; }

// Every text the layout depends on, one after another.
std::string LaidOutTexts() {
    std::string all;
    for (int i = 0; i < std::min(std::max(View.mediaCount, 0), kPanelMaxMedia); ++i)
        all += std::string(View.media[i] ? View.media[i] : "") + '\n';
    for (int i = 0; i < kLabelCount; ++i) all += std::string(Label(static_cast<PanelLabel>(i))) + '\n';
    for (int i = 0; i < std::min(std::max(View.languageCount, 0), kPanelMaxLanguages); ++i)
        all += std::string(View.languages[i] ? View.languages[i] : "") + '\n';
    return all;
}

std::vector<std::string> Lines(const char* text, int width, double k);  // below, with the drawing

}  // namespace

void SetPanelView(const PanelView& view) {
    static std::string next;  // kept: its capacity makes the fingerprint free of allocations
    next.clear();
    const auto text = [](const char* t) {
        if (t != nullptr) next += t;
        next += '\0';
    };
    const auto number = [](int v) { next.append(reinterpret_cast<const char*>(&v), sizeof v); };
    number(view.mediaCount);
    for (int i = 0; i < std::min(std::max(view.mediaCount, 0), kPanelMaxMedia); ++i) text(view.media[i]);
    number(view.upper);
    number(view.lower);
    text(view.critical);
    number(view.criticalActs);
    for (const char* label : view.labels) text(label);
    number(view.languageCount);
    for (int i = 0; i < std::min(std::max(view.languageCount, 0), kPanelMaxLanguages); ++i) text(view.languages[i]);
    number(view.language);
    View = view;
    if (next == ViewFingerprint) return;
    ViewFingerprint.swap(next);
    ++ViewGeneration;
}

const PanelView& ShownPanelView() { return View; }

void SetPanelEnabled(bool on) { Enabled = on; }

bool PanelEnabled() { return Enabled; }

void SetPanelHidden(bool hidden) { Hidden = hidden; }

bool PanelHidden() { return Hidden; }

double PanelTextScale(const PanelLayout& layout) { return kFaceUnits * layout.unit; }

int PanelTextWidth(const char* text, double k) {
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

void DrawPanelText(uint32_t* out, int pitch, const ScreenRect& clip, double x, int baseline, const char* text,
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
    const double hw = std::max(0.6, kStrokeUnits * k / 2);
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
    ink = Intersect(ink, clip);
    if (ink.w <= 0) return;
    std::vector<uint8_t> cover(static_cast<size_t>(ink.w) * ink.h, 0);
    for (const Segment& s : all) {
        const ScreenRect box = Intersect({static_cast<int>(std::floor(std::min(s.x0, s.x1) - hw - 1)),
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
            o = Blend(o, color, a);
        }
}

void LayOutPanel(int outW, int outH, PanelLayout* l) {
    l->outW = std::max(outW, 0);
    l->outH = std::max(outH, 0);
    l->items.clear();
    l->shown = false;
    l->unit = l->outH / 1080.0;
    l->texts = LaidOutTexts();
    l->textsGeneration = ViewGeneration;
    l->drawnGeneration = 0;
    l->enabled = Enabled;
    l->hidden = Hidden;
    l->picture = {0, 0, l->outW, l->outH};
    const double u = l->unit;
    int px, py, pw, ph;
    DisplayRect(l->outW, l->outH, &px, &py, &pw, &ph);
    const int leftBar = px, rightBar = l->outW - px - pw;
    if (!Enabled || l->outH < kMinRows) {
        l->drawn.assign(l->items.size(), "");
        return;
    }
    if (Hidden) {
        // The handle in a corner of the bars where they hold it, else in a strip the
        // picture leaves it.
        const int side = Px(kHandle, u), m = Px(kMargin, u);
        if (leftBar < side + 2 * m && py < side + 2 * m) {
            if (l->outW * 3 > l->outH * 4) {
                l->picture = {side + 2 * m, 0, l->outW - side - 2 * m, l->outH};
            } else {
                l->picture = {0, side + 2 * m, l->outW, l->outH - side - 2 * m};
            }
        }
        int y = m;
        Add(l, m, &y, side, side, kRoleHandle, 0, nullptr);
        l->drawn.assign(l->items.size(), "");
        return;
    }
    int column = Px(kNarrowColumn, u);
    int leftX = 0, rightX = l->outW - column;
    if (std::min(leftBar, rightBar) >= Px(kPanelColumn, u)) {
        column = std::min(leftBar, rightBar);
        rightX = px + pw;
    } else {
        if (l->outW - 2 * column < l->outW / 3) {
            l->drawn.assign(l->items.size(), "");
            return;
        }
        l->picture = {column, 0, l->outW - 2 * column, l->outH};
    }
    l->shown = true;
    const int m = Px(kMargin, u), e = Px(kEdge, u);
    const int w = std::min(column - 2 * e, Px(kMaxControl, u));
    const int row = Px(kRow, u), gap = Px(kGap, u), section = Px(kSection, u);
    const int line = Px(kLineUnits * kFaceUnits, u);
    // A title too wide for one line takes two, as a medium's name does.
    const auto title = [&](const char* text) {
        return line + Px(kGap, u) + (PanelTextWidth(text, kFaceUnits * u) > w - 2 * m ? line : 0);
    };
    const int half = (w - gap) / 2;
    for (int c = 0; c < 2; ++c) {
        const int x = (c == 0 ? leftX : rightX) + (column - w) / 2;
        int y = Px(kTop, u);
        const char* heading = Label(c == 0 ? kLabelUpperTitle : kLabelLowerTitle);
        Add(l, x, &y, w, title(heading), kRoleTitle, 0, heading);
        // A name too wide for one line takes two.
        for (int i = 0; i < View.mediaCount && i < kPanelMaxMedia; ++i) {
            const bool wide = PanelTextWidth(View.media[i], kFaceUnits * u) > w - 2 * m;
            Add(l, x, &y, w, wide ? row + Px(kLineUnits * kFaceUnits, u) : row, kRoleMedium,
                i + (c == 0 ? 0 : kPanelMediaBase), nullptr);
            y += gap;
        }
        y += section;
        if (c == 0) {
            static const char* const keys[kBoardKeyCount] = {nullptr, nullptr, nullptr, nullptr, "N", "P"};
            for (int k = 0; k < kBoardKeyCount; k += 2) {
                int y2 = y;
                Add(l, x, &y2, half, row, kRoleBoardKey, k, keys[k]);
                Add(l, x + w - half, &y, half, row, kRoleBoardKey, k + 1, keys[k + 1]);
                y += gap;
            }
            y += section;
            Add(l, x, &y, w, title(Label(kLabelPalettesTitle)), kRoleTitle, 0, Label(kLabelPalettesTitle));
            static_assert(kLabelPaper - kLabelClassic + 1 == kPaletteCount, "a label for every palette");
            for (int p = 0; p < kPaletteCount; ++p) {
                Add(l, x, &y, w, row, kRolePalette, p, Label(static_cast<PanelLabel>(kLabelClassic + p)));
                y += gap;
            }
        } else {
            Add(l, x, &y, w, Px(3 * kLineUnits * kFaceUnits + kGap, u), kRoleCriticalText, 0, nullptr);
            y += gap;
            // A line taller for each line its label takes past the first, as a medium's.
            const size_t lines = Lines(Label(kLabelCritical), w - 2 * m, kFaceUnits * u).size();
            Add(l, x, &y, w, row + static_cast<int>(lines > 1 ? lines - 1 : 0) * line, kRoleCritical, 0,
                Label(kLabelCritical));
            y += gap + section;
            Add(l, x, &y, w, row, kRoleRestart, 0, Label(kLabelRestart));
            y += gap + section;
            // The languages two to a row, as the board keys stand.
            const int languages = std::min(std::max(View.languageCount, 0), kPanelMaxLanguages);
            if (languages > 0) {
                Add(l, x, &y, w, title(Label(kLabelLanguageTitle)), kRoleTitle, 0, Label(kLabelLanguageTitle));
                for (int i = 0; i < languages; ++i) {
                    int y2 = y;
                    Add(l, i % 2 ? x + w - half : x, &y2, half, row, kRoleLanguage, i, View.languages[i]);
                    if (i % 2 || i + 1 == languages) y += row + gap;
                }
                y += section;
            }
            Add(l, x, &y, w, row, kRoleHide, 0, Label(kLabelHide));
        }
    }
    l->drawn.assign(l->items.size(), "");
}

bool PanelLayoutCurrent(const PanelLayout& l) {
    if (l.enabled != Enabled || l.hidden != Hidden) return false;
    return l.textsGeneration == ViewGeneration || l.texts == LaidOutTexts();
}

void LayOutOutput(int outW, int outH, PanelLayout* panel, DisplayLayout* display) {
    LayOutPanel(outW, outH, panel);
    LayOutDisplayIn(outW, outH, panel->picture, display);
}

namespace {

const char* ItemText(const PanelItem& item) {
    if (item.role == kRoleMedium) {
        const int i = item.argument % kPanelMediaBase;
        return i < View.mediaCount && View.media[i] ? View.media[i] : "";
    }
    if (item.role == kRoleCriticalText) return View.critical;
    return item.text ? item.text : "";
}

bool ItemLit(const PanelItem& item) {
    if (item.role == kRoleMedium) {
        const int i = item.argument % kPanelMediaBase;
        return (item.argument < kPanelMediaBase ? View.upper : View.lower) == i;
    }
    if (item.role == kRolePalette) return SelectedPalette() == item.argument;
    if (item.role == kRoleLanguage) return View.language == item.argument;
    return false;
}

bool ItemOff(const PanelItem& item) { return item.role == kRoleCritical && !View.criticalActs; }

bool IsButton(PanelRole role) { return role != kRoleTitle && role != kRoleCriticalText; }

std::string Look(const PanelItem& item) {
    char head[32];
    std::snprintf(head, sizeof head, "%d%d%d%06x|", ItemLit(item), ItemOff(item), SelectedPalette(),
                  static_cast<unsigned>(ShownPalette()[Background() & 15]));
    return head + std::string(ItemText(item));
}

void Fill(uint32_t* out, int pitch, const ScreenRect& r, uint32_t c) {
    for (int y = r.y; y < r.y + r.h; ++y) std::fill_n(out + static_cast<long>(y) * pitch + r.x, r.w, c);
}

// A triangle pointing along (dx, dy), filled, 4 x 4 samples a pixel.
void Triangle(uint32_t* out, int pitch, const ScreenRect& r, int dx, int dy, uint32_t color) {
    const double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0, s = std::min(r.w, r.h) * 0.28;
    // Tip along the direction, the base across it behind the centre.
    const double tx = cx + dx * s, ty = cy + dy * s;
    const double ax = cx - dx * s * 0.8 - dy * s, ay = cy - dy * s * 0.8 + dx * s;
    const double bx = cx - dx * s * 0.8 + dy * s, by = cy - dy * s * 0.8 - dx * s;
    const auto edge = [](double x0, double y0, double x1, double y1, double x, double y) {
        return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
    };
    // Only the pixels that the triangle's bounds reach can have a sample in it.
    const int x0 = std::max(r.x, static_cast<int>(std::floor(std::min({tx, ax, bx}))) - 1);
    const int x1 = std::min(r.x + r.w, static_cast<int>(std::ceil(std::max({tx, ax, bx}))) + 1);
    const int y0 = std::max(r.y, static_cast<int>(std::floor(std::min({ty, ay, by}))) - 1);
    const int y1 = std::min(r.y + r.h, static_cast<int>(std::ceil(std::max({ty, ay, by}))) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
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
                o = Blend(o, color, in * 255 / 16);
            }
        }
}

// The text in lines that fit the width, broken at spaces. A word too wide for a line of
// its own breaks where a soft hyphen (U+00AD) marks a joint, as German compounds are
// set ("Total-" / "reflexion"): the line then ends in a hyphen. Elsewhere a soft hyphen
// shows nothing.
std::vector<std::string> Lines(const char* text, int width, double k) {
    static const std::string kSoftHyphen = "\xC2\xAD";
    std::vector<std::string> lines;
    std::string line;
    bool joint = false;  // the line ends inside a word, at a joint
    // Sets piece after the line: after a space, or at a joint when the line ends at
    // one; on a line of its own when it does not fit, with the hyphen it may need after.
    const auto set = [&](const std::string& piece, bool endsAtJoint) {
        const std::string joined = line.empty() ? piece : line + (joint ? "" : " ") + piece;
        if (!line.empty() && PanelTextWidth((joined + (endsAtJoint ? "-" : "")).c_str(), k) > width) {
            lines.push_back(joint ? line + "-" : line);
            line = piece;
        } else {
            line = joined;
        }
        joint = endsAtJoint;
    };
    const std::string s = text;
    for (size_t i = 0; i <= s.size();) {
        const size_t sp = std::min(s.find(' ', i), s.size());
        const std::string word = s.substr(i, sp - i);
        std::string whole = word;
        for (size_t h; (h = whole.find(kSoftHyphen)) != std::string::npos;) whole.erase(h, kSoftHyphen.size());
        if (whole == word || PanelTextWidth(whole.c_str(), k) <= width) {
            set(whole, false);
        } else {
            for (size_t j = 0;;) {
                const size_t h = std::min(word.find(kSoftHyphen, j), word.size());
                set(word.substr(j, h - j), h < word.size());
                if (h == word.size()) break;
                j = h + kSoftHyphen.size();
            }
        }
        i = sp + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void DrawItem(const PanelLayout& l, const PanelItem& item, uint32_t* out, int pitch) {
    const Shades sh = PanelShades();
    const double u = l.unit, k = kFaceUnits * u;
    const bool lit = ItemLit(item), off = ItemOff(item);
    const uint32_t face = lit ? sh.litFace : sh.face;
    const uint32_t ink = lit ? sh.litText : off ? sh.off : sh.text;
    Fill(out, pitch, item.r, IsButton(item.role) ? face : sh.back);
    if (IsButton(item.role)) {
        const int b = std::max(1, Px(2, u));
        Fill(out, pitch, {item.r.x, item.r.y, item.r.w, b}, sh.border);
        Fill(out, pitch, {item.r.x, item.r.y + item.r.h - b, item.r.w, b}, sh.border);
        Fill(out, pitch, {item.r.x, item.r.y, b, item.r.h}, sh.border);
        Fill(out, pitch, {item.r.x + item.r.w - b, item.r.y, b, item.r.h}, sh.border);
    }
    if (item.role == kRoleBoardKey && item.argument <= kBoardDown) {
        static const int dirs[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        Triangle(out, pitch, item.r, dirs[item.argument][0], dirs[item.argument][1], ink);
        return;
    }
    if (item.role == kRoleHandle) {
        // Three bars: the panel folded away.
        const int bw = item.r.w / 2, bh = std::max(1, item.r.h / 12);
        for (int i = -1; i <= 1; ++i)
            Fill(out, pitch, {item.r.x + (item.r.w - bw) / 2, item.r.y + item.r.h / 2 + i * item.r.h / 5 - bh / 2, bw, bh}, ink);
        return;
    }
    const int pad = Px(kMargin, u);
    const std::vector<std::string> lines = Lines(ItemText(item), item.r.w - 2 * pad, k);
    const double lineH = kLineUnits * k;
    const double top = item.role == kRoleTitle || item.role == kRoleCriticalText
                           ? item.r.y
                           : item.r.y + (item.r.h - lines.size() * lineH) / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int baseline = static_cast<int>(std::lround(top + i * lineH + kAboveBaseline * k));
        const int width = PanelTextWidth(lines[i].c_str(), k);
        const double x = IsButton(item.role) ? item.r.x + (item.r.w - width) / 2.0 : item.r.x;
        DrawPanelText(out, pitch, item.r, std::round(x), baseline, lines[i].c_str(), k, ink);
    }
}

}  // namespace

namespace {

// Every item's look is a function of the view, the palette chosen and the background's
// shade (Look): while those are as at the last drawing, no item needs drawing.
bool LooksAsDrawn(const PanelLayout& l) {
    return l.drawnGeneration == ViewGeneration && l.drawnPalette == SelectedPalette() &&
           l.drawnShade == ShownPalette()[Background() & 15];
}

}  // namespace

int DrawPanel(PanelLayout* l, bool whole, uint32_t* out, int pitch, ScreenRect* drawn, int maxDrawn) {
    if (!whole && LooksAsDrawn(*l)) return 0;
    int n = 0;
    for (size_t i = 0; i < l->items.size(); ++i) {
        std::string look = Look(l->items[i]);
        if (!whole && look == l->drawn[i]) continue;
        const ScreenRect r = Intersect(l->items[i].r, {0, 0, l->outW, l->outH});
        if (r.w > 0) {
            PanelItem clipped = l->items[i];
            clipped.r = r;
            DrawItem(*l, clipped, out, pitch);
            if (drawn != nullptr && maxDrawn > 0) {
                if (n < maxDrawn) {
                    drawn[n++] = r;
                } else {
                    ScreenRect& last = drawn[maxDrawn - 1];
                    const int x0 = std::min(last.x, r.x), y0 = std::min(last.y, r.y);
                    const int x1 = std::max(last.x + last.w, r.x + r.w), y1 = std::max(last.y + last.h, r.y + r.h);
                    last = {x0, y0, x1 - x0, y1 - y0};
                }
            }
        }
        l->drawn[i] = std::move(look);
    }
    l->drawnGeneration = ViewGeneration;
    l->drawnPalette = SelectedPalette();
    l->drawnShade = ShownPalette()[Background() & 15];
    return n;
}

bool PanelStale(const PanelLayout& l) {
    if (LooksAsDrawn(l)) return false;
    for (size_t i = 0; i < l.items.size(); ++i)
        if (Look(l.items[i]) != l.drawn[i]) return true;
    return false;
}

bool HitPanel(const PanelLayout& l, double x, double y, PanelHit* hit) {
    for (size_t i = 0; i < l.items.size(); ++i) {
        const PanelItem& it = l.items[i];
        if (!IsButton(it.role) || x < it.r.x || x >= it.r.x + it.r.w || y < it.r.y || y >= it.r.y + it.r.h) continue;
        PanelHit h{kActionEvent, 0, 0, static_cast<int>(i)};
        switch (it.role) {
            case kRoleMedium: {
                const int m = it.argument % kPanelMediaBase;
                const bool upper = it.argument < kPanelMediaBase;
                const int other = upper ? View.lower : View.upper;
                const int o = other >= 0 ? other : 0;
                h.control = kPanelMedia;
                h.argument = upper ? m * kPanelMediaBase + o : o * kPanelMediaBase + m;
                break;
            }
            case kRoleBoardKey: h.control = kPanelBoardKey; h.argument = it.argument; break;
            case kRoleCritical: h.control = kPanelCritical; break;
            case kRolePalette: h.control = kPanelPalette; h.argument = it.argument; break;
            case kRoleRestart: h.control = kPanelRestart; break;
            case kRoleLanguage: h.control = kPanelLanguage; h.argument = it.argument; break;
            case kRoleHide: h.action = kActionHide; break;
            case kRoleHandle: h.action = kActionShow; break;
            default: continue;
        }
        *hit = h;
        return true;
    }
    return false;
}
