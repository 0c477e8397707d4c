#include "maths/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

__extension__ typedef unsigned __int128 Uint128;

// Writes the decimal digits of an unsigned value, most significant first.
size_t Digits(Uint128 v, char* buf) {
    char tmp[48];
    size_t n = 0;
    do {
        tmp[n++] = static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
    } while (v != 0);
    for (size_t i = 0; i < n; ++i) buf[i] = tmp[n - 1 - i];
    return n;
}

// round(|v| * 10^decimals) with halves away from zero, exactly: |v| = m * 2^e with an
// integer m below 2^53, so |v| * 10^d = m * 10^d / 2^-e is a ratio of integers that
// fit in 128 bits for every value below about 2^70. False when they do not fit.
bool ScaledRounded(double v, int decimals, Uint128* result) {
    int e = 0;
    const double frac = std::frexp(std::fabs(v), &e);  // |v| = frac * 2^e, frac in [0.5, 1)
    const unsigned long long m = static_cast<unsigned long long>(std::ldexp(frac, 53));
    e -= 53;
    Uint128 n = m;
    for (int i = 0; i < decimals; ++i) n *= 10;
    if (e >= 0) {
        if (e >= 127 || (e > 0 && (n >> (127 - e)) != 0)) return false;
        *result = n << e;
        return true;
    }
    const int shift = -e;
    if (shift >= 127) {
        *result = 0;
        return true;
    }
    const Uint128 one = 1;
    const Uint128 q = n >> shift;
    const Uint128 r = n - (q << shift);
    *result = q + ((r << 1) >= (one << shift) ? 1 : 0);
    return true;
}

}  // namespace

void FormatNumber(double v, int width, int decimals, char* out, size_t cap) {
    if (cap == 0) return;
    if (decimals < 0) decimals = 0;
    if (decimals > 17) decimals = 17;
    char body[400];
    size_t n = 0;
    Uint128 scaled = 0;
    if (!std::isfinite(v) || !ScaledRounded(v, decimals, &scaled)) {
        // Beyond the exact path (not a number, infinite, or above about 2^60): the
        // library's own text, which is exact for such integers.
        n = static_cast<size_t>(std::snprintf(body, sizeof body, "%.*f", decimals, v));
        if (n >= sizeof body) n = sizeof body - 1;
    } else {
        if (v < 0 && scaled != 0) body[n++] = '-';
        char digits[48];
        size_t d = Digits(scaled, digits);
        // Pad to at least one digit before the point.
        while (d < static_cast<size_t>(decimals) + 1) {
            std::memmove(digits + 1, digits, d);
            digits[0] = '0';
            ++d;
        }
        const size_t intDigits = d - static_cast<size_t>(decimals);
        std::memcpy(body + n, digits, intDigits);
        n += intDigits;
        if (decimals > 0) {
            body[n++] = '.';
            std::memcpy(body + n, digits + intDigits, static_cast<size_t>(decimals));
            n += static_cast<size_t>(decimals);
        }
    }
    size_t pad = width > 0 && static_cast<size_t>(width) > n ? static_cast<size_t>(width) - n : 0;
    size_t k = 0;
    for (; k < pad && k + 1 < cap; ++k) out[k] = ' ';
    for (size_t i = 0; i < n && k + 1 < cap; ++i) out[k++] = body[i];
    out[k] = '\0';
}
