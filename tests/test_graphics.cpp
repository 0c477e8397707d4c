// The screen's primitives: lines, clipping, flood fill, texts and the fallback font.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <utility>

#include "screen/graphics.h"
#include "screen/font_places.h"
#include "screen/stroke_font.h"
#include "tests/test_support.h"

namespace {

using PixelSet = std::set<std::pair<long long, long long>>;

void FreshScreen() {
    CloseGraph();
    ASSERT_EQ(OpenGraph(kDriverEga, kModeEgaHigh, RIFRA_DRIVER_DIR), 0);
}

PixelSet Lit() {
    PixelSet s;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (GetPixel(x, y) != 0) s.insert({x, y});
    return s;
}

// The unclipped line by the nearest-pixel rule, on an unbounded plane: for every
// column (or row, when the line is steeper than 45 degrees) that the line spans, the
// pixel whose centre lies nearest the ideal line along the other axis; on a tie, the
// one farther from the end point with the smaller major coordinate. Distances are
// compared exactly, in 128-bit integers scaled by the major length. Only the steps on
// the screen's span of the major axis are listed, so huge lines stay cheap.
PixelSet ReferenceLine(long long x0, long long y0, long long x1, long long y1) {
    __extension__ typedef __int128 Wide;
    const bool xMajor = std::llabs(x1 - x0) >= std::llabs(y1 - y0);
    // Major coordinate u, minor v, from the end with the smaller u.
    long long u0 = xMajor ? x0 : y0, v0 = xMajor ? y0 : x0, u1 = xMajor ? x1 : y1, v1 = xMajor ? y1 : x1;
    if (u1 < u0 || (u1 == u0 && v1 < v0)) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    const long long uMax = xMajor ? ScreenWidth - 1 : ScreenHeight - 1;
    PixelSet s;
    for (long long u = std::max(u0, 0LL); u <= std::min(u1, uMax); ++u) {
        long long v = v0;
        if (u1 != u0) {
            // The ideal minor coordinate is exact / du.
            const Wide du = u1 - u0, exact = Wide(v0) * du + Wide(u - u0) * (v1 - v0);
            Wide below = exact / du;
            if (below * du > exact) --below;  // floor
            const Wide dBelow = exact - below * du, dAbove = (below + 1) * du - exact;
            const bool awayIsAbove = v1 >= v0;
            v = static_cast<long long>(dBelow < dAbove || (dBelow == dAbove && !awayIsAbove) ? below : below + 1);
        }
        if (xMajor)
            s.insert({u, v});
        else
            s.insert({v, u});
    }
    return s;
}

PixelSet OnScreen(const PixelSet& all) {
    PixelSet s;
    for (auto& p : all)
        if (p.first >= 0 && p.first < ScreenWidth && p.second >= 0 && p.second < ScreenHeight) s.insert(p);
    return s;
}

TEST(Line, KnownLines) {
    // Worked by hand from the rule: one pixel per column (row, if steeper), the nearest,
    // and on a tie the one farther from the end with the smaller major coordinate.
    struct Case { int x0, y0, x1, y1; PixelSet pixels; } cases[] = {
        {10, 10, 14, 12, {{10, 10}, {11, 11}, {12, 11}, {13, 12}, {14, 12}}},  // ties at 10.5 and 11.5
        {14, 12, 10, 10, {{10, 10}, {11, 11}, {12, 11}, {13, 12}, {14, 12}}},  // the same from the other end
        {10, 12, 14, 10, {{10, 12}, {11, 11}, {12, 11}, {13, 10}, {14, 10}}},  // rising: ties go up
        {20, 20, 23, 21, {{20, 20}, {21, 20}, {22, 21}, {23, 21}}},            // 20.33 and 20.67
        {30, 30, 31, 35, {{30, 30}, {30, 31}, {30, 32}, {31, 33}, {31, 34}, {31, 35}}},  // steep
        {5, 5, 5, 5, {{5, 5}}},
        {0, 349, 3, 349, {{0, 349}, {1, 349}, {2, 349}, {3, 349}}},
    };
    for (const Case& c : cases) {
        FreshScreen();
        SetDrawColor(15);
        DrawLine(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(Lit(), c.pixels) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
        EXPECT_EQ(ReferenceLine(c.x0, c.y0, c.x1, c.y1), c.pixels) << "the reference, " << c.x0 << "," << c.y0;
    }
}

TEST(Line, BothEndPointsAndTheSamePixelsEitherWay) {
    struct Case { int x0, y0, x1, y1; } cases[] = {
        {10, 10, 10, 10}, {10, 10, 20, 10}, {10, 10, 10, 30}, {0, 0, 639, 349}, {639, 0, 0, 349},
        {100, 100, 103, 150}, {320, 175, 222, 51}, {320, 175, 483, 254}, {5, 5, 9, 7}, {5, 5, 13, 9},
    };
    for (const Case& c : cases) {
        FreshScreen();
        SetDrawColor(15);
        DrawLine(c.x0, c.y0, c.x1, c.y1);
        PixelSet fwd = Lit();
        FreshScreen();
        SetDrawColor(15);
        DrawLine(c.x1, c.y1, c.x0, c.y0);
        PixelSet back = Lit();
        const std::string row = std::to_string(c.x0) + "," + std::to_string(c.y0) + " -> " +
                                std::to_string(c.x1) + "," + std::to_string(c.y1);
        EXPECT_EQ(fwd, back) << row;
        EXPECT_TRUE(fwd.count({c.x0, c.y0})) << row;
        EXPECT_TRUE(fwd.count({c.x1, c.y1})) << row;
        EXPECT_EQ(fwd, ReferenceLine(c.x0, c.y0, c.x1, c.y1)) << row;
        const size_t steps = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0)) + 1;
        EXPECT_EQ(fwd.size(), steps) << row << ": one pixel per step of the major axis";
    }
}

TEST(Line, ClippedLinesAreTheVisiblePartOfTheWholeLine) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> coord(-900, 1500);
    for (int n = 0; n < 400; ++n) {
        int x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
        FreshScreen();
        SetDrawColor(9);
        DrawLine(x0, y0, x1, y1);
        ASSERT_EQ(Lit(), OnScreen(ReferenceLine(x0, y0, x1, y1)))
            << x0 << "," << y0 << " -> " << x1 << "," << y1;
    }
}

TEST(Line, ExtremeEndPointsNeitherWrapNorHang) {
    const int big = 2147483647, small = -2147483647 - 1;
    struct Case { int x0, y0, x1, y1; } cases[] = {
        {small, small, big, big}, {small, 175, big, 175}, {320, small, 320, big},
        {big, big, big, big}, {small, 0, 0, 0}, {-5, -5, -1, -1}, {640, 0, 700, 349},
        // Single points off each edge of the screen.
        {342, -2, 342, -2}, {342, 350, 342, 350}, {-1, 100, -1, 100}, {640, 100, 640, 100},
    };
    for (const Case& c : cases) {
        FreshScreen();
        SetDrawColor(15);
        DrawLine(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(Lit(), OnScreen(ReferenceLine(c.x0, c.y0, c.x1, c.y1)))
            << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    }
}

TEST(FloodFill, StaysInsideAnEightConnectedRing) {
    FreshScreen();
    // A diamond of diagonal lines: 8-connected, with gaps a 4-connected fill cannot pass.
    SetDrawColor(8);
    DrawLine(320, 100, 400, 180);
    DrawLine(400, 180, 320, 260);
    DrawLine(320, 260, 240, 180);
    DrawLine(240, 180, 320, 100);
    SetDrawColor(14);
    DrawLine(300, 180, 340, 180);  // an inner line of another colour is painted over
    PutPixel(10, 10, 3);           // outside: untouched
    SetFillStyle(1, 1);
    FloodFill(320, 180, 8);
    EXPECT_EQ(GetPixel(320, 180), 1);
    EXPECT_EQ(GetPixel(300, 180), 1);
    EXPECT_EQ(GetPixel(320, 101), 1);
    EXPECT_EQ(GetPixel(0, 0), 0);
    EXPECT_EQ(GetPixel(10, 10), 3);
    EXPECT_EQ(GetPixel(321, 100), 0);  // diagonal neighbour of the ring, outside
    EXPECT_EQ(GetPixel(320, 100), 8);
    // Every blue pixel lies strictly inside |x - 320| + |y - 180| < 80.
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (GetPixel(x, y) == 1) {
                ASSERT_LT(std::abs(x - 320) + std::abs(y - 180), 80) << x << "," << y;
            }
}

TEST(FloodFill, WholeScreenAndFillColourAlreadyPresent) {
    FreshScreen();
    SetDrawColor(5);
    DrawLine(0, 100, 639, 100);  // a line of the fill colour does not stop the fill
    SetFillStyle(1, 5);
    FloodFill(320, 300, 8);
    EXPECT_EQ(CountColor(5), ScreenWidth * ScreenHeight);
    // A second fill over a single-colour screen of 224,000 pixels, in another colour.
    SetFillStyle(1, 6);
    FloodFill(0, 0, 8);
    EXPECT_EQ(CountColor(6), ScreenWidth * ScreenHeight);
}

TEST(FloodFill, SeedOnBorderOrOffScreenDoesNothing) {
    FreshScreen();
    SetDrawColor(8);
    DrawLine(0, 175, 639, 175);
    SetFillStyle(1, 2);
    FloodFill(100, 175, 8);
    FloodFill(-1, 10, 8);
    FloodFill(640, 10, 8);
    FloodFill(10, 350, 8);
    EXPECT_EQ(CountColor(2), 0);
    FloodFill(100, 200, 8);  // the lower half only
    EXPECT_EQ(CountColor(2), ScreenWidth * (ScreenHeight - 176));
}

TEST(FloodFill, MazeOfOneWideCorridors) {
    // A serpentine corridor visits every row: the span stack must cope with a region
    // much longer than it is wide.
    FreshScreen();
    SetDrawColor(8);
    for (int y = 1; y < ScreenHeight - 1; y += 2) {
        if ((y / 2) % 2 == 0)
            DrawLine(0, y, ScreenWidth - 2, y);
        else
            DrawLine(1, y, ScreenWidth - 1, y);
    }
    const int border = CountColor(8);
    SetFillStyle(1, 4);
    FloodFill(0, 0, 8);
    EXPECT_EQ(CountColor(4), ScreenWidth * ScreenHeight - border);
}

TEST(Text, StrokedFontFallsBackToBitmapAndRetries) {
    FreshScreen();
    SetDrawColor(15);
    SetTextStyle(kFontSmall, kHorizDir, 5);
    DrawText(10, 10, "A");
    PixelSet stroked = Lit();
    ASSERT_FALSE(stroked.empty());

    // No font anywhere: the text is drawn in the 8 x 8 font at size 1.
    UnloadStrokeFont();
    CloseGraph();
    ASSERT_EQ(OpenGraph(kDriverEga, kModeEgaHigh, "/nonexistent"), 0);
    SetDrawColor(15);
    SetTextStyle(kFontSmall, kHorizDir, 5);
    DrawText(10, 10, "A");
    PixelSet fallback = Lit();
    EXPECT_NE(fallback, stroked);
    for (auto& p : fallback) {
        EXPECT_GE(p.first, 10);
        EXPECT_LT(p.first, 18);
        EXPECT_GE(p.second, 10);
        EXPECT_LT(p.second, 18);
    }
    // The next text call finds the font again once it is there.
    CloseGraph();
    ASSERT_EQ(OpenGraph(kDriverEga, kModeEgaHigh, RIFRA_DRIVER_DIR), 0);
    SetDrawColor(15);
    SetTextStyle(kFontSmall, kHorizDir, 5);
    DrawText(10, 10, "A");
    EXPECT_EQ(Lit(), stroked);
}

// Without the font, font 2's texts are the bitmap glyphs set as the stroked face sets its
// letters, one clear column between their inks, and numbers keep their columns: the
// last digit of "   5" where that of "  45" is.
TEST(Text, WithoutTheFontLettersStandOneColumnApartAndNumbersKeepTheirColumns) {
    UnloadStrokeFont();
    const auto ink = [](const char* s) {
        CloseGraph();
        EXPECT_EQ(OpenGraph(kDriverEga, kModeEgaHigh, "/nonexistent"), 0);
        SetDrawColor(15);
        SetTextStyle(kFontSmall, kHorizDir, 4);
        DrawText(100, 100, s);
        std::set<long long> columns;
        for (const auto& p : Lit()) columns.insert(p.first);
        return columns;
    };
    for (const char* pair : {"il", "rs", "MW", "a.", "-D", "oo"}) {
        const std::set<long long> both = ink(pair);
        const char first[2] = {pair[0], 0};
        const long long end = *ink(first).rbegin();
        ASSERT_FALSE(both.empty()) << pair;
        EXPECT_EQ(*both.begin(), 100) << pair << ": the ink begins at the text's x";
        EXPECT_EQ(both.count(end + 1), 0u) << pair << ": no clear column after the first";
        EXPECT_EQ(both.count(end + 2), 1u) << pair << ": more than one clear column after the first";
    }
    EXPECT_EQ(*ink("   5").begin(), *ink("  45").begin() + 8);
    EXPECT_EQ(*ink(" 1.553").rbegin(), *ink(" 0.000").rbegin());
    CloseGraph();
    ASSERT_EQ(OpenGraph(kDriverEga, kModeEgaHigh, RIFRA_DRIVER_DIR), 0);
}

TEST(Text, SizesScaleTheStrokedFont) {
    // Advances follow the factors 3/5 .. 4 of sizes 1..10, from the design size 4. The
    // letters stand apart, so that no glyph is moved to keep a clear column before it.
    FreshScreen();
    ASSERT_TRUE(StrokeFontReady(RIFRA_DRIVER_DIR));
    const char* s = "A N G O L O   D I";
    const size_t n = std::strlen(s);
    const int w4 = StrokeTextWidth(s, n, 4);
    const double factor[10] = {0.6, 2.0 / 3, 0.75, 1, 4.0 / 3, 5.0 / 3, 2, 2.5, 3, 4};
    for (int size = 1; size <= 10; ++size)
        EXPECT_NEAR(StrokeTextWidth(s, n, size), w4 * factor[size - 1], 1.0) << "size " << size;
}

TEST(Screen, OpenRefusesOtherDriversAndClears) {
    CloseGraph();
    EXPECT_NE(OpenGraph(9, 1, RIFRA_DRIVER_DIR), 0);
    EXPECT_NE(OpenGraph(3, 0, RIFRA_DRIVER_DIR), 0);
    EXPECT_FALSE(GraphIsOpen());
    ASSERT_EQ(OpenGraph(kDriverEga, kModeEgaHigh, RIFRA_DRIVER_DIR), 0);
    PutPixel(5, 5, 7);
    PutPixel(-1, 5, 7);
    PutPixel(640, 5, 7);
    EXPECT_EQ(GetPixel(5, 5), 7);
    EXPECT_EQ(GetPixel(-1, 5), -1);
    CloseGraph();
    ASSERT_EQ(OpenGraph(kDriverEga, kModeEgaHigh, RIFRA_DRIVER_DIR), 0);
    EXPECT_EQ(CountColor(0), ScreenWidth * ScreenHeight);
}

}  // namespace
