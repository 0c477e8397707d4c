// Snell's law, the critical angle and the angle conversions.
#include <gtest/gtest.h>

#include <cmath>

#include "optics/optics_math.h"

namespace {

// Each expected angle is arcsin(sin(theta) / n) to three decimals: for 30 and 1.5, 0.5 / 1.5 =
// 0.3333 gives 19.471. The tolerance is half the last decimal.
TEST(Optics, RefractionAngles) {
    struct Case { double theta, n, expected; } cases[] = {
        {30, 1.5, 19.471}, {30, 0.6, 56.443}, {36, 0.6, 78.419}, {89, 3.0, 19.468},
        {12, 0.25, 56.268}, {38, 0.65, 71.293}, {37, 0.65, 67.800}, {0, 0.2, 0}, {0, 3.05, 0},
        {45, 1, 45}, {-30, 0.6, -56.443}, {-89, 3.0, -19.468},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(RefractionAngle(c.theta, c.n), c.expected, 5e-4) << "theta " << c.theta << ", n " << c.n;
}

TEST(Optics, RefractionIsOddAndIdentityAtIndexOne) {
    for (double n : {0.2, 0.6, 0.95, 1.0, 1.5, 3.05})
        for (double theta = 0; theta <= 89; theta += 1) {
            // No refracted angle exists once the ratio reaches 1: at n = 0.6, 36 degrees gives
            // 0.98 and stays, 37 gives 1.003 and is skipped.
            if (std::fabs(std::sin(DegToRad(theta)) / n) >= 1) continue;
            // Exact equality: both signs must round alike.
            EXPECT_EQ(RefractionAngle(-theta, n), -RefractionAngle(theta, n)) << theta << ", " << n;
        }
    for (double theta = -89; theta <= 89; theta += 1) EXPECT_NEAR(RefractionAngle(theta, 1), theta, 1e-9) << theta;
}

TEST(Optics, CriticalAngles) {
    // Zero tolerance demands exactly 90 from index 1 upwards, where no incidence reflects totally.
    struct Case { double n, expected, tolerance; } cases[] = {
        {0.6, 36.870, 5e-4}, {0.65, 40.542, 5e-4}, {0.95, 71.805, 5e-4}, {0.2, 11.537, 5e-4},
        {0.25, 14.478, 5e-4}, {1.0, 90, 0}, {1.5, 90, 0}, {3.05, 90, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(CriticalAngle(c.n), c.expected, c.tolerance) << "n " << c.n;
}

TEST(Optics, CriticalAngleLiesJustBelowArcsin) {
    // A hair below arcsin(n): an incidence exactly at arcsin(n) reflects, and every
    // incidence below the critical angle refracts within the domain of ArcSin.
    for (double n : {0.2, 0.25, 0.6, 0.65, 0.95, 0.999999}) {
        const double exact = RadToDeg(std::asin(n));
        const double c = CriticalAngle(n);
        EXPECT_LT(c, exact) << n;
        EXPECT_GT(c, exact - 2e-3) << n;
        EXPECT_LT(std::fabs(std::sin(DegToRad(c)) / n), 1) << n;
    }
    // Pins the gap at 0.6 to between 5.5e-9 and 7.5e-9 degrees, far tighter than the loop's 2e-3.
    EXPECT_NEAR(RadToDeg(std::asin(0.6)) - CriticalAngle(0.6), 6.5e-9, 1e-9);
}

TEST(Optics, Conversions) {
    EXPECT_NEAR(DegToRad(89), 1.553, 5e-4);
    EXPECT_NEAR(DegToRad(1), 0.017, 5e-4);
    // Exact both ways, so a last-bit rounding error at 180 fails.
    EXPECT_EQ(DegToRad(180), OpticsPi);
    EXPECT_EQ(RadToDeg(OpticsPi), 180);
    EXPECT_EQ(DegToRad(0), 0);
    // The samples stay strictly inside -1 and 1.
    for (double x : {-0.9, -0.5, 0.0, 0.3, 0.99}) EXPECT_NEAR(ArcSin(x), std::asin(x), 1e-14) << x;
}

}  // namespace
