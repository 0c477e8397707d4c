/*
 * Checks the shapes of the font's 8 by 8 glyphs against rules of legibility rather than against
 * stored pictures, so a glyph can be redrawn as long as it keeps the rules. Each test copies
 * glyphs out of BitmapGlyph into Rows values through GlyphRows, then measures them with helpers
 * that count ink, find its bounding box, shift or mirror it, or count its connected pieces. The
 * helpers work on plain values and share no changing state, so the tests can run in any order.
 * Failure messages mostly carry the character's name and a drawing of its cell.
 */
#include "screen/bitmap_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

constexpr int kFirst = 32;
constexpr int kLast = 126;
// Serves as both the number of rows and the number of columns, so Rows holds one byte per row and
// one bit per column.
constexpr int kSize = 8;

using Rows = std::array<uint8_t, kSize>;

// Copies exactly kSize bytes, so BitmapGlyph must give at least that many for every code. The cast
// keeps codes from 128 to 255 positive, which lets the tests walk the whole range 0 to 255.
Rows GlyphRows(int code) {
    Rows rows{};
    std::memcpy(rows.data(), BitmapGlyph(static_cast<unsigned char>(code)), kSize);
    return rows;
}

// Column 0 is the highest bit: a row of 0x80 has ink only at the left edge, and 0x01 only in
// column 7.
bool Ink(const Rows& g, int row, int col) { return (g[row] >> (7 - col)) & 1; }

int InkCount(const Rows& g) {
    int n = 0;
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c) n += Ink(g, r, c);
    return n;
}

int PixelsDiffering(const Rows& a, const Rows& b) {
    int n = 0;
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c) n += Ink(a, r, c) != Ink(b, r, c);
    return n;
}

// Starts inside out, so the first inked pixel replaces all four edges. A blank glyph keeps left at
// 8 and right at -1, which callers can recognise.
struct Box {
    int top = kSize, bottom = -1, left = kSize, right = -1;
};

Box InkBox(const Rows& g) {
    Box b;
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c)
            if (Ink(g, r, c)) {
                b.top = std::min(b.top, r);
                b.bottom = std::max(b.bottom, r);
                b.left = std::min(b.left, c);
                b.right = std::max(b.right, c);
            }
    return b;
}

// The glyph moved flush left, so shapes can be compared wherever they sit in the cell.
Rows FlushLeft(const Rows& g) {
    Rows out{};
    const int shift = InkBox(g).left;
    // A blank glyph has no left edge to move to and comes back as empty rows.
    if (shift >= kSize) return out;
    // The shift is the leftmost inked column of the whole glyph, so no row loses ink and the rows
    // stay aligned with each other. With left at 3, a row of 0x18 becomes 0xC0.
    for (int r = 0; r < kSize; ++r) out[r] = static_cast<uint8_t>(g[r] << shift);
    return out;
}

// Sends column c to column 7 - c, then moves the result left so that only the shape counts, not
// its place in the cell. A row of 0xC0 turns into 0x03 and, if nothing else lies further left,
// ends as 0xC0 again.
Rows MirrorFlushLeft(const Rows& g) {
    Rows m{};
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c)
            if (Ink(g, r, c)) m[r] = static_cast<uint8_t>(m[r] | (0x80 >> (7 - c)));
    return FlushLeft(m);
}

// Strokes joined corner to corner count as one piece, as the eye reads them.
int Pieces(const Rows& g) {
    // Flood fill: each inked pixel not yet seen starts a new piece, and everything reachable from
    // it is marked before the scan goes on.
    bool seen[kSize][kSize] = {};
    int pieces = 0;
    for (int r0 = 0; r0 < kSize; ++r0)
        for (int c0 = 0; c0 < kSize; ++c0) {
            if (!Ink(g, r0, c0) || seen[r0][c0]) continue;
            ++pieces;
            // One entry per pixel is enough, because a pixel is marked as seen when it is pushed
            // and so is pushed at most once.
            int stack[kSize * kSize][2];
            int top = 0;
            stack[top][0] = r0;
            stack[top][1] = c0;
            ++top;
            seen[r0][c0] = true;
            while (top > 0) {
                --top;
                const int r = stack[top][0], c = stack[top][1];
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        const int rr = r + dr, cc = c + dc;
                        if (rr < 0 || rr >= kSize || cc < 0 || cc >= kSize) continue;
                        // This also skips the pixel itself, met when dr and dc are both 0, as it
                        // was marked before being popped.
                        if (!Ink(g, rr, cc) || seen[rr][cc]) continue;
                        seen[rr][cc] = true;
                        stack[top][0] = rr;
                        stack[top][1] = cc;
                        ++top;
                    }
            }
        }
    return pieces;
}

std::string Picture(const Rows& g) {
    std::string s = "\n";
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) s += Ink(g, r, c) ? '#' : '.';
        s += '\n';
    }
    return s;
}

std::string Name(int code) {
    if (code >= kFirst && code <= kLast) return std::string("'") + static_cast<char>(code) + "'";
    return "code " + std::to_string(code);
}

const char kDescenders[] = "gjpqy,;_";

bool IsDescender(int code) {
    // Code 0 has to be ruled out first, because strchr would find the terminating null of the list
    // and call it a descender.
    return code > 0 && code < 128 && std::strchr(kDescenders, code) != nullptr;
}

// ---------------------------------------------------------------------------------------

TEST(BitmapFont, OnlyTheSpaceIsBlank) {
    EXPECT_EQ(InkCount(GlyphRows(' ')), 0);
    for (int c = kFirst + 1; c <= kLast; ++c)
        EXPECT_GT(InkCount(GlyphRows(c)), 0) << Name(c) << " has no ink";
}

TEST(BitmapFont, NoTwoGlyphsDifferByASinglePixel) {
    // One pixel is too little to tell two characters apart on the screen; this also
    // makes every glyph distinct, the unprintable box included.
    for (int a = kFirst; a <= kLast + 1; ++a)
        for (int b = a + 1; b <= kLast + 1; ++b)
            EXPECT_GE(PixelsDiffering(GlyphRows(a), GlyphRows(b)), 2)
                << Name(a) << " and " << Name(b) << Picture(GlyphRows(a)) << Picture(GlyphRows(b));
}

// Runs over all 256 codes, so the box for unprintable codes must also leave column 7 and row 7
// blank. The blank column is what separates characters whose cells stand side by side.
TEST(BitmapFont, NeighboursNeverTouchAndOnlyDescendersUseTheBottomRow) {
    for (int c = 0; c < 256; ++c) {
        const Rows g = GlyphRows(c);
        for (int r = 0; r < kSize; ++r)
            EXPECT_EQ(g[r] & 1, 0) << Name(c) << " inks column 7 in row " << r << Picture(g);
        if (IsDescender(c))
            EXPECT_NE(g[7], 0) << Name(c) << " is listed as a descender but stays above row 7";
        else
            EXPECT_EQ(g[7], 0) << Name(c) << " reaches row 7" << Picture(g);
    }
}

TEST(BitmapFont, LettersAndDigitsShareTheBaselineAndHeights) {
    struct Case {
        const char* chars;
        int top, bottom;
    };
    // Rows are inclusive and counted from the top of the cell. The baseline is row 6, so
    // descending letters have just row 7 below it.
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 6},
        {"0123456789", 0, 6},
        {"bdfhiklt", 0, 6},   // ascenders, and the dot of i
        {"acemnorsuvwxz", 2, 6},
        {"gpqy", 2, 7},
        {"j", 0, 7},
    };
    for (const Case& k : cases)
        for (const char* p = k.chars; *p; ++p) {
            const Box b = InkBox(GlyphRows(*p));
            EXPECT_EQ(b.top, k.top) << Name(*p) << " top row" << Picture(GlyphRows(*p));
            EXPECT_EQ(b.bottom, k.bottom) << Name(*p) << " bottom row" << Picture(GlyphRows(*p));
        }
}

TEST(BitmapFont, GlyphsAreMadeOfTheExpectedNumberOfPieces) {
    // A stray pixel adds a piece, a broken stroke splits one.
    struct Case {
        const char* chars;
        int pieces;
    };
    // Every printable character except the space stands in exactly one of these groups, so a new
    // expectation means moving a character, not adding it twice.
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1},
        {"abcdefghklmnopqrstuvwxyz", 1},
        {"0123456789", 1},
        {"#$&'()*+,-./<>@[\\]^_`{|}~", 1},
        {"ij!?:;=\"", 2},
        {"%", 3},
    };
    for (const Case& k : cases)
        for (const char* p = k.chars; *p; ++p)
            EXPECT_EQ(Pieces(GlyphRows(*p)), k.pieces) << Name(*p) << Picture(GlyphRows(*p));
}

TEST(BitmapFont, HyphenAndUnderscoreAreSingleHorizontalStrokes) {
    struct Case {
        char c;
        int lowestRow, highestRow, minLength;
    };
    const Case cases[] = {
        {'-', 2, 4, 3},  // at mid height of the capitals, as in "Sinistra-Destra"
        {'_', 7, 7, 6},  // below the baseline, clear of the letters it underlines
    };
    for (const Case& k : cases) {
        const Rows g = GlyphRows(k.c);
        const Box b = InkBox(g);
        // Stops the test here, since the row limits and the gap check below make sense only for a
        // stroke one row high.
        ASSERT_EQ(b.top, b.bottom) << Name(k.c) << " spans more than one row" << Picture(g);
        EXPECT_GE(b.top, k.lowestRow) << Name(k.c);
        EXPECT_LE(b.top, k.highestRow) << Name(k.c);
        // On a single row, ink and width agree only when no pixel is missing: columns 1 to 5 need
        // 5 inked pixels, and 4 would show a gap.
        EXPECT_EQ(InkCount(g), b.right - b.left + 1) << Name(k.c) << " has a gap" << Picture(g);
        EXPECT_GE(b.right - b.left + 1, k.minLength) << Name(k.c);
    }
}

TEST(BitmapFont, VerticalBarIsOneUnbrokenColumnOfFullHeight) {
    const Rows g = GlyphRows('|');
    const Box b = InkBox(g);
    EXPECT_EQ(b.left, b.right) << Picture(g);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.bottom, 6);
    // One column from row 0 to row 6 has 7 places, so 7 inked pixels leave no break.
    EXPECT_EQ(InkCount(g), 7) << Picture(g);
}

TEST(BitmapFont, FullStopIsASmallDotOnTheBaseline) {
    // The decimal point in readings such as "30.5" must sit low and stay small.
    const Rows g = GlyphRows('.');
    const Box b = InkBox(g);
    EXPECT_EQ(b.bottom, 6) << Picture(g);
    EXPECT_LE(b.bottom - b.top + 1, 2) << Picture(g);
    EXPECT_LE(b.right - b.left + 1, 2) << Picture(g);
}

TEST(BitmapFont, PairedSignsAreMirrorImages) {
    const char pairs[][2] = {{'(', ')'}, {'[', ']'}, {'{', '}'}, {'<', '>'}, {'/', '\\'}};
    for (const auto& p : pairs)
        EXPECT_EQ(MirrorFlushLeft(GlyphRows(p[0])), FlushLeft(GlyphRows(p[1])))
            << Name(p[0]) << " and " << Name(p[1]) << Picture(GlyphRows(p[0]))
            << Picture(GlyphRows(p[1]));
}

// Symmetry is judged about the middle of the ink, not of the cell: ink in columns 0 to 4 mirrors
// to 3 to 7 and is moved back to 0 to 4.
TEST(BitmapFont, SymmetricShapesAreDrawnSymmetric) {
    for (const char* p = "AHIMOTUVWXYovwx8\"#*+-=^|"; *p; ++p) {
        const Rows g = GlyphRows(*p);
        EXPECT_EQ(MirrorFlushLeft(g), FlushLeft(g)) << Name(*p) << " is lopsided" << Picture(g);
    }
}

TEST(BitmapFont, CodesOutsidePrintableAsciiGiveAHollowBox) {
    const Rows box = GlyphRows(0);
    const Box b = InkBox(box);
    // The least size leaves a real hole to test: a box 5 wide and 6 high has an interior of 3 by
    // 4.
    ASSERT_GE(b.right - b.left + 1, 5) << Picture(box);
    ASSERT_GE(b.bottom - b.top + 1, 6) << Picture(box);
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c) {
            const bool inside = r >= b.top && r <= b.bottom && c >= b.left && c <= b.right;
            const bool border = inside && (r == b.top || r == b.bottom || c == b.left || c == b.right);
            EXPECT_EQ(Ink(box, r, c), border) << "row " << r << " column " << c << Picture(box);
        }

    // Every code from 0 to 255, so the boundaries 31/32 and 126/127 are covered.
    for (int c = 0; c < 256; ++c) {
        const bool outside = c < kFirst || c > kLast;
        // Works both ways: a code outside the range must give the very same box, and a printable
        // one must not.
        EXPECT_EQ(GlyphRows(c) == box, outside) << Name(c);
    }
}

}  // namespace
