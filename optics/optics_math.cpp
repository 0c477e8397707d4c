#include "optics/optics_math.h"

#include <cmath>

double DegToRad(double x) { return x * OpticsPi / 180; }

double RadToDeg(double x) { return x * 180 / OpticsPi; }

double ArcSin(double x) { return std::atan(x / std::sqrt(1 - x * x)); }

double RefractionAngle(double theta, double n) { return RadToDeg(ArcSin(std::sin(DegToRad(theta)) / n)); }

double CriticalAngle(double n) {
    if (n >= 1) return 90;
    return RefractionAngle(89.999, 1 / n);
}

double Reflectance(double theta, double n) {
    const double i = DegToRad(std::fabs(theta));
    const double s = std::sin(i) / n;
    if (s >= 1) return 1;
    const double ci = std::cos(i), ct = std::sqrt(1 - s * s);
    const double rs = (ci - n * ct) / (ci + n * ct), rp = (n * ci - ct) / (n * ci + ct);
    return (rs * rs + rp * rp) / 2;
}

double ExactCriticalAngle(double n) { return n >= 1 ? 90 : RadToDeg(std::asin(n)); }
