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
