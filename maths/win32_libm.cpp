// sin, cos and atan for the Windows program, in place of its C library's (exact_trig.h
// says why): an object file of the program itself, so that the linker takes these
// before any library's.
#include "maths/exact_trig.h"

extern "C" double sin(double x) { return ExactSin(x); }

extern "C" double cos(double x) { return ExactCos(x); }

extern "C" double atan(double x) { return ExactAtan(x); }
