// sin, cos and atan for the page, in place of the C library's: correctly rounded, by
// way of wasm32's long double (IEEE quadruple precision, 113-bit significand), whose
// result is rounded once more to double. The desktop's glibc gives the correctly
// rounded result for all but about one argument in a thousand; musl's own double
// versions differ from it for several in a hundred, enough to move pixels of the
// picture (the turtle's positions are rounded to whole pixels).
#include <cmath>

extern "C" double sin(double x) { return static_cast<double>(sinl(static_cast<long double>(x))); }

extern "C" double cos(double x) { return static_cast<double>(cosl(static_cast<long double>(x))); }

extern "C" double atan(double x) { return static_cast<double>(atanl(static_cast<long double>(x))); }
