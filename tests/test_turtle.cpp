// The turtle's arithmetic: positions, headings and the pixels its moves land on.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>
#include <sstream>

#include "screen/graphics.h"
#include "turtle/turtle.h"

namespace {

// Runs a sequence of turtle steps from a fresh TurtleInit on a cleared screen.
struct Step {
    char op;   // F forward, R right, L left, U pen up, D pen down
    double v;
};

void RunSteps(const std::vector<Step>& steps) {
    CloseGraph();
    TurtleInit();
    SetPenColor(15);
    for (const Step& s : steps) {
        switch (s.op) {
            case 'F': Forward(s.v); break;
            case 'R': TurnRight(s.v); break;
            case 'L': TurnLeft(s.v); break;
            case 'U': PenUp(); break;
            case 'D': PenDown(); break;
        }
    }
}

struct TurtleCase {
    const char* name;
    std::vector<Step> steps;
    double x, y, heading;
};

TEST(Turtle, PositionAndHeadingAfterMoves) {
    const TurtleCase cases[] = {
        {"init", {}, 320, 175, 0},
        {"forward 196 up", {{'F', 196}}, 320, 175 - 196 * 35.0 / 48, 0},
        {"side step 9,9", {{'U', 0}, {'F', 9}, {'R', 90}, {'F', 9}, {'R', -90}}, 329, 168.4375, 0},
        {"heading 90 forward 100", {{'R', 90}, {'F', 100}}, 420, 175, 90},
        {"negative distance", {{'F', -8}}, 320, 175 + 8 * 35.0 / 48, 0},
        {"turn left 0 and right 0", {{'L', 0}, {'R', 0}}, 320, 175, 0},
        {"left is negative", {{'L', 30}}, 320, 175, -30},
    };
    for (const TurtleCase& c : cases) {
        RunSteps(c.steps);
        EXPECT_NEAR(TurtleX(), c.x, 1e-9) << c.name;
        EXPECT_NEAR(TurtleY(), c.y, 1e-9) << c.name;
        EXPECT_EQ(TurtleHeading(), c.heading) << c.name;
    }
}

TEST(Turtle, ForwardDrawsBetweenRoundedEndPoints) {
    RunSteps({{'F', 196}});
    // 175 - 196 * 35/48 = 32.083 rounds to 32: the line covers rows 32..175 of column 320.
    for (int y = 32; y <= 175; ++y) ASSERT_EQ(GetPixel(320, y), 15) << "row " << y;
    EXPECT_EQ(GetPixel(320, 31), 0);
    EXPECT_EQ(GetPixel(320, 176), 0);
    EXPECT_EQ(GetPixel(319, 100), 0);
    EXPECT_EQ(GetPixel(321, 100), 0);

    RunSteps({{'R', 90}, {'F', 100}});
    for (int x = 320; x <= 420; ++x) ASSERT_EQ(GetPixel(x, 175), 15) << "column " << x;
    EXPECT_EQ(GetPixel(421, 175), 0);
    EXPECT_EQ(GetPixel(370, 174), 0);
    EXPECT_EQ(GetPixel(370, 176), 0);
}

// A position's pixel is the nearest integer, halves away from zero, as std::lround
// gives it: at and around every half and whole from -700 to 700, the neighbours of the
// limits, and random reals; far off and not a number +-2^30.
TEST(Turtle, RoundToPixelIsTheNearestHalvesAwayFromZero) {
    std::vector<double> values;
    for (int k = -1400; k <= 1400; ++k)
        for (double v : {k / 2.0, std::nextafter(k / 2.0, -1e9), std::nextafter(k / 2.0, 1e9)}) values.push_back(v);
    for (double v : {0.49999999999999994, -0.49999999999999994, 1073741823.5, -1073741823.5, 1073741822.5,
                     std::nextafter(1073741824.0, 0.0), -std::nextafter(1073741824.0, 0.0), -0.0, 4503599627370497.0 / 4194304})
        values.push_back(v);
    std::mt19937_64 random(23);
    for (int i = 0; i < 20000; ++i) values.push_back(std::ldexp(static_cast<double>(random() >> 11), -53) * 4000 - 2000);
    for (double v : values)
        ASSERT_EQ(RoundToPixel(v), static_cast<int>(std::lround(v))) << std::hexfloat << v;
    const int far = 1 << 30;
    const struct { double v; int pixel; } farOff[] = {{1e300, far}, {-1e300, -far}, {std::nan(""), -far},
                                                     {1073741824.0, far}, {-1073741824.0, -far}};
    for (const auto& c : farOff) EXPECT_EQ(RoundToPixel(c.v), c.pixel) << c.v;
}

TEST(Turtle, PenUpMovesWithoutDrawing) {
    RunSteps({{'U', 0}, {'F', 50}, {'R', 90}, {'F', 50}});
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) ASSERT_EQ(GetPixel(x, y), 0) << x << "," << y;
    EXPECT_FALSE(TurtlePenIsDown());
}

TEST(Turtle, FullTurnDrawsLikeHeadingZero) {
    std::vector<Step> turn;
    for (int i = 0; i < 180; ++i) turn.push_back({'R', 2});
    RunSteps(turn);
    EXPECT_EQ(TurtleHeading(), 360);
    // Moves at 360 land on the pixels of moves at 0, in every direction, also where
    // the end point falls on a half pixel (320 + sin 30 = 320.5, 320 + 197 sin 30 = 418.5),
    // which the sine of 390 degrees, a few units in the last place off, would round
    // the other way.
    struct Move { double angle, distance; } moves[] = {
        {0, 150}, {17, 150}, {45, 150}, {90, 150}, {133, 150}, {200, 150}, {271, 150}, {30, 1}, {30, 197}, {-30, 197},
    };
    for (const Move& m : moves) {
        std::vector<Step> a0 = {{'R', m.angle}, {'F', m.distance}};
        std::vector<Step> a360 = turn;
        a360.push_back({'R', m.angle});
        a360.push_back({'F', m.distance});
        RunSteps(a0);
        const double x0 = TurtleX(), y0 = TurtleY();
        std::vector<uint8_t> p0(ScreenPixels(), ScreenPixels() + ScreenWidth * ScreenHeight);
        RunSteps(a360);
        std::ostringstream row;
        row << "angle " << m.angle << ", distance " << m.distance;
        EXPECT_EQ(TurtleX(), x0) << row.str();
        EXPECT_EQ(TurtleY(), y0) << row.str();
        EXPECT_TRUE(std::equal(p0.begin(), p0.end(), ScreenPixels())) << row.str();
    }
}

TEST(Turtle, ReturnHomeLeavesNoDriftBehind) {
    // Out-and-back moves along the ring's ticks leave the position a few units in the
    // last place off the centre; ReturnHome takes them away and keeps the heading.
    std::vector<Step> ring;
    for (int i = 0; i < 180; ++i)
        for (Step s : std::vector<Step>{{'R', 2}, {'U', 0}, {'F', 197}, {'D', 0}, {'L', 90}, {'F', 4}, {'F', -8},
                                        {'F', 4}, {'U', 0}, {'L', -90}, {'F', -197}, {'D', 0}})
            ring.push_back(s);
    RunSteps(ring);
    EXPECT_NE(TurtleX(), 320) << "the ring leaves some drift, or the check below shows nothing";
    ReturnHome();
    EXPECT_EQ(TurtleX(), 320);
    EXPECT_EQ(TurtleY(), 175);
    EXPECT_EQ(TurtleHeading(), 360);
    EXPECT_TRUE(TurtlePenIsDown());
}

}  // namespace
