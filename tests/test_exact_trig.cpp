// The correctly rounded sine, cosine and arctangent against quadruple precision
// (libquadmath, 113 bits): on every argument the program gives them, and on wide random
// samples, each result must be the double nearest the exact value.
#include "maths/exact_trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "optics/optics_math.h"

extern "C" {
#include <quadmath.h>
}

namespace {

double Sin128(double x) { return static_cast<double>(sinq(static_cast<__float128>(x))); }
double Cos128(double x) { return static_cast<double>(cosq(static_cast<__float128>(x))); }
double Atan128(double x) { return static_cast<double>(atanq(static_cast<__float128>(x))); }

uint64_t Bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

struct Function {
    const char* name;
    double (*exact)(double);
    double (*reference)(double);
};

const Function kFunctions[] = {
    {"sin", ExactSin, Sin128},
    {"cos", ExactCos, Cos128},
    {"atan", ExactAtan, Atan128},
};

// Every argument where the result is not the reference's, bit for bit (a NaN matches a NaN).
void ExpectRounded(const Function& f, const std::vector<double>& arguments, const char* what) {
    int wrong = 0;
    for (double x : arguments) {
        const double got = f.exact(x), want = f.reference(x);
        if (Bits(got) == Bits(want) || (std::isnan(got) && std::isnan(want))) continue;
        if (++wrong <= 5)
            ADD_FAILURE() << what << ": " << f.name << "(" << std::hexfloat << x << ") = " << got << ", nearest "
                          << want << std::defaultfloat;
    }
    EXPECT_EQ(wrong, 0) << what << ": " << f.name << " wrong for " << wrong << " of " << arguments.size();
}

// The turtle's headings in radians, as it converts them (times pi, then divided by 180),
// at every eighth of a degree within two turns either way.
std::vector<double> TurtleDirections() {
    constexpr double kPi = 3.14159265358979323846;
    std::vector<double> v;
    for (int k = -720 * 8; k <= 720 * 8; ++k) v.push_back(k / 8.0 * kPi / 180);
    return v;
}

// The arctangent's arguments in Snell's law (optics_math.cpp), for every whole incidence
// at every index the up and down arrows reach, and the critical angles.
std::vector<double> SnellArguments() {
    std::set<double> indices;
    for (double n = 0.6; n < 3.1; n += 0.05) indices.insert(n);
    for (double n = 0.6; n > 0.15; n -= 0.05) indices.insert(n);
    for (double n = 3.05; n > 0.15; n -= 0.05) indices.insert(n);
    std::vector<double> v;
    for (double n : indices)
        for (double theta : {-89.0, -45.0, -30.0, -1.0, 1.0, 12.0, 30.0, 60.0, 89.0, 89.999}) {
            for (double s : {std::sin(DegToRad(theta)) / n, std::sin(DegToRad(theta)) * (1 / n)}) {
                if (s * s < 1) v.push_back(s / std::sqrt(1 - s * s));
            }
        }
    return v;
}

TEST(ExactTrig, TheProgramsArguments) {
    const std::vector<double> directions = TurtleDirections();
    ExpectRounded(kFunctions[0], directions, "turtle headings");
    ExpectRounded(kFunctions[1], directions, "turtle headings");
    std::vector<double> incidences;
    for (int theta = -89; theta <= 89; ++theta) incidences.push_back(DegToRad(theta));
    ExpectRounded(kFunctions[0], incidences, "incidences");
    ExpectRounded(kFunctions[2], SnellArguments(), "Snell's law");
}

TEST(ExactTrig, RandomArgumentsOfEverySize) {
    std::mt19937_64 random(20260415);
    std::uniform_real_distribution<double> mantissa(1, 2);
    std::vector<double> reduced, any;
    for (int i = 0; i < 200000; ++i) {
        const double sign = i % 2 ? -1 : 1;
        // Magnitudes spread evenly over the exponents: 2^-30 .. 2^19 for sin and cos,
        // 2^-40 .. 2^70 for atan.
        reduced.push_back(sign * std::ldexp(mantissa(random), static_cast<int>(random() % 49) - 30));
        any.push_back(sign * std::ldexp(mantissa(random), static_cast<int>(random() % 110) - 40));
    }
    ExpectRounded(kFunctions[0], reduced, "random");
    ExpectRounded(kFunctions[1], reduced, "random");
    ExpectRounded(kFunctions[2], any, "random");
}

TEST(ExactTrig, NearMultiplesOfHalfPiAndSpecialValues) {
    // The doubles next to k pi/2, where sin or cos is tiny and reduction loses the most.
    std::vector<double> near;
    for (int k = -40; k <= 40; ++k) {
        const double x = k * 1.5707963267948966;
        for (double d = x, i = 0; i < 4; ++i) {
            near.push_back(d);
            d = std::nextafter(d, 1e9);
        }
        for (double d = x, i = 0; i < 4; ++i) {
            near.push_back(d);
            d = std::nextafter(d, -1e9);
        }
    }
    ExpectRounded(kFunctions[0], near, "near k pi/2");
    ExpectRounded(kFunctions[1], near, "near k pi/2");
    const double inf = HUGE_VAL;
    const std::vector<double> special = {0.0, -0.0, 1e-300, -1e-300, 0x1p-27, 0x1p-28, 1.0, -1.0, 0x1p60, 0x1p61,
                                         -0x1p61, 1e300, inf, -inf, std::nan("")};
    ExpectRounded(kFunctions[2], special, "special");
    const std::vector<double> specialTrig = {0.0, -0.0, 1e-300, -1e-300, 0x1p-27, 0x1p-28, 0x1p19 - 1, inf, -inf,
                                             std::nan("")};
    ExpectRounded(kFunctions[0], specialTrig, "special");
    ExpectRounded(kFunctions[1], specialTrig, "special");
    EXPECT_TRUE(std::signbit(ExactSin(-0.0)) && std::signbit(ExactAtan(-0.0))) << "the sign of zero is kept";
}

}  // namespace
