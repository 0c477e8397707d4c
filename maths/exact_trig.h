// exact_trig.h: sine, cosine and arctangent correctly rounded, the same on every machine.
//
// The turtle rounds its positions to whole pixels, so a result one unit in the last
// place away from the desktop's can move a pixel of the picture. The desktop's glibc
// rounds these functions correctly for the arguments the program uses; C libraries that
// round otherwise are replaced by these (win32_libm.cpp for the Windows program, whose
// C library takes sin and cos from the x87 unit and atan from the msvcrt.dll of the
// Windows it runs on, an implementation the build does not choose).
//
// Each is evaluated in double-double arithmetic (about 106 bits) and rounded once to
// double: the result is the correctly rounded one unless the exact value lies within
// about 2^-100 of a halfway point between two doubles.
#pragma once

double ExactSin(double x);
// sin(x), x in radians. Correctly rounded for |x| < 2^19; beyond, the C library's long
// double sine rounded to double. NaN for NaN and the infinities.

double ExactCos(double x);
// cos(x), as ExactSin.

double ExactAtan(double x);
// atan(x) in radians, -pi/2..pi/2, correctly rounded for every x; NaN for NaN.
