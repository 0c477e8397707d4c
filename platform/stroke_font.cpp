#include "platform/stroke_font.h"

#include <cstdint>
#include <cstdio>
#include <vector>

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

// Exact rounding, halves away from zero, of a * num / den for den > 0.
long RoundDiv(long a, long num, long den) {
    long p = a * num;
    if (p >= 0) return (2 * p + den) / (2 * den);
    return -((-2 * p + den) / (2 * den));
}

// Keeps glyph points of texts placed far off the screen inside int, where the clipped
// line drawing still finds them off the screen.
long Clamp(long v) {
    constexpr long kLimit = 1L << 30;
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

}  // namespace

bool LoadStrokeFontData(const char* data, size_t size) {
    Loaded = false;
    if (!data) return false;
    Reader r{data, size, 0};
    Glyph glyphs[kGlyphCount];
    std::vector<Point> pts;
    pts.reserve(4096);
    for (int i = 0; i < kGlyphCount; ++i)
        if (!ParseGlyph(r, &glyphs[i], pts)) return false;
    for (int i = 0; i < kGlyphCount; ++i) Glyphs[i] = glyphs[i];
    Points.swap(pts);
    Loaded = true;
    return true;
}

bool LoadStrokeFontFile(const std::string& path) {
    Loaded = false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<char> buf(kMaxFileSize + 1);
    const size_t n = std::fread(buf.data(), 1, buf.size(), f);
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError || n > static_cast<size_t>(kMaxFileSize)) return false;
    return LoadStrokeFontData(buf.data(), n);
}

void UnloadStrokeFont() {
    Loaded = false;
    Points.clear();
}

bool StrokeFontReady(const char* driverDir) {
    if (Loaded) return true;
    if (driverDir && *driverDir && LoadStrokeFontFile(std::string(driverDir) + "/" + kStrokeFontFile))
        return true;
    return LoadStrokeFontFile(kStrokeFontFile);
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
    const long xNum = kSizeNum[k], xDen = 3L * kSizeDen[k];
    const long yNum = 35L * kSizeNum[k], yDen = 144L * kSizeDen[k];
    long pen = 0;  // font units from x to the current glyph's left bound
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (!Printable(c)) continue;
        const Glyph& g = Glyphs[c - kFirstChar];
        bool haveLast = false;
        long lx = 0, ly = 0;
        for (int p = g.first; p < g.first + g.count; ++p) {
            const Point& pt = Points[p];
            if (pt.x == kPenUp) {
                haveLast = false;
                continue;
            }
            const long px = Clamp(x + RoundDiv(pen + pt.x - g.left, xNum, xDen));
            const long py = Clamp(y + RoundDiv(pt.y + kBaselineToTop, yNum, yDen));
            if (haveLast)
                DrawLine(static_cast<int>(lx), static_cast<int>(ly), static_cast<int>(px), static_cast<int>(py));
            lx = px;
            ly = py;
            haveLast = true;
        }
        pen += Advance(c);
    }
}
