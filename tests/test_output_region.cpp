// Drawing an output row by row, as the lesson view does over what changed: the shapes'
// coverage a row at a time against DrawStrokes and FillTriangle over the whole, and the
// region of intervals that holds what changed and the rectangles that send it, and near
// rectangles merged for a device's put.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "screen/output.h"
#include "screen/output_region.h"

namespace {

constexpr int kW = 96, kH = 80;
constexpr uint32_t kUnder = 0x203040, kEdge = 0xF0E020, kFill = 0x80A0F0;

// A picture of something under the shapes, not one colour, so that a blend shows.
std::vector<uint32_t> Under() {
    std::vector<uint32_t> p(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) p[static_cast<size_t>(y) * kW + x] = kUnder + static_cast<uint32_t>((x * 7 + y * 13) & 0x3F);
    return p;
}

std::string Where(const char* what, int i, const OutputStroke& s, double hw, size_t at) {
    return std::string(what) + " " + std::to_string(i) + ": stroke (" + std::to_string(s.x0) + ", " + std::to_string(s.y0) +
           ") - (" + std::to_string(s.x1) + ", " + std::to_string(s.y1) + "), half width " + std::to_string(hw) + ", pixel (" +
           std::to_string(at % kW) + ", " + std::to_string(at / kW) + ")";
}

size_t FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return i;
    return a.size();
}

// Strokes of every kind the view draws: long and short, level, upright, slanting, dots,
// thin as a text's and wide as a ray's, some reaching off the output.
std::vector<std::pair<OutputStroke, double>> Strokes() {
    std::vector<std::pair<OutputStroke, double>> strokes = {
        {{10, 40, 86, 40}, 3.3}, {{48, 5, 48, 75}, 3.3}, {{48.5, 5.25, 48.5, 75.75}, 1.6}, {{30, 30, 30, 30}, 2.2},
        {{5, 5, 90, 75}, 3.35}, {{90, 5, 5, 75}, 1.675}, {{-20, 10, 120, 60}, 4.0}, {{40.3, 70.9, 41.1, 2.2}, 0.6},
        {{12.25, 33.5, 80.75, 36.125}, 2.85}, {{60, 60, 61, 10}, 5.0},
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(-10, kW + 10), y(-10, kH + 10), w(0.6, 5);
    for (int i = 0; i < 60; ++i) strokes.push_back({{x(random), y(random), x(random), y(random)}, w(random)});
    return strokes;
}

TEST(OutputRows, CoverageRowByRowIsTheWholeShapes) {
    const std::vector<std::pair<OutputStroke, double>> strokes = Strokes();
    for (size_t i = 0; i < strokes.size(); ++i) {
        const OutputStroke& s = strokes[i].first;
        const double hw = strokes[i].second;
        const StrokeRows rows = PrepareStrokeRows(s, hw);
        // One stroke: row by row into a coverage buffer, then blended, against DrawStrokes.
        std::vector<uint32_t> whole = Under(), byRows = Under();
        DrawStrokes(whole.data(), kW, {0, 0, kW, kH}, &s, 1, hw, kEdge);
        for (int y = 0; y < kH; ++y) {
            std::vector<uint8_t> cover(kW, 0);
            StrokeRowCover(rows, y, 0, kW, cover.data());
            BlendCover(byRows.data() + static_cast<size_t>(y) * kW, cover.data(), kW, kEdge);
        }
        size_t at = FirstDifference(whole, byRows);
        EXPECT_EQ(at, whole.size()) << Where("coverage a row at a time", static_cast<int>(i), s, hw, at);
        // A ray's edge and its fill in one pass, against the two drawn in turn.
        const double inner = hw > 1.6 ? hw - 1 : hw / 2;
        DrawStrokes(whole.data(), kW, {0, 0, kW, kH}, &s, 1, inner, kFill);
        const StrokeRows layers[2] = {rows, PrepareStrokeRows(s, inner)};
        const uint32_t colors[2] = {kEdge, kFill};
        byRows = Under();
        for (int y = 0; y < kH; ++y) DrawStrokeLayersRow(layers, colors, 2, y, 0, kW, byRows.data() + static_cast<size_t>(y) * kW);
        at = FirstDifference(whole, byRows);
        EXPECT_EQ(at, whole.size()) << Where("edge and fill in one pass", static_cast<int>(i), s, hw, at);
        // What a row may be covered in holds all it is covered in; where it is covered
        // whole, the pixel is the stroke's colour whatever lies under it.
        for (int y = 0; y < kH; ++y) {
            std::vector<uint8_t> cover(kW, 0);
            StrokeRowCover(rows, y, 0, kW, cover.data());
            int x0 = 0, x1 = 0, f0 = 0, f1 = 0;
            const bool some = StrokeRowSpan(rows, y, &x0, &x1), full = StrokeRowFull(rows, y, &f0, &f1);
            for (int x = 0; x < kW; ++x) {
                const size_t px = static_cast<size_t>(y) * kW + x;
                if (cover[static_cast<size_t>(x)] != 0) {
                    EXPECT_TRUE(some && x >= x0 && x < x1) << Where("a covered pixel outside the row's span", static_cast<int>(i), s, hw, px);
                }
                if (full && x >= f0 && x < f1) {
                    EXPECT_EQ(cover[static_cast<size_t>(x)], 255) << Where("a pixel of the full band not covered whole", static_cast<int>(i), s, hw, px);
                }
            }
        }
    }
}

TEST(OutputRows, TrianglesRowByRowAreFillTriangle) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> x(-5, kW + 5), y(-5, kH + 5);
    for (int i = 0; i < 80; ++i) {
        double xy[6] = {x(random), y(random), x(random), y(random), x(random), y(random)};
        if (i == 0) {  // an arrowhead as a ray has it, and a flat one
            const double head[6] = {50, 10, 38, 40, 62, 40};
            std::copy(head, head + 6, xy);
        } else if (i == 1) {
            const double flat[6] = {10, 20, 80, 20, 45, 21};
            std::copy(flat, flat + 6, xy);
        }
        std::vector<uint32_t> whole = Under(), byRows = Under();
        FillTriangle(whole.data(), kW, {0, 0, kW, kH}, xy, kEdge);
        const TriangleRows rows = PrepareTriangleRows(xy);
        for (int row = 0; row < kH; ++row) {
            std::vector<uint8_t> cover(kW, 0);
            TriangleRowCover(rows, row, 0, kW, cover.data());
            BlendCover(byRows.data() + static_cast<size_t>(row) * kW, cover.data(), kW, kEdge);
        }
        const size_t at = FirstDifference(whole, byRows);
        EXPECT_EQ(at, whole.size()) << "triangle " << i << " (" << xy[0] << ", " << xy[1] << ") (" << xy[2] << ", " << xy[3]
                                    << ") (" << xy[4] << ", " << xy[5] << "): pixel (" << at % kW << ", " << at / kW << ")";
    }
}

// A triangle's coverage of a pixel by its definition: of the pixel's 4 x 4 samples, those
// on the same side of (or on) all three edges, in 255ths.
int SampledCoverage(const double xy[6], int x, int y) {
    const auto edge = [](double x0, double y0, double x1, double y1, double px, double py) {
        return (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0);
    };
    int in = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const double sx = x + (i + 0.5) / 4, sy = y + (j + 0.5) / 4;
            const double f0 = edge(xy[0], xy[1], xy[2], xy[3], sx, sy), f1 = edge(xy[2], xy[3], xy[4], xy[5], sx, sy),
                         f2 = edge(xy[4], xy[5], xy[0], xy[1], sx, sy);
            in += (f0 >= 0 && f1 >= 0 && f2 >= 0) || (f0 <= 0 && f1 <= 0 && f2 <= 0);
        }
    return in * 255 / 16;
}

// The shortcuts (pixels wholly in or out, edges far from a pixel left out at its
// samples) give every pixel the coverage of its samples: small and large triangles,
// thin ones, corners on quarter pixels (samples on an edge), two corners at one point.
TEST(OutputRows, TrianglesCoverWhatTheirSamplesSay) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> x(-5, kW + 5), y(-5, kH + 5), near(-3, 3);
    for (int i = 0; i < 120; ++i) {
        double xy[6] = {x(random), y(random), x(random), y(random), x(random), y(random)};
        if (i % 4 == 1) {  // small: every pixel near an edge
            for (int c = 2; c < 6; ++c) xy[c] = xy[c % 2] + near(random);
        } else if (i % 4 == 2) {  // on quarter pixels
            for (double& v : xy) v = std::round(v * 4) / 4;
        } else if (i % 4 == 3 && i % 8 == 7) {  // a point twice
            xy[2] = xy[0], xy[3] = xy[1];
        }
        const TriangleRows rows = PrepareTriangleRows(xy);
        for (int row = 0; row < kH; ++row) {
            std::vector<uint8_t> cover(kW, 0);
            TriangleRowCover(rows, row, 0, kW, cover.data());
            for (int px = 0; px < kW; ++px) {
                const int want = SampledCoverage(xy, px, row);
                if (cover[static_cast<size_t>(px)] == want) continue;
                ADD_FAILURE() << "triangle " << i << " (" << xy[0] << ", " << xy[1] << ") (" << xy[2] << ", " << xy[3] << ") ("
                              << xy[4] << ", " << xy[5] << "): pixel (" << px << ", " << row << ") covered "
                              << int{cover[static_cast<size_t>(px)]} << ", its samples say " << want;
                return;
            }
        }
    }
}

// The pixels a region holds, as a picture of flags.
std::vector<bool> Held(const OutputRegion& r) {
    std::vector<bool> held(static_cast<size_t>(r.width) * r.height, false);
    for (int y = r.top; y < r.bottom; ++y) {
        const int32_t* s = nullptr;
        for (int i = 0, n = RegionRow(r, y, &s); i < n; ++i) {
            EXPECT_LT(s[2 * i], s[2 * i + 1]) << "row " << y << ": an empty interval";
            if (i > 0) {
                EXPECT_GT(s[2 * i], s[2 * i - 1] + (r.exact ? 0 : kRegionJoinGap)) << "row " << y << ": intervals not apart";
            }
            for (int x = s[2 * i]; x < s[2 * i + 1]; ++x) held[static_cast<size_t>(y) * r.width + x] = true;
        }
    }
    return held;
}

TEST(OutputRegion, HoldsWhatIsAddedAndTheRectanglesHoldIt) {
    struct Row {
        const char* name;
        bool exact;
        std::vector<ScreenRect> spans;  // x, y, w, (h rows) added as rectangles
    };
    std::vector<Row> rows = {
        {"nothing", false, {}},
        {"one interval", false, {{10, 5, 20, 1}}},
        {"after, before and over", false, {{40, 3, 10, 1}, {10, 3, 5, 1}, {12, 3, 30, 1}}},
        {"near ones join", false, {{10, 8, 5, 1}, {17, 8, 5, 1}, {40, 8, 2, 1}}},
        {"off the output clipped", false, {{-10, -3, 30, 8}, {90, 70, 30, 30}}},
        {"a row too full", false, {{0, 2, 2, 1}, {10, 2, 2, 1}, {20, 2, 2, 1}, {30, 2, 2, 1}, {40, 2, 2, 1}, {50, 2, 2, 1},
                                   {60, 2, 2, 1}, {70, 2, 2, 1}, {80, 2, 2, 1}, {88, 2, 3, 1}, {44, 2, 3, 1}}},
        {"exact: near ones apart, too many left out", true,
         {{10, 8, 5, 1}, {16, 8, 5, 1}, {0, 2, 2, 1}, {10, 2, 2, 1}, {20, 2, 2, 1}, {30, 2, 2, 1}, {40, 2, 2, 1},
          {50, 2, 2, 1}, {60, 2, 2, 1}, {70, 2, 2, 1}, {80, 2, 2, 1}}},
    };
    // A slanting band, as a ray's rows give it, and many scattered pieces.
    Row slant{"a slanting band", false, {}};
    for (int y = 0; y < kH; ++y) slant.spans.push_back({y, y, 7, 1});
    rows.push_back(slant);
    Row scattered{"scattered", false, {}};
    std::mt19937 random(3);
    for (int i = 0; i < 400; ++i)
        scattered.spans.push_back({static_cast<int>(random() % kW), static_cast<int>(random() % kH), 1 + static_cast<int>(random() % 9),
                                   1 + static_cast<int>(random() % 3)});
    rows.push_back(scattered);
    OutputRegion region;
    for (const Row& r : rows) {
        region.exact = r.exact;
        ClearRegion(&region, kW, kH);
        std::vector<bool> added(static_cast<size_t>(kW) * kH, false);
        for (const ScreenRect& s : r.spans) {
            AddRegionRect(&region, s);
            for (int y = std::max(s.y, 0); y < std::min(s.y + s.h, kH); ++y)
                for (int x = std::max(s.x, 0); x < std::min(s.x + s.w, kW); ++x) added[static_cast<size_t>(y) * kW + x] = true;
        }
        const std::vector<bool> held = Held(region);
        size_t missing = 0, extra = 0;
        for (size_t i = 0; i < held.size(); ++i) {
            missing += added[i] && !held[i];
            extra += held[i] && !added[i];
        }
        if (r.exact) {
            EXPECT_EQ(extra, 0u) << r.name << ": an exact region holds no pixel it was not given";
        } else {
            EXPECT_EQ(missing, 0u) << r.name << ": pixels added and not held";
        }
        EXPECT_EQ(RegionEmpty(region), r.spans.empty()) << r.name;
        // The rectangles hold every pixel of the region, at most as many as asked for.
        for (const int max : {1, 4, 512}) {
            std::vector<ScreenRect> rects(static_cast<size_t>(max));
            const int n = RegionRects(region, rects.data(), max);
            EXPECT_LE(n, max) << r.name;
            std::vector<bool> sent(held.size(), false);
            for (int k = 0; k < n; ++k)
                for (int y = rects[k].y; y < rects[k].y + rects[k].h; ++y)
                    for (int x = rects[k].x; x < rects[k].x + rects[k].w; ++x) sent[static_cast<size_t>(y) * kW + x] = true;
            size_t unsent = 0;
            for (size_t i = 0; i < held.size(); ++i) unsent += held[i] && !sent[i];
            EXPECT_EQ(unsent, 0u) << r.name << ", at most " << max << " rectangles: pixels of the region not sent";
        }
    }
}

}  // namespace

// Rectangles merged where their bounds cost at most the slack more, and only with the
// last few kept: each case the rectangles given, the slack and the rectangles kept.
TEST(OutputRects, NearRectanglesMergeWithinTheSlack) {
    struct Case {
        const char* name;
        std::vector<ScreenRect> given;
        int slack;
        std::vector<ScreenRect> kept;
    };
    // Nine apart in a row, then one beside the first: beyond the look-back of eight.
    std::vector<ScreenRect> row;
    for (int i = 0; i < 9; ++i) row.push_back({i * 100, 0, 2, 2});
    std::vector<ScreenRect> rowThenFirst = row;
    rowThenFirst.push_back({2, 0, 2, 2});
    std::vector<ScreenRect> rowKept = row;
    rowKept.push_back({2, 0, 2, 2});
    std::vector<ScreenRect> rowThenSecond = row;
    rowThenSecond.push_back({102, 0, 2, 2});
    std::vector<ScreenRect> secondGrown = row;
    secondGrown[1] = {100, 0, 4, 2};
    const Case cases[] = {
        {"side by side, no slack", {{0, 0, 4, 4}, {4, 0, 4, 4}}, 0, {{0, 0, 8, 4}}},
        {"a gap of two columns, no slack", {{0, 0, 4, 4}, {6, 0, 4, 4}}, 0, {{0, 0, 4, 4}, {6, 0, 4, 4}}},
        {"the same gap within the slack", {{0, 0, 4, 4}, {6, 0, 4, 4}}, 8, {{0, 0, 10, 4}}},
        {"one pixel short of the slack", {{0, 0, 4, 4}, {6, 0, 4, 4}}, 7, {{0, 0, 4, 4}, {6, 0, 4, 4}}},
        {"a diagonal's steps", {{0, 0, 2, 2}, {2, 2, 2, 2}, {4, 4, 2, 2}}, 8, {{0, 0, 4, 4}, {4, 4, 2, 2}}},
        {"into an earlier kept one", {{0, 0, 4, 4}, {50, 50, 4, 4}, {4, 0, 4, 4}}, 0, {{0, 0, 8, 4}, {50, 50, 4, 4}}},
        {"beyond the look-back", rowThenFirst, 0, rowKept},
        {"within the look-back", rowThenSecond, 0, secondGrown},
        {"one inside another", {{0, 0, 10, 10}, {2, 2, 3, 3}}, 0, {{0, 0, 10, 10}}},
        {"none", {}, 512, {}},
    };
    const auto text = [](const std::vector<ScreenRect>& v) {
        std::string s;
        for (const ScreenRect& r : v)
            s += "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h) + ")";
        return s;
    };
    for (const Case& c : cases) {
        std::vector<ScreenRect> rects = c.given;
        rects.resize(rects.size() + 1);
        rects.resize(static_cast<size_t>(MergeNearRects(rects.data(), static_cast<int>(c.given.size()), c.slack)));
        EXPECT_EQ(text(rects), text(c.kept)) << c.name;
    }
}
