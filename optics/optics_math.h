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

double Reflectance(double theta, double n);
// The share of unpolarised light reflected at the boundary for incidence theta (degrees,
// either sign) by Fresnel's equations, R = (Rs + Rp) / 2 with
//     Rs = ((cos i - n cos t) / (cos i + n cos t))^2,  Rp = ((n cos i - cos t) / (n cos i + cos t))^2
// and cos t = sqrt(1 - sin^2 i / n^2); the rest, 1 - R, is transmitted. 1 where sin i >= n
// (total reflection, the exact limit arcsin(n), not CriticalAngle's). Precondition: n > 0.

double ExactCriticalAngle(double n);
// arcsin(n) in degrees, the incidence from which the light is wholly reflected; 90 when
// n >= 1. Precondition: n > 0.
