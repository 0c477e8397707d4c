#include "maths/exact_trig.h"

#include <cmath>

// Double-double arithmetic after Dekker and Knuth: a value is an unevaluated sum hi + lo
// with |lo| <= half an ulp of hi. The error-free sum and product need every operation
// rounded as written, which the build's -ffp-contract=off (no fused multiply-adds) and
// SSE2 doubles give.

namespace {

struct DD {
    double hi, lo;
};

// a + b exactly (Knuth's TwoSum).
DD TwoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// a + b exactly, for |a| >= |b| (Dekker's FastTwoSum).
DD QuickTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// a * b exactly (Dekker's product, with Veltkamp's split into 26-bit halves); no
// overflow for |a|, |b| < 2^995.
DD TwoProd(double a, double b) {
    const double ta = 134217729.0 * a, tb = 134217729.0 * b;  // 2^27 + 1
    const double ah = ta - (ta - a), al = a - ah;
    const double bh = tb - (tb - b), bl = b - bh;
    const double p = a * b;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

DD Add(DD a, DD b) {
    DD s = TwoSum(a.hi, b.hi);
    const DD t = TwoSum(a.lo, b.lo);
    s = QuickTwoSum(s.hi, s.lo + t.hi);
    return QuickTwoSum(s.hi, s.lo + t.lo);
}

DD Neg(DD a) { return {-a.hi, -a.lo}; }

DD Sub(DD a, DD b) { return Add(a, Neg(b)); }

DD Mul(DD a, DD b) {
    const DD p = TwoProd(a.hi, b.hi);
    return QuickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

DD MulD(DD a, double b) {
    const DD p = TwoProd(a.hi, b);
    return QuickTwoSum(p.hi, p.lo + a.lo * b);
}

// Long division, three quotient digits.
DD Div(DD a, DD b) {
    const double q1 = a.hi / b.hi;
    DD r = Sub(a, MulD(b, q1));
    const double q2 = r.hi / b.hi;
    r = Sub(r, MulD(b, q2));
    const double q3 = r.hi / b.hi;
    return Add(QuickTwoSum(q1, q2), {q3, 0});
}

// Precondition: a > 0. One Newton step from the double square root.
DD Sqrt(DD a) {
    const double s = std::sqrt(a.hi);
    const DD e = Sub(a, TwoProd(s, s));
    return QuickTwoSum(s, e.hi / (2 * s));
}

constexpr DD kOne = {1, 0};

// Series are summed until a term falls below this share of the first.
constexpr double kSeriesEnd = 0x1p-112;
constexpr int kMaxTerms = 40;

// Sum of terms[0..n), smallest first.
DD SumBackwards(const DD* terms, int n) {
    DD s = {0, 0};
    for (int i = n - 1; i >= 0; --i) s = Add(s, terms[i]);
    return s;
}

// sin r and cos r by their Taylor series, for |r| <= about pi/4.
DD SinSeries(DD r) {
    const DD r2 = Mul(r, r);
    DD terms[kMaxTerms];
    terms[0] = r;
    int n = 1;
    while (n < kMaxTerms && std::fabs(terms[n - 1].hi) >= kSeriesEnd * std::fabs(r.hi)) {
        terms[n] = Neg(Div(Mul(terms[n - 1], r2), {static_cast<double>((2 * n) * (2 * n + 1)), 0}));
        ++n;
    }
    return SumBackwards(terms, n);
}

DD CosSeries(DD r) {
    const DD r2 = Mul(r, r);
    DD terms[kMaxTerms];
    terms[0] = kOne;
    int n = 1;
    while (n < kMaxTerms && std::fabs(terms[n - 1].hi) >= kSeriesEnd) {
        terms[n] = Neg(Div(Mul(terms[n - 1], r2), {static_cast<double>((2 * n - 1) * (2 * n)), 0}));
        ++n;
    }
    return SumBackwards(terms, n);
}

// pi/2 in four parts (Cody and Waite's reduction, fdlibm's constants): the first three
// of 33 bits or fewer, so that their products with a whole number below 2^20 are exact,
// and together within 2^-160 of pi/2.
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kPio2Part1 = 0x1.921fb544p+0;
constexpr double kPio2Part2 = 0x1.0b4611a6p-34;
constexpr double kPio2Part3 = 0x1.3198a2ep-69;
constexpr double kPio2Part4 = 0x1.b839a252049c1p-104;
constexpr DD kPio2 = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};  // within 2^-108

constexpr double kReducedLimit = 0x1p19;

// x - n pi/2 for the whole number n nearest x 2/pi, |x| < kReducedLimit; *quadrant is n mod 4.
DD Reduce(double x, int* quadrant) {
    const double n = std::nearbyint(x * kTwoOverPi);
    *quadrant = static_cast<int>(n) & 3;
    // x and n * part 1 lie within a factor of two of each other (or n is 0): their
    // difference is exact (Sterbenz).
    DD r = TwoSum(x - n * kPio2Part1, -(n * kPio2Part2));
    r = Add(r, {-(n * kPio2Part3), 0});
    return Sub(r, TwoProd(n, kPio2Part4));
}

// Below this size sin x, atan x and x differ by less than a quarter of x's last place.
constexpr double kTiny = 0x1p-27;

// sin x for quadrant offset 0, cos x for 1.
double SinQuadrant(double x, int offset) {
    int quadrant = 0;
    const DD r = Reduce(x, &quadrant);
    quadrant = (quadrant + offset) & 3;
    const DD v = quadrant % 2 == 0 ? SinSeries(r) : CosSeries(r);
    return quadrant < 2 ? v.hi : -v.hi;
}

// atan y for 0 <= y <= 1: three halvings of the angle, atan y = 2 atan(y / (1 + sqrt(1 + y^2))),
// bring y below tan(pi/32), where the series converges fast.
DD AtanUnit(DD y) {
    for (int i = 0; i < 3; ++i) y = Div(y, Add(kOne, Sqrt(Add(kOne, Mul(y, y)))));
    const DD y2 = Mul(y, y);
    DD terms[kMaxTerms];
    DD power = y;
    terms[0] = y;
    int n = 1;
    while (n < kMaxTerms && std::fabs(power.hi) >= kSeriesEnd * std::fabs(y.hi)) {
        power = Neg(Mul(power, y2));
        terms[n] = Div(power, {static_cast<double>(2 * n + 1), 0});
        ++n;
    }
    return MulD(SumBackwards(terms, n), 8);
}

}  // namespace

double ExactSin(double x) {
    if (!std::isfinite(x)) return x - x;
    if (std::fabs(x) < kTiny) return x;
    if (std::fabs(x) >= kReducedLimit) return static_cast<double>(std::sin(static_cast<long double>(x)));
    return SinQuadrant(x, 0);
}

double ExactCos(double x) {
    if (!std::isfinite(x)) return x - x;
    if (std::fabs(x) >= kReducedLimit) return static_cast<double>(std::cos(static_cast<long double>(x)));
    return SinQuadrant(x, 1);
}

double ExactAtan(double x) {
    if (std::isnan(x)) return x + x;
    const double a = std::fabs(x);
    if (a < kTiny) return x;
    // Beyond 2^60, pi/2 - 1/a lies within half an ulp of the double nearest pi/2.
    if (a > 0x1p60) return std::copysign(kPio2.hi, x);
    const DD v = a <= 1 ? AtanUnit({a, 0}) : Sub(kPio2, AtanUnit(Div(kOne, {a, 0})));
    return std::copysign(v.hi, x);
}
