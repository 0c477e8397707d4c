#include "screen/stroke_font.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "screen/accented.h"
#include "screen/graphics.h"
#include "screen/screen_state.h"

namespace {

constexpr int kFirstChar = 32;
constexpr int kGlyphCount = 95;       // 32..126
constexpr int kMaxVertices = 500;     // far above the largest Hershey glyph (about 150)
constexpr int kSpaceWidth = 20;
constexpr int kPenUp = -128;          // marks a lifted pen in the point list

// Size factors as fractions, sizes 1..10.
constexpr int kSizeNum[10] = {3, 2, 3, 1, 4, 5, 2, 5, 3, 4};
constexpr int kSizeDen[10] = {5, 3, 4, 1, 3, 3, 1, 2, 1, 1};

struct Glyph {
    int left = 0;
    int right = 0;
    int first = 0;  // index of its first point in Points
    int count = 0;  // number of points, kPenUp entries included
};

struct Point {
    int8_t x;
    int8_t y;
};

bool Loaded = false;
unsigned long Loads = 0;  // StrokeFontLoads
constexpr int kSharpS = kGlyphCount;  // the glyph after the file's: ß, made of the face's strokes
constexpr unsigned char kSharpSCode = 0xDF;
Glyph Glyphs[kGlyphCount + 1];
std::vector<Point> Points;

// Hershey's reference lines, in font units (y grows downwards).
constexpr int kCapLine = -12;   // capitals, digits and the ascenders of b d f h k l t
constexpr int kXLine = -5;      // the top of x, o, n ...
constexpr int kBaseLine = 9;
constexpr int kDescentLine = 16;

// How the face meets the pixel grid at each size, in whole pixels from the baseline:
// the capital line and the lowercase ascender line above it, the x-height, the
// descender line below it, and the side of a square dot. Glyph points between two
// lines are placed proportionally between their rows. At the captions' sizes, 4 and 5,
// each number was chosen for the layout: the ascenders stand three rows above the
// capitals, so that l is not I; the x-height is three quarters of the capitals (the
// face's own two thirds left a lowercase letter five pixels tall); the font height,
// ascender line to descender line, is 14 at size 4 and 16 at size 5, so that the units
// line ("gradi ... radianti", size 4, two pixels lower) shares the readouts' baseline,
// the captions at the bottom end two pixels above the screen's last row, and the
// index panel's lines, 15 pixels apart, keep two clear rows between them. The other
// sizes, which the picture never uses, keep those proportions.
struct SizeMetrics {
    int cap;        // rows from the baseline up to the capital line
    int ascender;   // ... up to the lowercase ascender line, the font's top line
    int xHeight;    // ... up to the x-height
    int descender;  // rows from the baseline down to the descender line
    int dot;        // side of a dot in pixels
};
constexpr SizeMetrics kMetrics[10] = {
    {5, 7, 4, 1, 1},   {6, 8, 5, 1, 1},   {7, 9, 5, 2, 1},     {9, 12, 7, 2, 1},    {11, 14, 8, 2, 2},
    {14, 17, 10, 3, 2}, {17, 21, 13, 4, 2}, {21, 26, 16, 5, 3}, {25, 31, 19, 6, 3}, {34, 41, 25, 8, 4},
};
static_assert(kMetrics[3].ascender + kMetrics[3].descender + 2 == kMetrics[4].ascender + kMetrics[4].descender,
              "the units line, two pixels below the readouts' y, shares their baseline");

// A dot of the face (of i, j, the period, the colon) is a small closed diamond: a
// pen-down run of at least three points within 2 x 2 font units. It is drawn as a
// square of SizeMetrics::dot pixels; the dot of a lowercase letter sits with two clear
// rows between it and the letter's x-height, so that i reads as i from afar.
constexpr int kDotSpan = 2;
constexpr int kDotClearRows = 2;

// The descender line two rows below the baseline cuts q's stem to a stub, and q would
// differ from a by those two pixels alone: its stem ends in a foot turned to the right,
// the spur of q in many faces (g's hook turns left), at least two pixels long.
constexpr int kMinFoot = 2;

// Glyphs are fitted once per size, on their first drawing there: their strokes in
// whole pixels from the glyph's origin (its left bound, on the baseline). A text puts
// each glyph's origin on a whole pixel, so a letter has one picture wherever it
// stands, and keeps one clear column between the ink of neighbouring glyphs: two
// letters never touch.
struct Stroke {
    int16_t x0, y0, x1, y1;  // pixels from the glyph's origin; y down from the baseline
};

struct FittedGlyph {
    bool fitted = false;
    int first = 0;     // its strokes: Sizes[k].strokes[first ...
    int count = 0;     // ... first + count)
    int inkLeft = 0;   // columns of its leftmost and rightmost ink from the origin;
    int inkRight = -1; // inkRight < inkLeft when it draws nothing
    int inkTop = 0;    // rows of its highest and lowest stroke ends from the baseline
    int inkBottom = -1;
    // Its strokes' pixels, each once, in the runs the line walk records boxes by
    // (DrawPixelRuns): Sizes[k].runs[firstRun ...), whose offsets start at
    // Sizes[k].offsets[firstOffset].
    int firstRun = 0, runCount = 0, firstOffset = 0;
};

struct SizeGlyphs {
    std::vector<Stroke> strokes;
    std::vector<PixelRun> runs;
    std::vector<int32_t> offsets;
    FittedGlyph glyphs[256];  // by the character's Latin-1 code
};

SizeGlyphs Sizes[10];

// Exact rounding, halves away from zero, of a * num / den for den > 0.
long RoundDiv(long a, long num, long den) {
    long p = a * num;
    if (p >= 0) return (2 * p + den) / (2 * den);
    return -((-2 * p + den) / (2 * den));
}

// Keeps glyph points of texts placed far off the screen inside int, where the clipped
// line drawing still finds them off the screen.
long long Clamp(long long v) {
    constexpr long long kLimit = 1LL << 30;
    return v < -kLimit ? -kLimit : v > kLimit ? kLimit : v;
}

struct Reader {
    const char* data;
    size_t size;
    size_t pos;
};

bool AtEnd(const Reader& r) { return r.pos >= r.size; }

void SkipLineBreaks(Reader& r) {
    while (!AtEnd(r) && (r.data[r.pos] == '\n' || r.data[r.pos] == '\r')) ++r.pos;
}

// A fixed-width decimal field: spaces, then at least one digit; nothing else.
bool ReadField(Reader& r, int width, int* value) {
    if (r.size - r.pos < static_cast<size_t>(width)) return false;
    int v = 0;
    bool digits = false;
    for (int i = 0; i < width; ++i) {
        const char c = r.data[r.pos + i];
        if (c >= '0' && c <= '9') {
            v = v * 10 + (c - '0');
            digits = true;
        } else if (c != ' ' || digits) {
            return false;
        }
    }
    r.pos += width;
    *value = v;
    return digits;
}

// The next coordinate character; a record may continue on the following line.
bool ReadCoordChar(Reader& r, char* c) {
    SkipLineBreaks(r);
    if (AtEnd(r)) return false;
    *c = r.data[r.pos++];
    return *c >= 0x20 && *c <= 0x7E;
}

bool ParseGlyph(Reader& r, Glyph* g, std::vector<Point>& pts) {
    SkipLineBreaks(r);
    int number = 0, vertices = 0;
    if (!ReadField(r, 5, &number) || !ReadField(r, 3, &vertices)) return false;
    if (vertices < 1 || vertices > kMaxVertices) return false;
    char a, b;
    if (!ReadCoordChar(r, &a) || !ReadCoordChar(r, &b) || a == ' ') return false;
    g->left = a - 'R';
    g->right = b - 'R';
    if (g->left > g->right) return false;
    g->first = static_cast<int>(pts.size());
    for (int i = 1; i < vertices; ++i) {
        if (!ReadCoordChar(r, &a) || !ReadCoordChar(r, &b)) return false;
        if (a == ' ') {
            if (b != 'R') return false;
            pts.push_back({static_cast<int8_t>(kPenUp), 0});
        } else {
            pts.push_back({static_cast<int8_t>(a - 'R'), static_cast<int8_t>(b - 'R')});
        }
    }
    g->count = static_cast<int>(pts.size()) - g->first;
    // The record must end here: trailing blanks, then a line break or the end.
    while (!AtEnd(r) && r.data[r.pos] == ' ') ++r.pos;
    return AtEnd(r) || r.data[r.pos] == '\n' || r.data[r.pos] == '\r';
}

bool Printable(unsigned char c) { return c >= kFirstChar && c < kFirstChar + kGlyphCount; }

// The face's glyph that draws c: itself, ß, or the base of an accented letter; -1 for none.
int GlyphOf(unsigned char c) {
    if (Printable(c)) return c - kFirstChar;
    if (c == kSharpSCode) return Glyphs[kSharpS].count > 0 ? kSharpS : -1;
    const AccentedLetter a = Accented(c);
    return a.base ? a.base - kFirstChar : -1;
}

// An accented letter advances as its base letter.
int Advance(unsigned char c) {
    if (c == ' ') return kSpaceWidth;
    const Glyph& g = Glyphs[GlyphOf(c)];
    return g.right - g.left;
}

// The lists keep their room for the next font: tests and the fuzzer load thousands.
void ForgetStrokes() {
    for (SizeGlyphs& size : Sizes) {
        size.strokes.clear();
        size.runs.clear();
        size.offsets.clear();
        for (FittedGlyph& g : size.glyphs) g = FittedGlyph{};
    }
}

// A stroke at most one pixel long each way draws exactly its two end points.
bool Short(const Stroke& s) { return std::abs(s.x1 - s.x0) <= 1 && std::abs(s.y1 - s.y0) <= 1; }

struct PixelPoint {
    int16_t x, y;
};

// Work lists of FitGlyph, kept from glyph to glyph.
struct StrokeScratch {
    std::vector<PixelPoint> chain;  // one pen-down run of fitted points, repeats merged
    std::vector<char> covered;      // per chain point: drawn by a stroke kept so far
    std::vector<Point> mark;        // an accent's points in font units
    std::vector<int> xy;            // a glyph's line pixels, as LineRuns gives them
    std::vector<int> runEnds;
    std::vector<char> seen;         // per pixel of the glyph's bounds: in a run kept already
};

StrokeScratch Scratch;

// Appends the strokes of one pen-down run of `points` glyph points (fitted, in
// w.chain) without those that add no pixel: at the small sizes many points of a curve
// round onto the pixel of the next. A line's pixels depend only on its two end points,
// both drawn, and all strokes of a text have one colour, so only the union counts: a
// run whose points all round to one pixel is that pixel; otherwise the strokes longer
// than a pixel, then the short strokes (which draw just their end points) needed for
// points nothing kept draws yet, first those that bring two such points.
void AppendRunStrokes(StrokeScratch& w, int points, std::vector<Stroke>* out) {
    const std::vector<PixelPoint>& q = w.chain;
    if (points < 2) return;
    if (q.size() == 1) {
        out->push_back({q[0].x, q[0].y, q[0].x, q[0].y});
        return;
    }
    const auto stroke = [&q](size_t i) { return Stroke{q[i].x, q[i].y, q[i + 1].x, q[i + 1].y}; };
    w.covered.assign(q.size(), 0);
    for (size_t i = 0; i + 1 < q.size(); ++i) {
        if (Short(stroke(i))) continue;
        out->push_back(stroke(i));
        w.covered[i] = w.covered[i + 1] = 1;
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i + 1 < q.size(); ++i) {
            const bool a = w.covered[i] != 0, b = w.covered[i + 1] != 0;
            if (!Short(stroke(i)) || (pass == 0 ? a || b : a && b)) continue;
            out->push_back(stroke(i));
            w.covered[i] = w.covered[i + 1] = 1;
        }
    }
}

bool IsLowercase(int c) { return c >= 'a' && c <= 'z'; }

// The row of a glyph's font y at a size, placed proportionally between the rows of the
// reference lines it lies between (beyond the outer lines, at the slope of the nearest
// span), rounded with halves away from zero. Lowercase letters use the x-height and
// the ascender line; every other glyph the capital line.
long FitRow(int y, bool lowercase, const SizeMetrics& m) {
    if (y > kBaseLine) return RoundDiv(y - kBaseLine, m.descender, kDescentLine - kBaseLine);
    if (!lowercase) return RoundDiv(y - kBaseLine, m.cap, kBaseLine - kCapLine);
    if (y >= kXLine) return RoundDiv(y - kBaseLine, m.xHeight, kBaseLine - kXLine);
    // -x + (y - kXLine) (ascender - x) / (kXLine - kCapLine), as one fraction.
    const long span = kXLine - kCapLine;
    return RoundDiv(-m.xHeight * span + (y - kXLine) * (m.ascender - m.xHeight), 1, span);
}

// True for a dot of the face: at least three points within kDotSpan units each way.
bool IsDot(int first, int end) {
    if (end - first < 3) return false;
    int minX = Points[first].x, maxX = minX, minY = Points[first].y, maxY = minY;
    for (int p = first; p < end; ++p) {
        minX = std::min<int>(minX, Points[p].x);
        maxX = std::max<int>(maxX, Points[p].x);
        minY = std::min<int>(minY, Points[p].y);
        maxY = std::max<int>(maxY, Points[p].y);
    }
    return maxX - minX <= kDotSpan && maxY - minY <= kDotSpan;
}

// A square of m.dot pixels for the dot whose points are Points[first, end): centred on
// it across; its bottom row at the row of its lowest point, or, for a lowercase
// letter's dot above the x-height, kDotClearRows clear rows above the x-height.
void AppendDot(int first, int end, const Glyph& g, bool lowercase, long xNum, long xDen, const SizeMetrics& m,
               std::vector<Stroke>* out) {
    int minX = Points[first].x, maxX = minX, maxY = Points[first].y;
    for (int p = first; p < end; ++p) {
        minX = std::min<int>(minX, Points[p].x);
        maxX = std::max<int>(maxX, Points[p].x);
        maxY = std::max<int>(maxY, Points[p].y);
    }
    // Left column: round((centre - left) * num / den - (dot - 1) / 2), centre = (min + max) / 2.
    const long twice = minX + maxX - 2L * g.left;
    const long left = RoundDiv(twice * xNum - (m.dot - 1) * xDen, 1, 2 * xDen);
    long bottom = FitRow(maxY, lowercase, m);
    if (lowercase && maxY < kXLine) bottom = -m.xHeight - 1 - kDotClearRows;
    for (int row = 0; row < m.dot; ++row) {
        const int16_t y = static_cast<int16_t>(bottom - row);
        out->push_back({static_cast<int16_t>(left), y, static_cast<int16_t>(left + m.dot - 1), y});
    }
}

// The points of the face's glyph for `mark` (its first pen-down run): the circumflex
// is the head of '^', the acute and the grave its rising and falling arms, the tilde
// the upper wave of '~', the cedilla the tail of ',' below the baseline. An empty
// run for a mark the loaded face cannot give.
void MarkPoints(AccentMark mark, std::vector<Point>* out) {
    out->clear();
    const int source = mark == kTilde ? '~' : mark == kCedilla ? ',' : '^';
    const Glyph& g = Glyphs[source - kFirstChar];
    int end = g.first;
    while (end < g.first + g.count && Points[end].x != kPenUp) ++end;
    const int n = end - g.first;
    if (n < 2) return;
    switch (mark) {
        case kAcute: out->assign(Points.begin() + g.first, Points.begin() + g.first + 2); break;
        case kGrave: out->assign(Points.begin() + end - 2, Points.begin() + end); break;
        case kCedilla:
            for (int p = g.first; p < end; ++p)
                if (Points[p].y > kBaseLine) out->push_back(Points[p]);
            break;
        default: out->assign(Points.begin() + g.first, Points.begin() + end); break;
    }
}

// Appends the strokes of an accented letter's mark over (or, the cedilla, under) the
// base letter whose ink spans columns inkLeft..inkRight. Each mark fills a box of whole
// pixels centred over the letter, its points placed proportionally in it; above the
// letter the box's bottom row keeps kDotClearRows clear rows over the x-height (a
// lowercase letter) or the capital line, as the dots do, so that the mark is a piece
// of its own. The diaeresis is two square dots; every mark is at least two pixels each
// way, so that the acute is not the grave and the diaeresis shows at size 4.
void AppendMark(AccentMark mark, bool lowercase, int inkLeft, int inkRight, const SizeMetrics& m,
                std::vector<Stroke>* out) {
    const int dot = std::max(m.dot, 2);
    const int width = mark == kCircumflex || mark == kTilde ? 2 * dot + 1 : mark == kDiaeresis ? 3 * dot : dot + 1;
    const int height = mark == kCedilla ? m.descender : lowercase && mark != kDiaeresis ? dot + 1 : dot;
    const int left = (inkLeft + inkRight + 1 - width) / 2;
    const int bottom = mark == kCedilla ? m.descender : -(lowercase ? m.xHeight : m.cap) - 1 - kDotClearRows;
    const int top = bottom - height + 1;
    if (mark == kDiaeresis) {
        for (int row = top; row <= bottom; ++row) {
            const int16_t y = static_cast<int16_t>(row);
            out->push_back({static_cast<int16_t>(left), y, static_cast<int16_t>(left + dot - 1), y});
            out->push_back({static_cast<int16_t>(left + 2 * dot), y, static_cast<int16_t>(left + 3 * dot - 1), y});
        }
        return;
    }
    std::vector<Point>& points = Scratch.mark;
    MarkPoints(mark, &points);
    if (points.empty()) return;
    int minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const Point& p : points) {
        minX = std::min<int>(minX, p.x);
        maxX = std::max<int>(maxX, p.x);
        minY = std::min<int>(minY, p.y);
        maxY = std::max<int>(maxY, p.y);
    }
    Scratch.chain.clear();
    for (const Point& p : points) {
        const PixelPoint q = {
            static_cast<int16_t>(maxX > minX ? left + RoundDiv(p.x - minX, width - 1, maxX - minX) : left + (width - 1) / 2),
            static_cast<int16_t>(maxY > minY ? top + RoundDiv(p.y - minY, height - 1, maxY - minY) : bottom)};
        if (Scratch.chain.empty() || q.x != Scratch.chain.back().x || q.y != Scratch.chain.back().y)
            Scratch.chain.push_back(q);
    }
    AppendRunStrokes(Scratch, static_cast<int>(points.size()), out);
}

// Appends the foot of a stem (kMinFoot): from the lowest end of the strokes from
// strokes[first] on, a dot's width or kMinFoot pixels to the right, on its row.
void AppendFoot(int first, const SizeMetrics& m, std::vector<Stroke>* strokes) {
    if (first >= static_cast<int>(strokes->size())) return;
    int16_t x = (*strokes)[static_cast<size_t>(first)].x0, y = (*strokes)[static_cast<size_t>(first)].y0;
    for (size_t i = static_cast<size_t>(first); i < strokes->size(); ++i) {
        const Stroke& st = (*strokes)[i];
        if (st.y0 > y) x = st.x0, y = st.y0;
        if (st.y1 > y) x = st.x1, y = st.y1;
    }
    strokes->push_back({x, y, static_cast<int16_t>(x + std::max(m.dot, kMinFoot)), y});
}

// The columns of the ink of a fitted glyph's strokes into f.
void MeasureInk(const SizeGlyphs& size, FittedGlyph& f) {
    f.inkLeft = 0;
    f.inkRight = -1;
    for (int i = f.first; i < f.first + f.count; ++i) {
        const Stroke& st = size.strokes[static_cast<size_t>(i)];
        const int lo = std::min(st.x0, st.x1), hi = std::max(st.x0, st.x1);
        const int top = std::min(st.y0, st.y1), bottom = std::max(st.y0, st.y1);
        if (f.inkRight < f.inkLeft) {
            f.inkLeft = lo;
            f.inkRight = hi;
            f.inkTop = top;
            f.inkBottom = bottom;
        } else {
            f.inkLeft = std::min(f.inkLeft, lo);
            f.inkRight = std::max(f.inkRight, hi);
            f.inkTop = std::min(f.inkTop, top);
            f.inkBottom = std::max(f.inkBottom, bottom);
        }
    }
}

// The pixels of a fitted glyph's strokes as DrawPixelRuns takes them: each stroke's
// runs in drawing order, each pixel in the first run that writes it only (a later run
// would find it in the colour already), runs left without a pixel dropped.
void GatherPixels(SizeGlyphs& size, FittedGlyph& f) {
    StrokeScratch& w = Scratch;
    w.xy.clear();
    w.runEnds.clear();
    for (int i = f.first; i < f.first + f.count; ++i) {
        const Stroke& st = size.strokes[static_cast<size_t>(i)];
        LineRuns(st.x0, st.y0, st.x1, st.y1, &w.xy, &w.runEnds);
    }
    f.firstRun = static_cast<int>(size.runs.size());
    f.firstOffset = static_cast<int>(size.offsets.size());
    const int across = f.inkRight - f.inkLeft + 1;
    w.seen.assign(static_cast<size_t>(across) * static_cast<size_t>(f.inkBottom - f.inkTop + 1), 0);
    size_t pair = 0;
    for (const int runEnd : w.runEnds) {
        PixelRun run = {INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN, 0};
        bool kept = false;
        for (; pair < static_cast<size_t>(runEnd); ++pair) {
            const int x = w.xy[2 * pair], y = w.xy[2 * pair + 1];
            run.x0 = static_cast<int16_t>(std::min<int>(run.x0, x)), run.y0 = static_cast<int16_t>(std::min<int>(run.y0, y));
            run.x1 = static_cast<int16_t>(std::max<int>(run.x1, x)), run.y1 = static_cast<int16_t>(std::max<int>(run.y1, y));
            char& seen = w.seen[static_cast<size_t>(y - f.inkTop) * static_cast<size_t>(across) + static_cast<size_t>(x - f.inkLeft)];
            if (seen) continue;
            seen = 1;
            kept = true;
            size.offsets.push_back(y * ScreenWidth + x);
        }
        if (!kept) continue;
        run.end = static_cast<int>(size.offsets.size()) - f.firstOffset;
        size.runs.push_back(run);
    }
    f.runCount = static_cast<int>(size.runs.size()) - f.firstRun;
}

// The strokes of character `code` at size k, in pixels from its origin, and its ink's
// columns. An accented letter is its base glyph (i without its dot) and its mark.
void FitGlyph(int k, unsigned char code) {
    SizeGlyphs& size = Sizes[k];
    if (size.strokes.capacity() == 0) {
        // Room for every glyph's strokes (fewer than its points, a dot's at most m.dot)
        // and as many again for the accented letters, so that drawing a text seldom
        // allocates after its first glyphs.
        size_t largest = 0;
        for (const Glyph& g : Glyphs) largest = std::max(largest, static_cast<size_t>(g.count));
        size.strokes.reserve(2 * (Points.size() + kGlyphCount * static_cast<size_t>(kMetrics[k].dot)));
        Scratch.chain.reserve(largest);
        Scratch.covered.reserve(largest);
    }
    const SizeMetrics& m = kMetrics[k];
    const long xNum = kSizeNum[k], xDen = 3L * kSizeDen[k];
    const int c = GlyphOf(code);
    const Glyph& g = Glyphs[c];
    const AccentMark mark = Accented(code).mark;
    const bool lowercase = c == kSharpS || IsLowercase(c + kFirstChar);
    FittedGlyph& fitted = size.glyphs[code];
    fitted.first = static_cast<int>(size.strokes.size());
    const int end = g.first + g.count;
    for (int run = g.first; run < end;) {
        int runEnd = run;
        while (runEnd < end && Points[runEnd].x != kPenUp) ++runEnd;
        if (IsDot(run, runEnd)) {
            if (mark == kNoMark) AppendDot(run, runEnd, g, lowercase, xNum, xDen, m, &size.strokes);
        } else {
            Scratch.chain.clear();
            for (int p = run; p < runEnd; ++p) {
                const PixelPoint q = {static_cast<int16_t>(RoundDiv(Points[p].x - g.left, xNum, xDen)),
                                      static_cast<int16_t>(FitRow(Points[p].y, lowercase, m))};
                if (Scratch.chain.empty() || q.x != Scratch.chain.back().x || q.y != Scratch.chain.back().y)
                    Scratch.chain.push_back(q);
            }
            AppendRunStrokes(Scratch, runEnd - run, &size.strokes);
        }
        run = runEnd + 1;
    }
    if (c + kFirstChar == 'q') AppendFoot(fitted.first, m, &size.strokes);
    fitted.count = static_cast<int>(size.strokes.size()) - fitted.first;
    MeasureInk(size, fitted);
    if (mark != kNoMark && fitted.inkRight >= fitted.inkLeft) {
        AppendMark(mark, lowercase, fitted.inkLeft, fitted.inkRight, m, &size.strokes);
        fitted.count = static_cast<int>(size.strokes.size()) - fitted.first;
        MeasureInk(size, fitted);
    }
    if (fitted.count > 0) GatherPixels(size, fitted);
    fitted.fitted = true;
}

const FittedGlyph& Fitted(int k, unsigned char c) {
    if (!Sizes[k].glyphs[c].fitted) FitGlyph(k, c);
    return Sizes[k].glyphs[c];
}

// The walk along a text that drawing and measuring share: each glyph's origin is the
// pen's position rounded to a pixel, moved right as far as needed to leave one clear
// column after the previous glyph's ink.
struct TextWalk {
    int k;                 // size index
    long long x;           // the text's x
    long pen = 0;          // font units from x to the current glyph's left bound
    long long shift = 0;   // pixels added to keep glyphs apart
    bool inked = false;    // a glyph with ink came before
    long long lastInk = 0; // the rightmost column of that ink
};

// The origin of character c (already fitted) in the walk, and the walk moved past it.
long long PlaceGlyph(TextWalk& w, unsigned char c, const FittedGlyph& f) {
    const long xNum = kSizeNum[w.k], xDen = 3L * kSizeDen[w.k];
    long long origin = w.x + RoundDiv(w.pen, xNum, xDen) + w.shift;
    if (f.inkRight >= f.inkLeft) {
        if (w.inked && origin + f.inkLeft < w.lastInk + 2) {
            w.shift += w.lastInk + 2 - (origin + f.inkLeft);
            origin = w.lastInk + 2 - f.inkLeft;
        }
        w.inked = true;
        w.lastInk = origin + f.inkRight;
    }
    w.pen += Advance(c);
    return origin;
}

int SizeIndex(int size) { return (size < 1 ? 1 : size > 10 ? 10 : size) - 1; }

}  // namespace


// ß as it grew from the long s and the tailed z: the long s is the first run of f (its
// hook and stem, without the bar), and from the end of its hook the flat-topped 3 (a
// tailed z) runs on, three quarters as wide, its bowl closing on the baseline. No glyph
// (count 0) when the face's f or 3 has no run to give.
void ComposeSharpS(Glyph* glyphs, std::vector<Point>& pts) {
    const Glyph& f = glyphs['f' - kFirstChar];
    const Glyph& three = glyphs['3' - kFirstChar];
    const auto runEnd = [&pts](const Glyph& g) {
        int end = g.first;
        while (end < g.first + g.count && pts[static_cast<size_t>(end)].x != kPenUp) ++end;
        return end;
    };
    const int fEnd = runEnd(f), threeEnd = runEnd(three);
    Glyph& g = glyphs[kSharpS];
    g = Glyph{};
    if (fEnd - f.first < 2 || threeEnd - three.first < 2) return;
    // pts grows below: the points are copied out before.
    const std::vector<Point> hook(pts.begin() + f.first, pts.begin() + fEnd);
    const std::vector<Point> bowl(pts.begin() + three.first, pts.begin() + threeEnd);
    g.first = static_cast<int>(pts.size());
    g.left = f.left;
    // The hook's end joins the 3's first point; the 3 narrowed about it.
    const Point join = hook.front(), start = bowl.front();
    int right = join.x, bowlRight = start.x;
    for (const Point& p : bowl) bowlRight = std::max<int>(bowlRight, p.x);
    for (auto it = hook.rbegin(); it != hook.rend(); ++it) pts.push_back(*it);  // stem up, then the hook
    pts.push_back({static_cast<int8_t>(kPenUp), 0});
    for (const Point& p : bowl) {
        const int x = join.x + static_cast<int>(RoundDiv(p.x - start.x, 3, 4));
        right = std::max(right, x);
        pts.push_back({static_cast<int8_t>(x), p.y});
    }
    g.right = right + static_cast<int>(RoundDiv(three.right - bowlRight, 3, 4));
    g.count = static_cast<int>(pts.size()) - g.first;
}

bool LoadStrokeFontData(const char* data, size_t size) {
    Loaded = false;
    if (!data) return false;
    Reader r{data, size, 0};
    Glyph glyphs[kGlyphCount + 1];
    std::vector<Point> pts;
    pts.reserve(4096);
    for (int i = 0; i < kGlyphCount; ++i)
        if (!ParseGlyph(r, &glyphs[i], pts)) return false;
    ComposeSharpS(glyphs, pts);
    for (int i = 0; i <= kGlyphCount; ++i) Glyphs[i] = glyphs[i];
    Points.swap(pts);
    ForgetStrokes();
    ++Loads;
    Loaded = true;
    return true;
}

void UnloadStrokeFont() {
    Loaded = false;
    Points.clear();
    ForgetStrokes();
}

bool StrokeFontLoaded() { return Loaded; }

int StrokeTextWidth(const char* s, size_t n, int size) {
    if (!Loaded) return 0;
    TextWalk w{SizeIndex(size), 0};
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (GlyphOf(c) >= 0) PlaceGlyph(w, c, Fitted(w.k, c));
    }
    return static_cast<int>(RoundDiv(w.pen, kSizeNum[w.k], 3L * kSizeDen[w.k]) + w.shift);
}

int StrokeGlyphPoints(unsigned char c, int* left, int* right, int* xy, int max) {
    if (!Loaded || (!Printable(c) && c != kSharpSCode)) return -1;
    const Glyph& g = Glyphs[Printable(c) ? c - kFirstChar : kSharpS];
    *left = g.left;
    *right = g.right;
    for (int i = 0; i < g.count && i < max; ++i) {
        const Point& p = Points[static_cast<size_t>(g.first + i)];
        xy[2 * i] = p.x;
        xy[2 * i + 1] = p.x == kPenUp ? 0 : p.y;
    }
    return g.count;
}

int StrokeMarkPoints(AccentMark mark, int* xy, int max) {
    if (!Loaded) return -1;
    std::vector<Point> points;
    if (mark == kDiaeresis) {
        // A dot of the face: the first run of its period.
        const Glyph& g = Glyphs['.' - kFirstChar];
        for (int p = g.first; p < g.first + g.count && Points[static_cast<size_t>(p)].x != kPenUp; ++p)
            points.push_back(Points[static_cast<size_t>(p)]);
    } else if (mark != kNoMark) {
        MarkPoints(mark, &points);
    }
    const int n = std::min(static_cast<int>(points.size()), max);
    for (int i = 0; i < n; ++i) {
        xy[2 * i] = points[static_cast<size_t>(i)].x;
        xy[2 * i + 1] = points[static_cast<size_t>(i)].y;
    }
    return n;
}

unsigned long StrokeFontLoads() { return Loads; }

int StrokeTextDepth(int size) {
    const SizeMetrics& m = kMetrics[SizeIndex(size)];
    return m.ascender + 2 * m.descender;
}

void DrawStrokeText(int x, int y, const char* s, size_t n, int size) {
    if (!Loaded) return;
    TextWalk w{SizeIndex(size), x};
    const SizeMetrics& m = kMetrics[w.k];
    const long long baseline = static_cast<long long>(y) + m.ascender + m.descender;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (GlyphOf(c) < 0) continue;
        const FittedGlyph& f = Fitted(w.k, c);
        const long long origin = PlaceGlyph(w, c, f);
        if (f.count == 0) continue;
        const SizeGlyphs& size = Sizes[w.k];
        if (origin + f.inkLeft >= 0 && origin + f.inkRight < ScreenWidth && baseline + f.inkTop >= 0 &&
            baseline + f.inkBottom < ScreenHeight && !TheScreen.walkGlyphStrokes) {
            DrawPixelRuns(static_cast<int>(origin), static_cast<int>(baseline), size.runs.data() + f.firstRun,
                          f.runCount, size.offsets.data() + f.firstOffset, f.inkLeft, f.inkTop, f.inkRight,
                          f.inkBottom);
            continue;
        }
        const Stroke* st = size.strokes.data() + f.first;
        // One box for what the glyph's strokes change, for ChangedRects.
        BeginDrawnBox();
        for (const Stroke* end = st + f.count; st != end; ++st)
            DrawLine(static_cast<int>(Clamp(origin + st->x0)), static_cast<int>(Clamp(baseline + st->y0)),
                     static_cast<int>(Clamp(origin + st->x1)), static_cast<int>(Clamp(baseline + st->y1)));
        EndDrawnBox();
    }
}
