// optics_math.h: angle conversions and Snell's law, in pure functions of reals.
//
// Angles are degrees unless a name says radians; refraction and critical angles are
// signed and measured from the normal of the boundary. The index n is the relative
// refractive index of the medium the ray enters with respect to the one it leaves.
#pragma once

constexpr double OpticsPi = 3.14159265358979323846;

double DegToRad(double x);
// x * pi / 180, multiplied first, then divided.

double RadToDeg(double x);
// x * 180 / pi, multiplied first, then divided.

double ArcSin(double x);
// arctan(x / sqrt(1 - x*x)), radians in (-pi/2, pi/2). Precondition: -1 < x < 1.

double RefractionAngle(double theta, double n);
// The refraction angle of incidence theta by Snell's law, sin(out) = sin(theta) / n,
// with the sign of theta. Precondition: n > 0 and |sin(theta) / n| < 1.

double CriticalAngle(double n);
// 90 when n >= 1, else RefractionAngle(89.999, 1 / n): a hair below arcsin(n), so an
// incidence at arcsin(n) already reflects. Precondition: n > 0.
