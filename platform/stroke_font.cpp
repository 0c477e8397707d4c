#include "platform/stroke_font.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/font_file.h"
#include "platform/graphics.h"

namespace {

constexpr int kFirstChar = 32;
constexpr int kGlyphCount = 95;       // 32..126
constexpr int kMaxVertices = 500;     // far above the largest Hershey glyph (about 150)
constexpr long kMaxFileSize = 1 << 20;
constexpr int kSpaceWidth = 20;
constexpr int kPenUp = -128;          // marks a lifted pen in the point list
// The baseline (font y = 9) lies one font height, 28 units, below the top y of a text,
// so a font y of v is drawn v + 19 units below it.
constexpr int kBaselineToTop = 19;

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
Glyph Glyphs[kGlyphCount];
std::vector<Point> Points;

// Every key redraws some 1,100 strokes of text, each from two scaled points. The
// scaled strokes of a glyph are found once per size and pen residue, as pixel offsets
// from a point that moves with the pen by whole pixels: a point u font units right of
// a glyph whose left bound lies pen units from the text's x is drawn RoundDiv(pen + u)
// right of x. With pen = q * den + r (0 <= r < den) and pen + u >= 0, halves away from
// zero are halves up, which commute with adding the whole q * num: the offset is
// q * num + HalfUp(r + u). So each size keeps the strokes of every glyph for each
// residue r. The vertical offsets depend on the point alone.
struct Stroke {
    int16_t x0, y0, x1, y1;  // pixels from (x + q * num, y)
};

struct SizeStrokes {
    bool ready = false;           // the lists below are sized for the loaded font
    std::vector<Stroke> strokes;  // the strokes found so far, of all glyphs and residues
    std::vector<int> first;       // glyph g at residue r: strokes from first[r*95+g] ...
    std::vector<int> count;       // ... count[r*95+g] of them, or kNotDrawn, kDrawnOnce
};

// Strokes are found on a glyph's second drawing at a size and residue: a font loaded
// to draw a few texts once (as the tests and the fuzzer do) costs no more than before.
constexpr int kNotDrawn = -1;
constexpr int kDrawnOnce = -2;

SizeStrokes Sizes[10];
int MinU[kGlyphCount];  // least point x - left bound of each glyph, 0 at most: the strokes hold for pen >= -MinU

// Exact rounding, halves away from zero, of a * num / den for den > 0.
long RoundDiv(long a, long num, long den) {
    long p = a * num;
    if (p >= 0) return (2 * p + den) / (2 * den);
    return -((-2 * p + den) / (2 * den));
}

// a * num / den rounded with halves up, for den > 0 and any sign of a.
long HalfUp(long a, long num, long den) {
    const long t = 2 * a * num + den, d = 2 * den;
    return t >= 0 ? t / d : -((-t + d - 1) / d);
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

int Advance(int c) {
    if (c == ' ') return kSpaceWidth;
    const Glyph& g = Glyphs[c - kFirstChar];
    return g.right - g.left;
}

bool Printable(unsigned char c) { return c >= kFirstChar && c < kFirstChar + kGlyphCount; }

// The lists keep their room for the next font: tests and the fuzzer load thousands.
void ForgetStrokes() {
    for (SizeStrokes& size : Sizes) {
        size.ready = false;
        size.strokes.clear();
        size.first.clear();
        size.count.clear();
    }
}

// A stroke at most one pixel long each way draws exactly its two end points.
bool Short(const Stroke& s) { return std::abs(s.x1 - s.x0) <= 1 && std::abs(s.y1 - s.y0) <= 1; }

struct PixelPoint {
    int16_t x, y;
};

// Work lists of FindStrokes, kept from glyph to glyph.
struct StrokeScratch {
    std::vector<PixelPoint> chain;  // one pen-down run of scaled points, repeats merged
    std::vector<char> covered;      // per chain point: drawn by a stroke kept so far
};

// Appends the strokes of one pen-down run of `points` glyph points (scaled, in
// w.chain) without those that add no pixel: at the small sizes most points of a curve
// round onto the pixel of the next, and some 40 per cent of the strokes go. A line's
// pixels depend only on its two end points, both drawn, and all strokes of a text have
// one colour, so only the union counts: a run whose points all round to one pixel is
// that pixel; otherwise the strokes longer than a pixel, then the short strokes (which
// draw just their end points) needed for points nothing kept draws yet, first those
// that bring two such points.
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

StrokeScratch Scratch;

void PrepareSize(int k) {
    SizeStrokes& size = Sizes[k];
    const size_t residues = 3 * static_cast<size_t>(kSizeDen[k]);
    size.strokes.clear();
    size.first.assign(residues * kGlyphCount, 0);
    size.count.assign(residues * kGlyphCount, kNotDrawn);
    size.ready = true;
}

// A glyph has fewer strokes than points, so room for all the points at every residue
// is room enough: reserved with the first strokes found, the later ones never move the
// list, and with the work lists sized for the largest glyph, drawing allocates nothing.
// The room is capped above what the program's own face needs at its sizes (the bound
// is 10,746 at size 5); for larger fonts and sizes the list grows as it must.
void ReserveStrokes(SizeStrokes& size, int k) {
    constexpr size_t kMostReserved = 1 << 14;
    const size_t residues = 3 * static_cast<size_t>(kSizeDen[k]);
    size.strokes.reserve(std::min(Points.size() * residues, kMostReserved));
    size_t largest = 0;
    for (const Glyph& g : Glyphs) largest = std::max(largest, static_cast<size_t>(g.count));
    Scratch.chain.reserve(largest);
    Scratch.covered.reserve(largest);
}

void FindStrokes(int k, long r, int c) {
    SizeStrokes& size = Sizes[k];
    if (size.strokes.capacity() == 0) ReserveStrokes(size, k);
    const long xNum = kSizeNum[k], xDen = 3L * kSizeDen[k];
    const long yNum = 35L * kSizeNum[k], yDen = 144L * kSizeDen[k];
    const Glyph& g = Glyphs[c];
    const size_t at = static_cast<size_t>(r * kGlyphCount + c);
    size.first[at] = static_cast<int>(size.strokes.size());
    Scratch.chain.clear();
    int points = 0;  // glyph points in the current run, repeats included
    for (int p = g.first; p <= g.first + g.count; ++p) {
        if (p == g.first + g.count || Points[p].x == kPenUp) {
            AppendRunStrokes(Scratch, points, &size.strokes);
            Scratch.chain.clear();
            points = 0;
            continue;
        }
        const Point& pt = Points[p];
        const PixelPoint q = {static_cast<int16_t>(HalfUp(r + pt.x - g.left, xNum, xDen)),
                              static_cast<int16_t>(RoundDiv(pt.y + kBaselineToTop, yNum, yDen))};
        if (Scratch.chain.empty() || q.x != Scratch.chain.back().x || q.y != Scratch.chain.back().y)
            Scratch.chain.push_back(q);
        ++points;
    }
    size.count[at] = static_cast<int>(size.strokes.size()) - size.first[at];
}

// Within this distance of zero, a glyph's pixels (a few hundred from its origin at
// most) are inside the range Clamp leaves alone.
bool FarFromClamp(long long v) {
    constexpr long long kSafe = (1LL << 30) - (1LL << 15);
    return v > -kSafe && v < kSafe;
}

// One glyph straight from its points: its first drawing at a size and residue, the
// first glyphs of fonts whose points lie left of their bounds, and texts placed near
// the ends of int.
void DrawGlyphFromPoints(int x, int y, const Glyph& g, long pen, int k) {
    const long xNum = kSizeNum[k], xDen = 3L * kSizeDen[k];
    const long yNum = 35L * kSizeNum[k], yDen = 144L * kSizeDen[k];
    bool haveLast = false;
    long long lx = 0, ly = 0;
    for (int p = g.first; p < g.first + g.count; ++p) {
        const Point& pt = Points[p];
        if (pt.x == kPenUp) {
            haveLast = false;
            continue;
        }
        // 64 bits: x may lie next to the end of int, and long has 32 bits on some targets.
        const long long px = Clamp(static_cast<long long>(x) + RoundDiv(pen + pt.x - g.left, xNum, xDen));
        const long long py = Clamp(static_cast<long long>(y) + RoundDiv(pt.y + kBaselineToTop, yNum, yDen));
        if (haveLast) DrawLine(static_cast<int>(lx), static_cast<int>(ly), static_cast<int>(px), static_cast<int>(py));
        lx = px;
        ly = py;
        haveLast = true;
    }
}

}  // namespace

namespace {

// Where the loaded font came from. A font given to LoadStrokeFontFile or
// LoadStrokeFontData stays until another replaces it or it is unloaded; one that
// StrokeFontReady found follows its file.
enum class FontSource { kNone, kGiven, kFound };
FontSource Source = FontSource::kNone;

// The places StrokeFontReady looks in, in order: the driver directory, then the current one.
constexpr int kPlaces = 2;

using Clock = std::chrono::steady_clock;

// A file StrokeFontReady read, with a digest of its bytes, so that one read again with
// the same bytes (touched, or rewritten alike) keeps the font and the strokes found for it.
struct ReadFile {
    std::string path;
    FileIdentity id;
    size_t bytes = 0;
    uint64_t digest = 0;
    Clock::time_point readAt;
};

ReadFile Found;               // the file of the loaded font, while Source is kFound
int FoundPlace = -1;
ReadFile Rejected[kPlaces];   // the last file rejected at each place, not read again while the same

// A found font's files are looked at again by the first text drawn this long after the
// last look, and a file not yet settled is read again at most this often. A look costs a
// system call or two, more than the text it comes with; the sixteen texts of a key come
// within microseconds, and the next key still sees a change.
constexpr std::chrono::milliseconds kLookAgain{100};
Clock::time_point LastLook;
std::string LookedIn;         // the driver directory of the last look

// FNV-1a, 64 bits.
uint64_t Digest(const std::vector<char>& bytes) {
    uint64_t h = 14695981039346656037ULL;
    for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return h;
}

// True when the regular file at path, StrokeFontReady's place `place`, holds a font, then
// the loaded one: kept when it is the file the loaded font came from, unchanged, and
// otherwise read and loaded, unless it is the file last rejected there, unchanged. An
// identity examined just after a write (not settled) cannot vouch for the contents: such
// a file is read again, at most every kLookAgain, until its times lie in the past.
bool FontAt(int place, const std::string& path, Clock::time_point now) {
    FileIdentity id;
    if (!IdentifyRegularFile(path, &id)) return false;
    const bool fromHere = Source == FontSource::kFound && FoundPlace == place && Found.path == path;
    if (fromHere && Found.id.settled && SameFile(id, Found.id)) return true;
    ReadFile& rejected = Rejected[place];
    if (!fromHere && rejected.path == path && SameFile(id, rejected.id) &&
        (rejected.id.settled || now - rejected.readAt < kLookAgain))
        return false;
    std::vector<char> bytes;
    const bool read = ReadRegularFile(path, static_cast<size_t>(kMaxFileSize), &bytes, &id);
    const uint64_t digest = read ? Digest(bytes) : 0;
    if (read && fromHere && bytes.size() == Found.bytes && digest == Found.digest) {
        Found.id = id;
        return true;
    }
    if (read && LoadStrokeFontData(bytes.data(), bytes.size())) {
        Source = FontSource::kFound;
        FoundPlace = place;
        Found = {path, id, bytes.size(), digest, now};
        return true;
    }
    rejected = {path, id, 0, 0, now};
    return false;
}

}  // namespace

bool LoadStrokeFontData(const char* data, size_t size) {
    Loaded = false;
    Source = FontSource::kNone;
    if (!data) return false;
    Reader r{data, size, 0};
    Glyph glyphs[kGlyphCount];
    std::vector<Point> pts;
    pts.reserve(4096);
    for (int i = 0; i < kGlyphCount; ++i)
        if (!ParseGlyph(r, &glyphs[i], pts)) return false;
    for (int i = 0; i < kGlyphCount; ++i) Glyphs[i] = glyphs[i];
    Points.swap(pts);
    ForgetStrokes();
    for (int i = 0; i < kGlyphCount; ++i) {
        const Glyph& g = Glyphs[i];
        MinU[i] = 0;
        for (int p = g.first; p < g.first + g.count; ++p)
            if (Points[p].x != kPenUp && Points[p].x - g.left < MinU[i]) MinU[i] = Points[p].x - g.left;
    }
    Loaded = true;
    Source = FontSource::kGiven;
    return true;
}

bool LoadStrokeFontFile(const std::string& path) {
    Loaded = false;
    Source = FontSource::kNone;
    std::vector<char> bytes;
    FileIdentity id;
    if (!ReadRegularFile(path, static_cast<size_t>(kMaxFileSize), &bytes, &id)) return false;
    return LoadStrokeFontData(bytes.data(), bytes.size());
}

void UnloadStrokeFont() {
    Loaded = false;
    Source = FontSource::kNone;
    Points.clear();
    ForgetStrokes();
}

bool StrokeFontReady(const char* driverDir) {
    if (Source == FontSource::kGiven) return true;
    const char* dir = driverDir ? driverDir : "";
    const Clock::time_point now = Clock::now();
    if (Source == FontSource::kFound && LookedIn == dir && now - LastLook < kLookAgain) return true;
    LookedIn = dir;
    LastLook = now;
    const std::string paths[kPlaces] = {*dir ? std::string(dir) + "/" + kStrokeFontFile : std::string(),
                                        kStrokeFontFile};
    for (int place = 0; place < kPlaces; ++place)
        if (!paths[place].empty() && FontAt(place, paths[place], now)) return true;
    UnloadStrokeFont();
    return false;
}

int StrokeTextWidth(const char* s, size_t n, int size) {
    if (!Loaded) return 0;
    const int k = (size < 1 ? 1 : size > 10 ? 10 : size) - 1;
    long units = 0;
    for (size_t i = 0; i < n; ++i)
        if (Printable(static_cast<unsigned char>(s[i]))) units += Advance(static_cast<unsigned char>(s[i]));
    return static_cast<int>(RoundDiv(units, kSizeNum[k], 3L * kSizeDen[k]));
}

void DrawStrokeText(int x, int y, const char* s, size_t n, int size) {
    if (!Loaded) return;
    const int k = (size < 1 ? 1 : size > 10 ? 10 : size) - 1;
    SizeStrokes& strokes = Sizes[k];
    if (!strokes.ready) PrepareSize(k);
    const long xNum = kSizeNum[k], xDen = 3L * kSizeDen[k];
    long pen = 0;  // font units from x to the current glyph's left bound
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (!Printable(c)) continue;
        const int g = c - kFirstChar;
        const long long base = static_cast<long long>(x) + pen / xDen * xNum;
        const long r = pen % xDen;
        const size_t at = static_cast<size_t>(r * kGlyphCount + g);
        if (strokes.count[at] == kDrawnOnce) FindStrokes(k, r, g);
        if (strokes.count[at] >= 0 && pen + MinU[g] >= 0 && FarFromClamp(base) && FarFromClamp(y)) {
            const int bx = static_cast<int>(base);
            const Stroke* st = strokes.strokes.data() + strokes.first[at];
            for (const Stroke* end = st + strokes.count[at]; st != end; ++st)
                DrawLine(bx + st->x0, y + st->y0, bx + st->x1, y + st->y1);
        } else {
            if (strokes.count[at] == kNotDrawn) strokes.count[at] = kDrawnOnce;
            DrawGlyphFromPoints(x, y, Glyphs[g], pen, k);
        }
        pen += Advance(c);
    }
}
